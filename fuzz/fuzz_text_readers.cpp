// Drives the shared text and byte readers over arbitrary bytes: every field, token and word
// reader with UTF-8 decoding on and off, the number parsers, the bounds-checked binary reader,
// the name cleaner, the line writer and the timecode parser. Besides the sanitizers it checks
// what the readers promise: each call moves forward or has reached the end, a field never
// holds the bytes that end it, and nothing grows except by the line writer's defined expansion.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/byte_reader.hpp"
#include "model/numbers.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"
#include "platform/quiet_host.hpp"

namespace {

using namespace rw;

// Prints the broken invariant and aborts, so libFuzzer reports and keeps the input that caused it.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Runs one reader to the end of the input, checking progress and the shape of each result.
template <typename Read, typename Check>
void drain(std::string_view data, bool utf, Read read, Check check_result) {
    // Every call must either move the position or stop at the end with an empty result. A reader
    // that keeps moving ends within data.size() calls, so a count past that means some call moved
    // nothing without being at the end.
    TextInput in = TextInput::over(data, utf);
    size_t calls = 0;
    while (true) {
        const size_t before = in.position();
        const std::string got = read(in);
        check(in.position() <= in.size(), "position inside the input");
        // The result may be shorter than what was consumed, because delimiters and dropped bytes
        // are read but not kept.
        check(got.size() <= in.position() - before, "a result never holds more bytes than were read");
        check_result(got);
        if (in.position() == before) {
            check(in.eof() && in.position() == in.size(), "a reader that does not move has reached the end");
            check(got.empty(), "nothing is read at the end");
            break;
        }
        check(++calls <= data.size(), "every call consumes at least one byte");
    }
}

bool holds_any(std::string_view s, std::string_view set) { return s.find_first_of(set) != std::string_view::npos; }

void text_readers(std::string_view data) {
    // The delimiters the list readers use, and one the input chooses.
    const char delimiters[] = {' ', '\n', ';', '\0', data.empty() ? '>' : data[0]};
    // Built with an explicit length of 4 so the zero byte is part of the set; a plain literal
    // would end at it.
    const std::string_view never_kept("\t\n\r\0", 4);
    // Each reader runs twice over the same bytes, once with UTF-8 decoding off and once with it
    // on.
    for (const bool utf : {false, true}) {
        for (const char d : delimiters) {
            drain(data, utf, [d](TextInput& in) { return read_field(in, d); }, [&](const std::string& f) {
                check(!holds_any(f, never_kept), "read_field drops TAB, LF, CR and zero");
                check(f.empty() || f.back() != ' ', "read_field drops trailing blanks");
            });
            drain(data, utf, [d](TextInput& in) { return read_field_skip_lines(in, d); },
                  [&](const std::string& f) {
                      check(!holds_any(f, never_kept), "read_field_skip_lines drops TAB, LF, CR and zero");
                      check(f.empty() || f.back() != ' ', "read_field_skip_lines drops trailing blanks");
                  });
            drain(data, utf, [d](TextInput& in) { return read_until(in, d); }, [&](const std::string& f) {
                check(!holds_any(f, never_kept), "read_until drops TAB, LF, CR and zero");
                // When the delimiter is itself a dropped byte (LF or zero), read_until cannot keep
                // it, so the ending check only covers the other delimiters. For example, with ';'
                // a non-empty field must end in ';', but with '\n' it must not hold '\n' at all.
                if (never_kept.find(d) == std::string_view::npos)
                    check(f.empty() || f.back() == d, "read_until ends with its delimiter");
            });
        }
        drain(data, utf, [](TextInput& in) { return read_word(in); }, [](const std::string& w) {
            check(!holds_any(w, "\t\n\r"), "a word never holds TAB, LF or CR");
            // Only a word that starts with a quote may contain blanks.
            if (!w.empty() && w[0] != '"') check(w.find(' ') == std::string::npos, "only a quoted word holds blanks");
        });
        // The readers mixed, as the list readers call them.
        TextInput in = TextInput::over(data, utf);
        // The k <= data.size() bound ends the loop even if readers stop moving before eof; the
        // check below then reports that case.
        for (size_t k = 0; !in.eof() && k <= data.size(); ++k) {
            const size_t before = in.position();
            // k % 4 rotates the four readers so each one starts where another left off.
            switch (k % 4) {
            case 0: (void)read_word(in); break;
            case 1: (void)read_field(in, ' '); break;
            case 2: (void)read_field_skip_lines(in, '\n'); break;
            case 3: (void)read_until(in, '>'); break;
            }
            if (in.position() == before) check(in.eof(), "mixed readers move or end");
            // Seeking back must keep the line count consistent (a few times only: each re-read
            // may cost the whole input).
            if (k < 16 && k % 7 == 6) in.seek(before);
            // The line count must stay between 1 and size + 1, also after a seek back, since each
            // byte can end at most one line.
            check(in.line_number() >= 1 && in.line_number() <= data.size() + 1, "line number in range");
        }
    }
}

void numbers(std::string_view text) {
    // io starts at -1 so the check can tell whether the parser wrote it.
    int io = -1;
    const int64_t v = parse_int64_text(text, &io);
    check(io >= 0, "io_result is set");
    check(leading_integer_text(text) == std::to_string(v), "leading_integer_text is the parsed value");
    // A text that reads completely and is short enough to be read as a whole must agree with the
    // standard conversion.
    size_t end = text.size();
    while (end > 0 && (text[end - 1] < '0' || text[end - 1] > '9')) --end;
    // The from_chars comparison runs only for a text that parsed fully (io 0) and whose last digit
    // lies within the first 19 bytes.
    if (io == 0 && end < 20) {
        // min() turns npos from an all-blank text into an empty view instead of an out-of-range
        // substr.
        std::string_view t = text.substr(std::min(text.find_first_not_of(' '), text.size()));
        // from_chars does not accept a leading '+', so it is removed first.
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        int64_t expected = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), expected);
        check(r.ec == std::errc() && expected == v, "parse_int64_text agrees with from_chars");
    }
    io = -1;
    const double d = parse_decimal(text, &io);
    // d == d is false only for NaN.
    check(io >= 0 && d == d, "parse_decimal gives a number and sets io_result");
    io = -1;
    const uint32_t h = hex_to_int32(text, &io);
    // When the hex parse succeeds, the check expects int32_to_hex to give back the first eight
    // characters with a–f upper-cased.
    if (io == 0) {
        std::string upper(text.substr(0, 8));
        for (char& c : upper)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        check(int32_to_hex(h) == upper, "hexadecimal round trip");
    }
    // This round trip must hold for any value, whether or not the text parsed.
    check(hex_to_int32(int32_to_hex(h)) == h, "hexadecimal round trip from the value");
    check(reverse_text(reverse_text(text)) == text, "reversing twice gives the text");
    uint32_t w = 0;
    // Copies up to four bytes; for a shorter text the remaining high bytes of w stay zero.
    std::memcpy(&w, text.data(), std::min<size_t>(4, text.size()));
    for (int n = 0; n <= 5; ++n) {
        const uint32_t s = swap_bytes(w, n);
        // Two swaps over 4 bytes give w back. Over n = 1..3 bytes they keep only the low 8·n bits,
        // e.g. n = 2 gives w & 0xFFFF. n = 0 and 5 are called but not checked.
        if (n >= 1 && n <= 4) check(swap_bytes(s, n) == (n == 4 ? w : w & ((1u << (8 * n)) - 1)), "swap twice");
    }
}

