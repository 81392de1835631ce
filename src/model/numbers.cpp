#include "model/numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace rw {
namespace {

bool is_digit(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= '0' && b <= '9';
}

// Where a conversion stopped: the index of the first character it did not take.
struct Scan {
    size_t stop = 0;
    bool has_number = false;
};

void set_result(int* io_result, const Scan& scan, size_t text_size, size_t base = 0) {
    if (!io_result) return;
    if (scan.has_number && scan.stop >= text_size) *io_result = 0;
    else *io_result = static_cast<int>(std::min<size_t>(base + scan.stop + 1, std::numeric_limits<int>::max()));
}

int64_t scan_integer(std::string_view t, Scan& scan) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // The magnitude is gathered unsigned so that INT64_MIN fits; a digit that would pass the
    // limit is where the number ends.
    const uint64_t limit = negative ? uint64_t{1} << 63 : uint64_t{std::numeric_limits<int64_t>::max()};
    const size_t first_digit = i;
    uint64_t magnitude = 0;
    while (i < t.size() && is_digit(t[i])) {
        const auto d = static_cast<uint64_t>(t[i] - '0');
        if (magnitude > (limit - d) / 10) break;
        magnitude = magnitude * 10 + d;
        ++i;
    }
    scan.stop = i;
    scan.has_number = i > first_digit;
    if (!scan.has_number) return 0;
    if (!negative) return static_cast<int64_t>(magnitude);
    if (magnitude == uint64_t{1} << 63) return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(magnitude);
}

// The extent of a decimal number at the start of t (after blanks): sign, digits, optional
// fraction, optional exponent. Returns the index where the number text begins.
size_t scan_decimal(std::string_view t, Scan& scan) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    const size_t begin = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && is_digit(t[i])) { ++i; ++digits; }
    if (i < t.size() && t[i] == '.') {
        size_t j = i + 1;
        size_t fraction = 0;
        while (j < t.size() && is_digit(t[j])) { ++j; ++fraction; }
        // A lone "." without any digit around it is not a number.
        if (digits + fraction > 0) { i = j; digits += fraction; }
    }
    scan.has_number = digits > 0;
    if (!scan.has_number) {
        scan.stop = i;
        return begin;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const size_t exponent_start = j;
        while (j < t.size() && is_digit(t[j])) ++j;
        if (j > exponent_start) i = j;  // "1e" or "1e+" stops in front of the 'e'
    }
    scan.stop = i;
    return begin;
}

// Roughly the power of ten of a number text that from_chars found out of range: positive for
// an overflow, negative for an underflow.
int64_t decimal_magnitude(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int64_t magnitude = 0;
    bool seen_nonzero = false;
    bool after_point = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (t[i] == '.') { after_point = true; continue; }
        if (!after_point) { if (seen_nonzero || t[i] != '0') { seen_nonzero = true; ++magnitude; } }
        else if (!seen_nonzero) { if (t[i] != '0') seen_nonzero = true; else --magnitude; }
    }
    int64_t exponent = 0;
    if (i < t.size()) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
        for (; i < t.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (t[i] - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    return magnitude + exponent;
}

double decimal_value(std::string_view t, Scan& scan, bool& out_of_range) {
    size_t begin = scan_decimal(t, scan);
    out_of_range = false;
    if (!scan.has_number) return 0.0;
    // from_chars takes no '+'.
    if (t[begin] == '+') ++begin;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(t.data() + begin, t.data() + scan.stop, value);
    if (ec == std::errc::result_out_of_range) {
        // A tiny number reads as 0 like any other; a huge one has no value to give.
        out_of_range = decimal_magnitude(t.substr(begin, scan.stop - begin)) > 0;
        return 0.0;
    }
    if (ec != std::errc() || ptr != t.data() + scan.stop) {
        out_of_range = true;  // cannot happen for text scan_decimal accepted; refuse rather than guess
        return 0.0;
    }
    return value;
}

int hex_digit(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    return -1;
}

}  // namespace

int64_t parse_int64_text(std::string_view text, int* io_result) {
    size_t end = text.size();
    while (end > 0 && !is_digit(text[end - 1])) --end;
    std::string_view t = text;
    size_t base = 0;
    if (end >= 20) {
        // An overlong number keeps its last 18 digits, which always fit.
        base = end - 18;
        t = text.substr(base, 18);
    }
    Scan scan;
    const int64_t value = scan_integer(t, scan);
    set_result(io_result, scan, t.size(), base);
    return value;
}

std::string leading_integer_text(std::string_view text, int* io_result) {
    return std::to_string(parse_int64_text(text, io_result));
}

double parse_decimal(std::string_view text, int* io_result) {
    Scan scan;
    bool out_of_range = false;
    double value = decimal_value(text, scan, out_of_range);
    if (!out_of_range && scan.stop < text.size() && text[scan.stop] == ',') {
        std::string with_point(text);
        with_point[scan.stop] = '.';
        value = decimal_value(with_point, scan, out_of_range);
    }
    if (out_of_range) {
        // Too large for a double: nothing of it can be given, so the error points at its start.
        scan.has_number = false;
        scan.stop = std::min(text.find_first_not_of(' '), text.size());
        value = 0.0;
    }
    set_result(io_result, scan, text.size());
    return value;
}

uint32_t swap_bytes(uint32_t value, int n) {
    switch (n) {
    case 1: return value & 0xFFu;
    case 2: return ((value & 0xFFu) << 8) | ((value >> 8) & 0xFFu);
    case 3: return ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
    case 4:
        return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) |
               ((value >> 24) & 0xFFu);
    default: return 0;
    }
}

uint32_t hex_to_int32(std::string_view text, int* io_result) {
    uint32_t value = 0;
    int first_bad = 0;
    for (size_t k = 0; k < 8; ++k) {
        const int d = k < text.size() ? hex_digit(text[k]) : -1;
        if (d < 0) {
            if (!first_bad) first_bad = static_cast<int>(k) + 1;
            continue;
        }
        // Digit pair k/2 is byte k/2 of the little-endian value; the first digit is its high half.
        const unsigned shift = static_cast<unsigned>((k / 2) * 8 + (k % 2 == 0 ? 4 : 0));
        value |= static_cast<uint32_t>(d) << shift;
    }
    if (io_result) *io_result = first_bad;
    return value;
}

std::string int32_to_hex(uint32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    for (size_t byte = 0; byte < 4; ++byte) {
        const uint32_t b = (value >> (byte * 8)) & 0xFFu;
        out[byte * 2] = digits[b >> 4];
        out[byte * 2 + 1] = digits[b & 0xFu];
    }
    return out;
}

std::string reverse_text(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}

}  // namespace rw
