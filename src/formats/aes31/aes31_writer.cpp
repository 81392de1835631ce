// Writing an AES31 ADL.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "formats/aes31/aes31_adl.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

// Written after (PROJ_CLIENT_DATA): where the list came from.
constexpr std::string_view client_data = "www.reelwrangler.net";

// Section tags level 1, section lines level 2, sub-lines of an event level 3.
void put(Session& s, ByteSink& out, uint8_t level, std::string_view text, bool newline = true) {
    // The level is stored on the session before each line, so out_indent always holds the level of
    // the last line written until write_aes31_adl sets it back to 0. Characters the encoding
    // cannot take are added to the save report's count.
    s.out_indent = level;
    write_list_line(out, level, newline, text, s.options.opt_UTF_DECODE, s.save_report.unencodable_characters);
}

// Wraps the text in double quotes as it stands; for example, Take 1 becomes "Take 1". The reserve
// covers the two added characters, so the string grows once.
std::string quoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '"';
    q += text;
    q += '"';
    return q;
}

// The long form at the project rate; the separators are set on the project by write_aes31_adl.
std::string tc(const Project& p, int64_t samples) {
    return format_timecode(p, true, p.project_sample_rate, samples);
}

// A file's timecodes are counted at its own rate when it has another than the project.
std::string file_tc(const Project& p, const audioliste& m, int64_t samples) {
    // A rate of 0 counts as unknown and falls back to the project rate. In a 48000 project, a
    // 44100 file is counted at 44100 and a file with rate 0 at 48000.
    const int32_t rate =
        m.sample_rate != 0 && m.sample_rate != p.project_sample_rate ? m.sample_rate : p.project_sample_rate;
    return format_timecode(p, true, rate, samples);
}

// At least four digits: 0001.
std::string index_number(int64_t index) {
    // The negation is done in unsigned arithmetic, so even the most negative int64 has a magnitude
    // that fits. Example: -7 gives "7", padded to "0007", returned as "-0007"; 12345 needs no
    // padding and stays "12345".
    const uint64_t magnitude = index < 0 ? 0 - static_cast<uint64_t>(index) : static_cast<uint64_t>(index);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return index < 0 ? "-" + digits : digits;
}

