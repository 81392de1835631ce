#pragma once
// Clock and random numbers. Several writers print today's date or a random identifier; tests
// replace both with fixed values.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace rw {

struct Services {
    // Seconds since 1970 (UTC).
    std::function<std::time_t()> now;
    // A uniformly distributed 32-bit random number.
    std::function<uint32_t()> random;

    static Services real();
    static Services fixed(std::time_t when, uint32_t seed);
};

// The services' current time in the local time zone, through strftime: "%x" is the system's
// short date, "%X" its long time.
std::string local_time_text(const Services& services, const char* format);

}  // namespace rw
