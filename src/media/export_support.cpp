/*
 * Shared groundwork for the export's media work: the save-folder layout and free-space check, a
 * RIFF/WAVE chunk walker with fmt parsing, header writers, and sample moves between 16- and 24-bit
 * widths. scan_wave yields a WaveScan whose chunk list and first fmt, data and bext indexes the
 * writers then follow; its problem string is empty only when the walk, the fmt chunk and the data
 * size all passed. convert_samples takes the fastest route available, SSSE3 shuffles, then 64-bit
 * word packing, then deal_channel sample by sample, each stage going on where the previous
 * stopped. The word packing reads integers through memcpy and so relies on a little-endian host.
 */
#include "media/export_support.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "media/unique_file_name.hpp"
#include "model/byte_reader.hpp"
#include "model/export_checks.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

// Exactly n bytes of the file at `at`; nullopt when the file ends first or cannot be read.
std::optional<std::string> read_exact(const InputFile& file, uint64_t at, size_t n) {
    std::string bytes(n, '\0');
    auto got = file.read_at(at, bytes.data(), n);
    if (!got || *got != n) return std::nullopt;
    return bytes;
}

// The printable form of a chunk identifier for messages ("LIST", "\0\0\0\0" shown as "????").
std::string shown_id(const std::string& id) {
    // Bytes below 0x20 and DEL become '?', so an unreadable identifier cannot break a log line.
    std::string s = id;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F) c = '?';
    return "\"" + s + "\"";
}

// The format of the fmt chunk, or why its samples cannot be dealt out.
std::string read_format(const InputFile& file, const WaveChunk& fmt, WaveFormat& f) {
    // Fewer than 16 bytes cannot hold the fields read below, up to and including bits per sample.
    if (fmt.size < 16) return "its fmt chunk holds " + std::to_string(fmt.size) + " bytes, not 16";
    // The fields read are in the first 40 bytes (an extensible format's sub-format included).
    const std::optional<std::string> body = read_exact(file, fmt.body_offset, std::min<size_t>(fmt.size, 40));
    if (!body) return "its fmt chunk cannot be read";
    ByteReader in(*body);
    f.tag = in.u16le();
    f.channels = in.u16le();
    f.sample_rate = in.u32le();
    in.u32le();  // byte rate
    f.block_align = in.u16le();
    f.bits = in.u16le();
    // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its sub-format GUID.
    if (f.tag == 0xFFFE && fmt.size >= 40) {
        // Offset 24 is where the sub-format GUID starts in the extensible layout, after the size,
        // valid-bits and channel-mask fields.
        in.seek(24);
        f.tag = in.u16le();
    }
    if (f.channels == 0) return "it has no channels";
    if (f.channels > 255) return "it has " + std::to_string(f.channels) + " channels, more than 255";
    // Tags 1 and 3 both pass here; Converter narrows this to tag 1.
    if (f.tag != 1 && f.tag != 3) return "its samples are not PCM (format " + std::to_string(f.tag) + ")";
    // Block align must split evenly over the channels to give each sample a whole byte width:
    // stereo with align 6 gives 3 bytes per sample, align 5 is rejected.
    if (f.block_align == 0 || f.block_align % f.channels != 0)
        return "its block align of " + std::to_string(f.block_align) + " bytes is no whole number of samples for " +
               std::to_string(f.channels) + " channels";
    f.bytes_per_sample = static_cast<uint16_t>(f.block_align / f.channels);
    // Bits may be fewer than the bytes hold (20 bits in 3 bytes), never more.
    if (f.bits == 0 || f.bits > 8 * f.bytes_per_sample)
        return "its " + std::to_string(f.bits) + " bits do not fit samples of " + std::to_string(f.bytes_per_sample) +
               " bytes";
    // Empty means usable; after a failure f may still hold the fields read before the failing
    // check.
    return {};
}

}  // namespace

// The result keeps its trailing separator; in_folder strips it before comparing.
std::string audio_folder_of(const std::string& save_base) { return save_base + "\\Audio Files\\"; }

