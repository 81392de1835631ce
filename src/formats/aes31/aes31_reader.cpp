// Reading an AES31 ADL (Load and Import).

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/aes31/aes31_adl.hpp"
#include "formats/format_registry.hpp"
#include "formats/reader_support.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/numbers.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "model/timecode.hpp"

namespace rw {
namespace {

// read_aes_source_index removes this many leading characters, at most the URL's length, from every
// source URL.
constexpr std::string_view url_prefix = "URL:file://localhost/";

// Lowers only A-Z, after casting to unsigned char, so the result is the same whatever the sign of
// char.
bool same_in_any_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[k])) != lower(static_cast<unsigned char>(b[k]))) return false;
    }
    return true;
}

// A destination channel of the file plus the import's track base; numbers from the file may be
// anything, so the sum wraps instead of overflowing.
int64_t channel_number(std::string_view text, int32_t base) {
    // Example: destination "3" with an import track base of 2 gives channel 5.
    return static_cast<int64_t>(static_cast<uint64_t>(parse_int64_text(text)) + static_cast<uint64_t>(int64_t{base}));
}

bool is_entry(std::string_view token) { return same_in_any_case(token, "(Entry)"); }

// The number formed by the last n characters of a token ("S48000" -> 48000).
int64_t last_chars_number(std::string_view token, size_t n) {
    // A token no longer than n is parsed whole.
    return parse_int64_text(token.size() > n ? token.substr(token.size() - n) : token);
}

// A quoted token less its first and last character, cleaned as every name is.
std::string name_of(Session& s, std::string_view token) {
    // A token shorter than two characters gives an empty name, which clean_name then handles under
    // opt_FillEmptyClipNames.
    std::string name = token.size() >= 2 ? std::string(token.substr(1, token.size() - 2)) : std::string();
    clean_name(name, '"', s.options.opt_FillEmptyClipNames);
    return name;
}