std::string file_name_of(const std::string& path) {
    // Backslash and colon both end the folder part, forward slash does not. "C:\audio\take.wav"
    // and "C:take.wav" both give "take.wav"; a path with neither character is returned whole.
    const size_t slash = path.find_last_of("\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string url_of(const Session& s, const audioliste& m) {
    // Backslashes become forward slashes first, so the drive test below looks for "X:/".
    std::string path = m.file_path;
    for (char& c : path)
        if (c == '\\') c = '/';
    // Without the drive letter the volume is named by its label, as Steinberg's conform expects.
    if (!s.options.opt_AES_PFAD_STEINBERG_CONFORM && path.size() >= 3 && path[1] == ':' && path[2] == '/')
        path = m.volume_label + path.substr(2);
    return "URL:file://localhost/" + path;
}

std::string create_date(const Session& s) {
    // The session's clock service takes precedence over the system time when it is set. The date
    // is written as four-digit year, month and day, from local time.
    const std::time_t now = s.services.now ? s.services.now() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

// Eight random numbers 0..65534, four hexadecimal digits each, grouped 8-4-4-4-12.
std::string random_uid(Session& s) {
    std::string uid;
    for (int k = 0; k < 8; ++k) {
        // The session's random service takes precedence over std::rand when it is set. The modulo
        // keeps each value in 0..65534, and %04X always gives four hex digits.
        const uint32_t r = (s.services.random ? s.services.random() : static_cast<uint32_t>(std::rand())) % 65535u;
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", r);
        // A dash before each of parts 2 to 5 gives the 8-4-4-4-12 grouping. Parts 0 and 1 join
        // into 8 digits, parts 2, 3 and 4 stand alone, and parts 5, 6 and 7 join into 12.
        if (k == 2 || k == 3 || k == 4 || k == 5) uid += '-';
        uid += buf;
    }
    return uid;
}

// A pan value as a whole number with its sign: -50, 0, +50.
std::string pan_text(std::string_view value) {
    // Rounds in the current rounding mode, which is ties to even by default: "12.5" gives 12 and
    // "-49.6" gives -50. A non-finite value, or one too large for long long, is written as 0.
    const double v = std::nearbyint(parse_decimal(value));
    const long long n = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<long long>(v) : 0;
    return n > 0 ? "+" + std::to_string(n) : std::to_string(n);
}

// The sections go out in a fixed order. The UID is drawn anew on every save. Both SEQ_DEST_START
// and SYS_SRC_OFFSET carry the project offset, and the crossfade length is a zero timecode.
void write_header(Session& s, ByteSink& out) {
    const Project& p = s.project;
    put(s, out, 0, "<ADL>");
    put(s, out, 1, "<VERSION>");
    put(s, out, 2, "(ADL_ID)            \"06,64,43,52,01,01,01,04,01,02,03,04,\"");
    put(s, out, 2, "(ADL_UID)           " + random_uid(s));
    put(s, out, 2, "(VER_ADL_VERSION)   01.01.00.00.03");
    put(s, out, 2, "(VER_CREATOR)       \"Reelwrangler\"");
    put(s, out, 2, "(VER_CRTR)          6");
    put(s, out, 1, "</VERSION>");
    put(s, out, 1, "<PROJECT>");
    put(s, out, 2, "(PROJ_TITLE)        " + quoted(p.project_name));
    put(s, out, 2, "(PROJ_ORIGINATOR)   \"Reelwrangler user\"");
    put(s, out, 2, "(PROJ_CREATE_DATE)  " + create_date(s));
    put(s, out, 2, "(PROJ_NOTES)        \"converted by Reelwrangler\"");
    put(s, out, 2, "(PROJ_CLIENT_DATA)  " + quoted(client_data));
    put(s, out, 1, "</PROJECT>");
    put(s, out, 1, "<SEQUENCE>");
    put(s, out, 2, "(SEQ_TITLE)         " + quoted("source file: " + p.project_name));
    put(s, out, 2, "(SEQ_SAMPLE_RATE)   S" + std::to_string(p.project_sample_rate));
    put(s, out, 2, "(SEQ_FRAME_RATE)    " + std::to_string(p.project_frame_rate));
    put(s, out, 2, "(SEQ_ADL_LEVEL)     1");
    put(s, out, 2, "(SEQ_CLEAN)         FALSE");
    put(s, out, 2, "(SEQ_SORT)          0");
    put(s, out, 2, "(SEQ_MULTICHAN)     FALSE");
    put(s, out, 2, "(SEQ_DEST_START)    " + tc(p, p.project_offset));
    put(s, out, 1, "</SEQUENCE>");
    put(s, out, 1, "<SYSTEM>");
    put(s, out, 2, "(SYS_SRC_OFFSET)    " + tc(p, p.project_offset));
    put(s, out, 2, "(SYS_BIT_DEPTH)     " + std::to_string(p.project_bit_depth));
    put(s, out, 2, "(SYS_XFADE_LEN)     " + tc(p, 0));
    put(s, out, 2, "(SYS_GAIN)          0.0");
    put(s, out, 1, "</SYSTEM>");
}

// The entry of one clip and its sub-lines.
void write_entry(Session& s, ByteSink& out, const eventliste& c, int64_t entry, int64_t source_start,
                 const std::string& channels) {
    // The cut line holds the entry number, the source index followed by the track's channel code,
    // the source start, and the destination in and out. A trailing M marks a clip whose muted text
    // is exactly "1"; any other value gives "_".
    const Project& p = s.project;
    std::string line;
    line.reserve(160);
    line += "(Entry)  ";
    line += std::to_string(entry);
    line += "  (Cut)  I  ";
    line += std::to_string(c.source_index);
    line += channels;
    line += "  ";
    line += tc(p, source_start);
    line += "  ";
    line += tc(p, c.play_in);
    line += "  ";
    line += tc(p, c.play_out);
    line += c.muted == "1" ? "  M" : "  _";
    put(s, out, 2, line);

    // The fade lines appear only for non-zero fades.
    if (c.fade_in != 0)
        put(s, out, 3,
            "(Infade)  " + tc(p, c.fade_in) + "  " + aes_fade_curve_text(true, c.fade_in_curve, c.fade_in_shape) +
                " _ _ _");
    // The note is set by write_aes_event_list to the entry number of the clip this one crossfades
    // with. The crossfade runs from play_in to play_in plus fade_in, and fade_in is widened to 64
    // bits before the addition.
    if (!c.note.empty())
        put(s, out, 3,
            "(Xfade) " + c.note + "  " + tc(p, c.play_in) + "  " + tc(p, c.play_in + int64_t{c.fade_in}) + "  I  0  " +
                tc(p, 0));
    if (c.fade_out != 0)
        put(s, out, 3,
            "(Outfade)  " + tc(p, c.fade_out) + "  " +
                aes_fade_curve_text(false, c.fade_out_curve, c.fade_out_shape) + " _ _ _");
    // The gain line is always written, lowered by the project's clip reduction. Example: gain
    // "3.5" with a reduction of 2 gives "      1.50".
    put(s, out, 3, "(Gain)  _  " + aes_gain_text(parse_decimal(c.gain_db) - p.clip_gain_reduce_db));
    put(s, out, 3, "(Rem)  NAME  " + quoted(c.name));
}

}  // namespace

// Any rate outside the table gives 0, which write_aes31_adl treats as a refusal.
char aes_frame_separator(int32_t frame_rate) {
    switch (frame_rate) {
        case 24: return '=';
        case 25: return '.';
        case 30: return '|';
        case 75: return '*';
        default: return 0;
    }
}

// Rates must match a table entry exactly; any other value gives 0, and the save is refused.
char aes_sample_separator(int32_t sample_rate) {
    switch (sample_rate) {
        case 31968: return '\'';
        case 32000: return '=';
        case 32032: return '"';
        case 44056: return '~';
        case 44100: return '|';
        case 44144: return '^';
        case 47952: return '-';
        case 48000: return '/';
        case 48048: return '+';
        case 88111: return '?';
        case 88200: return '@';
        case 88288: return '$';
        case 95904: return '&';
        case 96000: return '*';
        case 96096: return '#';
        default: return 0;
    }
}

std::string aes_fade_curve_text(bool fade_in, const std::string& curve, int32_t shape) {
    // Levels as the fade-in runs; a fade-out runs them backwards.
    struct Levels { const char* a; const char* b; const char* c; };
    // The comparison includes the quote characters, so only a curve stored as "*default" with its
    // quotes counts as the standard curve.
    const bool standard = curve == "\"*default\"";
    Levels l{nullptr, nullptr, nullptr};
    // Shapes from -25 to 25 are written as straight fades of either kind, with no levels.
    if (shape >= -25 && shape <= 25) return standard ? "LIN _ _ _" : "CURVE _ _ _";
    if (standard) {
        if (shape > 75) l = {"-0007.2", "-0002.5", "-0000.6"};
        else if (shape > 25) l = {"-0009.0", "-0004.5", "-0001.9"};
        else if (shape >= -75) l = {"-0018.1", "-0009.0", "-0003.7"};
        else l = {"-0024.1", "-0012.0", "-0005.0"};
    } else {
        // Only the outer ranges have texts of their own for the second curve type; the middle
        // ranges take those of their side, which read back with the same curve type and bend.
        if (shape > 25) l = {"-0019.0", "-0006.0", "-0001.0"};
        else l = {"-0009.8", "-0006.0", "-0003.8"};
    }
    // Example: standard curve, shape 50. A fade-in gives "CURVE -0009.0 -0004.5 -0001.9"; a
    // fade-out swaps the first and third levels to give "CURVE -0001.9 -0004.5 -0009.0".
    if (!fade_in) std::swap(l.a, l.c);
    return std::string("CURVE ") + l.a + " " + l.b + " " + l.c;
}

std::string aes_gain_text(double db) {
    // For finite values within range, the number is printed from whole hundredths as integers,
    // then right-aligned to ten characters. Example: -3.456 gives -346, then "-3.46", then "
    // -3.46". A value of -0.004 rounds to 0 and prints "0.00" without a sign.
    const double hundredths = std::nearbyint(db * 100.0);  // ties to even in the default mode
    if (!std::isfinite(hundredths) || std::fabs(hundredths) > 9.0e15) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%10.2f", std::isfinite(db) ? db : 0.0);
        return buf;
    }
    const long long h = static_cast<long long>(hundredths);
    // Negating h cannot overflow, since the check above keeps its magnitude at or below 9e15.
    const unsigned long long a = h < 0 ? static_cast<unsigned long long>(-h) : static_cast<unsigned long long>(h);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", h < 0 ? "-" : "", a / 100, a % 100);
    std::string text = buf;
    if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
    return text;
}

