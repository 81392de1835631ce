#include "platform/services.hpp"

#include <memory>
#include <random>

namespace rw {

Services Services::real() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return Services{[] { return std::time(nullptr); }, [engine] { return static_cast<uint32_t>((*engine)()); }};
}

Services Services::fixed(std::time_t when, uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return Services{[when] { return when; }, [engine] { return static_cast<uint32_t>((*engine)()); }};
}

}  // namespace rw
