// Broadcast-wave metadata: the bext chunk of WAV and AIFF files (EBU Tech 3285) with the
// key=value lines of its description, and the iXML chunk.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/header_file.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/model_text.hpp"

namespace rw::header_detail {
namespace {

// Offsets inside a bext block.
constexpr uint64_t description_size = 256;
constexpr uint64_t coding_history_offset = 602;  // after Version, UMID and the reserved bytes

// One "dKEY=value" line: the first character is a one-letter prefix that is ignored, the key
// runs to the first "=" and is compared in upper case. An empty key ends the description.
struct DescriptionLine {
    std::string key;
    std::string value;
};

std::optional<DescriptionLine> split_line(std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq < 2) return std::nullopt;
    return DescriptionLine{upper_ascii(std::string(line.substr(1, eq - 1))), std::string(line.substr(eq + 1))};
}

bool is_channel_key(const std::string& key) { return key.starts_with("TRK") || key == "CHNL"; }

void spaces_to_underscores(std::string& text) { std::replace(text.begin(), text.end(), ' ', '_'); }

// WAV: a target that already holds a value keeps it (so an earlier iXML chunk, or an earlier
// line of the same key, wins); such a line, and a line of any other key, gives the notes when
// they are still empty.
void assign_wave_line(audioliste& r, const DescriptionLine& line) {
    const std::string& key = line.key;
    auto once = [&line](std::string& target) {
        if (!target.empty()) return false;
        target = line.value;
        return true;
    };
    bool taken = false;
    if (key == "UBITS" || key == "SUBITS") {
        r.user_bits = line.value;
        taken = true;
    } else if (key == "SCENE") {
        taken = once(r.scene);
    } else if (key == "TAKE") {
        taken = once(r.take);
    } else if (key == "TAPE") {
        taken = once(r.tape);
    } else if (key == "TAG" || key == "EVENT" || key == "FILENAME") {
        taken = once(r.tag);
    } else if (key == "FRAMERATE" || key == "SPEED") {
        taken = once(r.speed);
    } else if (is_channel_key(key)) {
        if (r.channel_names.empty()) {
            r.channel_names = line.value + "~";
            taken = true;
        }
    }
    if (!taken && r.notes.empty()) r.notes = line.value + "_";
}

// AIFF: every known key overwrites its target; channel names and other values pile up.
void assign_aiff_line(audioliste& r, const DescriptionLine& line) {
    const std::string& key = line.key;
    if (key == "UBITS") r.user_bits = line.value;
    else if (key == "SCENE") r.scene = line.value;
    else if (key == "TAKE") r.take = line.value;
    else if (key == "TAPE") r.tape = line.value;
    else if (key == "TAG" || key == "EVENT" || key == "FILENAME") r.tag = line.value;
    else if (key == "SPEED") r.speed = line.value;
    else if (is_channel_key(key)) r.channel_names += line.value + "_";
    else r.notes += line.value + "_";
}

// WAV description: lines end at LF, and each loses its last character (the CR of CR LF).
// Text after the last LF is no line.
void read_wave_description(audioliste& r, std::string_view text) {
    size_t from = 0;
    for (;;) {
        const size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos) return;
        std::string_view line = text.substr(from, lf - from);
        if (!line.empty()) line.remove_suffix(1);
        const auto parsed = split_line(line);
        if (!parsed) return;
        assign_wave_line(r, *parsed);
        from = lf + 1;
    }
}