// Only selected tracks are numbered, and a multichannel track takes two numbers with -L and -R.
// For a mono, a stereo and a mono track, the numbers are 1, then 2 and 3, then 4.
// write_aes_event_list counts the same way, so its channel codes point at these numbers.
void write_aes_track_list(Session& s, ByteSink& out) {
    put(s, out, 1, "<TRACKLIST>");
    int64_t n = 1;
    for (const trackliste* t : each(s.project.track_list.head())) {
        if (!t->selected) continue;
        if (t->has_multichannel) {
            put(s, out, 2, "(Track)   " + std::to_string(n) + "   " + quoted(t->name + "-L"));
            put(s, out, 2, "(Track)   " + std::to_string(n + 1) + "   " + quoted(t->name + "-R"));
            n += 2;
        } else {
            put(s, out, 2, "(Track)   " + std::to_string(n) + "   " + quoted(t->name));
            n += 1;
        }
    }
    put(s, out, 1, "</TRACKLIST>");
}

void write_aes_source_index(Session& s, ByteSink& out) {
    const Project& p = s.project;
    const Options& o = s.options;
    put(s, out, 1, "<SOURCE_INDEX>");
    // Each media record gets an Index line with its URL and a second line with its timing and file
    // name.
    for (const audioliste* m : each(p.export_media_list.head())) {
        put(s, out, 2, "(Index)  " + index_number(m->file_index) + "  (F)  " + quoted(url_of(s, *m)) + "  _  ");
        const std::string name = quoted(file_name_of(m->file_path));
        // With time stamps on and the file online, the timing line gives its time reference and
        // length at the file's rate. Otherwise it gives a zero timecode and "_" for the length.
        if (o.opt_AES_USE_AUDIOTIMESTAMP && m->offline == 0)
            put(s, out, 2, file_tc(p, *m, m->time_reference) + "  " + file_tc(p, *m, m->length) + "  " + name + "  N");
        else
            put(s, out, 2, "  " + file_tc(p, *m, 0) + "  _  " + name + "  N");
        // The tape line repeats the file's time reference as both of its origin timecodes.
        if (o.opt_AES_UseTapeName && !m->aes31_tape.empty()) {
            const std::string origin = file_tc(p, *m, m->time_reference);
            put(s, out, 2, "(T)  " + quoted(m->aes31_tape) + "  " + origin + "  " + origin + "   1   1");
        }
    }
    put(s, out, 1, "</SOURCE_INDEX>");
}

