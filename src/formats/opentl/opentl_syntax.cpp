// The entry syntax, the rate codes and the number forms that the OpenTL reader and writer share.

#include <cmath>
#include <utility>

#include "formats/opentl/opentl.hpp"
#include "formats/samplitude/samplitude_text.hpp"
#include "model/numbers.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

using samplitude::fixed;

// Each code and each rate appears once, so the linear lookups below give one answer in either
// direction. A rate outside these twelve, such as 32000, has no code.
constexpr std::pair<int64_t, int32_t> sample_rate_codes[] = {
    {0, 44056},  {1, 44100},  {2, 44144},  {3, 47952},  {4, 48000},  {5, 48048},
    {64, 88111}, {65, 88200}, {66, 88288}, {67, 95904}, {68, 96000}, {69, 96096},
};
// Code 1 has no entry, so an FRRT of 1 is refused as unknown.
constexpr std::pair<int64_t, int32_t> frame_rate_codes[] = {{0, 30}, {2, 25}, {3, 24}};

// Dividing by this when writing makes a 0 dB volume point the level 0.707945784384.
constexpr double kLevelScale = 1.4125375446227543;  // 10^(3/20)

// Replaces the text with its model form, decoding UTF-8 only when the input's setting is on.
void decode(TextInput& in, std::string& text) { text = list_text_to_model(std::move(text), in.utf_decode()); }

// |value| of a number text, 0 counted as 0.00000001 (the logarithms below need a positive value).
double magnitude(std::string_view text) {
    // NaN and infinities also fall back to the tiny value, so log10 never sees 0, a negative
    // number or a non-finite one.
    const double v = std::fabs(parse_decimal(text));
    return v == 0 || !std::isfinite(v) ? 0.00000001 : v;
}

// Rounded to 1/scale; never "-0".
double rounded(double value, double scale) { return std::nearbyint(value * scale) / scale + 0.0; }

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TlEntry read_tl_entry(TextInput& in) {
    TlEntry e;
    for (;;) {
        const int b = in.read_byte();
        if (b < 0) return {"#", {}};
        if (is_blank(b)) continue;
        // Key characters read so far are dropped, so "AB}" yields just "}".
        if (b == '#' || b == '}') return {std::string(1, static_cast<char>(b)), {}};
        if (b == '{') {
            decode(in, e.key);
            e.value = "{";
            return e;
        }
        // Blanks are skipped before this point, so "TK NM(x)" gives the key "TKNM".
        if (b != '(') {
            e.key += static_cast<char>(b);
            continue;
        }
        // The value. A quote that opens it keeps ")" in the value until a second quote closes it.
        std::string& v = e.value;
        bool open_quote = false;
        for (;;) {
            const int c = in.read_byte();
            if (c < 0) return {"#", {}};
            if (c == ')' && !open_quote) break;
            // A run such as three backslashes appends one. A backslash never escapes a following
            // ")" or quote.
            if (c == '\\') {
                v += '\\';
                while (in.peek() == '\\') in.read_byte();
                continue;
            }
            // Only a value that begins with a quote tracks quotes. For ("a)b") the first quote
            // opens, ")" is kept and the second quote closes, giving a)b after stripping.
            if (c == '"' && !v.empty() && v.front() == '"') open_quote = !open_quote;
            else if (c == '"' && v.empty()) open_quote = true;
            v += static_cast<char>(c);
        }
        // Stripping needs a quote at both ends, so a value of a single quote character stays as it
        // is.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        decode(in, e.key);
        decode(in, v);
        // The check comes after decoding, so both () and ("") give "_".
        if (v.empty()) v = "_";
        return e;
    }
}

void skip_tl_block(TextInput& in) {
    // A depth count, not recursion: nesting from the file can be as deep as the file is long.
    uint64_t depth = 1;
    while (depth > 0) {
        const TlEntry e = read_tl_entry(in);
        // The end of the input ends the skip at any depth.
        if (e.key == "#") return;
        if (e.key == "}") --depth;
        else if (e.opens_block()) ++depth;
    }
}

std::optional<int32_t> tl_sample_rate_of(int64_t code) {
    for (const auto& [c, rate] : sample_rate_codes)
        if (c == code) return rate;
    return std::nullopt;
}

std::optional<int32_t> tl_sample_rate_code(int32_t rate) {
    for (const auto& [c, r] : sample_rate_codes)
        if (r == rate) return static_cast<int32_t>(c);
    return std::nullopt;
}

std::optional<int32_t> tl_frame_rate_of(int64_t code) {
    for (const auto& [c, fps] : frame_rate_codes)
        if (c == code) return fps;
    return std::nullopt;
}

std::optional<int32_t> tl_frame_rate_code(int32_t fps) {
    for (const auto& [c, f] : frame_rate_codes)
        if (f == fps) return static_cast<int32_t>(c);
    return std::nullopt;
}

std::string tl_shape_code(int32_t shape) { return shape <= -75 ? "1" : shape >= 75 ? "3" : "0"; }

int32_t tl_shape_of(std::string_view code) { return code == "1" ? -75 : code == "3" ? 75 : 0; }

// For example, -6 dB gives "0.501187". A factor that overflows is written as "0.000000".
std::string tl_gain_factor_text(double db) {
    const double factor = std::pow(10.0, db / 20.0);
    return fixed(std::isfinite(factor) ? factor : 0.0, 6);
}

// For example, "0.5" gives 20 × log10 0.5 = -6.0206, written as "-6.02". A factor of "0" gives
// "-160.00".
std::string tl_gain_db_text(std::string_view factor) {
    return fixed(rounded(20.0 * std::log10(magnitude(factor)), 100), 2);
}

std::string tl_level_text(double db) {
    const double level = std::pow(10.0, db / 40.0) / kLevelScale;
    return fixed(std::isfinite(level) ? level : 0.0, 12);
}

// "0.707945784384" reads back as "0.000". A level of "0" gives 40 × log10(1.4125375446227543e-8) =
// -314, written as "-314.000".
std::string tl_level_db_text(std::string_view level) {
    return fixed(rounded(40.0 * std::log10(kLevelScale * magnitude(level)), 10000), 3);
}

// For example, C:\a becomes C:\\a. An existing pair of backslashes becomes four.
std::string tl_double_backslashes(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 8);
    for (char c : path) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

}  // namespace rw