void create_export_folders(Session& session, const std::string& save_base) {
    // The save folder first, then its audio folder. An existing folder is skipped, and a failed
    // creation is logged only when the folder still does not exist afterwards; it never stops the
    // save.
    for (const std::string& folder : {save_base + "\\", audio_folder_of(save_base)}) {
        if (session.files.is_folder(folder)) continue;
        const FileStatus made = session.files.create_folders(folder);
        if (!made.ok() && !session.files.is_folder(folder))
            log_message(session, "Cannot create the directory " + session.volumes.shown(folder) + ": " + made.message);
    }
}

void move_save_file_into(Session& session, const std::string& save_base, const std::string& chosen_file) {
    // Only the chosen file's name is kept; its folder becomes save_base.
    session.project.save_file_name = save_base + "\\" + model_file_name(chosen_file);
}

// A free_space hook replaces the measurement. When neither yields a figure the check passes: only
// a known shortfall returns false.
bool has_room(Session& session, const ExportHooks& hooks, const std::string& folder, uint64_t bytes) {
    std::optional<uint64_t> free;
    if (hooks.free_space) {
        free = hooks.free_space(folder);
    } else if (auto measured = session.files.free_space(folder)) {
        free = *measured;
    }
    return !free || *free >= bytes;
}

// Needs both the .pt5 extension (case ignored) and a nonzero doubled_names count from
// export_checks.
bool pt5_target_with_doubled_names(const Session& session) {
    return equal_ignoring_case(model_extension(session.project.save_file_name), ".pt5") &&
           export_checks(session, "").counts.doubled_names > 0;
}

// First the plain name is made free. When numbering is asked for and the name came back unchanged,
// stem + "#1" + extension is made free instead, so "kick.wav" becomes "kick#1.wav" when that name
// is free.
std::string free_destination(Session& session, const std::string& folder, const std::string& file_name,
                             bool number_kept_names) {
    const std::string extension = model_extension(file_name);
    std::string destination = model_join(folder, file_name);
    unique_file_name(session, destination, extension);
    if (number_kept_names && model_file_name(destination) == file_name) {
        destination = model_join(folder, model_stem(file_name) + "#1" + extension);
        unique_file_name(session, destination, extension);
    }
    return destination;
}

void refresh_volume_fields(Session& session, audioliste& record) {
    // The path's first character is taken as the drive for the volume lookup; an empty path gives
    // an empty drive.
    std::string drive = record.file_path.substr(0, std::min<size_t>(record.file_path.size(), 1));
    session.volumes.lookup_volume(drive, record.volume_serial, record.volume_file_system, record.volume_label);
}

// Only ASCII A-Z fold to lower case; every other byte must match exactly, and different lengths
// never match.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Builds the 36-byte start of a WAVE file: the RIFF id with size 0, to be patched once the length
// is known, then a 16-byte fmt chunk. The byte rate is sample_rate times block_align, e.g. 48000 ×
// 6 = 288000. No data header is included.
std::string wave_header(uint16_t tag, uint16_t channels, uint32_t sample_rate, uint16_t block_align, uint16_t bits) {
    std::string header = "RIFF";
    put_le32(header, 0);
    header += "WAVE";
    header += chunk_header("fmt ", 16);
    put_le16(header, tag);
    put_le16(header, channels);
    put_le32(header, sample_rate);
    put_le32(header, sample_rate * block_align);
    put_le16(header, block_align);
    put_le16(header, bits);
    return header;
}

// id is copied as given, so callers pass exactly four characters.
std::string chunk_header(std::string_view id, uint32_t size) {
    std::string header(id);
    put_le32(header, size);
    return header;
}

bool is_chunk(const WaveChunk& chunk, std::string_view id) { return equal_ignoring_case(chunk.id, id); }