void byte_reader(std::string_view data) {
    // The first half of the input steers, the second half is read.
    const size_t half = data.size() / 2;
    ByteReader steer(data.substr(0, half));
    ByteReader r(data.substr(half));
    // Each step takes an op byte and, when one is left, an argument byte n (0..255).
    while (steer.remaining() > 0) {
        const bool was_ok = r.ok();
        const size_t before = r.offset();
        const uint8_t op = steer.u8();
        const uint64_t n = steer.remaining() ? steer.u8() : 0;
        switch (op % 20) {
        case 0: (void)r.u8(); break;
        case 1: (void)r.u16le(); break;
        case 2: (void)r.u16be(); break;
        case 3: (void)r.u32le(); break;
        case 4: (void)r.u32be(); break;
        case 5: (void)r.u64le(); break;
        case 6: (void)r.i64be(); break;
        case 7: (void)r.uint_n(n % 10, n & 1); break;
        case 8: {
            const auto b = r.bytes(n);
            check(!r.ok() || b.size() == n, "bytes gives what it was asked for");
            break;
        }
        // Skips up to 255000 bytes, far past most inputs, to drive the reader into its failed
        // state.
        case 9: r.skip(n * 1000); break;
        case 10: {
            ByteReader child = r.sub(n);
            check(!r.ok() || child.size() == n, "a child reader has the size asked for");
            while (child.remaining() >= 2) (void)child.u16be();
            // u16be reads stop while at least two bytes remain, so they stay within the child's
            // size. The child must therefore fail only if the parent had already failed.
            check(child.ok() == r.ok(), "reads inside the size of a good child never fail");
            break;
        }
        case 11: (void)r.counted_string8(); break;
        case 12: (void)r.counted_string16be(); break;
        case 13: (void)r.counted_string32be(); break;
        case 14: check(r.counted_field(n).size() <= n, "a counted field stays in its field"); break;
        case 15: (void)r.zero_terminated_string(); break;
        case 16: check(r.fixed_string(n).size() <= n, "a fixed string stays in its field"); break;
        case 17: check(r.read_stream_text(n).size() <= n, "stream text is at most n bytes"); break;
        case 18: (void)r.read_be_float32_as_int(n & 1); break;
        case 19: (void)r.read_be_float64_scaled(); break;
        }
        check(r.offset() <= r.size(), "offset inside the buffer");
        check(r.offset() >= before || !r.ok(), "a reader never moves back by itself");
        // Once failed, a reader must stay failed with its offset pinned at the end of its buffer.
        if (!was_ok) check(!r.ok() && r.offset() == r.size(), "a failed reader stays failed at the end");
    }
}