void write_aes_event_list(Session& s, ByteSink& out) {
    Project& p = s.project;
    const Options& o = s.options;
    put(s, out, 1, "<EVENT_LIST>");
    int64_t n = 0;
    int64_t entry = 0;
    for (trackliste* t : each(p.track_list.head())) {
        if (!t->selected) continue;
        s.status("write track: " + std::to_string(t->track_number));
        ++s.save_report.tracks;
        // Example: a mono track then a stereo track give "  1  1", then n becomes 3 and the code
        // is "  1~2  2~3".
        n += t->has_multichannel ? 2 : 1;
        const std::string channels = t->has_multichannel
                                         ? "  1~2  " + std::to_string(n - 1) + "~" + std::to_string(n)
                                         : "  1  " + std::to_string(n);
        for (eventliste* c = t->clips; c; c = c->next) {
            // Clips that clip_left_out rejects are counted in the save report as removed offline.
            if (clip_left_out(o, *c)) {
                s.save_report.remove_clip(kRemovedOffline);
                continue;
            }
            eventliste* next = c->next;
            // A doubled clip is written once, as the second of the pair.
            if (o.opt_edit_clear && next && next->source_index == c->source_index && next->play_in == c->play_in &&
                next->play_out == c->play_out && next->rec_in == c->rec_in) {
                s.save_report.remove_clip("doubled clip");
                continue;
            }
            // auto_fade may change this clip's fades and start before they are read below.
            auto_fade(s, *c);
            // When no media record matches the source index, the source start stays at rec_in.
            int64_t source_start = c->rec_in;
            if (o.opt_AES_USE_AUDIOTIMESTAMP)
                if (const audioliste* m = p.media_index.find_by_file_index(p.export_media_list, c->source_index))
                    source_start += m->time_reference;
            // Entry numbers start at 1 and count only the clips that are written.
            ++entry;
            // The partner of a crossfade names this entry in its "(Xfade)" line.
            if (c->fade_out != 0 && next && next->fade_in == c->fade_out &&
                c->play_out - int64_t{c->fade_out} == next->play_in)
                next->note = std::to_string(entry);
            write_entry(s, out, *c, entry, source_start, channels);
            ++s.save_report.clips;
        }
        // auto_fade may have moved starts; the next sorted insert looks at the track afresh.
        clips_changed(p, *t);
    }
    put(s, out, 1, "</EVENT_LIST>");
}

