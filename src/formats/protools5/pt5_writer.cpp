// Writing a Pro Tools 5 session, and the steps of its save command that only this format has.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/protools5/pt5_resource_file.hpp"
#include "formats/protools5/pt5_resources.hpp"
#include "formats/protools5/pt5_session.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// A fade curve whose text equals this, quotes included, counts as the standard curve: flag 0 and a
// negative factor in fade entries, flag 1 otherwise.
constexpr const char* default_curve = "\"*default\"";
// The largest count a 16-bit count field holds. Region, fade and play list counts are checked
// against it, because patch_u16 keeps only the low 16 bits of a larger count.
constexpr size_t max_u16_count = 65535;

// The 15-character web address of STRs 1006.
constexpr std::string_view web_address = "reelwrangler.io";

// State shared by the passes: the session, the frame code that check_pt5_rates returned, the
// selected tracks in track list order, and the resource writer that collects each resource between
// begin and end.
struct Pt5Writer {
    Pt5Writer(Session& session, uint16_t code) : s(session), frame_code(code) {}
    Session& s;
    uint16_t frame_code = 1;
    std::vector<trackliste*> tracks;  // the selected tracks
    Pt5ResourceWriter w;
    // These numbers run on from track to track and are never reset. The count fields of AREg and
    // XREg are patched with them, and write_play_lists numbers entries the same way.
    size_t regions = 0;  // written so far: the last region number
    size_t fades = 0;    // the last fade number
    Pt5Sink& out() { return w.out(); }
};

// Model text as the session's bytes; a character they cannot hold counts as lost.
std::string list_text(Session& s, std::string_view text) {
    return model_to_list_text(text, s.save_report.unencodable_characters);
}

// A text as write_line puts it (with decoding off, four bytes of the code page become two),
// cut to `max` bytes without splitting a two-byte sequence.
std::string line_text(Session& s, std::string_view model_text, size_t max = std::string::npos) {
    const std::string text = list_text(s, model_text);
    // These four code page bytes are the ones write_line widens when decoding is off. Every other
    // byte is written one for one, so text without them can be cut by plain byte count.
    auto expands = [](unsigned char c) { return c == 0x8A || c == 0x9A || c == 0x9F || c == 0xA7; };
    const bool plain = s.options.opt_UTF_DECODE ||
                       std::none_of(text.begin(), text.end(), [&](char c) { return expands(static_cast<unsigned char>(c)); });
    if (plain) return text.substr(0, std::min(max, text.size()));
    std::string out;
    // Each byte goes through write_line alone, so its written size is known. The loop stops at the
    // first byte that would pass max. With max 31 and 30 bytes taken, a widened 0x8A needs two
    // more, 32 > 31, so the text ends at 30.
    for (char c : text) {
        ByteSink one;
        write_line(one, 0, false, std::string_view(&c, 1), false);
        if (out.size() + one.size() > max) break;
        out += one.bytes();
    }
    return out;
}

// A text shorter than width gets blanks up to width. A longer text is returned unchanged, so
// callers cut it before padding.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Model text as the session's bytes, cut to n of them.
std::string cut(Session& s, std::string_view model_text, size_t n) {
    // The cut counts encoded bytes only. Unlike line_text, it does not allow for bytes that
    // write_line widens.
    std::string text = list_text(s, model_text);
    if (text.size() > n) text.resize(n);
    return text;
}