WaveScan scan_wave(const InputFile& file, const ScanRules& rules) {
    WaveScan scan;
    const uint64_t file_size = file.size();
    const std::optional<std::string> head = read_exact(file, 0, 12);
    // A file under 12 bytes gives an empty reader, so form.ok() fails and it is reported as not
    // RIFF/WAVE.
    ByteReader form(head ? std::string_view(*head) : std::string_view());
    const std::string_view riff_id = form.bytes(4);
    const uint32_t riff_size = form.u32le();
    if (!form.ok() || riff_id != "RIFF" || form.bytes(4) != "WAVE") {
        scan.problem = "it is not a RIFF/WAVE file";
        return scan;
    }
    // Bytes after the RIFF form (a recorder's zero padding up to a sector) are no chunks; a RIFF
    // size beyond the file's end (a file cut short) is not trusted.
    const uint64_t riff_end = 8 + static_cast<uint64_t>(riff_size);
    // For a 10,000-byte file, a RIFF size of 9,000 gives end 9,008 and the bytes after it are
    // ignored; a RIFF size of 20,000 gives end 10,000. A RIFF size below 4 (riff_end under 12) is
    // ignored as well.
    const uint64_t end = riff_end >= 12 && riff_end < file_size ? riff_end : file_size;

    bool bext_seen = false, data_seen = false;
    uint64_t pos = 12;
    // Needs a full 8-byte header ahead; fewer trailing bytes end the walk without a problem.
    // Chunks found before a walk problem stay in the list.
    while (pos <= end && end - pos >= 8) {
        const std::optional<std::string> h = read_exact(file, pos, 8);
        if (!h) {
            scan.walk_problem = "it cannot be read at byte " + std::to_string(pos);
            scan.walk_problem_offset = pos;
            break;
        }
        ByteReader chunk(*h);
        WaveChunk c;
        c.id = std::string(chunk.bytes(4));
        c.header_offset = pos;
        c.body_offset = pos + 8;
        c.size = chunk.u32le();
        // Under this rule, once bext and data have both been seen, a chunk over 4000 bytes ends
        // the walk quietly, with no walk problem.
        if (rules.stop_at_large_chunk_after_bext_and_data && bext_seen && data_seen && c.size > 4000) break;
        // Compared with the bytes left rather than added to the offset, so a huge claimed size
        // cannot overflow.
        if (c.size > end - c.body_offset) {
            scan.walk_problem = "its " + shown_id(c.id) + " chunk at byte " + std::to_string(pos) + " claims " +
                                std::to_string(c.size) + " bytes, the file holds " +
                                std::to_string(end - c.body_offset);
            scan.walk_problem_offset = pos;
            break;
        }
        const int index = static_cast<int>(scan.chunks.size());
        // Only the first fmt, data and bext are indexed; later ones stay in chunks unindexed.
        if (is_chunk(c, "fmt ") && scan.fmt < 0) scan.fmt = index;
        if (is_chunk(c, "data") && scan.data < 0) scan.data = index, data_seen = true;
        if (is_chunk(c, "bext") && scan.bext < 0) scan.bext = index, bext_seen = true;
        scan.chunks.push_back(c);

        pos = c.body_offset + c.size;
        // The pad byte after an odd chunk; a writer that left it out starts the next chunk here.
        if ((c.size & 1) && pos < end) {
            if (const auto pad = read_exact(file, pos, 1); pad && (*pad)[0] == '\0') ++pos;
        }
    }
    // The fmt chunk is parsed whenever one was found, even after a walk problem.
    if (scan.fmt >= 0) scan.format_problem = read_format(file, scan.chunks[static_cast<size_t>(scan.fmt)], scan.format);
    // An empty format_problem means block_align passed its nonzero check, so the modulo is
    // defined. Example: 1,000 bytes of stereo 24-bit (align 6) is not whole frames and is
    // rejected.
    if (scan.format_problem.empty() && scan.data >= 0 && scan.fmt >= 0 &&
        scan.data_chunk().size % scan.format.block_align != 0)
        scan.format_problem = "its data size of " + std::to_string(scan.data_chunk().size) +
                              " bytes is no whole number of frames of " + std::to_string(scan.format.block_align) +
                              " bytes";
    // One message by priority: a walk problem, then a missing fmt, then a missing data chunk, then
    // the format's problem.
    if (!scan.walk_problem.empty()) scan.problem = scan.walk_problem;
    else if (scan.fmt < 0) scan.problem = "it has no fmt chunk";
    else if (scan.data < 0) scan.problem = "it has no data chunk";
    else scan.problem = scan.format_problem;
    return scan;
}

