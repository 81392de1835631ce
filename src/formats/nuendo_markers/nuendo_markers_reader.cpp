// Reading the markers of a Nuendo arrangement.

#include <cstdint>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "formats/format_registry.hpp"
#include "formats/nuendo_markers/nuendo_markers.hpp"
#include "model/byte_reader.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"

namespace rw {
namespace {

constexpr uint32_t class_tag = 0xFFFFFFFFu;

// A zero-terminated text as the field reader reads it (blanks, TABs and CRs in front skipped; a
// TAB or LF ends it as well; trailing blanks removed), read from the reader's position on.
std::string read_text(ByteReader& r, std::string_view all, bool utf_decode) {
    if (!r.ok() || r.remaining() == 0) {
        r.skip(1);  // a read at the end of the file: nothing, and the reader notes the end
        return {};
    }
    TextInput in = TextInput::over(all.substr(r.offset(), r.remaining()), utf_decode);
    std::string text = read_field(in, '\0');
    r.skip(in.position());
    return text;
}

// One four-byte identifier of the header, up to its first zero byte.
std::string identifier(ByteReader& r) {
    std::string_view id = r.bytes(4);
    if (const size_t zero = id.find('\0'); zero != std::string_view::npos) id = id.substr(0, zero);
    return std::string(id);
}

// Time units (1/100000 s) to samples, truncated toward zero; a product beyond 64 bits is held at
// the largest value.
int64_t units_to_samples(int64_t units, int64_t rate) {
    const __int128 v = static_cast<__int128>(units) * rate / 100000;
    if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// A time that is no number or lies beyond 64 bits of time units reads as 0.
int64_t read_time(ByteReader& r) { return r.read_be_float64_scaled().value_or(0); }

std::optional<int32_t> frame_rate_of(int32_t code) {
    switch (code) {
        case 0: return 29;
        case 2: return 24;
        case 3: return 25;
        case 4: return 29;
        case 5: return 30;
        default: return std::nullopt;
    }
}

bool at_end(const ByteReader& r) { return !r.ok() || r.remaining() == 0; }

class MarkerReader {
public:
    MarkerReader(Session& s, std::string_view bytes)
        : s_(s), p_(s.project), bytes_(bytes), utf_(s.options.opt_UTF_DECODE) {}

    bool run() {
        ByteReader r(bytes_);
        // 1. and 2. The header.
        std::string ids = identifier(r);
        const int64_t riff_size = r.i32be();
        ids += identifier(r);
        ids += identifier(r);
        if (ids != "RIFFNUNDROOT") return refuse("force Nuendo Header!");
        const int32_t root_size = r.i32be();
        skip(r, root_size);
        if (identifier(r) != "ARCH") return refuse("force Nuendo Header!");
        r.u32be();  // the archive's length

        // 3. The arrangement's class entry.
        bool found = false;
        while (!at_end(r)) {
            r.u32be();
            r.u32be();
            const std::string name = read_text(r, bytes_, utf_);
            r.u16be();
            if (!r.ok()) break;
            if (name == "PArrangement") {
                found = true;
                break;
            }
        }
        r.u32be();  // its object size
        if (!found) return refuse("force Nuendo Format!");

        // 4. The arrangement setup: objects of other classes are stepped over by their size.
        found = false;
        while (!at_end(r)) {
            const uint32_t tag = r.u32be();
            r.u32be();
            const std::string name = read_text(r, bytes_, utf_);
            r.u16be();
            if (tag != class_tag) continue;
            const int32_t object_size = r.i32be();
            if (!r.ok()) break;
            if (name == "PArrangeSetup") {
                found = true;
                break;
            }
            skip(r, object_size);
        }
        if (!found) return refuse("force Nuendo Format!");

        // 5. Start and frame rate.
        p_.project_offset = read_time(r);
        r.skip(36);
        const int32_t code = r.i32be();
        const auto fps = frame_rate_of(code);
        if (!fps) {
            s_.status("ERROR ! force Framerate.");
            p_.project_frame_rate = 0;
            return refuse("force framerate.\r\n");
        }
        p_.project_frame_rate = *fps;

        // 6. The sample rate, a single-precision number that must be whole.
        const auto rate = r.read_be_float32_as_int(true);
        if (!rate && r.ok()) return not_a_whole_rate();
        if (rate && (*rate > std::numeric_limits<int32_t>::max() || *rate < std::numeric_limits<int32_t>::min()))
            return not_a_whole_rate();
        p_.project_sample_rate = static_cast<int32_t>(rate.value_or(0));

        // 7.
        p_.project_offset = units_to_samples(p_.project_offset, p_.project_sample_rate);

        // 8. and 9. The marker list.
        const auto list = find_marker_list(bytes_, riff_size);
        if (!list) {
            if (p_.marker_list.empty()) s_.status("no marker in  Nuendo Session!");
            return true;
        }
        ByteReader m(bytes_);
        m.seek(*list);
        const int32_t count = m.i32be();
        // The list ends where the file ends, whatever its count says; a file that ends before the
        // count's last marker, or inside one, was cut off (the marker cut short is left out).
        for (int64_t k = 0; k < count; ++k) {
            if (at_end(m) || !marker(m)) {
                note_list_damage(s_, kListCutOffInEvent);
                break;
            }
        }
        return true;
    }

private:
    // A refused file ends the load as refused: the Load frame then reports no list as loaded.
    bool refuse(const std::string& text) {
        report_io_error(s_, true, text);
        return false;
    }

    bool not_a_whole_rate() {
        on_unexpected_error(s_, "The sample rate of the arrangement is not a whole number of Hz.");
        return false;
    }

    // Steps over a size from the file; a negative size steps over nothing, one beyond the file
    // ends the walk there.
    static void skip(ByteReader& r, int64_t size) {
        if (size > 0) r.skip(static_cast<uint64_t>(size));
    }

    // Name length, class name, two bytes: the definition of a class, read and not used.
    void class_definition(ByteReader& r) {
        r.u32be();
        read_text(r, bytes_, utf_);
        r.u16be();
    }

    // False when the file ends before the marker's fields do (nothing is added then).
    bool marker(ByteReader& r) {
        // 1. Class definitions in front of the first entry (and of others that bring one).
        const int64_t v = r.i32be();
        if (v > -3 && v < 3) {
            int32_t w = 0;
            do {
                class_definition(r);
                w = r.i32be();
            } while (w <= 3 && !at_end(r));
        }
        // 2. and 3. The name field: reading goes on at its end, whatever the name holds.
        const int32_t field = r.i32be();
        std::string name;
        if (field > 0 && r.ok()) {
            const size_t start = r.offset();
            const size_t length = std::min<size_t>(static_cast<uint32_t>(field), r.remaining());
            TextInput in = TextInput::over(bytes_.substr(start, length), utf_);
            name = read_field(in, '\0');
            r.skip(static_cast<uint32_t>(field));
        }
        // 4. to 7.
        const int32_t id = r.i32be();
        s_.host.progress(static_cast<int>(static_cast<uint64_t>(r.offset()) * 100 / std::max<size_t>(1, bytes_.size())));
        r.u8();
        const uint8_t flags = r.u8();
        const int64_t position = read_time(r);
        const int64_t length = read_time(r);
        if (!r.ok()) return false;
        // 8. to 11.
        r.skip(15);
        if (r.u8() == 1) r.skip(14);
        uint32_t t = r.u32be();
        if (t == 0) t = r.u32be();
        if (t == class_tag) class_definition(r);

        markerliste mk;
        mk.position = units_to_samples(position, p_.project_sample_rate);
        mk.length = units_to_samples(length, p_.project_sample_rate);
        mk.name = std::move(name);
        mk.marker_type = flags >= 0x80 ? "Marker" : "Cycle Marker";
        mk.nuendo_index = id;
        append_nuendo_marker(s_, std::move(mk));
        return true;
    }

    Session& s_;
    Project& p_;
    std::string_view bytes_;
    bool utf_;
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<size_t> find_marker_list(std::string_view bytes, int64_t riff_size) {
    // The search looks at the first riff_size - 1 bytes, and never past the file.
    const int64_t limit = std::clamp<int64_t>(riff_size - 1, 0, static_cast<int64_t>(bytes.size()));
    const std::string_view area = bytes.substr(0, static_cast<size_t>(limit));
    constexpr std::string_view needle = "mmarkerevent";
    if (area.size() < needle.size()) return std::nullopt;
    for (size_t at = 0; at + needle.size() <= area.size(); ++at) {
        size_t k = 0;
        while (k < needle.size() && lower(area[at + k]) == needle[k]) ++k;
        // The count stands 12 bytes in front of the class name.
        if (k == needle.size()) return at >= 12 ? std::optional<size_t>(at - 12) : std::nullopt;
    }
    return std::nullopt;
}

markerliste* append_nuendo_marker(Session& session, markerliste marker) {
    Project& p = session.project;
    marker.marker_index = ++p.marker_count;
    clean_name(marker.name, '"', session.options.opt_FillEmptyClipNames);
    return p.marker_list.append(std::move(marker));
}

bool read_nuendo_markers(Session& session, std::string_view bytes) { return MarkerReader(session, bytes).run(); }

bool load_nuendo_marker_list(Session& session, const ListFile& file) { return read_nuendo_markers(session, file.bytes); }

bool looks_like_nuendo_arrangement(std::string_view bytes) {
    return bytes.size() >= 16 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 8) == "NUNDROOT";
}

}  // namespace rw