// AIFF description: the 256 bytes are read as lines that end at LF (the last one at the end of
// the field), each cut at a zero byte, with leading blanks, tabs and CRs skipped and trailing
// blanks and CRs removed (so CR LF lines read as in WAV files).
void read_aiff_description(audioliste& r, std::string_view field) {
    size_t from = 0;
    while (from < field.size()) {
        while (from < field.size() && (field[from] == ' ' || field[from] == '\t' || field[from] == '\r')) ++from;
        size_t end = field.find('\n', from);
        if (end == std::string_view::npos) end = field.size();
        std::string_view line = field.substr(from, end - from);
        line = line.substr(0, line.find('\0'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        const auto parsed = split_line(line);
        if (!parsed) return;
        assign_aiff_line(r, *parsed);
        from = end + 1;
    }
}

// Originator and OriginatorReference of a WAV file: cleaned as clip names are, with every LF
// removed; an empty result is filled as an empty clip name is.
std::string clean_originator(std::string text, bool fill_empty) {
    clean_name(text, '\n', false);
    if (text.empty() && fill_empty) text = "_empty";
    return text;
}

std::string trim_line_end(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// One line of text from the position: leading blanks, tabs and CRs skipped, ended by a zero
// byte, LF or tab, trailing blanks removed. The CR of a CR LF line end goes with them: coding
// histories end their lines with CR LF, and a CR kept in the text would break the CSV lists
// and the log that print it. The line stays inside [position, limit).
std::string read_text_line(HeaderFile& file, uint64_t limit) {
    std::string line;
    bool leading = true;
    while (file.pos() < limit && !file.at_end() && line.size() < text_line_limit) {
        const std::string piece = file.take(std::min<uint64_t>(limit - file.pos(), 4096));
        if (piece.empty()) break;
        for (char c : piece) {
            if (leading && (c == ' ' || c == '\t' || c == '\r')) continue;
            leading = false;
            if (c == '\0' || c == '\n' || c == '\t') return list_text_to_model(trim_line_end(line), false);
            if (line.size() < text_line_limit) line += c;
        }
    }
    return list_text_to_model(trim_line_end(line), false);
}

bool starts_at(const std::string& text, size_t i, std::string_view tag) {
    return text.size() - i >= tag.size() && std::string_view(text).substr(i, tag.size()) == tag;
}

}  // namespace

int64_t convert_time_reference(uint32_t time_reference, int32_t project_rate, int32_t file_rate) {
    // Below 2^32 × 2^31, so the product is exact in 64 bits.
    const uint64_t product = static_cast<uint64_t>(time_reference) * static_cast<uint64_t>(project_rate);
    const uint64_t rate = static_cast<uint64_t>(file_rate);
    uint64_t quotient = product / rate;
    const uint64_t twice_rest = 2 * (product % rate);
    if (twice_rest > rate || (twice_rest == rate && (quotient & 1) != 0)) ++quotient;
    return static_cast<int64_t>(quotient);
}

void read_wave_bext(HeaderRead& read, uint64_t chunk_start, uint32_t chunk_size) {
    HeaderFile& file = read.file;
    audioliste& r = read.record;
    Project& project = read.session.project;
    file.seek(chunk_start);

    read_wave_description(r, up_to_zero(file.take_exact(description_size)));
    spaces_to_underscores(r.tape);

    const bool fill = read.session.options.opt_FillEmptyClipNames;
    r.originator = clean_originator(up_to_zero(file.take_exact(32)), fill);
    r.originator_reference = clean_originator(up_to_zero(file.take_exact(32)), fill);
    r.origination_date = upper_ascii(up_to_zero(file.take_exact(10)));
    r.origination_time = upper_ascii(up_to_zero(file.take_exact(8)));

    // TimeReference: samples since midnight at the file's rate; the high word is not read.
    const uint32_t time_reference = file.u32le();
    file.skip(4);
    r.time_reference = time_reference;
    if (time_reference != 0) ++project.wav_timestamp_count;
    const int32_t project_rate = project.project_sample_rate;
    // A file without a rate has nothing to convert from.
    if (project_rate > 0 && r.sample_rate > 0 && project_rate != r.sample_rate)
        r.time_reference = convert_time_reference(time_reference, project_rate, r.sample_rate);

    file.skip(256);  // Version, UMID, reserved
    // The coding history line is read up to the chunk's end at most: a history that fills the
    // chunk without a terminator does not run on into the next chunk.
    if (coding_history_offset < chunk_size)
        r.coding_history = read_text_line(file, chunk_start + chunk_size);

    if (!read.ixml_track_names.empty() && read.ixml_track_names != r.channel_names)
        r.channel_names = read.ixml_track_names;
}

void read_ixml(HeaderRead& read) {
    HeaderFile& file = read.file;
    audioliste& r = read.record;
    const uint32_t size = file.u32le();
    const uint64_t start = file.pos();
    if (size % 2 != 0) read.log("iXML Chunk (to short) in file " + read.path);
    if (size > ixml_read_limit)
        read.log("iXML Chunk of " + std::to_string(size) + " bytes, only the first " +
                 std::to_string(ixml_read_limit) + " read in file " + read.path);
    std::string raw = file.take(std::min<uint64_t>(size, ixml_read_limit));
    const bool whole = raw.size() == size;
    std::string text = list_text_to_model(std::move(raw), false);
    if (whole) {
        std::erase(text, '\n');
        std::erase(text, '\t');
        if (!text.empty()) text.erase(0, 1);  // the "<" of the first tag
    }
    file.seek(start + size);

    // Walks tag by tag: advancing drops everything up to and including the next "<"; a tag is
    // known by what the rest of the text starts with, and its value runs to the next "<".
    const size_t n = text.size();
    size_t i = 0;
    auto at = [&](std::string_view tag) { return starts_at(text, i, tag); };
    auto advance = [&] {
        const size_t lt = text.find('<', i);
        i = lt == std::string::npos ? n : lt + 1;
    };
    auto value = [&](std::string_view tag) {
        const size_t from = i + tag.size();
        const size_t lt = text.find('<', from);
        return text.substr(from, lt == std::string::npos ? std::string::npos : lt - from);
    };
    std::string names;
    while (i < n && !at("/BWFXML>")) {
        if (!at("BWFXML>")) {
            advance();
            continue;
        }
        while (i < n && !at("/BWFXML>")) {
            if (at("IXML_VERSION>")) {
                r.channel_names.clear();
            } else if (at("SCENE>")) {
                r.scene = value("SCENE>");
            } else if (at("TAKE>")) {
                r.take = value("TAKE>");
            } else if (at("TAPE>")) {
                r.tape = value("TAPE>");
            } else if (at("NOTE>")) {
                r.notes = value("NOTE>");
            } else if (at("SPEED>")) {
                // Only the master speed; the time stamp rates and the speed note are not taken.
                while (i < n && !at("/SPEED>")) {
                    if (at("MASTER_SPEED>")) r.speed = value("MASTER_SPEED>");
                    advance();
                }
            } else if (at("HISTORY>")) {
                while (i < n && !at("/HISTORY>")) {
                    if (at("ORIGINAL_FILENAME>")) r.tag = value("ORIGINAL_FILENAME>");
                    advance();
                }
            } else if (at("TRACK_LIST>")) {
                while (i < n && !at("/TRACK_LIST>")) {
                    if (at("NAME>")) names += value("NAME>") + "~";
                    advance();
                }
            }
            advance();
        }
    }
    read.ixml_track_names = names;
    if (!names.empty() && names != r.channel_names) r.channel_names = names;
}

void read_aiff_bext(HeaderRead& read) {
    HeaderFile& file = read.file;
    audioliste& r = read.record;
    const uint64_t block = file.pos();
    read_aiff_description(r, list_text_to_model(file.take_exact(description_size), false));
    spaces_to_underscores(r.tape);

    file.seek(block + description_size);
    r.originator = upper_ascii(up_to_zero(file.take_exact(32)));
    r.originator_reference = upper_ascii(up_to_zero(file.take_exact(32)));
    r.origination_date = upper_ascii(up_to_zero(file.take_exact(10)));
    r.origination_time = upper_ascii(up_to_zero(file.take_exact(8)));
    // Two big-endian words; the first is taken as the time reference, as it stands.
    r.time_reference = file.u32be();
    if (r.time_reference != 0) ++read.session.project.aif_timestamp_count;
}

}  // namespace rw::header_detail