// Only 16 to 24 or 24 to 16; equal depths are no conversion.
bool converts_between(int source_bits, int target_bits) {
    return source_bits != target_bits && (source_bits == 16 || source_bits == 24) &&
           (target_bits == 16 || target_bits == 24);
}

// Packs one channel of interleaved frames into a run of samples, changing the width when asked: p
// starts at the channel's byte offset in the first frame and steps one frame per sample. Only
// equal widths, 2 to 3 and 3 to 2 are handled; any other pair writes nothing.
void deal_channel(const char* frames, size_t frame_count, size_t block_align, size_t channel, size_t in_bytes,
                  size_t out_bytes, char* o) {
    const char* p = frames + channel * in_bytes;
    // Fixed widths let the compiler turn each sample into one or two moves.
    if (in_bytes == out_bytes) {
        switch (in_bytes) {
            case 2:
                for (size_t i = 0; i < frame_count; ++i, o += 2, p += block_align) std::memcpy(o, p, 2);
                return;
            case 3: {
                // Four bytes per move: the fourth byte read is the next sample's (or the next
                // channel's) and lies inside the frames; the fourth byte written is overwritten by
                // the next sample. The last sample is moved as its three bytes, so nothing is read
                // or written past the ends.
                size_t i = 0;
                for (; i + 1 < frame_count; ++i, o += 3, p += block_align) std::memcpy(o, p, 4);
                if (i < frame_count) std::memcpy(o, p, 3);
                return;
            }
            case 4:
                for (size_t i = 0; i < frame_count; ++i, o += 4, p += block_align) std::memcpy(o, p, 4);
                return;
            default:
                for (size_t i = 0; i < frame_count; ++i, o += in_bytes, p += block_align) std::memcpy(o, p, in_bytes);
                return;
        }
    }
    // 16 to 24 bits puts a zero low byte under the two little-endian source bytes, scaling by 256:
    // bytes 34 12 become 00 34 12.
    if (in_bytes == 2 && out_bytes == 3) {
        for (size_t i = 0; i < frame_count; ++i, o += 3, p += block_align) {
            o[0] = 0;
            o[1] = p[0];
            o[2] = p[1];
        }
    } else if (in_bytes == 3 && out_bytes == 2) {
        // 24 to 16 bits keeps the two high bytes and drops the low one: 00 34 12 becomes 34 12.
        for (size_t i = 0; i < frame_count; ++i, o += 2, p += block_align) std::memcpy(o, p + 1, 2);
    }
}

namespace {

// Eight samples per step through one byte shuffle of 16 bytes; returns how many samples it did.
// Only compiled for x86-64 and only called where the processor has SSSE3.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RW_HAVE_SHUFFLE_CONVERT 1
// Reads 16 bytes and writes 24 per step; the -1 mask entries make the shuffle write zeros. Fewer
// than 8 leftover samples are left to the caller, which the returned count tells.
__attribute__((target("ssse3"))) size_t shuffle_16_to_24(const char* in, size_t sample_count, char* o) {
    // Output bytes 0..15 take input bytes 0..9 behind zero low bytes; 16..23 take 10..15.
    const __m128i first = _mm_setr_epi8(-1, 0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1);
    const __m128i second = _mm_setr_epi8(10, 11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1);
    size_t i = 0;
    for (; i + 8 <= sample_count; i += 8, in += 16, o += 24) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, first));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16), _mm_shuffle_epi8(v, second));
    }
    return i;
}

// Loads bytes 0..15 and 8..23 of the 24 input bytes, so nothing past the eight samples is read;
// the two shuffles fill disjoint output bytes with zeros elsewhere, and OR joins them.
__attribute__((target("ssse3"))) size_t shuffle_24_to_16(const char* in, size_t sample_count, char* o) {
    // Input bytes 0..15 give output bytes 0..9; input bytes 8..23 give output bytes 10..15.
    const __m128i first = _mm_setr_epi8(1, 2, 4, 5, 7, 8, 10, 11, 13, 14, -1, -1, -1, -1, -1, -1);
    const __m128i second = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, 9, 11, 12, 14, 15);
    size_t i = 0;
    for (; i + 8 <= sample_count; i += 8, in += 24, o += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                         _mm_or_si128(_mm_shuffle_epi8(a, first), _mm_shuffle_epi8(b, second)));
    }
    return i;
}

