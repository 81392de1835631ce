// Reading a Nuendo XML track archive: the tag stream, the header, tracks, events, fades, clips,
// clusters, file paths, automation and markers. Mapping the events onto their audio segments is
// in nuendo_xml_segments.cpp.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/format_registry.hpp"
#include "formats/nuendo_markers/nuendo_markers.hpp"
#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "formats/nuendo_xml/nuendo_xml_reader.hpp"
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

// Only a tag equal to this text switches the load to UTF-8 in read_header; a declaration with
// other spacing, quoting or attribute order leaves the decoding option as it was.
constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// Events inside the "Additional Attributes" of events: a real archive nests them one deep; the
// limit keeps a crafted file from nesting them until the stack runs out.
constexpr int max_event_nesting = 8;

// Every element is recognised by this prefix test on the raw tag text, so a tag must begin with
// the expected class or name attribute, written with the same quotes and blanks.
bool starts(std::string_view tag, std::string_view prefix) { return tag.substr(0, prefix.size()) == prefix; }
// The size test comes first, so a suffix longer than the tag gives false instead of taking a
// substring from before the tag's start.
bool ends(std::string_view tag, std::string_view suffix) {
    return tag.size() >= suffix.size() && tag.substr(tag.size() - suffix.size()) == suffix;
}
bool is_end(std::string_view tag) { return starts(tag, "</"); }
// A start tag that has content (not "<x/>", not an end tag, declaration or comment).
bool is_open(std::string_view tag) {
    // A tag shorter than two characters is never open; this includes the empty text that next_tag
    // returns at the end. Value leaves such as <float name="Start" value="1"/> are self-closing,
    // so skip and children never descend into them.
    return tag.size() >= 2 && tag[0] == '<' && tag[1] != '/' && tag[1] != '?' && tag[1] != '!' && !ends(tag, "/>");
}

// The raw value of an attribute of a tag; empty when the tag has none.
std::string_view attribute(std::string_view tag, std::string_view name) {
    // Scanning starts at the first blank or TAB after the element name. Each step takes the text
    // up to the next '=' as a name and needs the value to start directly after it with '"'.
    // Example: looking for value in <int name="Flags" value="3"/>, the scan passes name="Flags",
    // moves past its closing quote and returns 3.
    size_t k = tag.find_first_of(" \t");
    while (k != std::string_view::npos && k < tag.size()) {
        while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\t')) ++k;
        const size_t eq = tag.find('=', k);
        // An '=' not followed at once by '"' ends the whole search with no value, so every
        // attribute after it reads as empty.
        if (eq == std::string_view::npos || eq + 1 >= tag.size() || tag[eq + 1] != '"') return {};
        const size_t close = tag.find('"', eq + 2);
        if (close == std::string_view::npos) return {};
        // The whole text from the blank to the '=' must equal the name, so looking for ID does not
        // match an attribute such as nuendoID.
        if (tag.substr(k, eq - k) == name) return tag.substr(eq + 2, close - eq - 2);
        k = close + 1;
    }
    return {};
}

// Most of the reader's maps (events, fades, clips, files) are keyed by this number.
int64_t id_of(std::string_view tag) { return parse_int64_text(attribute(tag, "ID")); }

// Times and sample counts from a file are held to a range in which sums of a few of them cannot
// overflow (1e15 samples are more than 300 years at 96 kHz).
constexpr double max_samples = 1e15;
// NaN and infinities become 0. Other values are rounded to the nearest whole number in the current
// rounding mode and then clamped, e.g. -3.6 gives -4 and 2.5e15 gives 1e15.
int64_t held(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int64_t>(std::clamp(std::nearbyint(v), -max_samples, max_samples));
}
// The same range as the double form, for counts that are already whole.
int64_t held(int64_t v) {
    return std::clamp<int64_t>(v, -static_cast<int64_t>(max_samples), static_cast<int64_t>(max_samples));
}

}  // namespace

// A UTF-8 byte order mark is cut off before the text reader sees the bytes. utf_ starts from the
// session option, and read_header may switch it on.
NuendoXmlReader::NuendoXmlReader(Session& s, std::string_view bytes)
    : s_(s), p_(s.project), in_(TextInput::over(bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0))),
      utf_(s.options.opt_UTF_DECODE) {
    in_.set_raw_fields(true);  // the tags stay bytes; value() makes a value model text
}

// ---- The tag stream -------------------------------------------------------------------------------

std::string NuendoXmlReader::next_tag() {
    // A requested break returns empty text. Every loop here takes empty text as the end of the
    // file, so the load unwinds without reading any further.
    if (s_.break_requested) return {};
    std::string tag = read_until(in_, '>');
    // A comment runs to "-->", whatever it holds.
    while (starts(tag, "<!--") && !ends(tag, "-->") && !tag.empty()) {
        std::string more = read_until(in_, '>');
        if (more.empty()) return {};
        tag += more;
    }
    // The progress check runs once every 1024 tags. The host hears a new value only when the
    // percentage has changed, e.g. position 5000 of 20000 gives 25. The max(1, size) keeps an
    // empty input from dividing by zero.
    if ((++tags_ & 1023) == 0) {
        const int percent = static_cast<int>(static_cast<uint64_t>(in_.position()) * 100 / std::max<size_t>(1, in_.size()));
        if (percent != shown_percent_) s_.host.progress(shown_percent_ = percent);
        s_.host.process_events();
    }
    return tag;
}

// Counts depth from the open tag until its matching end tag has been read. End tags are not
// compared by name, so only the count decides where the element ends. Given a self-closing or end
// tag, it reads nothing.
void NuendoXmlReader::skip(std::string_view open) {
    if (!is_open(open)) return;
    for (int64_t depth = 1; depth > 0;) {
        const std::string t = next_tag();
        // The end of the file ends the skip at whatever depth it has reached.
        if (t.empty()) return;
        if (is_end(t)) --depth;
        else if (is_open(t)) ++depth;
    }
}

