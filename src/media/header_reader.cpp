/*
 * Reads one audio file's header into its media record. read_media_header resets the record, marks
 * it offline, opens the path and looks up its volume; read_opened_file then picks the format from
 * the first 12 bytes and hands the rest to read_wave or read_aiff. Every read below goes through
 * HeaderFile, which serves small reads from a 4 KiB window. A ShortRead thrown anywhere is caught
 * in read_media_header, so fields filled before it stay. header_warnings compares the claims
 * gathered during a read with the file's real length.
 */
#include "media/header_reader.hpp"

#include <algorithm>
#include <cstring>

#include "media/header_file.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace header_detail {

namespace {
// Reads of up to this many bytes are served from the window; longer ones read the file directly
// into the caller's string.
constexpr size_t window_size = 4u << 10;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

size_t HeaderFile::read_into(uint64_t at, size_t n, std::string& out) {
    // n is clamped to what lies between `at` and the end, so a size taken from a damaged header
    // never reads or allocates past the file.
    if (at >= size_ || n == 0) return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - at));
    const size_t before = out.size();
    // Small reads come from the read-ahead window; large ones go straight to the file.
    if (n <= window_size) {
        // The window is reused only when the whole range lies inside it. Example: a window at 0
        // holding 4096 bytes and 8 bytes wanted at 4092 is a miss, and the window is refilled from
        // 4092.
        const bool inside = window_ && at >= window_start_ && at + n <= window_start_ + window_length_;
        if (!inside) {
            if (!window_) window_ = std::make_unique_for_overwrite<char[]>(window_size);
            // Zeroed before the read, so a read that throws leaves an empty window that no later
            // lookup counts as a hit.
            window_length_ = 0;
            auto got = file_.read_at(at, window_.get(), window_size);
            if (!got) throw ShortRead{};
            window_length_ = *got;
            window_start_ = at;
        }
        const size_t from = static_cast<size_t>(at - window_start_);
        // The window can hold fewer bytes than asked when the file got shorter, so `have` may be
        // below n; callers compare the count.
        const size_t have = std::min(n, window_length_ - std::min(from, window_length_));
        out.append(window_.get() + from, have);
        return have;
    }
    out.resize(before + n);
    auto got = file_.read_at(at, out.data() + before, n);
    if (!got) throw ShortRead{};
    // Shrinks the string to what the system actually delivered.
    out.resize(before + *got);
    return *got;
}

std::string HeaderFile::take(uint64_t n) {
    std::string out;
    if (pos_ < size_) {
        const uint64_t want = std::min<uint64_t>(n, size_ - pos_);
        out.reserve(static_cast<size_t>(want));
        read_into(pos_, static_cast<size_t>(want), out);
    }
    // The position moves only by the bytes obtained, so at the end of the file it stays put.
    skip(out.size());
    return out;
}

std::string HeaderFile::take_exact(uint64_t n) {
    // On a short file the position moves to at least the end, so at_end() is true afterwards.
    if (pos_ >= size_ || size_ - pos_ < n) {
        pos_ = std::max(pos_, size_);
        throw ShortRead{};
    }
    std::string out = take(n);
    if (out.size() != n) throw ShortRead{};
    return out;
}

std::optional<std::string> HeaderFile::try_take(uint64_t n) {
    // Unlike take_exact, a short file leaves the position where it was.
    if (pos_ >= size_ || size_ - pos_ < n) return std::nullopt;
    std::string out = take(n);
    if (out.size() != n) throw ShortRead{};  // the file shrank while it was read
    return out;
}

// take_exact has already thrown on a short file, so the FieldReader never runs out.
uint8_t HeaderFile::u8() { return FieldReader(take_exact(1)).u8(); }
uint32_t HeaderFile::u32le() { return FieldReader(take_exact(4)).u32le(); }
uint32_t HeaderFile::u32be() { return FieldReader(take_exact(4)).u32be(); }
uint64_t HeaderFile::u64le() { return FieldReader(take_exact(8)).u64le(); }

void HeaderRead::log(const std::string& text) { log_message(session, text); }

bool same_id(std::string_view a, std::string_view b) { return a == b; }

bool same_id_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string upper_ascii(std::string text) {
    for (char& c : text) c = upper(c);
    return text;
}

// Without a zero byte, find returns npos and substr keeps the whole text.
std::string up_to_zero(std::string_view text) { return list_text_to_model(text.substr(0, text.find('\0')), false); }

}  // namespace header_detail