// The text between the first and the second double quote (to the end when the second is missing).
std::string first_quoted(std::string_view text) {
    const size_t open = text.find('"');
    if (open == std::string_view::npos) return {};
    const size_t close = text.find('"', open + 1);
    // Example: x"ab"y gives ab. With no closing quote the rest of the text is returned.
    return std::string(text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

int percent_read(const TextInput& in) {
    // Uses 64-bit arithmetic so position * 100 cannot overflow. An empty input counts as fully
    // read.
    return in.size() == 0 ? 100 : static_cast<int>(static_cast<uint64_t>(in.position()) * 100 / in.size());
}

// Reads words until one equals `keyword` or the file ends; true when it was found.
bool skip_to(TextInput& in, std::string_view keyword) {
    for (;;) {
        const std::string w = read_word(in);
        if (w == keyword) return true;
        // The eof check is needed because a loop on the empty word alone would never end at the
        // end of the file.
        if (w.empty() && in.eof()) return false;
    }
}

// The end of the input: read_word gives an empty word only there.
bool at_end(const TextInput& in, const std::string& word) { return word.empty() && in.eof(); }

void refuse_sample_rate(Session& s) {
    s.status("ERROR !  force samplerate.");
    report_io_error(s, true, "force Samplerate.\r\n");
}

void refuse_frame_rate(Session& s) {
    s.status("ERROR ! force Framerate.");
    report_io_error(s, true, "force framerate.\r\n");
}

// Tracks by track_number, for the pre-pass and the entries: the first track in list order with
// each number, and whether the list runs in strictly rising numbers (then the neighbours of a new
// number are found in the map instead of by a walk).
struct TrackIndex {
    // emplace keeps the first track in list order for each number, so a later duplicate never
    // replaces it.
    std::map<int32_t, trackliste*> by_number;
    // False as soon as any track's number is not greater than the one before it.
    bool rising = true;

    explicit TrackIndex(const Project& p) {
        int32_t last = 0;
        bool first = true;
        for (trackliste* t : each(p.track_list.head())) {
            if (!first && t->track_number <= last) rising = false;
            by_number.emplace(t->track_number, t);
            last = t->track_number;
            first = false;
        }
    }
    trackliste* find(int32_t number) const {
        const auto it = by_number.find(number);
        return it == by_number.end() ? nullptr : it->second;
    }
};

// A track for destination channel T, inserted before the first track with a larger number.
void ensure_track(AesReader& r, TrackIndex& index, int32_t number) {
    Session& s = r.session;
    Project& p = s.project;
    // A channel that already has a track adds nothing, so ensure_track may be called repeatedly
    // for one number.
    if (index.find(number)) return;
    trackliste t;
    t.track_number = number;
    t.selected = 1;
    t.name = "Track " + std::to_string(number);
    trackliste* added = p.track_list.make(std::move(t));
    trackliste* before = nullptr;  // the track the new one follows; none: at the head
    // When the list is rising, the last map entry below the new number is the track to follow.
    // Example: tracks 1 and 3, new 2: upper_bound finds 3, and its predecessor 1 is the one
    // followed. Otherwise the list is walked until the first larger number.
    if (index.rising) {
        const auto larger = index.by_number.upper_bound(number);
        if (larger != index.by_number.begin()) before = std::prev(larger)->second;
    } else {
        for (trackliste* t2 = p.track_list.head(); t2 && t2->track_number <= number; t2 = t2->next) before = t2;
    }
    // A null `before` places the new track at the head, as when every existing number is larger.
    p.track_list.insert_after(before, added);
    index.by_number.emplace(number, added);
    // track_count grows with every created track, so an import's later track base includes them.
    ++p.track_count;
    s.status("Track List read: " + added->name);
}

// Reads the fade length timecode and its kind. Only CURVE supplies three levels to aes_fade_shape,
// and three more words are skipped after the kind in every case.
void read_fade(AesReader& r, eventliste& c, bool fade_in) {
    Session& s = r.session;
    const int64_t length = read_project_timecode(s, read_word(r.in));
    const std::string kind = read_word(r.in);
    int32_t shape = 0;
    std::string& curve = fade_in ? c.fade_in_curve : c.fade_out_curve;
    if (same_in_any_case(kind, "CURVE")) {
        const double a = parse_decimal(read_word(r.in));
        const double b = parse_decimal(read_word(r.in));
        const double cc = parse_decimal(read_word(r.in));
        // The fade-out levels are passed mirrored so that aes_fade_shape always sees them in
        // fade-in order.
        shape = fade_in ? aes_fade_shape(a, b, cc, curve) : aes_fade_shape(cc, b, a, curve);
    }
    for (int k = 0; k < 3; ++k) read_word(r.in);
    if (fade_in) {
        // The 64-bit timecode is narrowed to the 32-bit fade field.
        c.fade_in = static_cast<uint32_t>(length);
        c.fade_in_shape = shape;
    } else {
        c.fade_out = static_cast<uint32_t>(length);
        c.fade_out_shape = shape;
    }
}

// The dispatch loop: section readers for their tags, every other word ignored.
bool read_sections(AesReader& r) {
    Session& s = r.session;
    std::string word = read_word(r.in);
    // Each section reader returns the token that stopped it, and that token is dispatched next, so
    // a section's closing or following tag is never lost.
    while (!at_end(r.in, word) && word != "</ADL>" && !s.break_requested) {
        std::string next;
        if (word == "<TRACKLIST>") next = read_aes_track_list(r);
        else if (word == "<SOURCE_INDEX>") next = read_aes_source_index(r);
        else if (word == "<EVENT_LIST>") {
            // The pre-pass must run first, so that every destination channel of the entries has a
            // track before any clip is placed.
            scan_aes_entry_tracks(r);
            next = read_aes_event_list(r);
        } else if (word == "<NUENDO_CUELIST>" && s.options.opt_read_nuendo_marker) next = read_aes_cue_list(r);
        else if (!r.importing && word == "<MUTE_LIST>") next = read_aes_points(r, AesPointKind::mute);
        else if (!r.importing && word == "<FADER_LIST>") next = read_aes_points(r, AesPointKind::fader);
        else if (!r.importing && word == "<PAN_LIST>") next = read_aes_points(r, AesPointKind::pan);
        else next = read_word(r.in);
        word = std::move(next);
    }
    // Returns true even when the user broke off; only read_header can refuse a file.
    return true;
}

// The header from the first word to (SEQ_DEST_START). Load takes the project data; Import only
// the version, checks the rates against the project's and asks about a different sample rate.
bool read_header(AesReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    const std::string first = read_word(in);
    const std::string second = read_word(in);
    // A wrong opening is reported, but reading goes on.
    if (first != "<ADL>" || second != "<VERSION>") report_io_error(s, true, "force line content! ");

    std::string version;
    // skip_to only moves forward, so PROJ_TITLE and the later keywords are found only if they come
    // after VER_ADL_VERSION.
    if (skip_to(in, "(VER_ADL_VERSION)")) version = "AES31 " + read_word(in);
    if (!r.importing) {
        p.edl_version = version;
        if (skip_to(in, "(PROJ_TITLE)")) p.project_name = first_quoted(read_word(in));
    }

    std::string bit_depth_text;
    // Collects the source offset (kept even on import) and, on load, the bit depth from the words
    // before SEQ_SAMPLE_RATE.
    for (;;) {
        const std::string w = read_word(in);
        if (w == "(SEQ_SAMPLE_RATE)" || at_end(in, w)) break;
        if (w == "(SYS_SRC_OFFSET)") p.reader_offset_text = read_word(in);
        else if (w == "(SYS_BIT_DEPTH)" && !r.importing) bit_depth_text = read_word(in);
    }
    const int64_t rate = last_chars_number(read_word(in), 5);
    // The range test comes before the narrowing cast, so a huge number cannot wrap into a valid
    // rate.
    if (rate < 0 || rate > 96096 || !is_project_sample_rate(static_cast<int32_t>(rate))) {
        refuse_sample_rate(s);
        return false;
    }
    if (r.importing) {
        // On import a different rate asks the user, and a No refuses the file.
        if (rate != p.project_sample_rate && !continue_with_different_sample_rate(s)) return false;
    } else {
        p.project_sample_rate = static_cast<int32_t>(rate);
        const int64_t depth = last_chars_number(bit_depth_text, 5);
        // A missing depth, or one other than 16, 24 or 32, becomes 24.
        p.project_bit_depth = depth == 16 || depth == 24 || depth == 32 ? static_cast<uint8_t>(depth) : 24;
    }

    skip_to(in, "(SEQ_FRAME_RATE)");
    const int64_t fps = last_chars_number(read_word(in), 2);
    // Only 24, 25, 30 and 75 are accepted. The last two characters of the word are parsed, so a
    // longer value reads as its final two digits.
    if (fps != 24 && fps != 25 && fps != 30 && fps != 75) {
        refuse_frame_rate(s);
        return false;
    }
    if (r.importing) {
        p.edl_version = version;
        // The current media and track counts become the bases that offset the imported file's
        // indexes and channels.
        p.import_file_index_base = p.media_counter;
        p.import_track_base = p.track_count;
        p.import_mode = 1;
        // A project without rates (a refused save clears them) takes the file's instead of
        // reading every timecode at no rate.
        if (p.project_sample_rate == 0) p.project_sample_rate = static_cast<int32_t>(rate);
        if (p.project_frame_rate == 0) p.project_frame_rate = static_cast<int32_t>(fps);
    } else {
        p.project_frame_rate = static_cast<int32_t>(fps);
    }
    // The frame rate is nonzero here on both paths. Example: 48000 / 25 gives 1920 samples per
    // frame.
    p.samples_per_frame = p.project_sample_rate / p.project_frame_rate;

    if (skip_to(in, "(SEQ_DEST_START)")) {
        p.project_offset = read_project_timecode(s, read_word(in));
        p.reader_destination_start = p.project_offset;
    }
    // The offset text kept during the header scan is converted only now, after both rates are set.
    p.reader_source_offset = read_project_timecode(s, p.reader_offset_text);
    return true;
}

}  // namespace

// The middle level decides first: above -5.5 dB gives 80 and below -6.5 dB gives -80. Between
// those, the ends decide and set "*default2". Example: a=-15, b=-6, c=-2 gives 80 with
// "*default2".
int32_t aes_fade_shape(double a, double b, double c, std::string& curve) {
    if (b > -5.5) return 80;
    if (b < -6.5) return -80;
    if (a < -13 && c > -2.5) {
        curve = "\"*default2\"";
        return 80;
    }
    if (a > -11 && c < -3.5) {
        curve = "\"*default2\"";
        return -80;
    }
    return 0;  // also a level that is not a number (NaN) in the middle
}

// Every (Track) appends a track numbered by the running track_count. The loop returns the closing
// tag, or the empty word at the end.
std::string read_aes_track_list(AesReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    for (;;) {
        std::string w = read_word(r.in);
        if (w == "</TRACKLIST>" || at_end(r.in, w)) return w;
        if (w != "(Track)") continue;
        ++p.track_count;
        trackliste t;
        // On import, track_count already includes the project's tracks, so numbering continues
        // after them.
        t.track_index = t.track_number = p.track_count;
        t.selected = 1;
        read_word(r.in);  // the file's own number: tracks are numbered in the order listed
        t.name = name_of(s, read_word(r.in));
        s.status("Track List read: " + t.name);
        s.host.progress(percent_read(r.in));
        p.track_list.append(std::move(t));
    }
}

std::string read_aes_source_index(AesReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    std::string w = read_word(in);
    // Each pass ends having read the next (Index), the closing tag or the end, and that word
    // decides whether the loop goes on.
    while (w == "(Index)" && !s.break_requested) {
        NewMediaFile file;
        file.index = parse_int64_text(read_word(in));
        read_word(in);  // "(F)"
        // The first field runs to the opening quote; the second is the URL itself.
        read_field(in, '"');
        std::string url = read_field(in, '"');
        url.erase(0, std::min(url.size(), url_prefix.size()));
        const size_t slash = url.find('/');
        std::string volume = url.substr(0, slash);
        std::string path = slash == std::string::npos ? std::string() : url.substr(slash);
        for (char& c : path)
            if (c == '/') c = '\\';
        // Example: "C:/audio/a.wav" after the prefix gives volume "C:" and path "C:\audio\a.wav".
        // Any other volume is looked up as a label, and "?:" stands in when no drive is found.
        if (volume.size() == 2 && volume[1] == ':') {
            file.path = volume + path;
        } else {
            std::string drive, serial, file_system, label = volume;
            s.volumes.lookup_volume(drive, serial, file_system, label);
            file.path = (drive.empty() ? std::string("?:") : drive) + path;
        }
        s.status("Source List read: " + s.volumes.shown(file.path));

        // The UMID: "_" as a rule; a quoted one may hold blanks.
        std::string umid;
        // Empty fields from runs of blanks are skipped.
        do umid = read_field(in, ' ');
        while (umid.empty() && !in.eof());
        // A UMID that opens a quote without closing it in the same field is read on field by field
        // until one ends in a quote. A lone quote counts as an opening.
        if (!umid.empty() && umid.front() == '"' && (umid.size() == 1 || umid.back() != '"')) {
            do umid = read_field(in, ' ');
            while ((umid.empty() || umid.back() != '"') && !in.eof());
        }
        file.source_origin = read_project_timecode(s, read_word(in));

        // Skips to a tape record, the next index or the end of the section, whichever comes first.
        do w = read_word(in);
        while (w != "(T)" && w != "(Index)" && w != "</SOURCE_INDEX>" && !at_end(in, w));
        if (w == "(T)") {
            read_field(in, '"');
            file.aes31_tape = read_field(in, '"');
            do w = read_word(in);
            while (w != "(Index)" && w != "</SOURCE_INDEX>" && !at_end(in, w));
        }
        file.kind = "AUDIO";
        file.load_percent = percent_read(in);
        add_media_file(s, p.media_list, file);
        s.host.process_events();
    }
    return w;
}

// Walks the event list once from the current position to create tracks, renumbers track_index by
// list position, and seeks back so read_aes_event_list starts from the same place.
void scan_aes_entry_tracks(AesReader& r) {
    Project& p = r.session.project;
    TextInput& in = r.in;
    const size_t start = in.position();
    TrackIndex index(p);
    std::string w = read_word(in);
    while (w != "</EVENT_LIST>" && !at_end(in, w)) {
        if (!is_entry(w)) {
            w = read_word(in);
            continue;
        }
        // Skips the five words between (Entry) and the destination channel, the same five the
        // entry reader takes one by one.
        for (int k = 0; k < 5; ++k) read_word(in);
        const std::string destination = read_word(in);
        ensure_track(r, index, static_cast<int32_t>(channel_number(destination, p.import_track_base)));
        const size_t tilde = destination.find('~');
        // For a destination written with '~', the number after the tilde also gets its own track.
        if (tilde != std::string::npos)
            ensure_track(r, index,
                         static_cast<int32_t>(channel_number(std::string_view(destination).substr(tilde + 1),
                                                             p.import_track_base)));
        do w = read_word(in);
        while (!is_entry(w) && w != "</EVENT_LIST>" && !at_end(in, w));
    }
    int32_t position = 0;
    for (trackliste* t : each(p.track_list.head())) t->track_index = ++position;
    in.seek(start);
}

std::string read_aes_event_list(AesReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    // Built after the pre-pass, so the destinations of the entries are expected to be in it.
    const TrackIndex index(p);
    trackliste* track = nullptr;
    int64_t track_number = 0;
    // Holds the last percentage sent, so the progress is only reported when the value changes.
    int shown = -1;
    std::string w = read_word(in);
    while (is_entry(w) && !s.break_requested) {
        ++p.clip_count;
        const int pct = percent_read(in);
        if (pct != shown) s.host.progress(shown = pct);
        s.host.process_events();
        eventliste c;

        s.status("read edit " + read_word(in));
        const std::string cut = read_word(in);
        const std::string mode = read_word(in);
        // A cut other than (Cut) or a mode other than "I" is reported, and the entry is still
        // read.
        if (!same_in_any_case(cut, "(Cut)") || mode != "I") report_io_error(s, true, "force line content! ");
        c.source_index = parse_int64_text(read_word(in));
        read_word(in);  // source channel
        const int64_t destination = channel_number(read_word(in), p.import_track_base);
        // A destination of 0 is reported, and the clip goes to the current track, or to the first
        // one when there is none yet.
        if (destination == 0) {
            report_io_error(s, true, "force line content at source track! ");
            if (!track) track = p.track_list.head();
        } else if (!track || destination != track_number) {
            if (trackliste* found = index.find(static_cast<int32_t>(destination))) {
                track = found;
                track_number = destination;
            } else if (!track) {
                track = p.track_list.head();
            }
        }
        // Only a file that ends in the middle of its first entry has no track at all.
        if (!track) track = append_track(p);

        const int64_t source_start = read_project_timecode(s, read_word(in));
        c.play_in = read_project_timecode(s, read_word(in));
        c.play_out = read_project_timecode(s, read_word(in));
        c.in_use = 1;

        MediaReference ref;
        ref.index = c.source_index;
        ref.kind = "AUDIO";
        ref.source_in = source_start;
        // The source range has the same length as the play range: play_out minus play_in after the
        // source start.
        ref.source_out = source_start + (c.play_out - c.play_in);
        ref.load_percent = pct;
        // A registered reference may come back with a different index, as on import, and the clip
        // takes that one.
        if (register_media_reference(s, p.media_list, ref)) {
            // An imported list's indexes follow the project's; the save's export list and its
            // restore go by the index the record has.
            c.source_index = ref.index;
            c.source_path = ref.name;
            c.multichannel = ref.multichannel ? 1 : 0;
            if (c.multichannel && !track->has_multichannel) track->has_multichannel = 1;
        }
        c.orig_source_index = c.source_index;
        c.rec_in = source_start - ref.source_origin;
        c.rec_out = c.rec_in + (c.play_out - c.play_in);

        // The first clip sets the project start; later clips can only move it earlier or move the
        // end later.
        if (p.clip_count == 1) p.project_start = c.play_in;
        if (c.play_in < p.project_start) p.project_start = c.play_in;
        if (c.play_out > p.project_end) p.project_end = c.play_out;

        // The word after play_out marks a muted clip when it is "M".
        c.muted = read_word(in) == "M" ? "1" : "0";
        c.locked = s.options.opt_setlockclip ? "1" : "0";
        c.gain_db = "0.00";
        c.fade_in_curve = c.fade_out_curve = "\"*default\"";

        // Optional fields are read until the next entry, the closing tag or the end. Any other
        // word is ignored.
        for (;;) {
            w = read_word(in);
            if (is_entry(w) || w == "</EVENT_LIST>" || at_end(in, w)) break;
            if (same_in_any_case(w, "(Infade)")) read_fade(r, c, true);
            else if (same_in_any_case(w, "(Outfade)")) read_fade(r, c, false);
            else if (same_in_any_case(w, "(Gain)")) {
                read_word(in);
                c.gain_db = read_word(in);
                note_clip_gain(s, c.gain_db);
            } else if (same_in_any_case(w, "(Rem)")) {
                const std::string kind = read_word(in);
                if (same_in_any_case(kind, "NAME")) {
                    c.name = name_of(s, read_word(in));
                    c.orig_name = c.name;
                } else if (same_in_any_case(kind, "USER") || same_in_any_case(kind, "SOURCE") ||
                           same_in_any_case(kind, "DESC")) {
                    read_word(in);
                }
            }
        }
        // Each clip counts two edges. Example: a clip with only a fade-in adds one to
        // fade_in_count and one to hard_cut_count.
        ++(c.fade_in ? p.fade_in_count : p.hard_cut_count);
        ++(c.fade_out ? p.fade_out_count : p.hard_cut_count);
        insert_clip_sorted(p, *track, new_clip(p, std::move(c)));
    }
    return w;
}

std::string read_aes_cue_list(AesReader& r) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    s.status("read marker...");
    std::string w = read_word(in);
    // On an import into a project that has markers, declining the mix returns the first word, and
    // the dispatch loop then skips the rest of the section word by word.
    if (r.importing && !p.marker_list.empty() && !w.empty() && !mix_imported_markers(s)) return w;
    // Words are read in pairs of position timecode and quoted name.
    while (!w.empty() && w != "</NUENDO_CUELIST>" && !s.break_requested) {
        markerliste m;
        m.position = read_project_timecode(s, w);
        const std::string name = read_word(in);
        // The final position is dropped unread, and no marker is added for it.
        if (at_end(in, name)) break;  // a position whose name the end of the file cut off
        m.name = name_of(s, name);
        ++p.marker_count;
        m.marker_index = p.marker_count;
        m.length = 0;
        m.marker_type = "Marker";
        m.nuendo_index = 0;
        if (r.importing) {
            m.imported = 1;
            if (s.options.opt_prefix_import) m.name = "IMPORT " + m.name;
        }
        p.marker_list.append(std::move(m));
        s.host.process_events();
        w = read_word(in);
    }
    s.status("marker ok.");
    return w;
}