// The CPU check runs once, on first use.
bool has_shuffle() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

// Converts a packed run of samples between widths; the stages share the counter i, each starting
// where the previous one stopped.
void convert_samples(const char* in, size_t sample_count, size_t in_bytes, size_t out_bytes, char* o) {
    size_t i = 0;
#ifdef RW_HAVE_SHUFFLE_CONVERT
    if (has_shuffle() && in_bytes == 2 && out_bytes == 3) i = shuffle_16_to_24(in, sample_count, o);
    if (has_shuffle() && in_bytes == 3 && out_bytes == 2) i = shuffle_24_to_16(in, sample_count, o);
    in += i * in_bytes;
    o += i * out_bytes;
#endif
    // Four samples at a time through 64-bit words (little-endian bytes b0..b7 or b0..b11); the
    // rest one by one.
    if (in_bytes == 2 && out_bytes == 3) {
        for (; i + 4 <= sample_count; i += 4, in += 8, o += 12) {
            uint64_t v;
            std::memcpy(&v, in, 8);
            // Output bytes 0..7 are 0 b0 b1 0 b2 b3 0 b4 and bytes 8..11 are b5 0 b6 b7: four
            // samples, each behind a zero low byte.
            const uint64_t low = (v & 0xFFFFu) << 8 | (v & 0xFFFF0000u) << 16 | (v & 0xFF00000000u) << 24;
            const uint32_t high = static_cast<uint32_t>((v >> 40) & 0xFFu) | static_cast<uint32_t>((v >> 32) & 0xFFFF0000u);
            std::memcpy(o, &low, 8);
            std::memcpy(o + 8, &high, 4);
        }
    } else if (in_bytes == 3 && out_bytes == 2) {
        for (; i + 4 <= sample_count; i += 4, in += 12, o += 8) {
            uint64_t a;
            uint32_t b;
            std::memcpy(&a, in, 8);
            std::memcpy(&b, in + 8, 4);
            // The output bytes are input bytes 1 2 4 5 7 8 10 11, the two high bytes of each of
            // the four 3-byte samples.
            const uint64_t v = (a >> 8 & 0xFFFFu) | (a >> 16 & 0xFFFF0000u) | (a >> 24 & 0xFF00000000u) |
                               static_cast<uint64_t>(b & 0xFFu) << 40 | static_cast<uint64_t>(b >> 16) << 48;
            std::memcpy(o, &v, 8);
        }
    }
    // A run of samples is a run of one-channel frames.
    deal_channel(in, sample_count - i, in_bytes, 0, in_bytes, out_bytes, o);
}

// The largest whole number of frames within sample_buffer_limit, so a block align of 6 gives the
// multiple of 6 at or just below the limit. When one frame reaches the limit, or block_align is 0,
// the size is one frame, at least 1 byte.
size_t frame_buffer_bytes(size_t block_align) {
    if (block_align == 0 || block_align >= sample_buffer_limit) return std::max<size_t>(block_align, 1);
    return sample_buffer_limit / block_align * block_align;
}

// Copies in pieces of at most 64 KiB, and a short read is followed by a read of the rest. A failed
// or empty read, or a failed write, returns false with copied holding the bytes written so far; a
// size of 0 copies nothing and returns true.
bool copy_bytes(const InputFile& source, uint64_t offset, uint64_t size, OutputFile& out, uint64_t& copied) {
    copied = 0;
    std::string buffer(std::min<uint64_t>(size, 1u << 16), '\0');
    while (copied < size) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(size - copied, buffer.size()));
        auto got = source.read_at(offset + copied, buffer.data(), want);
        if (!got || *got == 0) return false;
        if (!out.write(buffer.data(), *got).ok()) return false;
        copied += *got;
    }
    return true;
}

}  // namespace rw
