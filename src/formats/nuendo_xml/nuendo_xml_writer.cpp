// Writing a Nuendo XML track archive.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// An audio clip object's ID: the file's index above this base, so that an event names its clip
// by its own source_index.
constexpr int64_t clip_id_base = 100000000;
// The device object of the marker track has this fixed ID.
constexpr int64_t marker_device_id = 367245160;

// Sums and differences of model values wrap instead of overflowing (a model read from a damaged
// list may hold anything).
int64_t wrapped_sum(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t wrapped_difference(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Writes one whole track list into the byte sink in a single pass through run(). Object IDs come
// from next_id on the project, so they follow the order in which lines are written, and the
// crossfade link in event() depends on that order.
class Writer {
public:
    Writer(Session& s, ByteSink& out, int32_t frame_code) : s_(s), p_(s.project), out_(out), frame_code_(frame_code) {}

    void run() {
        s_.out_indent = 0;
        // The ID counter is reset for every list, and event() reads p_.next_unique_id directly to
        // name a crossfade partner. Clip objects use clip_id_base plus a file index instead.
        p_.next_unique_id = 300000000;
        // The project length in samples, wrapped so a damaged start/end pair cannot overflow.
        // rate_ is positive because write_nuendo_xml, the only place a Writer is made, returns
        // early otherwise, so seconds() and whole_seconds() never divide by zero.
        length_ = wrapped_difference(p_.project_end, p_.project_start);
        rate_ = p_.project_sample_rate;

        line(0, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
        line(0, "<!-- written by Reelwrangler");
        line(0, " convert source: " + comment_text(p_.loaded_file_name) + " -->");
        line(0, "<tracklist>");
        header();
        audio_clips();
        line(1, "<list name=\"track\" type=\"obj\">");
        // Counted before writing so the clip progress in events() has a total; it includes every
        // clip of the selected tracks, even ones later left out.
        for (const trackliste* t : each(p_.track_list.head()))
            if (t->selected)
                for (const eventliste* c = t->clips; c; c = c->next) ++clips_total_;
        int32_t number = 0;
        for (trackliste* t : each(p_.track_list.head())) {
            // A stop request ends the loop but the closing elements are still written;
            // save_nuendo_xml_list then discards the output.
            if (s_.break_requested) break;
            if (!t->selected) continue;
            s_.status("write track: " + std::to_string(++number) + " " + t->name);
            ++s_.save_report.tracks;
            track(*t);
        }
        // When markers exist, the marker track goes into the same track list after the audio
        // tracks.
        if (!p_.marker_list.empty()) marker_track();
        line(1, "</list>");
        line(0, "</tracklist>");
        s_.out_indent = 0;
    }

private:
    // One element per line; the archive is UTF-8, whatever the model holds.
    void line(uint8_t level, std::string_view text) {
        // out_indent follows the level of the last line written and is set back to 0 at the end of
        // run().
        s_.out_indent = level;
        write_line(out_, level, true, model_to_utf8(text), true);
    }

    static std::string attr(std::string_view text) { return xml_escape(text); }

    // Inside a comment only "--" is forbidden; the path keeps its text otherwise.
    static std::string comment_text(const std::string& text) {
        std::string out;
        for (char c : xml_escape(text)) {
            // A space splits each "--": "a--b" becomes "a- -b" and "---" becomes "- - -".
            if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
            out += c;
        }
        return out;
    }

    int64_t id() { return next_id(p_); }
    std::string id_text() { return std::to_string(id()); }

    void int_value(uint8_t level, std::string_view name, int64_t value) {
        line(level, "<int name=\"" + std::string(name) + "\" value=\"" + std::to_string(value) + "\"/>");
    }
    void float_value(uint8_t level, std::string_view name, const std::string& value) {
        line(level, "<float name=\"" + std::string(name) + "\" value=\"" + value + "\"/>");
    }
    // wide="true" is added unless wide is false, as it is for the device names.
    void string_value(uint8_t level, std::string_view name, std::string_view value, bool wide = true) {
        line(level, "<string name=\"" + std::string(name) + "\" value=\"" + attr(value) + "\"" +
                        (wide ? " wide=\"true\"/>" : "/>"));
    }
    // A Domain member: Type and Period.
    void domain(uint8_t level, int type, const std::string& period) {
        line(level, "<member name=\"Domain\">");
        int_value(level + 1, "Type", type);
        float_value(level + 1, "Period", period);
        line(level, "</member>");
    }
    // A time in seconds, followed by a Domain of type 1 with period 1.
    void time_member(uint8_t level, std::string_view name, double seconds) {
        line(level, "<member name=\"" + std::string(name) + "\">");
        float_value(level + 1, "Time", nuendo_f15(seconds));
        domain(level + 1, 1, "1");
        line(level, "</member>");
    }

    // Samples to seconds as a double. whole_seconds truncates instead, so 90000 samples at 48000
    // Hz give 1.
    double seconds(int64_t samples) const { return static_cast<double>(samples) / rate_; }
    int64_t whole_seconds() const { return length_ / rate_; }

    // Start is the project offset in seconds and Length is the project length. The frame code is
    // the one save_nuendo_xml_list settled on, after any conversion prompt.
    void header() {
        line(1, "<obj class=\"PArrangeSetup\" name=\"Setup\" ID=\"" + id_text() + "\">");
        time_member(2, "Start", seconds(p_.project_offset));
        time_member(2, "Length", seconds(length_));
        int_value(2, "BarOffset", 0);
        int_value(2, "FrameType", frame_code_);
        int_value(2, "TimeType", 3);
        float_value(2, "SampleRate", std::to_string(rate_));
        int_value(2, "SampleSize", p_.project_bit_depth);
        int_value(2, "PanLaw", 6);
        int_value(2, "RecordFile", 1);
        line(1, "</obj>");
    }

    // One PAudioClip per exported media file. The FNPath and AudioFile IDs are kept in locals
    // because later lines refer back to them: FPath names the path object and the segment's Stream
    // names the audio file.
    void audio_clips() {
        const int64_t files = static_cast<int64_t>(p_.export_media_list.size());
        int64_t done = 0;
        for (const audioliste* m : each(p_.export_media_list.head())) {
            const std::string name = model_file_name_of(m->file_path);
            s_.status("write audio list " + name);
            // Progress per media file, with the file count floored at 1 so the division is
            // defined.
            s_.host.progress(static_cast<int>(++done * 100 / std::max<int64_t>(1, files)));
            // Name drops the last four characters, so "take1.wav" gives "take1"; a name shorter
            // than four characters gives an empty Name.
            const size_t cut = name.size() >= 4 ? name.size() - 4 : 0;
            line(1, "<obj class=\"PAudioClip\" ID=\"" + std::to_string(wrapped_sum(clip_id_base, m->file_index)) + "\">");
            string_value(2, "Name", name.substr(0, cut));
            domain(2, 10, nuendo_g17(1.0 / rate_));
            const int64_t path_id = id();
            line(2, "<obj class=\"FNPath\" name=\"Path\" ID=\"" + std::to_string(path_id) + "\">");
            string_value(3, "Name", name);
            const size_t slash = m->file_path.find_last_of('\\');
            // Path is the folder part up to and including the last backslash, or empty when the
            // path has none.
            string_value(3, "Path", slash == std::string::npos ? std::string() : m->file_path.substr(0, slash + 1));
            line(3, "<member name=\"FileType\">");
            int_value(4, "MacType", 1463899717);
            const size_t dot = name.find_last_of('.');
            // DosType and UnixType are the text after the last dot, lowercased in ASCII: "A.WAV"
            // gives "wav". With no dot the type is empty.
            std::string type = dot == std::string::npos ? std::string() : name.substr(dot + 1);
            for (char& c : type)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            string_value(4, "DosType", type);
            string_value(4, "UnixType", type);
            string_value(4, "Name", "Wave-Datei");
            line(3, "</member>");
            line(2, "</obj>");
            line(2, "<obj class=\"AudioCluster\" name=\"Cluster\" ID=\"" + id_text() + "\">");
            line(3, "<list name=\"Substreams\" type=\"obj\">");
            const int64_t file_id = id();
            line(4, "<obj class=\"AudioFile\" ID=\"" + std::to_string(file_id) + "\">");
            line(5, "<obj name=\"FPath\" ID=\"" + std::to_string(path_id) + "\"/>");
            int_value(5, "FrameCount", m->length);
            int_value(5, "Sample Size", m->bits);
            // Skipped when channels is 0, so the division cannot trap.
            if (m->channels != 0) int_value(5, "Frame Size", m->bits / m->channels / 8);
            int_value(5, "Channels", m->channels);
            float_value(5, "Rate", std::to_string(m->sample_rate));
            int_value(5, "Format", 65536);
            int_value(5, "ByteOrder", 0);
            int_value(5, "DataOffset", m->data_offset);
            line(4, "</obj>");
            line(3, "</list>");
            line(3, "<list name=\"Segments\" type=\"list\">");
            line(4, "<item>");
            line(5, "<obj name=\"Stream\" ID=\"" + std::to_string(file_id) + "\"/>");
            int_value(5, "Offset", 0);
            // A zero length falls back to max_rec_out.
            int_value(5, "Length", m->length != 0 ? m->length : m->max_rec_out);
            int_value(5, "Start", 0);
            line(4, "</item>");
            line(3, "</list>");
            line(2, "</obj>");
            line(1, "</obj>");
        }
    }

    // The text after the last backslash, or the whole path when it has none.
    static std::string model_file_name_of(const std::string& path) {
        const size_t slash = path.find_last_of('\\');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // Per track, in order: the event list node, the track device, then two automation tracks,
    // volume first and pan second.
    void track(trackliste& t) {
        line(2, "<obj class=\"MAudioTrackEvent\" ID=\"" + id_text() + "\">");
        int_value(3, "Flags", 1);
        float_value(3, "Start", "0");
        float_value(3, "Length", std::to_string(whole_seconds()));
        line(3, "<obj class=\"MListNode\" name=\"Node\" ID=\"" + id_text() + "\">");
        string_value(4, "Name", t.name);
        domain(4, 1, "1");
        line(4, "<list name=\"Events\" type=\"obj\">");
        events(t);
        line(4, "</list>");
        line(3, "</obj>");
        track_device(t);
        int_value(3, "Height", 40);
        line(3, "<obj class=\"MAutomationNode\" name=\"Automation\" ID=\"" + id_text() + "\">");
        string_value(4, "Name", "Automation");
        domain(4, 1, "1");
        line(4, "<list name=\"Tracks\" type=\"obj\">");
        automation_track(t, true);
        automation_track(t, false);
        line(4, "</list>");
        line(4, "<obj name=\"Track Device\" ID=\"" + id_text() + "\"/>");
        int_value(4, "Expanded", 0);
        line(3, "</obj>");
        line(2, "</obj>");
    }

    void track_device(const trackliste& t) {
        line(3, "<obj class=\"MAudioTrack\" name=\"Track Device\" ID=\"" + id_text() + "\">");
        int_value(4, "Connection Type", 1);
        string_value(4, "Device Name", "VST Multitrack", false);
        int_value(4, "Channel ID", 1);
        line(4, "<member name=\"DeviceAttributes\">");
        line(5, "<member name=\"Name\">");
        string_value(6, "String", t.name, false);
        line(5, "</member>");
        int_value(5, "Type", 1);
        int_value(5, "InputPhase", 0);
        // A muted track is marked with SoloFlag. The Flags value at the end gives mute (2)
        // precedence over solo (4) when both are set.
        if (t.solo == 1) int_value(5, "Solo", 1);
        if (t.mute == 1) int_value(5, "SoloFlag", 1);
        line(5, "<member name=\"Panner\">");
        line(6, "<member name=\"PannerType\">");
        int_value(7, "Value", t.has_multichannel ? 2 : 4);
        int_value(7, "Min", 0);
        int_value(7, "Max", 11);
        line(6, "</member>");
        line(5, "</member>");
        line(5, "<member name=\"OwnInputBus\">");
        string_value(6, "Name", "Audio 4", false);
        // Bus UID also draws an ID from the counter, which shifts the IDs of everything written
        // after it.
        int_value(6, "Bus UID", id());
        int_value(6, "Bus Type", 13);
        for (const char* arrangement : {"Input Arrangement", "Output Arrangement"}) {
            line(6, std::string("<member name=\"") + arrangement + "\">");
            line(7, "<list name=\"Type\" type=\"int\">");
            if (t.has_multichannel) {
                line(8, "<item value=\"1\"/>");
                line(8, "<item value=\"2\"/>");
            } else {
                line(8, "<item value=\"0\"/>");
            }
            line(7, "</list>");
            line(6, "</member>");
        }
        line(5, "</member>");
        line(5, "<member name=\"InputBusValue\">");
        int_value(6, "Value", 0);
        line(5, "</member>");
        line(5, "<member name=\"OutputBusValue\">");
        int_value(6, "Value", 6);
        line(5, "</member>");
        int_value(5, "Listen Mode", 0);
        line(4, "</member>");
        int_value(4, "Flags", t.mute == 1 ? 2 : t.solo == 1 ? 4 : 0);
        line(3, "</obj>");
    }

    bool written(const eventliste& c) const { return !clip_left_out(s_.options, c); }

    // before always moves to the previous clip in the list, even when that clip was left out or
    // skipped as doubled, so the fade checks in event() see the list neighbour.
    void events(trackliste& t) {
        const Options& o = s_.options;
        const eventliste* before = nullptr;  // the clip in front of this one in the track
        for (eventliste* c = t.clips; c; before = c, c = c->next) {
            if (s_.break_requested) break;
            if (!written(*c)) {
                s_.save_report.remove_clip(kRemovedOffline);
                continue;
            }
            // With opt_edit_clear, a clip is dropped when the next one shares its source, play_in
            // and rec_in and ends later. Clips ending at 5000 and then 8000 leave only the 8000
            // one; equal ends keep both.
            const eventliste* next = c->next;
            // A doubled clip is written once: the longer of the pair.
            if (o.opt_edit_clear && next && next->source_index == c->source_index && next->play_in == c->play_in &&
                next->rec_in == c->rec_in && next->play_out > c->play_out) {
                s_.save_report.remove_clip("doubled clip");
                continue;
            }
            // auto_fade works on the model clip before it is written, so the fade values written
            // are the ones it leaves.
            auto_fade(s_, *c);
            // The progress bar follows the media files, then the clips.
            if (++clips_written_ % 256 == 0) {
                // Every 256 clips the host updates progress and handles pending events.
                // clips_written_ counts across all tracks against clips_total_.
                s_.host.progress(static_cast<int>(clips_written_ * 100 / std::max<int64_t>(1, clips_total_)));
                s_.host.process_events();
            }
            event(t, *c, before, c->next);
            ++s_.save_report.clips;
        }
        // auto_fade may have moved starts; the next sorted insert looks at the track afresh.
        clips_changed(p_, t);
    }

    // Start is in seconds, but Length and Offset stay in samples.
    void event(const trackliste& t, const eventliste& c, const eventliste* before, const eventliste* next) {
        const int64_t event_id = id();
        s_.status("write track " + t.name + " write ID: " + std::to_string(event_id));
        line(5, "<obj class=\"MAudioEvent\" ID=\"" + std::to_string(event_id) + "\">");
        float_value(6, "Start", nuendo_f15(seconds(c.play_in)));
        float_value(6, "Length", std::to_string(wrapped_difference(c.play_out, c.play_in)));
        float_value(6, "Offset", std::to_string(c.rec_in));
        int_value(6, "Priority", 1);
        // Clip gain is dB text, lowered by the project's clip gain reduction and written as the
        // linear factor 10^(dB/20), so -6 dB gives about 0.501.
        const double gain = parse_decimal(c.gain_db) - p_.clip_gain_reduce_db;
        float_value(6, "Volume", nuendo_f15(std::pow(10.0, gain / 20)));
        string_value(6, "Description", c.name);
        line(6, "<obj name=\"AudioClip\" ID=\"" + std::to_string(wrapped_sum(clip_id_base, c.source_index)) + "\"/>");
        // Mute adds 2 and lock adds 16456 to Flags.
        int_value(6, "Flags", (c.muted == "1" ? 2 : 0) + (c.locked == "1" ? 16456 : 0));
        if (c.fade_in != 0) {
            // Equal power is chosen only for a standard curve at 100 % that overlaps the clip
            // before it (fade in) or after it (fade out). fade() then writes only the middle point
            // between the ends.
            const bool equal_power = is_standard(c.fade_in_curve) && c.fade_in_shape == 100 && before &&
                                     before->play_out > c.play_in;
            fade(true, c.fade_in, c.fade_in_curve, c.fade_in_shape, equal_power);
        }
        if (c.fade_out != 0) {
            const bool equal_power = is_standard(c.fade_out_curve) && c.fade_out_shape == 100 && next &&
                                     next->play_in < c.play_out;
            fade(false, c.fade_out, c.fade_out_curve, c.fade_out_shape, equal_power);
        }
        // The crossfade partner is the next event written, which takes the next ID.
        if (next && next->play_in < c.play_out && written(*next)) {
            line(6, "<member name=\"Additional Attributes\">");
            line(7, "<obj name=\"CFNt\" ID=\"" + std::to_string(int64_t{p_.next_unique_id} + 1) + "\"/>");
            line(6, "</member>");
        }
        line(5, "</obj>");
    }

    static bool is_standard(const std::string& curve) { return curve == "\"*default\"" || curve == "*default"; }

    void point(uint8_t level, const std::string& x, const std::string& y) {
        line(level, "<item>");
        float_value(level + 1, "X", x);
        float_value(level + 1, "Y", y);
        line(level, "</item>");
    }

    // Points run from (0,0) to (length,1) for a fade in and from (0,1) to (length,0) for a fade
    // out. Percent 0 writes only the two ends, equal power adds the middle point, and otherwise
    // three inner points make five, the counts nuendo_fade_from_points reads back.
    void fade(bool fade_in, uint32_t length, const std::string& curve, int32_t percent, bool equal_power) {
        if (fade_in) line(6, "<obj class=\"MFadeIn\" name=\"FadeIn\" ID=\"" + id_text() + "\">");
        else line(6, "<obj class=\"MFadeOut\" name=\"FadeOut\" ID=\"" + id_text() + "\">");
        line(7, std::string("<obj class=\"") + (equal_power ? "MEqualPowerInterpolator" : "MFramedSpline") +
                    "\" name=\"Curve\" ID=\"" + id_text() + "\">");
        line(8, "<list name=\"Points\" type=\"list\">");
        const int64_t l = length;
        const std::string whole = std::to_string(l);
        auto y = [&](double x) { return nuendo_f15(nuendo_fade_y(curve, percent, x)); };
        if (fade_in) {
            point(9, "0", "0");
            if (percent != 0) {
                const double lf = static_cast<double>(l);
                if (!equal_power) point(9, nuendo_f15(lf / 4), y(0.25));
                point(9, nuendo_f15(lf / 2), y(0.5));
                if (!equal_power) point(9, nuendo_f15(3 * lf / 4), y(0.75));
            }
            point(9, whole, "1");
        } else {
            point(9, "0", "1");
            if (percent != 0) {
                // Fade out X values use integer division, so a length of 1001 gives 250, 500 and
                // 750 where a fade in writes 250.25 and 750.75. Y is mirrored, so the point at a
                // quarter carries y(0.75).
                if (!equal_power) point(9, std::to_string(l / 4), y(0.75));
                point(9, std::to_string(l / 2), y(0.5));
                if (!equal_power) point(9, std::to_string(3 * l / 4), y(0.25));
            }
            point(9, whole, "0");
        }
        line(8, "</list>");
        float_value(8, "XMin", "0");
        float_value(8, "XMax", whole);
        float_value(8, "YMin", "0");
        float_value(8, "YMax", "1");
        line(7, "</obj>");
        line(6, "</obj>");
    }

    // Serves both gain and pan point lists, which link through next and carry a position and value
    // text.
    template <class Point>
    void param_events(const Point* points, bool volume) {
        line(7, "<list name=\"Events\" type=\"obj\">");
        for (const Point* q = points; q; q = q->next) {
            line(8, "<obj class=\"MParamEvent\" ID=\"" + id_text() + "\">");
            float_value(9, "Start", nuendo_f15(seconds(q->position)));
            const double v = parse_decimal(q->value);
            // Volume is dB less the automation gain reduction, sent through the fader law and
            // written in E form. Pan maps -100..100 onto 0..1, so -100 gives 0, 0 gives 0.5 and
            // 100 gives 1.
            if (volume) float_value(9, "Value", nuendo_e7(nuendo_volume_value(v - p_.automation_gain_reduce_db)));
            else float_value(9, "Value", nuendo_f15(v / 200 + 0.5));
            line(8, "</obj>");
        }
        line(7, "</list>");
    }

    // Each track gets both automation tracks even without points. Events are written only when
    // points exist and opt_save_automation is on, while the volume Read flag follows the points
    // alone.
    void automation_track(const trackliste& t, bool volume) {
        line(5, "<obj class=\"MAutomationTrackEvent\" ID=\"" + id_text() + "\">");
        int_value(6, "Flags", 32);
        float_value(6, "Start", "0");
        float_value(6, "Length", std::to_string(length_));
        line(6, "<obj class=\"MAutoListNode\" name=\"Node\" ID=\"" + id_text() + "\">");
        domain(7, 1, "1");
        const bool has_points = volume ? t.gain_points != nullptr : t.pan_points != nullptr;
        if (has_points && s_.options.opt_save_automation) {
            if (volume) param_events(t.gain_points, true);
            else param_events(t.pan_points, false);
        }
        line(6, "</obj>");
        line(6, "<obj class=\"MAutomationTrack\" name=\"Track Device\" ID=\"" + id_text() + "\">");
        if (volume) {
            int_value(7, "Connection Type", 2);
            int_value(7, "Read", t.gain_points ? 1 : 0);
        } else {
            int_value(7, "Connection Type", 7);
            string_value(7, "Device Name", "Panner");
            int_value(7, "Read", 1);
        }
        int_value(7, "Write", 0);
        line(6, "</obj>");
        int_value(6, "Tag", volume ? 1025 : 4201);
        int_value(6, "TrackFlags", volume ? 4 : 2);
        line(5, "</obj>");
    }

    void marker_track() {
        const Options& o = s_.options;
        s_.status("write Marker tracks...");
        line(2, "<obj class=\"MMarkerTrackEvent\" ID=\"" + id_text() + "\">");
        int_value(3, "Flags", 33);
        float_value(3, "Start", "0");
        float_value(3, "Length", std::to_string(whole_seconds()));
        line(3, "<obj class=\"MListNode\" name=\"Node\" ID=\"" + id_text() + "\">");
        string_value(4, "Name", "Marker");
        domain(4, 1, "1");
        line(4, "<list name=\"Events\" type=\"obj\">");
        for (markerliste* m : each(p_.marker_list.head())) {
            // An unnamed marker is renamed in the model itself, before the filter, so markers that
            // are not written get the name too.
            if (m->name.empty()) m->name = "Empty Marker";
            // Loaded and imported markers are chosen by separate options; a marker matching
            // neither is skipped and not counted.
            const bool wanted = (o.opt_export_load_marker && !m->imported) || (o.opt_export_import_marker && m->imported);
            if (!wanted) continue;
            ++s_.save_report.markers;
            // Cycle markers become range events with a length in seconds; all other markers are
            // point events with length 0.
            const bool cycle = m->marker_type == "Cycle Marker";
            if (cycle) line(5, "<obj class=\"MRangeMarkerEvent\" ID=\"" + id_text() + "\">");
            else line(5, "<obj class=\"MMarkerEvent\" ID=\"" + id_text() + "\">");
            int_value(6, "Flags", cycle ? 8960 : 9088);
            float_value(6, "Start", nuendo_f15(seconds(m->position)));
            float_value(6, "Length", cycle ? nuendo_f15(seconds(m->length)) : "0");
            line(6, "<member name=\"Additional Attributes\">");
            line(7, "<member name=\"tAMA\">");
            line(7, "</member>");
            line(6, "</member>");
            string_value(6, "Name", m->name);
            int_value(6, "ID", m->marker_index);
            line(5, "</obj>");
        }
        line(4, "</list>");
        line(3, "</obj>");
        line(3, "<member name=\"Additional Attributes\">");
        int_value(4, "TLID", 1);
        int_value(4, "Farb", 10);
        line(3, "</member>");
        // The marker track device always carries marker_device_id rather than a counter ID.
        line(3, "<obj class=\"MTrack\" name=\"Track Device\" ID=\"" + std::to_string(marker_device_id) + "\">");
        int_value(4, "Connection Type", 2);
        line(3, "</obj>");
        int_value(3, "Height", 62);
        line(2, "</obj>");
    }

    Session& s_;
    Project& p_;
    ByteSink& out_;
    int32_t frame_code_;
    // length_ is in samples. rate_ starts at 1 and run() replaces it with the project rate.
    int64_t length_ = 0;
    int32_t rate_ = 1;
    int64_t clips_written_ = 0;
    int64_t clips_total_ = 0;
};

}  // namespace

// Frame rates 24, 25 and 30 map to codes 2, 3 and 1. Any other rate gives 0, which
// save_nuendo_xml_list treats as unsupported.
int32_t nuendo_frame_code(int32_t frame_rate) {
    switch (frame_rate) {
        case 24: return 2;
        case 25: return 3;
        case 30: return 1;
        default: return 0;
    }
}

void write_nuendo_xml(Session& session, ByteSink& out, int32_t frame_code) {
    // Writer divides by the rate, so nothing is written without a positive one.
    if (session.project.project_sample_rate <= 0) return;  // see save_nuendo_xml_list
    Writer(session, out, frame_code).run();
}

bool save_nuendo_xml_list(Session& session, const std::string& model_path) {
    // The save frame refuses a project without a rate before it comes here.
    if (session.project.project_sample_rate <= 0) {
        report_io_error(session, true, "force Samplerate.\r\n");
        return false;
    }
    int32_t code = nuendo_frame_code(session.project.project_frame_rate);
    if (code == 0) {
        // Asked before anything is written: a No leaves no file behind and no old file emptied.
        if (session.host.ask("convert?", "no supported Framerate!\r\r\nconvert to 25 fps frame rate?",
                             button_yes | button_no, button_yes, Icon::question) != button_yes)
            return false;
        // Code 3 is the 25 fps code from nuendo_frame_code.
        code = 3;
    }
    // The whole list is built in memory and handed to write_file_atomic only after writing ends
    // without a stop request.
    ByteSink out;
    write_nuendo_xml(session, out, code);
    if (session.break_requested) return false;  // a list stopped part-way is no list
    const FileStatus status = session.files.write_file_atomic(model_path, out.bytes(), session.output_options(model_path));
    if (!status.ok()) {
        report_io_error(session, true, status.message);
        return false;
    }
    return true;
}

void nuendo_xml_save_notice(Session& session) {
    session.host.notify("Steinberg XML", "Please save in Nuendo or Cubase AND reopen it to correct replaying!",
                        Icon::warning);
}

}  // namespace rw
