/*
 * Supplies clock and random services: real reads the system clock and a randomly seeded engine,
 * fixed gives one constant time and a seed's repeatable sequence.
 */
#include "platform/services.hpp"

#include <ctime>
#include <memory>
#include <random>

namespace rw {

Services Services::real() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return Services{[] { return std::time(nullptr); }, [engine] { return static_cast<uint32_t>((*engine)()); }};
}

Services Services::fixed(std::time_t when, uint32_t seed) {
    // Shared, so copies of these Services continue one sequence instead of each restarting it.
    auto engine = std::make_shared<std::mt19937>(seed);
    return Services{[when] { return when; }, [engine] { return static_cast<uint32_t>((*engine)()); }};
}

std::string local_time_text(const Services& services, const char* format) {
    const std::time_t now = services.now ? services.now() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[128];
    // strftime returns 0 when the result would not fit in 128 bytes, which gives an empty string.
    const size_t len = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, len);
}

}  // namespace rw