std::string file_name_of(const std::string& path) {
    // Splits at the last backslash or colon, so "C:\A\take.wav" and "Disk:take.wav" both give
    // "take.wav". A path with neither is returned whole.
    const size_t slash = path.find_last_of("\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folder_of(const std::string& path) {
    // Only a backslash ends a folder, and it stays on the result: "C:\A\take.wav" gives "C:\A\". A
    // path without a backslash gives an empty folder.
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The low 32 bits of a position, as every position of the session is written.
uint32_t pos32(int64_t v) { return static_cast<uint32_t>(static_cast<uint64_t>(v)); }

// A fade length from the model's arithmetic: never below 0, never past 32 bits.
uint32_t fade_value(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }

int32_t rounded(double v) {
    const double r = std::nearbyint(v);  // ties to even in the default rounding mode
    // NaN or infinity ends as 0. Finite values beyond the int32 range are clamped to its ends
    // before the conversion.
    if (!std::isfinite(r)) return 0;
    return static_cast<int32_t>(std::clamp(r, double{INT32_MIN}, double{INT32_MAX}));
}

// Every pass uses this one test to skip clips. Regions, fades, play lists and clip-gain points
// therefore leave out the same clips, and their numbering stays in step.
bool passed_over(const Options& o, const eventliste& c) { return clip_left_out(o, c); }

// "volume Offset: -3dB" for STRs 1009 and the track comments.
std::string volume_offset_text(const Project& p) { return "volume Offset: " + std::to_string(p.clip_gain_reduce_db) + "dB"; }

// The serial of a volume as the hexadecimal number it reads as ("0A1B2C3D" -> 0x0A1B2C3D);
// reading stops at the first character that is not a hexadecimal digit.
uint32_t serial_number(std::string_view text) {
    uint32_t v = 0;
    // At most eight digits are read, so the value fits 32 bits. "1F3x" gives 0x1F3, and an empty
    // text gives 0.
    for (size_t k = 0; k < text.size() && k < 8; ++k) {
        const char c = text[k];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) break;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return v;
}

// A file without a volume label is listed on the volume "AUDIO", in the short list, the long list
// and the track infos alike.
std::string label_or_audio(const audioliste& m) { return m.volume_label.empty() ? "AUDIO" : m.volume_label; }

// The crossfade between X and the clip N that starts before X ends, made the shape the session
// can hold: X ends where N's fade-in ends and both fades have the overlap's length; when N's
// fades fill N, X gives up the excess (at least one sample).
void normalise_crossfade(eventliste& x, eventliste& n) {
    // The pair already has the session's shape when both fades are equal and X's fade-out starts
    // exactly where N begins.
    const bool already = n.fade_in == x.fade_out && x.play_out - int64_t{x.fade_out} == n.play_in;
    if (!already) {
        // X is trimmed only when N's fade-in ends before X does. Take X playing 0..1000 with
        // fade-out 100, and N starting at 800 with fade-in 50: X then ends at 850, and both fades
        // become 850 - 800 = 50.
        if (n.play_in + int64_t{n.fade_in} < x.play_out) {
            x.play_out = n.play_in + int64_t{n.fade_in};
            // rec_out moves with play_out, so the recorded span keeps the played length.
            x.rec_out = x.rec_in + (x.play_out - x.play_in);
        }
        x.fade_out = fade_value(x.play_out - n.play_in);
        n.fade_in = x.fade_out;
    }
    // r is how far N's two fades exceed N's length. If N plays 800..900 with fades of 50 and 50, r
    // is 0 and becomes 1. X then ends at 849 with a fade-out of 49, and N's fade-in also becomes
    // 49, so the fades never meet exactly.
    int64_t r = int64_t{n.fade_in} + int64_t{n.fade_out} - (n.play_out - n.play_in);
    if (r == 0) r = 1;
    if (r > 0) {
        x.fade_out = fade_value(int64_t{x.fade_out} - r);
        x.play_out -= r;
        x.rec_out -= r;
        n.fade_in = x.fade_out;
    }
}

// True when the next clip starts before this one ends. The last clip of a track never crossfades.
bool crossfades_into(const eventliste& x) { return x.next && x.next->play_in < x.play_out; }

// A curve value: the shape times a factor, kept to the 16 bits of its field the way the field
// takes it (a shape from another format may be far outside -100..100).
int16_t curve_value(int64_t factor, int32_t shape) {
    // The product wraps to the 16 bits of the field: factor 150 times shape 300 is 45000, which is
    // read back as -20536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(factor * shape)));
}

// The flag and value of a fade curve in a fade entry: 0 and -15 x shape for the standard curve,
// 1 and 15 x shape for the other.
Pt5Curve fade_in_curve_field(const eventliste& c) {
    // An exact text comparison: any other curve name, an empty one included, gives flag 1.
    const bool standard = c.fade_in_curve == default_curve;
    return Pt5Curve{static_cast<uint16_t>(standard ? 0 : 1), curve_value(standard ? -15 : 15, c.fade_in_shape)};
}

// The same test as fade_in_curve_field, used for the fade-out curves.
uint16_t curve_flag(const std::string& curve) { return curve == default_curve ? 0 : 1; }

// ---- Resources -------------------------------------------------------------------------------

void write_strings(Pt5Writer& pw) {
    Session& s = pw.s;
    Pt5ResourceWriter& w = pw.w;
    // Five "Info #" strings, then five more below, give the ten STRs resources that write_map's
    // order declares.
    for (int k = 1; k <= 5; ++k) {
        w.begin("STRs");
        write_pt5_string(pw.out(), "Info #" + std::to_string(k), 7);
        w.end();
    }
    w.begin("STRs");
    write_pt5_string(pw.out(), "created by Reelwrangler", 23);
    w.end();
    w.begin("STRs");
    write_pt5_string(pw.out(), web_address, 15);
    w.end();
    w.begin("STRs");
    write_pt5_string(pw.out(), "convert source:", 15);
    w.end();
    // Length byte 31 always, the text filled with blanks.
    w.begin("STRs");
    write_pt5_string(pw.out(), padded(line_text(s, file_name_of(s.project.loaded_file_name), 31), 31), 31);
    w.end();
    w.begin("STRs");
    write_pt5_string(pw.out(), padded(line_text(s, volume_offset_text(s.project), 31), 31), 31);
    w.end();
}

void write_file_lists(Pt5Writer& pw) {
    Session& s = pw.s;
    const Project& p = s.project;
    s.status("write short file list... ");
    std::vector<Pt5ShortFile> short_files;
    for (const audioliste* m : each(p.export_media_list.head())) {
        std::string name = list_text(s, file_name_of(m->file_path));
        // A name longer than the field is logged and cut rather than refused.
        if (name.size() > pt5_name_field) {
            log_message(s, "Too long file names!");
            name.resize(pt5_name_field);
        }
        short_files.push_back({std::move(name), cut(s, label_or_audio(*m), pt5_name_field)});
    }
    pw.w.begin("ddFP");
    write_pt5_short_files(pw.out(), short_files);
    pw.w.end();

    s.status("write long file list... ");
    std::vector<Pt5FileLocation> files;
    for (const audioliste* m : each(p.export_media_list.head())) {
        Pt5FileLocation f;
        f.label = line_text(s, label_or_audio(*m), 31);
        // The serial is looked up among the known volumes. When the clip's serial is empty or
        // matches no volume, f.serial keeps its default.
        for (const VolumeEntry& v : s.volumes.entries())
            if (!m->volume_serial.empty() && v.serial == m->volume_serial) {
                const uint32_t n = serial_number(v.serial);
                // Most significant byte first: 0x0A1B2C3D is written as 0A 1B 2C 3D.
                for (int k = 0; k < 4; ++k) f.serial[k] = static_cast<uint8_t>(n >> (24 - 8 * k));
                break;
            }
        const std::string name = file_name_of(m->file_path);
        // The extension is what follows the last dot: "take.1.wav" gives "wav", and a name without
        // a dot gives an empty extension. f.name keeps the whole name.
        const size_t dot = name.find_last_of('.');
        f.folder = line_text(s, folder_of(m->file_path));
        f.name = line_text(s, name);
        f.extension = line_text(s, dot == std::string::npos ? std::string() : name.substr(dot + 1));
        f.sample_rate = static_cast<uint32_t>(m->sample_rate);
        f.bits = static_cast<uint16_t>(m->bits);
        f.length = pos32(m->length);
        files.push_back(std::move(f));
    }
    pw.w.begin("floc");
    write_pt5_file_locations(pw.out(), files);
    pw.w.end();
}

void write_track_infos(Pt5Writer& pw) {
    Session& s = pw.s;
    const audioliste* first = s.project.export_media_list.head();
    for (trackliste* t : pw.tracks) {
        s.status("write track info for Track " + t->name);
        Pt5TrackInfo info;
        info.name = cut(s, t->name, pt5_name_field);
        info.solo = t->solo;
        info.mute = t->mute;
        // track_number is taken as 1-based, so the first track gets ordinal 0.
        info.ordinal = static_cast<uint16_t>(t->track_number - 1);
        // Every track gets the label and serial of the first exported file, with the serial plus
        // one. An empty export list gives "AUDIO" and 1.
        info.label = first ? cut(s, label_or_audio(*first), pt5_name_field) : "AUDIO";
        info.serial = first ? serial_number(first->volume_serial) + 1 : 1;
        pw.w.begin("TkIf");
        write_pt5_track_info(pw.out(), info);
        pw.w.end();
    }
    // All TMem resources come first, then all GMem, one per track. This is the order and count
    // that write_map declares.
    for (const char* type : {"TMem", "GMem"})
        for (size_t k = 0; k < pw.tracks.size(); ++k) {
            pw.w.begin(type);
            write_pt5_memory(pw.out(), type);
            pw.w.end();
        }
}

void write_regions(Pt5Writer& pw) {
    Session& s = pw.s;
    Project& p = s.project;
    const Options& o = s.options;
    s.status("write region list... ");
    pw.w.begin("AREg");
    const size_t count_at = write_pt5_list_head(pw.out(), "REGN", 1);
    for (trackliste* t : pw.tracks) {
        // Each selected track is counted here, once per save, since this pass runs once.
        ++s.save_report.tracks;
        for (eventliste* x = t->clips; x; x = x->next) {
            // Skipped clips are counted as removed only in this pass. The later passes skip the
            // same clips without counting them again.
            if (passed_over(o, *x)) {
                s.save_report.remove_clip(kRemovedOffline);
                continue;
            }
            eventliste* n = x->next;
            // A clip duplicated exactly by its successor is only logged. Both clips are still
            // written as regions.
            if (o.opt_edit_clear && n && n->source_index == x->source_index && n->play_in == x->play_in &&
                n->rec_in == x->rec_in && n->play_out == x->play_out)
                log_message(s, "Saving: Edit cleared: " + std::to_string(x->source_index) + " " + x->source_path + " " +
                                   format_timecode(p, x->play_in + p.project_offset));
            // The crossfade is normalised before the region's bounds are read, so rec_in and
            // rec_out describe the trimmed clip.
            if (n && n->play_in < x->play_out) normalise_crossfade(*x, *n);
            auto_fade(s, *x);
            clean_name(x->name, '"', o.opt_FillEmptyClipNames);
            Pt5Region region;
            // source_index is taken as 1-based, so the first file in the list is file 0.
            region.file = static_cast<uint16_t>(x->source_index - 1);
            region.name = cut(s, x->name, pt5_name_field);
            region.start = pos32(x->rec_in);
            region.end = pos32(x->rec_out);
            write_pt5_region(pw.out(), region);
            ++pw.regions;
            ++s.save_report.clips;
        }
        clips_changed(p, *t);
    }
    // The count is known only after the loop, so its field is patched at the position the list
    // head returned. A count above 65535 is caught in write_protools5_session.
    pw.out().patch_u16(count_at, static_cast<uint16_t>(pw.regions));
    pw.w.end();
}

void write_fade_entry(Pt5Writer& pw, const char* prefix, Pt5FadeKind kind, int64_t length, Pt5Curve first, Pt5Curve second) {
    // Fades are numbered from 1 in write order across all tracks, so names run "FadeI_1",
    // "FadeO_2" and so on. write_play_lists counts its fade entries the same way.
    ++pw.fades;
    Pt5Fade f;
    f.name = prefix + std::to_string(pw.fades);
    f.length = fade_value(length);
    f.kind = static_cast<uint16_t>(kind);
    f.first = first;
    f.second = second;
    write_pt5_fade(pw.out(), f);
}

void write_fades(Pt5Writer& pw) {
    Session& s = pw.s;
    const Options& o = s.options;
    s.status("write fade list... ");
    pw.w.begin("XREg");
    const size_t count_at = write_pt5_list_head(pw.out(), "FRGN", 1);
    for (trackliste* t : pw.tracks) {
        // Records whether the previous clip crossfaded into this one. If it did, this clip's
        // fade-in is part of that crossfade entry and gets no entry of its own.
        bool crossfaded = false;
        for (eventliste* x = t->clips; x; x = x->next) {
            if (passed_over(o, *x)) continue;
            eventliste* n = x->next;
            const int64_t length = x->play_out - x->play_in;
            if (x->fade_in > 0 && !crossfaded) {
                // Both fades must end short of the clip's length. With length 100, fade-out 40 and
                // fade-in 70, the fade-in becomes 100 - 40 - 1 = 59, and it is never less than 1.
                if (int64_t{x->fade_in} + x->fade_out >= length)
                    x->fade_in = fade_value(std::max<int64_t>(1, length - x->fade_out - 1));
                // The fade-in must also end before the next clip starts. If the next clip starts
                // 50 samples in, the fade-in becomes 49.
                if (n && x->play_in + int64_t{x->fade_in} > n->play_in)
                    x->fade_in = fade_value(std::max<int64_t>(1, n->play_in - x->play_in - 1));
                const Pt5Curve curve = fade_in_curve_field(*x);
                write_fade_entry(pw, "FadeI_", Pt5FadeKind::fade_in, x->fade_in, curve, curve);
            }
            crossfaded = n && n->play_in < x->play_out;
            // The pair is normalised here too, so the fade-out written below has the overlap's
            // length.
            if (crossfaded) normalise_crossfade(*x, *n);
            // A clip without a fade-out gets no entry. It also clears crossfaded, so the next
            // clip's fade-in is written on its own.
            if (x->fade_out < 1) {
                crossfaded = false;
                continue;
            }
            if (int64_t{x->fade_in} + x->fade_out >= x->play_out - x->play_in)
                x->fade_out = fade_value(std::max<int64_t>(1, x->play_out - x->play_in - x->fade_in - 1));
            const Pt5Curve second{curve_flag(x->fade_out_curve), curve_value(15, x->fade_out_shape)};
            // A crossfade takes N's fade-in curve as its first curve. A plain fade-out uses its
            // own curve with factor 150 first and factor 15 second.
            const Pt5Curve first = crossfaded ? fade_in_curve_field(*n)
                                              : Pt5Curve{curve_flag(x->fade_out_curve), curve_value(150, x->fade_out_shape)};
            write_fade_entry(pw, crossfaded ? "FadeX_" : "FadeO_",
                             crossfaded ? Pt5FadeKind::crossfade : Pt5FadeKind::fade_out, x->fade_out, first, second);
        }
        clips_changed(s.project, *t);
    }
    pw.out().patch_u16(count_at, static_cast<uint16_t>(pw.fades));
    pw.w.end();
}

// The text of the muted or locked field is read as a number, and only its low 8 bits are kept.
uint8_t flag_byte(const std::string& text) { return static_cast<uint8_t>(parse_int64_text(text)); }

// The play lists refer to regions and fades by number: they visit the clips in the order of
// the region and fade passes, so the numbers match.
bool write_play_lists(Pt5Writer& pw) {
    Session& s = pw.s;
    const Options& o = s.options;
    // Numbers run across all tracks, like pw.regions and pw.fades, because the region and fade
    // passes number globally.
    uint16_t region = 0, fade = 0;
    for (trackliste* t : pw.tracks) {
        s.status("write play list for Track " + t->name);
        pw.w.begin("APla");
        // A zero count is written first and patched once the track's entries are known.
        const size_t count_at = pw.out().size();
        pw.out().u16(0);
        size_t entries = 0;
        bool crossfaded = false;
        auto entry = [&](int64_t a, int64_t b, int64_t c, int64_t d, uint16_t number, uint8_t kind, const eventliste& x) {
            write_pt5_play_entry(pw.out(), {pos32(a), pos32(b), pos32(c), pos32(d), number, kind, flag_byte(x.muted),
                                            flag_byte(x.locked)});
            ++entries;
        };
        for (eventliste* x = t->clips; x; x = x->next) {
            if (passed_over(o, *x)) continue;
            // The same conditions as write_fades: a fade-in entry only when there is a fade-in and
            // no crossfade from the previous clip.
            if (x->fade_in > 0 && !crossfaded)
                entry(x->play_in, x->play_in, x->play_in + x->fade_in, x->play_in + x->fade_in, ++fade, 1, *x);
            crossfaded = crossfades_into(*x);
            // For a crossfading clip the fourth position ends halfway through the fade-out. A clip
            // playing 0..1000 with fade-in 100 and fade-out 50 gives 0, 100, 950, 975.
            entry(x->play_in, x->play_in + x->fade_in, x->play_out - x->fade_out,
                  crossfaded ? x->play_out - x->fade_out / 2 : x->play_out, ++region, 0, *x);
            // A fade-out entry is written exactly when write_fades wrote one, for fade_out >= 1,
            // which keeps the fade numbers matched.
            if (x->fade_out >= 1)
                entry(x->play_out - x->fade_out, x->play_out - x->fade_out, x->play_out, x->play_out, ++fade, 1, *x);
            else
                crossfaded = false;
        }
        // The entry count is checked only after the track's entries are written. A larger count
        // ends the save with the message.
        if (entries > max_u16_count) {
            report_io_error(s, true, "Track " + t->name + " holds " + std::to_string(entries) +
                                         " regions and fades; a ProTools 5 play list holds at most 65535.");
            return false;
        }
        pw.out().patch_u16(count_at, static_cast<uint16_t>(entries));
        pw.w.end();
    }
    return true;
}

void write_automation(Pt5Writer& pw) {
    Session& s = pw.s;
    const Project& p = s.project;
    const Options& o = s.options;
    for (trackliste* t : pw.tracks) {
        s.status("write volume for Track " + t->name);
        pw.w.begin("AUvl");
        const size_t count_at = write_pt5_automation_head(pw.out(), Pt5Parameter::volume);
        uint32_t points = 0;
        auto point = [&](int64_t position, int32_t value) {
            write_pt5_point(pw.out(), {pos32(position), value});
            ++points;
        };
        // With clip gain as automation, each clip gives two points at its gain minus
        // clip_gain_reduce_db, in tenths of a dB. A gain of -3 with a reduction of 3 gives -60.
        if (o.opt_save_automation && o.opt_clip_gain_as_automation) {
            const eventliste* prev = nullptr;
            for (const eventliste* x = t->clips; x; x = x->next) {
                if (passed_over(o, *x)) continue;
                const int32_t value = rounded((parse_decimal(x->gain_db) - p.clip_gain_reduce_db) * 10);
                // When the previous clip overlaps this one, the first point moves to the end of
                // this clip's fade-in.
                const bool faded_in = prev && prev->play_out > x->play_in;
                point(faded_in ? x->play_in + x->fade_in : x->play_in, value);
                const eventliste* n = x->next;
                // A clip crossfading into the next gets its second point where its fade-out
                // starts. A clip butting exactly against the next gets it one sample before its
                // end, so its point and the next clip's first point do not share a position.
                if (n && n->play_in < x->play_out) point(x->play_out - x->fade_out, value);
                else point(x->play_out - (n && n->play_in == x->play_out ? 1 : 0), value);
                prev = x;
            }
        } else if (o.opt_save_automation) {
            for (const gain_liste* g : each(t->gain_points))
                point(g->position, rounded((parse_decimal(g->value) - p.automation_gain_reduce_db) * 10));
        }
        pw.out().patch_u32(count_at, points);
        pw.w.end();
    }
    // Pan gets one point at position 0 with value 0 on every track.
    for (trackliste* t : pw.tracks) {
        s.status("write pan for Track " + t->name);
        pw.w.begin("AUpl");
        pw.out().patch_u32(write_pt5_automation_head(pw.out(), Pt5Parameter::pan), 1);
        write_pt5_point(pw.out(), {0, 0});
        pw.w.end();
    }
    // Mute gets one point at position 0, taken from the track's mute state.
    for (trackliste* t : pw.tracks) {
        s.status("write mute list for Track " + t->name);
        pw.w.begin("AUmt");
        pw.out().patch_u32(write_pt5_automation_head(pw.out(), Pt5Parameter::mute), 1);
        write_pt5_point(pw.out(), {0, t->mute ? 1 : 0});
        pw.w.end();
    }
}

void write_comments(Pt5Writer& pw) {
    Session& s = pw.s;
    for (trackliste* t : pw.tracks) {
        s.status("write comment list for Track " + t->name);
        pw.w.begin("TkSt");
        // Every track gets the same comment, the volume offset text cut to 31 bytes.
        write_pt5_track_comment(pw.out(), line_text(s, volume_offset_text(s.project), 31));
        pw.w.end();
    }
}

// A marker whose position has the bit of value 128 set moves off it: to the next multiple of
// 128 when it lies more than 63 samples past the one below, else one sample before that one.
int32_t marker_position(int64_t position) {
    // Only the low 32 bits of the position are used. For example, 200 has bit 128 set and lies 72
    // past 128, so it moves to 256. 150 lies 22 past 128, so it moves to 127.
    const auto p = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(position)));
    if ((p & 128) == 0) return p;
    const int32_t q = p / 128 * 128;
    return p - q > 63 ? q + 128 : q - 1;
}