void write_aes_cue_list(Session& s, ByteSink& out) {
    Project& p = s.project;
    const Options& o = s.options;
    put(s, out, 1, "<NUENDO_CUELIST>");
    // The marker's own flag chooses which option decides: imported markers follow the import
    // option, loaded markers the load option.
    for (markerliste* m : each(p.marker_list.head())) {
        const bool written = m->imported ? o.opt_export_import_marker : o.opt_export_load_marker;
        if (!written) continue;
        // An empty name is replaced in the project itself, not only in the output.
        if (m->name.empty()) m->name = "Empty Marker";
        // The position goes out without a line end; the quoted name is written by the next call.
        put(s, out, 2, tc(p, m->position), false);
        put(s, out, 2, "    " + quoted(m->name));
        ++s.save_report.markers;
    }
    put(s, out, 1, "</NUENDO_CUELIST>");
}

void write_aes_fader_list(Session& s, ByteSink& out) {
    const Project& p = s.project;
    put(s, out, 1, "<FADER_LIST>");
    for (const trackliste* t : each(p.track_list.head())) {
        // The status is reported for every track, before the selection and the automation option
        // are checked.
        s.status("write volume automation track " + std::to_string(t->track_number) + "...");
        if (!t->selected || !s.options.opt_save_automation) continue;
        for (const gain_liste* g : each(t->gain_points)) {
            // "(FP)" opens the line. The rest follows at level 0 and ends it, lowered by the
            // project's automation reduction: "-6" with no reduction gives "     -6.00".
            put(s, out, 2, "(FP)  ", false);
            put(s, out, 0,
                std::to_string(t->track_number) + "  " + tc(p, g->position) + "  " +
                    aes_gain_text(parse_decimal(g->value) - p.automation_gain_reduce_db));
        }
    }
    put(s, out, 1, "</FADER_LIST>");
}