std::string read_aes_points(AesReader& r, AesPointKind kind) {
    Session& s = r.session;
    Project& p = s.project;
    TextInput& in = r.in;
    const char* keyword = kind == AesPointKind::fader ? "(FP)" : kind == AesPointKind::pan ? "(PP)" : "(MP)";
    const char* what = kind == AesPointKind::fader ? "volume" : kind == AesPointKind::pan ? "panning" : "mute";
    s.status(std::string("read ") + what + " automation...");

    // Tails of the point lists, so that appending stays O(1) on long lists.
    struct Tails {
        gain_liste* gain = nullptr;
        pan_liste* pan = nullptr;
        mute_liste* mute = nullptr;
    };
    // Each track keeps its own tails for the three point lists, looked up through the map by
    // track.
    std::unordered_map<const trackliste*, Tails> tails;

    const TrackIndex index(p);
    std::string w = read_word(in);
    while (w == keyword && !s.break_requested) {
        const int64_t number = parse_int64_text(read_word(in));
        const int64_t position = read_project_timecode(s, read_word(in));
        std::string value = read_word(in);
        ++p.automation_point_count;
        // A number outside int32 or with no track still counts as a point, but the point is
        // dropped.
        trackliste* t = number >= INT32_MIN && number <= INT32_MAX ? index.find(static_cast<int32_t>(number)) : nullptr;
        if (t) {
            Tails& tail = tails[t];
            // Only fader values are passed to note_automation_gain, before the value is moved into
            // the list.
            if (kind == AesPointKind::fader) note_automation_gain(s, value);
            if (kind == AesPointKind::fader) append_point(p.gain_pool, t->gain_points, tail.gain, position, std::move(value));
            else if (kind == AesPointKind::pan) append_point(p.pan_pool, t->pan_points, tail.pan, position, std::move(value));
            else append_point(p.mute_pool, t->mute_points, tail.mute, position, std::move(value));
        }
        s.host.process_events();
        w = read_word(in);
    }
    s.status(std::string(what) + " automation ok.");
    return w;
}