void write_markers(Pt5Writer& pw) {
    Session& s = pw.s;
    const Options& o = s.options;
    s.status("write marker list... ");
    pw.w.begin("MLc2");
    const size_t count_at = write_pt5_list_head(pw.out(), "MeLc", 2);
    uint16_t count = 0;
    for (const markerliste* m : each(s.project.marker_list.head())) {
        // Every marker is written when loaded markers are exported. Otherwise only imported
        // markers are written, and only when that option is on.
        const bool written = o.opt_export_load_marker || (o.opt_export_import_marker && m->imported);
        if (!written) continue;
        // The first marker whose index is above 999 ends the list, so markers after it are dropped
        // even when their index is lower.
        if (m->marker_index > 999) break;
        write_pt5_marker(pw.out(), {static_cast<uint16_t>(m->marker_index), cut(s, m->name, pt5_name_field),
                                    static_cast<uint32_t>(marker_position(m->position))});
        ++count;
        ++s.save_report.markers;
    }
    pw.out().patch_u16(count_at, count);
    pw.w.end();
}

std::optional<std::string> write_map(Pt5Writer& pw, std::string& why) {
    Session& s = pw.s;
    const size_t n = pw.tracks.size();
    const std::string count = std::to_string(n);
    s.status("write fooder... ");
    s.status("write fooder... (adress list)");
    s.status("write fooder... (STR list)");
    for (const char* type : {"TkIf", "TMem", "GMem"}) s.status(std::string("write fooder... (") + type + " list " + count + ")");
    for (const trackliste* t : pw.tracks) s.status("write fooder... (APla list " + t->name + ")");
    for (const char* type : {"AUvl", "AUpl", "AUmt", "TkSt"}) s.status(std::string("write fooder... (") + type + " list " + count + ")");
    s.status("write fooder... (MLc2 list)");
    std::vector<std::string> names;
    for (const trackliste* t : pw.tracks) {
        s.status("write fooder... (TrNames list " + t->name + ")");
        names.push_back(line_text(s, t->name, 31));
    }
    // The types, their order and their counts must match the begin calls of the passes: ten STRs,
    // one each of the single resources, and one per track of the rest. APla also carries the track
    // names.
    std::vector<Pt5ResourceWriter::MapType> order = {
        {"STRs", 10, {}}, {"PTBD", 1, {}}, {"PMsc", 1, {}}, {"WnSt", 1, {}}, {"ddFP", 1, {}}, {"floc", 1, {}},
        {"TkIf", n, {}},  {"TMem", n, {}}, {"GMem", n, {}}, {"AREg", 1, {}}, {"XREg", 1, {}}, {"APla", n, names},
        {"AUvl", n, {}},  {"AUpl", n, {}}, {"AUmt", n, {}}, {"TkSt", n, {}}, {"MLc2", 1, {}}};
    // finish builds the resource map. It returns nullopt and fills why when the map cannot be
    // built.
    return pw.w.finish(order, why);
}

}  // namespace

