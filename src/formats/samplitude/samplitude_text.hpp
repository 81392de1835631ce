#pragma once
// Small text and number helpers that the Samplitude EDL reader and writer share.

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/records.hpp"

namespace rw::samplitude {

// Positions and lengths come from the file and may be anything; sums wrap instead of overflowing.
inline int64_t plus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t minus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Samplitude rounds timeline and source lengths apart: a difference of up to two samples is
// rounding, and the clip's play_out is moved to make the two lengths equal.
inline void correct_rounding(eventliste& c) {
    const int64_t source_length = minus(c.rec_out, c.rec_in);
    const int64_t difference = minus(minus(c.play_out, c.play_in), source_length);
    if (difference >= -2 && difference <= 2 && difference != 0) c.play_out = plus(c.play_in, source_length);
}

// A number with a fixed count of decimals ("%.3f"), however long it gets.
inline std::string fixed(double value, int decimals) {
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return text;
}

}  // namespace rw::samplitude