template <class F>
void NuendoXmlReader::children(std::string_view open, F&& on_child) {
    if (!is_open(open)) return;
    for (;;) {
        const std::string t = next_tag();
        if (t.empty() || is_end(t)) return;
        if (!on_child(t)) skip(t);
    }
}

template <class F>
void NuendoXmlReader::walk(std::string_view open, F&& on_tag) {
    if (!is_open(open)) return;
    for (int64_t depth = 1; depth > 0;) {
        const std::string t = next_tag();
        if (t.empty()) return;
        if (is_end(t)) {
            --depth;
            continue;
        }
        if (on_tag(t)) continue;  // the handler read the element to its end
        if (is_open(t)) ++depth;
    }
}

// Only value() undoes entities and decodes to model text; decimal() and integer() parse the raw
// attribute text.
std::string NuendoXmlReader::value(std::string_view tag) const { return xml_unescape(attribute(tag, "value"), utf_); }
double NuendoXmlReader::decimal(std::string_view tag) const { return parse_decimal(attribute(tag, "value")); }
int64_t NuendoXmlReader::integer(std::string_view tag) const { return parse_int64_text(attribute(tag, "value")); }

// Divides by the project's time divisor, e.g. at 48000 Hz with divisor 960 a value of 1920 gives
// 1920 * 48000 / 960 = 96000 samples.
int64_t NuendoXmlReader::seconds_to_samples(double seconds) const {
    return held(seconds * p_.project_sample_rate / p_.nuendo_time_divisor);
}

// ---- Header ---------------------------------------------------------------------------------------

bool NuendoXmlReader::read_header() {
    // The first pass reads tags up to <tracklist>, noting the declaration on the way. Reaching the
    // end of the file before <tracklist> refuses the file.
    for (;;) {
        const std::string t = next_tag();
        if (t.empty()) {
            report_io_error(s_, true, "force line content! ");
            return false;
        }
        // The session option is set as well, so the UTF-8 choice stays with the session after this
        // reader is gone.
        if (t == declaration) {
            utf_ = true;
            s_.options.opt_UTF_DECODE = true;
        }
        if (t == "<tracklist>") break;
    }
    // The position just after <tracklist> is kept, so the body can be read again from there once
    // the setup search is done.
    const size_t body = in_.position();
    s_.status("searching for header...");
    for (;;) {
        const std::string t = next_tag();
        if (t.empty() || t == "</tracklist>") break;
        // Only an open PArrangeSetup at this level counts. Other elements are skipped whole, so a
        // setup nested inside one of them is not found.
        if (starts(t, "<obj class=\"PArrangeSetup\"") && is_open(t)) {
            s_.status("found header...");
            if (!read_setup()) return false;
            break;
        }
        skip(t);
    }
    // Rewinds to just after <tracklist>, because read_body walks the whole list again, setup
    // included.
    in_.seek(body);
    // An archive without the arrangement's rates would put every time at 0: ask for them.
    if (p_.project_sample_rate == 0 && !ask_rates(s_, p_.project_frame_rate, 0)) return false;
    return true;
}

// Reads the setup's tags flat, with no depth count, up to the first </obj> at any level. A sample
// size, sample rate or frame type it does not take refuses the file; any other tag is passed over.
bool NuendoXmlReader::read_setup() {
    double start = 0;
    std::string previous;
    for (;;) {
        std::string t = next_tag();
        if (t.empty() || t == "</obj>" || t == "</tracklist>") return true;
        // The Start time is the Time float that comes directly after the <member name="Start">
        // tag, so `previous` always holds the tag read before the current one.
        if (previous == "<member name=\"Start\">" && starts(t, "<float name=\"Time\"")) {
            start = decimal(t);
        } else if (starts(t, "<int name=\"SampleSize\"")) {
            const int64_t bits = integer(t);
            if (bits != 16 && bits != 24 && bits != 32) {
                s_.status("ERROR !  force Project Bitrate.");
                report_io_error(s_, true, "force Bitrate.\r\n");
                p_.project_bit_depth = 0;
                return false;
            }
            p_.project_bit_depth = static_cast<uint8_t>(bits);
        } else if (starts(t, "<float name=\"SampleRate\"")) {
            const double rate = decimal(t);
            // Only a whole number can be one of the project rates.
            const bool known = rate >= 0 && rate <= INT32_MAX && rate == std::trunc(rate) &&
                               is_project_sample_rate(static_cast<int32_t>(rate));
            if (!known) {
                s_.status("ERROR !  force samplerate.");
                report_io_error(s_, true, "force Samplerate.\r\n");
                p_.project_sample_rate = 0;
                return false;
            }
            p_.project_sample_rate = static_cast<int32_t>(rate);
            // The offset is computed when the sample rate is read, from the Start seen so far, so
            // only a Start that comes before SampleRate is applied. Example: Start 960 at 48000 Hz
            // with divisor 960 gives an offset of 48000 samples.
            p_.project_offset = held(start * p_.project_sample_rate / p_.nuendo_time_divisor);
        } else if (starts(t, "<int name=\"FrameType\"")) {
            const int64_t code = integer(t);
            // FrameType codes 2, 3 and 5 map to 24, 25 and 30 fps; every other code gives 0 and
            // refuses the file.
            const int32_t fps = code == 2 ? 24 : code == 3 ? 25 : code == 5 ? 30 : 0;
            if (fps == 0) {
                s_.status("ERROR ! Not supported Framerate.");
                report_io_error(s_, true, "force framerate.\r\n");
                p_.project_frame_rate = 0;
                return false;
            }
            p_.project_frame_rate = fps;
        }
        previous = std::move(t);
    }
}

// ---- Body -----------------------------------------------------------------------------------------