void writers(std::string_view text) {
    for (const char c : {'"', ' ', '_', '\0'}) {
        for (const bool fill : {false, true}) {
            std::string name(text);
            clean_name(name, c, fill);
            check(name.size() <= 180, "a clean name has at most 180 characters");
            if (c != '_') check(name.find(c) == std::string::npos, "the removed character is gone");
            for (const char ch : name) {
                const auto b = static_cast<unsigned char>(ch);
                // The b != 0 guard is needed because strchr finds the string's terminator when
                // searched for zero.
                const bool replaced = (b >= 1 && b <= 30) || (b >= 128 && b <= 191) ||
                                      (b != 0 && std::strchr("\"*/:<>\\|", b) != nullptr);
                check(!replaced, "no replaced character is left");
            }
        }
    }
    // The first byte doubles as the indent level, 0..255.
    const uint8_t indent = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
    size_t expanded = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        // These four byte values each cost one extra output byte when UTF-8 is off.
        if (b == 0x8A || b == 0x9A || b == 0x9F || b == 0xA7) ++expanded;
    }
    for (const bool utf : {false, true}) {
        ByteSink out;
        write_line(out, indent, true, text, utf);
        // Expected length is three bytes per indent level, the text, the extra bytes when UTF-8 is
        // off, and two line-end bytes. For example, text "\x02b" gives indent 2 and 3·2 + 2 + 2 =
        // 10.
        check(out.size() == 3u * indent + text.size() + (utf ? 0 : expanded) + 2, "write_line's length");
    }
}

using SilentHost = QuietHost;

// One byte picks the whole setting. For example, pick 0x8F = 143 gives 143 % 7 = 3 (47952 Hz),
// (143 / 7) % 5 = 0 (frame rate 0), and its top bit turns tolerance on.
void timecode(Session& session, std::string_view text, uint8_t pick) {
    // Zero rates are included so the parser also meets a project with no rate set.
    constexpr int32_t sample_rates[] = {0, 44100, 48000, 47952, 96000, 192000, 8000};
    constexpr int32_t frame_rates[] = {0, 24, 25, 30, 1};
    session.project.project_sample_rate = sample_rates[pick % 7];
    session.project.project_frame_rate = frame_rates[(pick / 7) % 5];
    session.options.opt_be_tolerant = (pick & 0x80) != 0;
    (void)parse_timecode(session, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    text_readers(data);
    byte_reader(data);
    // The number parsers and writers see the whole input and each of its lines.
    numbers(data);
    writers(data);
    // Static, so one host serves every input the fuzzer runs.
    static SilentHost host;
    Session session(host, Services::fixed(0, 1));
    TextInput lines = TextInput::over(data);
    // At most 64 lines, each cut at LF by read_field; each line gets the number, writer and
    // timecode checks on its own.
    for (size_t k = 0; k < 64 && !lines.eof(); ++k) {
        const std::string line = read_field(lines, '\n');
        numbers(line);
        writers(line);
        // The input's first byte picks the rates and the tolerance for every line, or 0 on an
        // empty input.
        timecode(session, line, size ? bytes[0] : 0);
    }
    return 0;
}