std::optional<uint16_t> pt5_frame_code(int32_t frame_rate) {
    // No frame rate maps to code 2.
    switch (frame_rate) {
        case 24: return 0;
        case 25: return 1;
        case 30: return 3;
        default: return std::nullopt;
    }
}

std::optional<uint16_t> check_pt5_rates(Session& session) {
    Project& p = session.project;
    if (!is_pt5_sample_rate(p.project_sample_rate)) {
        report_io_error(session, true, "force Samplerate.\r\n");
        return std::nullopt;
    }
    if (const auto code = pt5_frame_code(p.project_frame_rate)) return code;
    if (session.host.ask("convert?", "no supported Framerate!\r\r\nconvert to 25 fps frame rate?", button_yes | button_no,
                         button_yes) != button_yes)
        return std::nullopt;
    p.project_frame_rate = 25;
    // The integer division drops any remainder: 48000 gives 1920 samples per frame, and 44100
    // gives 1764.
    p.samples_per_frame = p.project_sample_rate / 25;
    return uint16_t{1};
}

bool write_protools5_session(Session& session, ByteSink& out) {
    Project& p = session.project;
    const auto code = check_pt5_rates(session);
    if (!code) return false;
    count_selected_tracks(p);
    if (p.selected_track_count == 0) append_track(p);  // a session always has a track

    Pt5Writer pw(session, *code);
    for (trackliste* t : each(p.track_list.head()))
        if (t->selected) pw.tracks.push_back(t);

    session.status("write standards... ");
    write_strings(pw);
    pw.w.begin("PTBD");
    write_pt5_bit_depth(pw.out(), {p.project_bit_depth});
    pw.w.end();

    session.status("write misc... ");
    // The offset is written as whole frames of its magnitude, so its sign and any remainder are
    // dropped. An offset of -90000 at 1920 samples per frame gives 46 frames.
    const int64_t per_frame = p.project_sample_rate / p.project_frame_rate;
    const int64_t magnitude = p.project_offset < 0 ? -p.project_offset : p.project_offset;
    pw.w.begin("PMsc");
    write_pt5_misc(pw.out(), {pos32(per_frame > 0 ? magnitude / per_frame : 0),
                              static_cast<uint32_t>(p.project_sample_rate), pw.frame_code});
    pw.w.end();
    pw.w.begin("WnSt");
    write_pt5_window_state(pw.out());
    pw.w.end();

    write_file_lists(pw);
    write_track_infos(pw);

    // The automatic fades stay off: the session keeps its crossfades as the passes make them.
    const bool autofade = session.options.opt_autofade;
    session.options.opt_autofade = false;
    write_regions(pw);
    // The user's setting is restored before the fade pass, so auto_fade in write_regions alone
    // runs with it off.
    session.options.opt_autofade = autofade;
    write_fades(pw);
    // Checked after both passes, because their count fields were patched with only the low 16
    // bits.
    if (pw.regions > max_u16_count || pw.fades > max_u16_count) {
        report_io_error(session, true, "The project holds " + std::to_string(pw.regions) + " regions and " +
                                           std::to_string(pw.fades) +
                                           " fades; a ProTools 5 session holds at most 65535 of each.");
        return false;
    }
    if (!write_play_lists(pw)) return false;
    write_automation(pw);
    write_comments(pw);
    write_markers(pw);

    std::string why;
    auto bytes = write_map(pw, why);
    if (!bytes) {
        report_io_error(session, true, "The project cannot be written as a ProTools 5 session: " + why + ".");
        return false;
    }
    // out receives bytes only once the whole session is built, so every false return above leaves
    // it untouched.
    out.append(*bytes);
    return true;
}

}  // namespace rw