void NuendoXmlReader::read_body() {
    // The second pass reads the whole list and dispatches each top-level element by its class.
    // Elements it does not know are skipped whole.
    for (;;) {
        const std::string t = next_tag();
        if (t.empty() || t == "</tracklist>") return;
        // A fade object at top level belongs to the event that named its ID earlier in
        // fade_in_refs_ or fade_out_refs_. A fade whose ID was not named before is skipped.
        if (starts(t, "<obj class=\"MFadeIn\"") || starts(t, "<obj class=\"MFadeOut\"")) {
            const bool fade_in = starts(t, "<obj class=\"MFadeIn\"");
            auto& refs = fade_in ? fade_in_refs_ : fade_out_refs_;
            const auto it = refs.find(id_of(t));
            if (it != refs.end()) read_fade(t, *it->second, fade_in);
            else skip(t);
        } else if (starts(t, "<obj class=\"MAudioEvent\"") || starts(t, "<obj class=\"MAudioPartEvent\"")) {
            // An event object at top level fills in the clip that a reference created earlier
            // under the same ID. An ID not seen before is skipped.
            const auto it = events_.find(id_of(t));
            if (it != events_.end()) complete_clip(t, *it->second, event_kind(t));
            else skip(t);
        } else if (starts(t, "<obj class=\"PAudioClip\"")) {
            read_clip(t, id_of(t));
        } else if (starts(t, "<obj class=\"AudioCluster\"")) {
            // A top-level cluster gets its own clips_ entry under clip ID 0, so its segments have
            // an entry to go into.
            clips_.push_back({0, 0, {}});
            // emplace keeps the first index stored for a key, so only the first top-level cluster
            // can be found through clip_entry_ under ID 0.
            clip_entry_.emplace(0, clips_.size() - 1);
            read_cluster(t, static_cast<int64_t>(clips_.size()) - 1);
        } else if (starts(t, "<obj class=\"FNPath\"") || starts(t, "<obj class=\"\"")) {
            read_path(t, 0);
        } else if (starts(t, "<obj class=\"MAutomationTrack\"")) {
            // Its children are read here, as top-level tags.
        } else if (starts(t, "<list name=\"track\"")) {
            read_tracks(t);
        } else {
            skip(t);
        }
    }
}

// Every event that is neither audio nor video counts as a part event, so read_event takes Length
// and Offset as samples only for MAudioEvent.
NuendoXmlReader::EventKind NuendoXmlReader::event_kind(std::string_view tag) {
    if (starts(tag, "<obj class=\"MAudioEvent\"")) return EventKind::audio;
    if (starts(tag, "<obj class=\"MVideoEvent\"")) return EventKind::video;
    return EventKind::part;
}

// Track index and number both take the next count, so the first track gets 1. New tracks start
// selected.
trackliste* NuendoXmlReader::new_track() {
    trackliste t;
    t.track_index = t.track_number = ++p_.track_count;
    t.selected = 1;
    return p_.track_list.append(std::move(t));
}