namespace {

using namespace header_detail;

// Every field the reader fills, to 0 or empty; the fields of the media registration stay.
void clear_header_fields(audioliste& r) {
    r.file_format = 0;
    r.file_size = 0;
    r.channels = 0;
    r.multichannel = 0;
    r.sample_rate = 0;
    r.bits = 0;
    r.length = 0;
    r.data_offset = 0;
    r.time_reference = 0;
    for (std::string* text : {&r.user_bits, &r.scene, &r.take, &r.tape, &r.speed, &r.tag, &r.notes,
                              &r.channel_names, &r.originator, &r.originator_reference, &r.origination_date,
                              &r.origination_time, &r.coding_history, &r.sequoia_take_id, &r.volume_serial,
                              &r.volume_file_system, &r.volume_label})
        text->clear();
}

// The first 12 bytes decide the format; everything after them is the format reader's.
void read_opened_file(HeaderRead& read) {
    Project& project = read.session.project;
    audioliste& record = read.record;
    // A file shorter than the form header is no format this program knows.
    const std::optional<std::string> head = read.file.try_take(12);
    std::string_view id, form;
    uint32_t size_le = 0, size_be = 0;
    if (head) {
        // head always holds 12 bytes, so none of these reads throws. Bytes 4 to 7 are read twice:
        // little-endian for RIFF, big-endian for FORM.
        FieldReader fields{*head};
        fields.id();
        size_le = fields.u32le();
        id = std::string_view(*head).substr(0, 4);
        form = std::string_view(*head).substr(8, 4);
        FieldReader big_endian{head->substr(4, 4)};
        size_be = big_endian.u32be();
    }
    if (head && (id == "RIFF" || id == "RF64") && form == "WAVE") {
        ++project.wav_count;
        record.file_format = 1;
        // The RIFF size excludes the 8-byte RIFF header, e.g. 36 gives a file size of 44.
        record.file_size = static_cast<int64_t>(size_le) + 8;
        if (read.claims) read.claims->form = id == "RIFF" ? "RIFF" : "RF64";
        read_wave(read, id == "RF64");
    } else if (head && id == "FORM" && form.substr(0, 3) == "AIF") {
        ++project.aif_count;
        record.file_format = 2;
        if (read.claims) read.claims->form = "FORM";
        read_aiff(read, size_be);
    } else {
        ++project.other_format_count;
        record.file_format = 9;
        record.file_size = 0;
    }
}

}  // namespace

void read_media_header(Session& session, const std::string& path, audioliste& record, HeaderClaims* claims) {
    if (claims) *claims = HeaderClaims{};
    // The record stays offline unless the open succeeds.
    record.offline = 1;
    session.host.process_events();
    // A break returns before the fields are cleared, so the record keeps its earlier header
    // fields.
    if (session.break_requested) return;
    clear_header_fields(record);

    // Only drive paths and paths from the root ("\...") are opened; opening refuses a folder.
    const bool openable_name = !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || path[0] == '\\');
    FileResult<InputFile> opened{FileStatus{FileError::not_found, {}}};
    if (openable_name) opened = session.files.open_input(path);

    // The first character of the path names the drive; an empty path gives an empty drive.
    std::string drive = path.substr(0, std::min<size_t>(path.size(), 1));
    session.volumes.lookup_volume(drive, record.volume_serial, record.volume_file_system, record.volume_label);

    if (!opened) {
        // Every other open failure returns without a message.
        if (opened.status.code == FileError::access_denied)
            session.host.status(0, "Access denieded. Or: file is in use: " + session.volumes.shown(path));
        return;
    }

    record.offline = 0;
    HeaderFile file(*opened);
    HeaderRead read{session, path, record, file, {}, claims};
    if (claims) claims->file_bytes = file.size();
    try {
        read_opened_file(read);
    } catch (const ShortRead&) {
        // The file ended inside a chunk (or could not be read): what was read so far stays.
    }
    opened->close();
}

std::vector<std::string> header_warnings(const std::string& name, const audioliste& record, const HeaderClaims& claims) {
    std::vector<std::string> out;
    // An offline record has no header to check against.
    if (record.offline) return out;
    const uint64_t file = claims.file_bytes;
    const uint64_t claimed_file = static_cast<uint64_t>(std::max<int64_t>(0, record.file_size));
    // The first test applies only when a RIFF, RF64 or FORM header was recognised.
    if (*claims.form && claimed_file > file)
        out.push_back(name + ": the " + claims.form + " header claims a file of " + std::to_string(claimed_file) +
                      " bytes; the file holds " + std::to_string(file));
    if (claims.data_start > 0) {
        // `there` is the number of bytes after the data's start. Example: a 1000-byte file with
        // data at 44 gives 956, so a claim of 2000 bytes warns.
        const uint64_t there = file > claims.data_start ? file - claims.data_start : 0;
        if (claims.data_bytes > there) {
            std::string length;
            if (record.sample_rate > 0)
                length = " (" + std::to_string(record.length / record.sample_rate) + " s at " +
                         std::to_string(record.sample_rate) + " Hz)";
            out.push_back(name + ": the data chunk claims " + std::to_string(claims.data_bytes) + " bytes" + length +
                          "; the file holds " + std::to_string(there) + " from the data's start: the length is " +
                          "the header's claim, not what the file plays");
        }
    }
    if (claims.channels > 255)
        out.push_back(name + ": the header gives " + std::to_string(claims.channels) +
                      " channels; a media record holds up to 255 (this program counts " +
                      std::to_string(record.channels) + ")");
    return out;
}

}  // namespace rw
