#pragma once
// Sums and differences of values that came from a file (a time stamp, a chunk size, a length in a
// CSV list), where any number can stand: they stop at the end of the range instead of wrapping.

#include <cstdint>
#include <limits>

namespace rw::saturating {

inline int64_t add(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

inline int64_t sub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

// A file position or size: a step past 2^64 stops at the largest value.
inline uint64_t add_unsigned(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

}  // namespace rw::saturating