void write_aes_mute_list(Session& s, ByteSink& out) {
    const Project& p = s.project;
    put(s, out, 1, "<MUTE_LIST>");
    for (const trackliste* t : each(p.track_list.head())) {
        s.status("write mute automation track " + std::to_string(t->track_number) + "...");
        if (!t->selected || !s.options.opt_save_automation) continue;
        for (const mute_liste* m : each(t->mute_points)) {
            put(s, out, 2, "(MP)  ", false);
            put(s, out, 2, std::to_string(t->track_number) + "  ", false);
            // Mute positions are shifted by the project offset, while fader and pan positions are
            // written as stored. The value text goes out unchanged.
            put(s, out, 2, tc(p, m->position + p.project_offset) + "  ", false);
            put(s, out, 2, m->value);
        }
    }
    put(s, out, 1, "</MUTE_LIST>");
}

void write_aes_pan_list(Session& s, ByteSink& out) {
    const Project& p = s.project;
    put(s, out, 1, "<PAN_LIST>");
    for (const trackliste* t : each(p.track_list.head())) {
        s.status("write panning automation track " + std::to_string(t->track_number) + "...");
        if (!t->selected || !s.options.opt_save_automation) continue;
        for (const pan_liste* q : each(t->pan_points)) {
            put(s, out, 2, "(PP)  ", false);
            // Each pan point gives the track number, the position and the value as a signed whole
            // number.
            put(s, out, 0, std::to_string(t->track_number) + "  " + tc(p, q->position) + "  " + pan_text(q->value));
        }
    }
    put(s, out, 1, "</PAN_LIST>");
}

bool write_aes31_adl(Session& s, ByteSink& out) {
    Project& p = s.project;
    // Checked before anything is written, so that a refused save touches no file.
    const char sample_separator = aes_sample_separator(p.project_sample_rate);
    // A refused rate is cleared to 0 on the project. False is returned with nothing in out.
    if (sample_separator == 0) {
        report_io_error(s, true, "force Samplerate.\r\n");
        p.project_sample_rate = 0;
        return false;
    }
    const char frame_separator = aes_frame_separator(p.project_frame_rate);
    if (frame_separator == 0) {
        report_io_error(s, true, "force framerate.\r\n");
        p.project_frame_rate = 0;
        return false;
    }
    // Every timecode below depends on these three values, so they are set before the first
    // section. The division is whole-number: 48000/25 gives 1920, and 44100/24 gives 1837.
    p.tc_frame_separator = frame_separator;
    p.tc_sample_separator = sample_separator;
    p.samples_per_frame = p.project_sample_rate / p.project_frame_rate;

    // The cue list and the three automation lists are added only when their options are set.
    write_header(s, out);
    write_aes_track_list(s, out);
    write_aes_source_index(s, out);
    write_aes_event_list(s, out);
    if (s.options.opt_set_nuendo_marker) write_aes_cue_list(s, out);
    if (s.options.opt_WriteSadieAutomation) {
        write_aes_fader_list(s, out);
        write_aes_mute_list(s, out);
        write_aes_pan_list(s, out);
    }
    put(s, out, 0, "</ADL>");
    // Resets the indent that put left at the level of the last line.
    s.out_indent = 0;
    return true;
}

bool save_aes31_list(Session& session, const std::string& model_path) {
    ByteSink out;
    // The whole list is built in memory first, and a file is written only when that succeeds. A
    // refusal has already been reported by write_aes31_adl.
    if (!write_aes31_adl(session, out)) return false;
    const FileStatus status = session.files.write_file_atomic(model_path, out.bytes(), session.output_options(model_path));
    // A write failure is reported with the status message, and false is returned.
    if (!status.ok()) {
        report_io_error(session, true, status.message);
        return false;
    }
    return true;
}

}  // namespace rw
