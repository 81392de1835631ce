// The number forms, text values, fader laws and fade curves of the Nuendo XML track archive.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

constexpr double pi = 3.14159265358979323846;

// A NaN or infinite value is written as 0, so the number forms below never print "nan" or "inf".
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// Formats into a 64-byte stack buffer first. snprintf returns the full length even when it
// truncates, so a longer result is formatted again into a string of exactly that length plus the
// terminator, which resize then drops. For example, %18.15f of 1e300 runs to over 300 characters.
std::string printf_double(const char* format, double v) {
    char small[64];
    const int n = std::snprintf(small, sizeof small, format, v);
    if (n >= 0 && n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, v);
    big.resize(static_cast<size_t>(n));
    return big;
}

// A run of bytes without entities, as model text: UTF-8 when the document says so, otherwise the
// bytes of an 8-bit list.
void append_run(std::string& out, std::string_view run, bool utf8) {
    out += utf8 ? utf8_text_to_model(run) : list_text_to_model(run, false);
}

// The character of an entity body ("amp", "#233", "#x20AC"); false when it is none.
bool entity_text(std::string_view body, std::string& c) {
    if (body == "amp") c = "&";
    else if (body == "lt") c = "<";
    else if (body == "gt") c = ">";
    else if (body == "quot") c = "\"";
    else if (body == "apos") c = "'";
    else if (body.size() >= 2 && body[0] == '#') {
        // Numeric references: "#233" is decimal and "#x20AC" is hexadecimal. A body of just "#x"
        // has no digits and is rejected, and a lone "#" already failed the size check.
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        uint32_t cp = 0;
        for (char d : digits) {
            int v;
            if (d >= '0' && d <= '9') v = d - '0';
            else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
            else return false;
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            // The bound is checked after every digit, so a long run of digits stops before cp
            // could wrap its 32 bits.
            if (cp > 0x10FFFF) return false;
        }
        c = code_point_to_model(cp);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Fixed 15 decimals, right-aligned in 18 characters: 0.5 becomes " 0.500000000000000" with one
// leading space, while 123.25 needs 19 characters and gets none.
std::string nuendo_f15(double value) { return printf_double("%18.15f", finite_or_zero(value)); }

// Six mantissa decimals, then a signed exponent of at least four digits, with a leading space in
// place of the sign for values that are not negative. So 0.7890866 becomes " 7.890866E-0001" and
// -2 becomes "-2.000000E+0000". Only the magnitude is formatted, so the sign can be placed by
// hand.
std::string nuendo_e7(double value) {
    value = finite_or_zero(value);
    const std::string m = printf_double("%.6E", std::fabs(value));  // "7.890866E-01"
    const size_t e = m.find('E');
    const int exponent = std::atoi(m.c_str() + e + 1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(1, value < 0 ? '-' : ' ') + m.substr(0, e) + "E" + exp_text;
}

// Shortest decimal text of the 17 significant digits from %.16e, with trailing zeros cut. For
// 1234.5 the digits are "12345" and the exponent is 3, so there are 4 whole digits and the text is
// "1234.5"; 3 gives "3" with no point.
std::string nuendo_g17(double value) {
    value = finite_or_zero(value);
    if (value == 0) return "0";
    const std::string m = printf_double("%.16e", std::fabs(value));  // "d.dddddddddddddddde-05"
    const size_t e = m.find('e');
    const int exponent = std::atoi(m.c_str() + e + 1);
    std::string digits = m.substr(0, 1) + m.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string text = value < 0 ? "-" : "";
    if (std::fabs(value) >= 0.00001) {
        if (exponent >= 0) {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits + std::string(whole - digits.size(), '0');
            } else {
                text += digits.substr(0, whole) + "." + digits.substr(whole);
            }
        } else {
            // Negative exponent: "0." is followed by exponent-minus-one zeros and then the digits,
            // so 0.25 (exponent -1) gives "0.25".
            text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        // Magnitudes under 0.00001 use one digit, a point and the remaining digits, then "E" with
        // a sign and three exponent digits.
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        char exp_text[16];
        std::snprintf(exp_text, sizeof exp_text, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += exp_text;
    }
    return text;
}

// Escapes the five markup characters and writes tab, line feed and carriage return as character
// references so attribute values keep them. Other bytes, including those of multi-byte UTF-8, pass
// through unchanged.
std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default:
                // XML 1.0 has no way to write the other control characters, not even as references.
                out += static_cast<unsigned char>(c) < 0x20 ? '_' : c;
        }
    }
    return out;
}

// Decodes entity references in an attribute value and converts the raw bytes between them to model
// text. Entity characters are already model text from code_point_to_model, so they are appended
// directly and never pass through append_run.
std::string xml_unescape(std::string_view value, bool utf8) {
    if (value.find('&') == std::string_view::npos) {
        std::string out;
        append_run(out, value, utf8);
        return out;
    }
    std::string out;
    // run is the start of raw bytes not yet converted. They are flushed only when an entity is
    // recognised and once at the end, so an unknown reference such as "&nbsp;" stays in the run as
    // literal text.
    size_t run = 0;
    for (size_t k = 0; k < value.size(); ++k) {
        if (value[k] != '&') continue;
        const size_t semi = value.find(';', k + 1);
        std::string c;
        // Entities are short; an '&' without one is an ordinary character.
        if (semi == std::string_view::npos || semi - k > 10 || !entity_text(value.substr(k + 1, semi - k - 1), c))
            continue;
        // Flush the raw bytes in front of the entity, then set k to its ';' so the loop's ++k
        // resumes just after it.
        append_run(out, value.substr(run, k - run), utf8);
        out += c;
        k = semi;
        run = semi + 1;
    }
    append_run(out, value.substr(run), utf8);
    return out;
}

// Piecewise fader law from dB to the archive's volume value, with the pieces split at 0 dB and -7
// dB; nuendo_volume_db is its inverse.
double nuendo_volume_value(double db) {
    if (db > 0) return std::exp2((db - 6.025430908) / 17.63139152);
    if (db >= -7) return std::exp2((db - 4.351656279) / 12.73365453);
    return std::exp2((db - 3.734354202) / 12.04119951);
}

// Inverse of nuendo_volume_value. The thresholds are the values that 0 dB and -7 dB reach under
// that law, e.g. exp2(-6.025430908 / 17.63139152) ≈ 0.789, so each piece maps back to its own dB
// range. The floor of 1e-8 yields about -316 dB rather than minus infinity.
double nuendo_volume_db(double value) {
    if (!(value > 0)) value = 1e-8;  // a silent point (and a value that is no number)
    if (value > 0.7890865802) return std::log2(value) * 17.63139152 + 6.025430908;
    if (value > 0.5390650034) return std::log2(value) * 12.73365453 + 4.351656279;
    return std::log2(value) * 12.04119951 + 3.734354202;
}

// Y of a fade curve at x in 0..1. The standard curve blends linear toward sine (positive percent)
// or 1 - cos (negative) by |percent| / 100; at 50 % and x = 0.5 that is 0.5 + 0.5 * (0.7071 - 0.5)
// ≈ 0.604. "*default2" blends toward an S-curve when positive; when negative only x = 0.25 and
// 0.75 are bent and every other x stays linear.
double nuendo_fade_y(const std::string& curve, int32_t percent, double x) {
    const double a = std::fabs(static_cast<double>(percent)) / 100.0;
    const bool second = curve == "\"*default2\"" || curve == "*default2";
    if (!second) {
        const double c = percent > 0 ? std::sin(x * pi / 2) : 1 - std::cos(x * pi / 2);
        return x + a * (c - x);
    }
    if (percent > 0) return x + a * ((std::sin((x - 0.5) * pi) + 1) / 2 - x);
    if (x == 0.25) return 0.25 + 0.104 * a;
    if (x == 0.75) return 0.75 - 0.09 * a;
    return x;
}

// Reads back length and percent from fade points laid out as the writer's fade() lays them. The
// length is the last X, rounded and clamped. A percent needs an odd count of more than two points,
// because the middle point holds Y at x = 0.5. curve is changed only when the points fit the
// second curve.
FadeReadBack nuendo_fade_from_points(const std::vector<FadePoint>& points, bool fade_in, std::string& curve) {
    FadeReadBack r;
    const size_t n = points.size();
    if (n == 0) return r;
    const double last_x = std::nearbyint(points.back().x);
    r.length = std::isfinite(last_x) ? static_cast<int64_t>(std::fmax(-9.0e18, std::fmin(9.0e18, last_x))) : 0;
    if (n <= 2 || n % 2 == 0) return r;

    const double m = points[(n - 1) / 2].y;
    double percent = 0;
    const double mm = std::nearbyint(m * 1000);
    // A middle Y within 0.496..0.504 fits the second curve or a linear fade, so the point holding
    // y(0.75) decides instead. That is index 3 of 5 for a fade in and index 1 for a fade out,
    // whose points run mirrored.
    if (mm >= 496 && mm <= 504) {
        double q = points[fade_in ? (3 * n - 3) / 4 : (n - 1) / 4].y;
        // With more points than the writer makes, q comes instead from the segment crossing the
        // three-quarter mark (fade in) or one-quarter mark (fade out) of the length: the mean of
        // that segment's two Y values.
        if (n > 5) {
            const double length = static_cast<double>(r.length);
            const double mark = fade_in ? length * 3 / 4 : length / 4;
            FadePoint before;  // (0, 0) in front of the first point
            for (size_t k = 0; k < n; ++k) {
                const FadePoint& next = points[k];
                const double x = std::trunc(before.x);
                const bool crosses = fade_in ? x <= mark && next.x > mark : x < mark && next.x >= mark;
                if (crosses) q = (before.y + next.y) / 2;
                before = next;
            }
        }
        if ((q > 0.77 && q < 1) || (q > 0.55 && q < 0.73)) curve = "\"*default2\"";
        // Inverts the second curve at x = 0.75: +100 % gives (sin(π/4) + 1) / 2 ≈ 0.854 and -100 %
        // gives 0.75 - 0.09 = 0.66. So q = 0.802 reads back as (0.052 / 0.104) * 100 ≈ 50.
        if (q == 0 || q == 0.5 || q == 0.75 || q == 1) percent = 0;
        else if (q > 0.75) percent = (q - 0.75) / ((std::sin(pi / 4) + 1) / 2 - 0.75) * 100;
        else percent = (q - 0.75) / 0.09 * 100;
    } else if (m > 0.5) {
        // Inverts the standard curve at x = 0.5: m ≈ 0.604 gives (0.104 / 0.207) * 100 ≈ 50.
        percent = (m - 0.5) / (std::sin(pi / 4) - 0.5) * 100;
    } else if (m < 0.5) {
        // Negative standard curve: its middle at -100 % is 1 - cos(π/4) ≈ 0.293, so m = 0.396
        // reads back as about -50.
        percent = (m - 0.5) / (0.5 - (1 - std::cos(pi / 4))) * 100;
    }
    percent = std::nearbyint(percent);
    // Rounded and clamped so the cast to int32 is defined; a NaN from damaged points reads as 0.
    r.percent = std::isfinite(percent) ? static_cast<int32_t>(std::fmax(-2.0e9, std::fmin(2.0e9, percent))) : 0;
    return r;
}

// Formats through whole hundredths so no float rounding shows in the text: -3.5 becomes -350 and
// then "-3.50". A value that rounds to zero, such as -0.004, prints "0.00" without a sign.
// Anything not finite or beyond 9e15 hundredths also prints "0.00".
std::string nuendo_two_decimals(double value) {
    double h = std::nearbyint(value * 100);
    if (!std::isfinite(h) || std::fabs(h) > 9.0e15) h = 0;
    const long long v = static_cast<long long>(h);
    const unsigned long long a = v < 0 ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", v < 0 ? "-" : "", a / 100, a % 100);
    return buf;
}

}  // namespace rw