// Load and Import run the same header and section readers and differ only in the importing flag.
bool load_aes31_adl(Session& session, TextInput& in) {
    AesReader r{session, in, false};
    if (!read_header(r)) return false;
    return read_sections(r);
}

bool import_aes31_adl(Session& session, TextInput& in) {
    AesReader r{session, in, true};
    if (!read_header(r)) return false;
    return read_sections(r);
}

namespace {

bool begins_in_any_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && same_in_any_case(text.substr(0, prefix.size()), prefix);
}

// The line of `text` that begins at `start`, without its leading blanks.
std::string_view line_at(std::string_view text, size_t start) {
    // When no newline follows, find gives npos and the substring runs to the end of the text. A
    // blank line gives an empty view.
    std::string_view line = text.substr(start, text.find('\n', start) - start);
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// An ADL ends with </ADL>. Without it the file was cut off: the last record (the line that holds
// the file's last byte; in the event list the whole entry it belongs to) may be cut short and is
// left out, unless the file ends with a section's closing tag.
std::string_view whole_records(Session& session, std::string_view bytes) {
    // An </ADL> anywhere in the file means nothing is trimmed.
    if (bytes.find("</ADL>") != std::string_view::npos) return bytes;
    // Trailing blanks, CR, LF, 0x1A and NUL are ignored; the explicit length of 6 keeps the NUL in
    // the set.
    const size_t last = bytes.find_last_not_of(std::string_view(" \t\r\n\x1a\0", 6));
    if (last == std::string_view::npos) return bytes;
    const std::string_view text = bytes.substr(0, last + 1);
    // A file ending in a closing tag is kept whole and only noted.
    if (text.back() == '>') {
        note_list_damage(session, "the file ends before </ADL>: the list may be cut off");
        return bytes;
    }
    const auto line_start = [&](size_t at) {
        const size_t newline = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
        return newline == std::string_view::npos ? size_t{0} : newline + 1;
    };
    // Cuts at the start of the line holding the last byte. Inside an unclosed event list the cut
    // moves back to the nearest "(Entry)" line, so the whole last entry goes. Example: when an
    // entry's fade line is cut short, its (Entry) line and everything after it are dropped.
    size_t cut = line_start(text.size());
    const size_t events = text.rfind("<EVENT_LIST>");
    const size_t events_end = text.rfind("</EVENT_LIST>");
    if (events != std::string_view::npos && (events_end == std::string_view::npos || events_end < events)) {
        // Walks line starts backwards from the cut, stopping before the event list's opening tag.
        for (size_t k = cut; k > events; k = line_start(k - 1)) {
            if (begins_in_any_case(line_at(text, k), "(Entry)")) {
                cut = k;
                break;
            }
        }
    }
    note_list_damage(session, kListCutOffInEvent);
    return bytes.substr(0, cut);
}

}  // namespace

bool load_aes31_list(Session& session, const ListFile& file) {
    TextInput in = TextInput::over(whole_records(session, file.bytes), session.options.opt_UTF_DECODE);
    return load_aes31_adl(session, in);
}

bool import_aes31_list(Session& session, const ListFile& file) {
    TextInput in = TextInput::over(whole_records(session, file.bytes), session.options.opt_UTF_DECODE);
    return import_aes31_adl(session, in);
}

bool looks_like_aes31_adl(std::string_view bytes) {
    // Only the first 4096 bytes are tested, so a large file is not decoded whole just to be
    // recognised.
    TextInput in = TextInput::over(bytes.substr(0, 4096));
    return read_word(in) == "<ADL>";
}

}  // namespace rw
