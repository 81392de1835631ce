#pragma once
// Small text and number helpers that the Samplitude EDL reader and writer share.

#include <cstdint>
#include <cstdio>
#include <string>

namespace rw::samplitude {

// Positions and lengths come from the file and may be anything; sums wrap instead of overflowing.
inline int64_t plus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t minus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// A number with a fixed count of decimals ("%.3f"), however long it gets.
inline std::string fixed(double value, int decimals) {
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

}  // namespace rw::samplitude