void NuendoXmlReader::read_tracks(std::string_view open) {
    children(open, [&](const std::string& t) {
        if (starts(t, "<obj class=\"MAudioTrackEvent\"")) {
            trackliste* track = new_track();
            children(t, [&](const std::string& c) {
                if (starts(c, "<int name=\"Flags\"")) {
                    // Flags 3 on the track event, or Flags 2 anywhere inside its MAudioTrack,
                    // mutes the track; other values leave mute as it is.
                    if (integer(c) == 3) track->mute = 1;
                } else if (starts(c, "<obj class=\"MListNode\"")) {
                    read_track_node(c, *track);
                } else if (starts(c, "<obj class=\"MAudioTrack\"")) {
                    walk(c, [&](const std::string& d) {
                        if (starts(d, "<int name=\"Flags\"") && integer(d) == 2) track->mute = 1;
                        return false;
                    });
                } else if (starts(c, "<obj class=\"MAutomationNode")) {
                    read_automation(c, *track);
                } else {
                    return false;
                }
                return true;
            });
        } else if (starts(t, "<obj class=\"MMarkerTrackEvent\"")) {
            children(t, [&](const std::string& c) {
                if (!starts(c, "<obj class=\"MListNode\"")) return false;
                // With opt_cycle_marker_to_clips each marker list node gets a track of its own,
                // which holds its range markers as clips. Without it, markers go only into the
                // marker list.
                trackliste* track = s_.options.opt_cycle_marker_to_clips ? new_track() : nullptr;
                read_marker_node(c, track);
                return true;
            });
        } else if (starts(t, "<obj class=\"MVideoTrackEvent\"")) {
            // A video track is made like an audio track, but only its list nodes (name, domain and
            // events) are read.
            trackliste* track = new_track();
            children(t, [&](const std::string& c) {
                if (!starts(c, "<obj class=\"MListNode\"")) return false;
                read_track_node(c, *track);
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
}

void NuendoXmlReader::read_track_node(std::string_view open, trackliste& track) {
    children(open, [&](const std::string& t) {
        if (starts(t, "<string name=\"Name\"")) {
            std::string name = value(t);
            s_.status("load track: " + name);
            clean_name(name, '"', s_.options.opt_FillEmptyClipNames);
            track.name = std::move(name);
        } else if (t == "<member name=\"Domain\">") {
            bool first = true;
            // Only the Domain's first child tag is checked, so a Type that is not its first child
            // leaves the divisor as it is.
            children(t, [&](const std::string& d) {
                // A domain of type 0 counts times in 1/960 s for the rest of the load.
                if (first && starts(d, "<int name=\"Type\"") && attribute(d, "value") == "0") p_.nuendo_time_divisor = 960;
                first = false;
                return false;
            });
        } else if (starts(t, "<list name=\"Events\"")) {
            children(t, [&](const std::string& e) {
                if (!starts(e, "<obj class=\"MAudioEvent\"") && !starts(e, "<obj class=\"MAudioPartEvent\"") &&
                    !starts(e, "<obj class=\"MVideoEvent\""))
                    return false;
                // An event whose ID was already met as a reference fills in that clip instead of
                // making a second one.
                const auto it = events_.find(id_of(e));
                if (it != events_.end()) {
                    complete_clip(e, *it->second, event_kind(e));
                } else {
                    // create_clip collects the event and every event nested in its Additional
                    // Attributes in creation order. They are placed on the track only after all of
                    // them are read, the outer event first.
                    std::vector<eventliste*> order;
                    create_clip(e, track, event_kind(e), 0, order);
                    for (eventliste* c : order) place_clip(track, c);
                }
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
}

// ---- Events ---------------------------------------------------------------------------------------

eventliste* NuendoXmlReader::create_clip(std::string_view open, trackliste& track, EventKind kind, int depth,
                                         std::vector<eventliste*>& order) {
    // The clip is counted, given the default fields and registered under its event ID before its
    // body is read, so nested events and later references can find it.
    const int64_t event_id = id_of(open);
    s_.status("load event ID " + std::to_string(event_id));
    ++p_.clip_count;
    eventliste c;
    c.muted = c.locked = "0";
    c.fade_in_curve = c.fade_out_curve = "\"*default\"";
    c.gain_db = "0.00";
    c.in_use = 1;
    c.nuendo_event_id = event_id;
    eventliste* clip = new_clip(p_, std::move(c));
    // For a duplicate event ID a new clip is still made, but lookups in events_ reach only the
    // first one.
    events_.emplace(event_id, clip);
    order.push_back(clip);
    if (is_open(open)) read_event(open, *clip, kind, &track, depth, &order);
    else placeholders_.emplace(clip);  // a crossfade reference: its object comes later
    finish_clip(*clip);
    return clip;
}

// The source end follows from the source start plus the play length, e.g. rec_in 1000 with play
// 5000..8000 gives rec_out 4000. Each clip adds two counts, one per end: a fade count when that
// end has a fade, otherwise a hard cut.
void NuendoXmlReader::finish_clip(eventliste& c) {
    c.rec_out = c.rec_in + (c.play_out - c.play_in);
    ++(c.fade_in ? p_.fade_in_count : p_.hard_cut_count);
    ++(c.fade_out ? p_.fade_out_count : p_.hard_cut_count);
    // With filling on, an empty or "_empty" name becomes "_empty " before clean_name sees it.
    if (s_.options.opt_FillEmptyClipNames && (c.name.empty() || c.name == "_empty")) c.name = "_empty ";
    clean_name(c.name, '"', s_.options.opt_FillEmptyClipNames);
    c.orig_name = c.name;
}

// When the previous clip starts at or after this one and ends inside it, the front of this clip is
// trimmed to the previous clip's end. The source start moves by the same amount. Example: this
// clip at 100..500 with rec_in 0 and the previous one at 100..300 give play_in 300 and rec_in 200.
void NuendoXmlReader::cover_previous(eventliste& c) {
    const eventliste* prev = c.prev;
    if (prev && prev->play_out < c.play_out && prev->play_in >= c.play_in) {
        c.rec_in += prev->play_out - c.play_in;
        c.play_in = prev->play_out;
    }
}

// Clip IDs run 0, 1, 2... within a track. The check of track.clips comes before append_clip, so
// the first clip on an empty track resets the shared counter to 0. cover_previous runs after the
// clip has joined the track.
void NuendoXmlReader::place_clip(trackliste& track, eventliste* c) {
    p_.next_clip_id = track.clips ? p_.next_clip_id + 1 : 0;
    c->clip_id = p_.next_clip_id;
    append_clip(p_, track, c);
    cover_previous(*c);
}

// The clip is completed without a track or an order list, so Additional Attributes inside this
// object are not read.
void NuendoXmlReader::complete_clip(std::string_view open, eventliste& c, EventKind kind) {
    read_event(open, c, kind, nullptr, 0, nullptr);
    const auto placeholder = placeholders_.find(&c);
    if (placeholder == placeholders_.end()) return;
    // A clip made from a crossfade reference was counted and measured while it was still empty:
    // now that its object is read, its source end, counts and name follow what was read.
    placeholders_.erase(placeholder);
    // The empty clip had no fades, so it was counted as two hard cuts. Those two are taken back
    // before finish_clip counts its real ends.
    p_.hard_cut_count -= 2;
    finish_clip(c);
    cover_previous(c);
}

void NuendoXmlReader::read_event(std::string_view open, eventliste& c, EventKind kind, trackliste* creating,
                                 int depth, std::vector<eventliste*>* order) {
    children(open, [&](const std::string& t) {
        // A fade written in place (a class attribute, or name FadeIn with the class last) is read
        // at once. This test comes before the reference branches, so such a tag is never taken as
        // a bare reference.
        if (starts(t, "<obj class=\"MFadeIn\"") || (starts(t, "<obj name=\"FadeIn\"") && ends(t, "class=\"MFadeIn\">"))) {
            read_fade(t, c, true);
        } else if (starts(t, "<obj class=\"MFadeOut\"") ||
                   (starts(t, "<obj name=\"FadeOut\"") && ends(t, "class=\"MFadeOut\">"))) {
            read_fade(t, c, false);
        } else if (starts(t, "<obj name=\"FadeIn\" ID=")) {
            c.nuendo_fade_in_ref = id_of(t);
            fade_in_refs_.emplace(c.nuendo_fade_in_ref, &c);
        } else if (starts(t, "<obj name=\"FadeOut\" ID=")) {
            c.nuendo_fade_out_ref = id_of(t);
            fade_out_refs_.emplace(c.nuendo_fade_out_ref, &c);
        } else if (starts(t, "<obj class=\"PAudioClip\"")) {
            // An embedded clip: the ID of its path, when it has one, becomes the source; otherwise
            // the source stays 0.
            c.nuendo_clip_ref = id_of(t);
            c.source_index = 0;
            const ClipRead r = read_clip(t, c.nuendo_clip_ref);
            if (r.path_id != 0) c.source_index = r.path_id;
        } else if (starts(t, "<obj name=\"AudioClip\" ID=")) {
            c.nuendo_clip_ref = id_of(t);
            // A clip reference looks up a clip read earlier in the file. An ID not seen yet leaves
            // the source at 0.
            const auto it = clip_entry_.find(c.nuendo_clip_ref);
            c.source_index = it == clip_entry_.end() ? 0 : clips_[it->second].path_id;
            c.orig_source_index = c.source_index;
        } else if (starts(t, "<obj class=\"PVideoClip\"") || starts(t, "<obj class=\"MAudioPart\"")) {
            // For video clips and audio parts, the object's own ID is the source unless a path was
            // found inside it.
            const int64_t n = id_of(t);
            c.source_index = n;
            const ClipRead r = read_clip(t, n);
            if (r.path_id != 0) c.source_index = r.path_id;
            if (starts(t, "<obj class=\"MAudioPart\"")) {
                c.name = r.name;
                clean_name(c.name, '"', s_.options.opt_FillEmptyClipNames);
                c.orig_name = c.name;
            }
        } else if (starts(t, "<obj name=\"Node\" ID=")) {
            c.source_index = id_of(t);
        } else if (starts(t, "<float name=\"Start\"")) {
            // The earliest Start of any event becomes the project start. start_seen_ lets the
            // first event set it even when it lies above the value the project starts with.
            c.play_in = seconds_to_samples(decimal(t));
            if (!start_seen_ || c.play_in < p_.project_start) p_.project_start = c.play_in;
            start_seen_ = true;
        } else if (starts(t, "<float name=\"Length\"")) {
            // Audio events give Length and Offset as sample counts, only held to range; part and
            // video events give times that go through the rate. Example at 48000 Hz with divisor
            // 960: Length 1920 is 96000 samples on a part and 1920 on an audio event. play_out is
            // built on the play_in read so far, so it is only right when Start comes before
            // Length.
            const int64_t length = kind == EventKind::audio ? held(decimal(t)) : seconds_to_samples(decimal(t));
            c.play_out = c.play_in + length;
            if (c.play_out > p_.project_end) p_.project_end = c.play_out;
        } else if (starts(t, "<float name=\"Offset\"")) {
            c.rec_in = kind == EventKind::audio ? held(decimal(t)) : seconds_to_samples(decimal(t));
        } else if (starts(t, "<string name=\"Description\"")) {
            c.name = value(t);
            clean_name(c.name, '"', s_.options.opt_FillEmptyClipNames);
            c.orig_name = c.name;
        } else if (starts(t, "<float name=\"Volume\"")) {
            const double v = decimal(t);
            // The linear factor becomes dB with two decimals, e.g. 0.5 gives -6.02 and 2 gives
            // 6.02. A factor of 0 is taken as 1e-8, which gives -160.00, and a negative factor is
            // taken by its size.
            c.gain_db = nuendo_two_decimals(20 * std::log10(v == 0 ? 1e-8 : std::fabs(v)));
            note_clip_gain(s_, c.gain_db);
        } else if (starts(t, "<int name=\"Flags\"")) {
            // Bit value 2 mutes the clip and bit value 8 locks it, e.g. Flags 10 does both.
            const int64_t flags = integer(t);
            if (flags & 2) c.muted = "1";
            if (flags & 8) c.locked = "1";
        } else if (starts(t, "<member name=\"Additional Attributes\"") && creating && depth < max_event_nesting) {
            children(t, [&](const std::string& a) {
                if (starts(a, "<obj class=\"MAudioEvent\"") ||
                    (starts(a, "<obj name=\"CFNt\" ID=") && !is_open(a))) {
                    create_clip(a, *creating, EventKind::audio, depth + 1, *order);
                    return true;
                }
                return false;
            });
        } else {
            return false;
        }
        return true;
    });
}

// Collects each <item>'s X and Y in order, at any depth; an X or Y before the first item is
// ignored. Length and percentage are then derived from the points, and only
// nuendo_fade_from_points may change the curve type.
void NuendoXmlReader::read_fade(std::string_view open, eventliste& c, bool fade_in) {
    std::vector<FadePoint> points;
    walk(open, [&](const std::string& t) {
        if (starts(t, "<item")) points.emplace_back();
        else if (!points.empty() && starts(t, "<float name=\"X\"")) points.back().x = decimal(t);
        else if (!points.empty() && starts(t, "<float name=\"Y\"")) points.back().y = decimal(t);
        return false;
    });
    std::string& curve = fade_in ? c.fade_in_curve : c.fade_out_curve;
    const FadeReadBack r = nuendo_fade_from_points(points, fade_in, curve);
    // The length is held to 0..UINT32_MAX before it goes into the 32-bit fade field, so a negative
    // result becomes 0.
    const auto length = static_cast<uint32_t>(std::clamp<int64_t>(r.length, 0, UINT32_MAX));
    if (fade_in) {
        c.fade_in = length;
        c.fade_in_shape = r.percent;
    } else {
        c.fade_out = length;
        c.fade_out_shape = r.percent;
    }
}

// ---- Clips, clusters and file paths ---------------------------------------------------------------

NuendoXmlReader::ClipRead NuendoXmlReader::read_clip(std::string_view open, int64_t clip_id) {
    // Each clip read adds an entry to clips_, found by clip ID through clip_entry_ (the first
    // entry wins). The entry is used by index, and its path and clusters are filled from the
    // clip's children.
    clips_.push_back({clip_id, 0, {}});
    const size_t entry = clips_.size() - 1;
    clip_entry_.emplace(clip_id, entry);
    ClipRead r;
    children(open, [&](const std::string& t) {
        if (starts(t, "<obj class=\"FNPath\"")) {
            clips_[entry].path_id = id_of(t);
            read_path(t, 0);
        } else if (starts(t, "<obj name=\"Path\" ID=")) {
            clips_[entry].path_id = id_of(t);
        } else if (starts(t, "<obj class=\"AudioCluster\"")) {
            read_cluster(t, static_cast<int64_t>(entry));
        } else if (starts(t, "<list name=\"Edit History")) {
            // Processing commands keep the clusters of the files they made: their files count,
            // their segments do not.
            walk(t, [&](const std::string& h) {
                if (!starts(h, "<obj class=\"AudioCluster\"")) return false;
                // The index -1 marks a history cluster: read_segment still registers its audio
                // files but drops its segments.
                read_cluster(h, -1);
                return true;
            });
        } else if (starts(t, "<string name=\"Name\"")) {
            r.name = value(t);
        } else {
            return false;
        }
        return true;
    });
    r.path_id = clips_[entry].path_id;
    return r;
}

// A segment looks up its stream's file when the segment is read, so Substreams must come before
// Segments in the cluster for the segments to get paths.
void NuendoXmlReader::read_cluster(std::string_view open, int64_t entry) {
    children(open, [&](const std::string& t) {
        if (starts(t, "<list name=\"Substreams\"")) {
            children(t, [&](const std::string& f) {
                if (!starts(f, "<obj class=\"AudioFile\"")) return false;
                read_audio_file(f);
                return true;
            });
        } else if (starts(t, "<list name=\"Segments\"")) {
            children(t, [&](const std::string& item) {
                if (!starts(item, "<item")) return false;
                read_segment(item, entry);
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
}

// Files are kept in the order they are read; for a duplicate file ID, file_entry_ keeps the first
// index.
void NuendoXmlReader::add_file(int64_t file_id, int64_t path_id) {
    files_.push_back({file_id, path_id});
    file_entry_.emplace(file_id, files_.size() - 1);
}

void NuendoXmlReader::read_audio_file(std::string_view open) {
    const int64_t file_id = id_of(open);
    children(open, [&](const std::string& t) {
        // A self-closing FPath reference adds the file with that path ID.
        if (starts(t, "<obj name=\"FPath\" ID=") && !is_open(t)) {
            add_file(file_id, id_of(t));
        } else if (starts(t, "<obj class=\"FNPath\"")) {
            // An archivePath, whether an object or a reference, changes the path ID of the file
            // added last instead of adding a new one.
            if (attribute(t, "name") == "archivePath") {
                if (!files_.empty()) files_.back().path_id = id_of(t);
            } else {
                add_file(file_id, id_of(t));
            }
            // Every FNPath, archive path or not, is also read as a media file that carries this
            // file's ID.
            read_path(t, file_id);
        } else if (starts(t, "<obj name=\"archivePath\" ID=")) {
            if (!files_.empty()) files_.back().path_id = id_of(t);
        } else {
            return false;
        }
        return true;
    });
}

// A segment without a Stream reference, or one from a history cluster (entry -1), is read and
// dropped. Otherwise it gets the path of its stream's file, or 0 when that file has not been read
// yet, and it is counted.
void NuendoXmlReader::read_segment(std::string_view open, int64_t entry) {
    Segment g;
    bool has_stream = false;
    children(open, [&](const std::string& t) {
        if (starts(t, "<obj name=\"Stream\" ID=")) {
            g.stream_id = id_of(t);
            has_stream = true;
        } else if (starts(t, "<int name=\"Offset\"") || starts(t, "<float name=\"Offset\"")) {
            g.offset = held(integer(t));
        } else if (starts(t, "<int name=\"Length\"") || starts(t, "<float name=\"Length\"")) {
            g.length = held(integer(t));
        } else if (starts(t, "<int name=\"Start\"") || starts(t, "<float name=\"Start\"")) {
            g.start = held(integer(t));
        } else {
            return false;
        }
        return true;
    });
    if (entry < 0 || !has_stream) return;
    const auto it = file_entry_.find(g.stream_id);
    g.path_id = it == file_entry_.end() ? 0 : files_[it->second].path_id;
    clips_[static_cast<size_t>(entry)].segments.push_back(g);
    ++segment_count_;
}

// Only the first Name and the first non-empty Path count. Example: Path "D:\Audio\" with Name
// "take.wav" gives "D:\Audio\take.wav", and Name "take.wav" with no Path gives "?:\take.wav". A
// path that starts with '/' becomes a drive path.
void NuendoXmlReader::read_path(std::string_view open, int64_t file_id) {
    const int64_t path_id = id_of(open);
    std::string name, folder;
    bool has_name = false;
    children(open, [&](const std::string& t) {
        if (!has_name && starts(t, "<string name=\"Name\"")) {
            name = value(t);
            has_name = true;
        } else if (folder.empty() && starts(t, "<string name=\"Path\"")) {
            folder = value(t);
        } else {
            return false;
        }
        return true;
    });
    std::string path;
    if (!name.empty()) {  // an empty name is no name: the record gets the "bad filename" path
        if (folder.empty()) folder = "?:\\";
        path = folder + name;
        if (path[0] == '/') path = windows_path_of(path);
    }
    s_.status("loading file: " + name);
    NewMediaFile file;
    file.path = path;
    // The media record is indexed by the path object's ID, which clips and segments refer to as
    // path_id. It carries the file ID, which is 0 when the path was read outside an AudioFile.
    file.index = path_id;
    file.nuendo_id = file_id;
    // This records how far the load had got when this path was read.
    file.load_percent = static_cast<int>(static_cast<uint64_t>(in_.position()) * 100 / std::max<size_t>(1, in_.size()));
    add_media_file(s_, p_.media_list, file);
}

// Example: "/Volume/Folder/take.wav" gives the volume "Volume" and the rest "\Folder\take.wav".
// The volume is looked up by its label, and the result is "?:\Folder\take.wav" when the lookup
// leaves the drive empty.
std::string NuendoXmlReader::windows_path_of(const std::string& mac_path) const {
    // "/Volume/Folder/take.wav": the first component names the volume.
    const size_t slash = mac_path.find('/', 1);
    const std::string volume = mac_path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string rest = slash == std::string::npos ? std::string() : mac_path.substr(slash);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    // A first component such as "D:" is already a drive: "/D:/a.wav" gives "D:\a.wav" without a
    // lookup.
    if (volume.size() == 2 && volume[1] == ':') return volume + rest;
    std::string drive, serial, file_system, label = volume;
    s_.volumes.lookup_volume(drive, serial, file_system, label);
    return (drive.empty() ? std::string("?:") : drive) + rest;
}

// ---- Automation -----------------------------------------------------------------------------------

void NuendoXmlReader::read_automation(std::string_view open, trackliste& track) {
    children(open, [&](const std::string& t) {
        if (!starts(t, "<list name=\"Tracks\"")) return false;
        children(t, [&](const std::string& a) {
            if (!starts(a, "<obj class=\"MAutomationTrackEvent\"")) return false;
            read_automation_track(a, track);
            return true;
        });
        return true;
    });
}

// Reads the element twice. A first walk finds the kind and runs to the element's end, then the
// stream is rewound to just after the open tag and the points are read. Kind 4 is volume, 6 is pan
// and 5 is read as mute points.
void NuendoXmlReader::read_automation_track(std::string_view open, trackliste& track) {
    if (!is_open(open)) return;
    s_.status("Automation data...");
    const size_t start = in_.position();
    // The first TrackFlags or Tag decides the kind; only a TrackFlags or the volume tag is read.
    int64_t kind = 0;
    bool decided = false, readable = false;
    walk(open, [&](const std::string& t) {
        if (decided) return false;
        if (starts(t, "<int name=\"TrackFlags\"")) {
            kind = integer(t);
            decided = readable = true;
        } else if (starts(t, "<int name=\"Tag\"")) {
            const int64_t tag = integer(t);
            decided = true;
            // A Tag other than 1025 makes the track unreadable, even when a TrackFlags follows,
            // because the first of the two decides.
            readable = tag == 1025;
            if (readable) kind = 4;
        }
        return false;
    });
    if (!readable || (kind != 4 && kind != 5 && kind != 6)) return;
    in_.seek(start);
    children(open, [&](const std::string& t) {
        if (!starts(t, "<obj class=\"MAutoListNode\"")) return false;
        walk(t, [&](const std::string& e) {
            if (!starts(e, "<obj class=\"MParamEvent\"")) return false;
            read_point(e, track, kind);
            return true;
        });
        return true;
    });
}

// Position and value stay 0 when the event has no Start or Value.
void NuendoXmlReader::read_point(std::string_view open, trackliste& track, int64_t kind) {
    int64_t position = 0;
    std::string text;
    double v = 0;
    children(open, [&](const std::string& t) {
        if (starts(t, "<float name=\"Start\"")) position = seconds_to_samples(decimal(t));
        else if (starts(t, "<float name=\"Value\"") || starts(t, "<int name=\"Value\"")) {
            v = decimal(t);
            text = value(t);
        } else {
            return false;
        }
        return true;
    });
    ++p_.automation_point_count;
    // tails_ holds per-track state for append_point and is created on a track's first point.
    Tails& tail = tails_[&track];
    if (kind == 4) {
        // The fader value is turned into dB with two decimals through the same law the writer
        // uses.
        std::string db = nuendo_two_decimals(nuendo_volume_db(v));
        note_automation_gain(s_, db);
        append_point(p_.gain_pool, track.gain_points, tail.gain, position, std::move(db));
    } else if (kind == 6) {
        // Pan 0..1 becomes -100..100, e.g. 0.25 gives -50.00 and 0.5 gives 0.00.
        append_point(p_.pan_pool, track.pan_points, tail.pan, position, nuendo_two_decimals((v - 0.5) * 200));
    } else {
        // Mute points keep the value text exactly as written.
        append_point(p_.mute_pool, track.mute_points, tail.mute, position, std::move(text));
    }
}

// ---- Markers --------------------------------------------------------------------------------------

void NuendoXmlReader::read_marker_node(std::string_view open, trackliste* track) {
    children(open, [&](const std::string& t) {
        if (starts(t, "<string name=\"Name\"")) {
            // The name titles the marker track as "M# " plus the name, and only when a track was
            // made for this node.
            if (track) {
                std::string name = value(t);
                clean_name(name, '"', false);
                track->name = "M# " + name;
            }
        } else if (starts(t, "<list name=\"Events\"")) {
            children(t, [&](const std::string& m) {
                const bool point = starts(m, "<obj class=\"MMarkerEvent\"");
                if (!point && !starts(m, "<obj class=\"MRangeMarkerEvent\"")) return false;
                // MMarkerEvent is a point marker and MRangeMarkerEvent a range (cycle) marker.
                read_marker(m, track, !point);
                return true;
            });
        } else {
            return false;
        }
        return true;
    });
}

void NuendoXmlReader::read_marker(std::string_view open, trackliste* track, bool range) {
    markerliste m;
    m.marker_type = range ? "Cycle Marker" : "Marker";
    bool named = false;
    children(open, [&](const std::string& t) {
        if (starts(t, "<float name=\"Start\"")) {
            m.position = seconds_to_samples(decimal(t));
        } else if (starts(t, "<float name=\"Length\"")) {
            m.length = seconds_to_samples(decimal(t));
        } else if (starts(t, "<member name=\"Additional Attributes\"")) {
            bool any = false;
            walk(t, [&](const std::string& a) {
                // Values are decoded only for the "User:STR_MA" attributes; every other tag found
                // by the walk is passed over.
                const std::string v = starts(a, "<string name=\"User:STR_MA") ? value(a) : std::string();
                if (starts(a, "<string name=\"User:STR_MACharacter\"")) m.text_a = v, any = true;
                else if (starts(a, "<string name=\"User:STR_MADialog\"")) m.text_b = v, any = true;
                else if (starts(a, "<string name=\"User:STR_MASceneNo\"")) m.text_c = v, any = true;
                return false;
            });
            if (any) {
                // Character, dialog and scene number are joined with ';', e.g. "Ann;Hello;12". A
                // missing or empty one keeps its place, as in "Ann;;12".
                m.name = m.text_a + ";" + m.text_b + ";" + m.text_c;
                named = true;
            }
        } else if (starts(t, "<string name=\"Name\"")) {
            // A Name after the attributes is added after another ';' ("Ann;Hello;12;Intro"). A
            // Name read before them is replaced by the joined text, and a second Name is appended
            // as well.
            m.name = named ? m.name + ";" + value(t) : value(t);
            named = true;
        } else if (starts(t, "<int name=\"ID\"")) {
            // The ID is held to the 32-bit range before it is stored.
            m.nuendo_index = static_cast<int32_t>(std::clamp<int64_t>(integer(t), INT32_MIN, INT32_MAX));
        } else {
            return false;
        }
        return true;
    });
    // append_nuendo_marker numbers the marker and cleans its name, so the clip below takes the
    // cleaned name.
    const markerliste* added = append_nuendo_marker(s_, std::move(m));
    // Only range markers read for a marker track become clips.
    if (!track || !range) return;
    // A cycle marker also becomes a clip on the marker track, playing the dummy audio file.
    ++p_.clip_count;
    eventliste c;
    c.play_in = added->position;
    c.play_out = added->position + added->length;
    // rec_out is set to the marker's length so that the source range matches the play length on
    // the dummy file.
    c.rec_out = added->length;
    c.source_path = s_.dummy_wav_path;
    c.name = c.orig_name = added->name;
    c.muted = c.locked = "0";
    c.fade_in_curve = c.fade_out_curve = "\"*default\"";
    c.gain_db = "0.00";
    c.in_use = 1;
    place_clip(*track, new_clip(p_, std::move(c)));
}

// ---- The whole load -------------------------------------------------------------------------------

bool NuendoXmlReader::run() {
    // The steps run in this order: the header (which may refuse), the body, the clip-change update
    // of each track, edit clearing and, last, the segment mapping.
    if (!read_header()) return false;
    read_body();
    for (trackliste* t : each(p_.track_list.head())) clips_changed(p_, *t);
    clear_edits(s_);
    map_segments();
    return true;
}

bool load_nuendo_xml(Session& session, std::string_view bytes) { return NuendoXmlReader(session, bytes).run(); }

namespace {

// An event object: an audio, marker, part or automation-point event, not a track ("...TrackEvent").
bool is_event_object(std::string_view tag) {
    // Example: class="MAudioEvent" is an event, class="MAudioTrackEvent" is not, and a tag with no
    // class attribute is not.
    const size_t at = tag.find("class=\"");
    if (at == std::string_view::npos) return false;
    const size_t start = at + 7;
    const size_t end = tag.find('"', start);
    if (end == std::string_view::npos) return false;
    const std::string_view name = tag.substr(start, end - start);
    const auto ends_with = [&](std::string_view suffix) {
        return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
    };
    return ends_with("Event") && !ends_with("TrackEvent");
}

// An archive ends with the root's closing tag (</tracklist>, </tracklist2>). Without it the file
// was cut off: an event object that it leaves open is left out (from its opening tag on, so that
// none of its fields is read half).
std::string_view whole_events(Session& session, std::string_view bytes) {
    // A file that holds "</tracklist" anywhere is taken whole.
    if (bytes.find("</tracklist") != std::string_view::npos) return bytes;
    std::vector<std::pair<size_t, bool>> open;  // the objects open at the end: start, event
    size_t at = 0;
    // Keeps a stack of the <obj> elements still open: a <obj ...> that is not self-closing pushes
    // and </obj> pops. A tag cut short by the end of the file ends the scan.
    while ((at = bytes.find('<', at)) != std::string_view::npos) {
        const size_t close = bytes.find('>', at);
        if (close == std::string_view::npos) break;  // a tag cut short
        const std::string_view tag = bytes.substr(at, close - at + 1);
        if (tag.substr(0, 5) == "<obj " && tag[tag.size() - 2] != '/') open.emplace_back(at, is_event_object(tag));
        else if (tag == "</obj>" && !open.empty()) open.pop_back();
        at = close + 1;
    }
    // The outermost open event decides the cut: the text ends just before its start tag, which
    // drops it and everything after it. Example: with a track, an event and a fade left open, the
    // cut falls at the event's '<'.
    for (const auto& [start, event] : open) {
        if (!event) continue;
        note_list_damage(session, kListCutOffInEvent);
        return bytes.substr(0, start);
    }
    // With no event left open the whole text is read, and the note still warns that the end tag is
    // missing.
    note_list_damage(session, "the file ends before </tracklist>: the archive may be cut off");
    return bytes;
}

}  // namespace

bool load_nuendo_xml_list(Session& session, const ListFile& file) {
    return load_nuendo_xml(session, whole_events(session, file.bytes));
}

bool looks_like_nuendo_xml(std::string_view bytes) {
    // Only the first 64 KiB are searched, so a file whose <tracklist> comes later is not
    // recognised.
    return bytes.substr(0, 65536).find("<tracklist>") != std::string_view::npos;
}

// Each warning appears only when its count or list is non-empty, so a load can show both, one or
// none.
void nuendo_xml_load_notices(Session& session) {
    const Project& p = session.project;
    if (p.oversized_fade_count > 0)
        session.host.notify("Attention!", "There are oversized fades!\r\nYou should consolidate this files!",
                            Icon::warning);
    if (!p.removed_clips.empty())
        session.host.notify("Please Check!",
                            "Several clips removed!\r\nSave the Log file to check this clips! (see Program/Logfile)",
                            Icon::information);
}

}  // namespace rw
