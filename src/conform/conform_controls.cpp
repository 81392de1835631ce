/*
 * Holds the conform dialog's control logic apart from any window. ConformControls writes each
 * control's value into Session::options.conform, keeps the enabled flags of dependent controls and
 * the two name examples current, and mirrors some choices into the project's conform state.
 * Options by name map settings names onto the same setters, so a NAME=VALUE acts like a click. The
 * options are also stored as one text of NAME=VALUE pairs joined by ';'. conform_options_text
 * writes that text; it is read back either through the setters or straight into a ConformOptions
 * without side effects.
 */
#include "conform/conform_controls.hpp"

#include <charconv>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "conform/conform_names.hpp"
#include "model/session.hpp"

namespace rw {

// The enabled flags are derived from the stored options at once, so a new controls object matches
// them.
ConformControls::ConformControls(Session& session) : session_(session), opts_(session.options.conform) {
    sync_from_options();
}

// Leading spaces are skipped, then a decimal number is read, and trailing text is ignored. " 3x"
// gives 3; "x3", "-2" and an out-of-range number give 0.
int32_t expandtracks_number(const std::string& text) {
    int32_t n = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    auto [p, ec] = std::from_chars(b, e, n);
    if (ec != std::errc() || p == b) return 0;
    return n < 0 ? 0 : n;
}

void ConformControls::update_name_examples() {
    // With timecode as the reference, names play no part, so the example is the wildcard *.*;
    // otherwise name_example shows the order with the split signs.
    example_edl_name = opts_.edl_ref == ConformEdlRef::timecode
                           ? "*.*"
                           : name_example(opts_.edl_order, opts_.SPLITSIGN_EDL, opts_.USE_SECOND_SPLITSIGN);
    example_media_name = opts_.media_ref == ConformMediaRef::timecode
                             ? "*.*"
                             : name_example(opts_.media_order, opts_.SPLITSIGN_MEDIA, opts_.USE_SECOND_SPLITSIGN);
}

void ConformControls::set_edl_ref(ConformEdlRef ref) {
    opts_.edl_ref = ref;
    // A BWF tape reference disables the EDL name order and split sign.
    edl_order_enabled = splitsign_edl_enabled = ref != ConformEdlRef::bwf_tape;
    update_name_examples();
}

void ConformControls::set_media_ref(ConformMediaRef ref) {
    opts_.media_ref = ref;
    // A BWF tag reference disables the media name order and split sign.
    media_order_enabled = splitsign_media_enabled = ref != ConformMediaRef::bwf_tag;
    update_name_examples();
}

void ConformControls::set_edl_order(NameOrder order) {
    opts_.edl_order = order;
    update_name_examples();
}

void ConformControls::set_media_order(NameOrder order) {
    opts_.media_order = order;
    update_name_examples();
}

void ConformControls::set_splitsign_edl(const std::string& text) {
    // The split sign is cut to its first 3 characters, so a longer text is shortened without
    // notice.
    opts_.SPLITSIGN_EDL = text.substr(0, 3);
    update_name_examples();
}

void ConformControls::set_splitsign_media(const std::string& text) {
    opts_.SPLITSIGN_MEDIA = text.substr(0, 3);
    update_name_examples();
}

void ConformControls::set_second_splitsign(bool checked) {
    opts_.USE_SECOND_SPLITSIGN = checked;
    update_name_examples();
}

void ConformControls::set_ignore_edl_trackname(bool checked) {
    opts_.RECON_IGNORE_EDL_TRACKNAME = checked;
    // Unchecking enables the EDL order and split sign whatever the EDL reference is.
    edl_order_enabled = splitsign_edl_enabled = !checked;
}

// "use BWF Channel Name" and "check all possible Takes" share one click handler, which looks at
// the channel-name box only; it is the EDL split sign that the dialog disables with the radios.
void ConformControls::set_use_bwf_channel_name(bool checked) {
    opts_.RECON_UseBWFChannelName = checked;
    media_order_enabled = splitsign_edl_enabled = !opts_.RECON_UseBWFChannelName;
}

void ConformControls::set_possible_takes(bool checked) {
    // Only the flag is stored; the enabled flags follow the channel-name box, as in
    // set_use_bwf_channel_name.
    opts_.PossibleTakes = checked;
    media_order_enabled = splitsign_edl_enabled = !opts_.RECON_UseBWFChannelName;
}

void ConformControls::all_found_or_replace_overwrite(const std::string& text) {
    // The current count text is saved before it is overwritten, so unchecking the option can
    // restore it. There is only one saved text, shared by both options.
    session_.project.conform.conform_saved_track_count = opts_.expandtracks;
    opts_.expandtracks = text;
}

void ConformControls::set_all_found_tracks(bool checked) {
    opts_.RECON_ALL_FOUND_TRACKS = checked;
    if (checked) {
        // The count becomes conform_found_tracks and cannot be edited while the box is checked.
        all_found_or_replace_overwrite(std::to_string(session_.project.conform.conform_found_tracks));
        expandtracks_enabled = false;
    } else {
        expandtracks_enabled = true;
        // The count text saved when the box was checked comes back.
        opts_.expandtracks = session_.project.conform.conform_saved_track_count;
    }
}

void ConformControls::set_replace_files(bool checked) {
    opts_.RECON_ReplaceFiles = checked;
    ConformState& st = session_.project.conform;
    if (checked) {
        // Replace mode fixes one copy per track: the count becomes "1", and both the count field
        // and "use all located tracks" are disabled. The state flag set below is the one Apply
        // reads.
        all_found_or_replace_overwrite("1");
        expandtracks_enabled = false;
        all_found_tracks_enabled = false;
        st.conform_replace_files = true;
    } else {
        expandtracks_enabled = true;
        all_found_tracks_enabled = true;
        opts_.expandtracks = st.conform_saved_track_count;
        st.conform_replace_files = false;
    }
}

void ConformControls::set_use_monofiles(bool checked) {
    opts_.RECON_USE_MONOFILES = checked;
    // Mirrored into the general option opt_conform_mono_only.
    session_.options.opt_conform_mono_only = checked;
}

void ConformControls::set_time_mode(bool recon_tc) { opts_.RECON_TC = recon_tc; }

void ConformControls::set_expandtracks(const std::string& text) { opts_.expandtracks = text; }

// Called when the count field is entered or left, so conform_max_tracks follows the text; text
// that is not a number gives 0.
void ConformControls::expandtracks_entered_or_left() {
    session_.project.conform.conform_max_tracks = expandtracks_number(opts_.expandtracks);
}

// Presets 0 to 9 set both references, both orders, the time mode, mono files, track-name ignoring
// (left unchanged where marked -1), one split sign for EDL and media, and the second split sign.
// Each is set through its setter so the enabled flags follow. A number outside the table returns
// false and changes nothing.
bool ConformControls::apply_preset(int n) {
    struct Preset {
        ConformEdlRef edl_ref;
        ConformMediaRef media_ref;
        NameOrder edl_order, media_order;
        bool recon_tc;
        bool mono;
        int ignore_track_names;  // -1: unchanged
        const char* split;
        bool second;
    };
    using E = ConformEdlRef;
    using M = ConformMediaRef;
    using O = NameOrder;
    static const Preset presets[] = {
        {E::file_name, M::bwf_tape, O::first_take, O::first_take, true, true, 0, "_", false},
        {E::file_name, M::timecode, O::last_track, O::last_track, true, false, -1, "_", false},
        {E::file_name, M::file_name, O::last_take, O::last_take, false, false, 0, "_", false},
        {E::file_name, M::file_name, O::first_take, O::first_take, false, false, 0, "_", false},
        {E::timecode, M::timecode, O::last_take, O::last_take, false, false, 0, "_", false},
        {E::timecode, M::timecode, O::first_take, O::last_track, false, false, 0, "_", false},
        {E::file_name, M::file_name, O::first_take, O::last_track, false, false, 0, ".", false},
        {E::file_name, M::file_name, O::first_take, O::first_take, false, true, 0, ".", true},
        {E::file_name, M::bwf_tape, O::first_take, O::first_take, true, true, 1, "#", false},
        {E::file_name, M::bwf_tape, O::first_take, O::first_take, true, true, 0, "_-", false},
    };
    if (n < 0 || n >= static_cast<int>(std::size(presets))) return false;
    const Preset& p = presets[n];
    // set_ignore_edl_trackname runs after set_edl_ref, so it decides the EDL flags last.
    set_edl_ref(p.edl_ref);
    set_media_ref(p.media_ref);
    set_edl_order(p.edl_order);
    set_media_order(p.media_order);
    set_time_mode(p.recon_tc);
    set_use_monofiles(p.mono);
    if (p.ignore_track_names >= 0) set_ignore_edl_trackname(p.ignore_track_names != 0);
    set_splitsign_edl(p.split);
    set_splitsign_media(p.split);
    set_second_splitsign(p.second);
    update_name_examples();
    return true;
}

// Rebuilds every enabled flag from the options with the setters' precedence: the references first,
// then ignoring track names and the channel name. Replace mode forces the count text to "1" and
// sets the state flag, and mono-only is mirrored, so loaded options look as clicks would have left
// them.
void ConformControls::sync_from_options() {
    ConformState& st = session_.project.conform;
    edl_order_enabled = splitsign_edl_enabled = opts_.edl_ref != ConformEdlRef::bwf_tape;
    media_order_enabled = splitsign_media_enabled = opts_.media_ref != ConformMediaRef::bwf_tag;
    if (opts_.RECON_IGNORE_EDL_TRACKNAME) edl_order_enabled = splitsign_edl_enabled = false;
    if (opts_.RECON_UseBWFChannelName) media_order_enabled = splitsign_edl_enabled = false;
    expandtracks_enabled = !opts_.RECON_ALL_FOUND_TRACKS && !opts_.RECON_ReplaceFiles;
    all_found_tracks_enabled = !opts_.RECON_ReplaceFiles;
    if (opts_.RECON_ReplaceFiles) opts_.expandtracks = "1";
    st.conform_replace_files = opts_.RECON_ReplaceFiles;
    session_.options.opt_conform_mono_only = opts_.RECON_USE_MONOFILES;
    update_name_examples();
}

// --- options by name ------------------------------------------------------------------------

namespace {

// One radio button by its settings name: group selects the option it sets, and value is the
// option's numeric value.
struct Radio {
    const char* name;
    int group;  // 0 EDL reference, 1 media reference, 2 EDL order, 3 media order, 4 time
    int value;
};
// Each group's values follow the order of conform_options_text's name arrays, so writing and
// reading give the same choice.
const Radio radios[] = {
    {"EDL_RCN_FILENAME", 0, 0},   {"EDL_RCN_BWF_TAPE", 0, 1},   {"EDL_RCN_TC", 0, 2},
    {"MEDIA_RCN_FILENAME", 1, 0}, {"MEDIA_RCN_BWF_TAPE", 1, 1}, {"MEDIA_RCN_BWF_TAG", 1, 2},
    {"MEDIA_RCN_TC", 1, 3},       {"EDL_FIRST_TAKE", 2, 0},     {"EDL_FIRST_TRACK", 2, 1},
    {"EDL_LAST_TAKE", 2, 2},      {"EDL_LAST_TRACK", 2, 3},     {"MEDIA_FIRST_TAKE", 3, 0},
    {"MEDIA_FIRST_TRACK", 3, 1},  {"MEDIA_LAST_TAKE", 3, 2},    {"MEDIA_LAST_TRACK", 3, 3},
    {"RECON_TC", 4, 1},           {"RECON_ABS", 4, 0},
};

using Check = void (ConformControls::*)(bool);
// member points to the bool the box stores; click, when set, is the setter that also updates
// dependent controls.
struct CheckBox {
    const char* name;
    bool ConformOptions::*member;
    Check click;  // null: only stored
};
// The check boxes are written in this order by conform_options_text.
const CheckBox check_boxes[] = {
    {"RECON_ALL_FOUND_TRACKS", &ConformOptions::RECON_ALL_FOUND_TRACKS, &ConformControls::set_all_found_tracks},
    {"RECON_USE_MONOFILES", &ConformOptions::RECON_USE_MONOFILES, &ConformControls::set_use_monofiles},
    {"IgnoreFileNamesInEDL", &ConformOptions::IgnoreFileNamesInEDL, nullptr},
    {"RCN_IGNORE_TC", &ConformOptions::RCN_IGNORE_TC, nullptr},
    {"SetDummyToOfflineFiles", &ConformOptions::SetDummyToOfflineFiles, nullptr},
    {"BRoll_Rename", &ConformOptions::BRoll_Rename, nullptr},
    {"ConformAlsoInSubFolders", &ConformOptions::ConformAlsoInSubFolders, nullptr},
    {"RECON_IGNORE_EDL_TRACKNAME", &ConformOptions::RECON_IGNORE_EDL_TRACKNAME,
     &ConformControls::set_ignore_edl_trackname},
    {"USE_SECOND_SPLITSIGN", &ConformOptions::USE_SECOND_SPLITSIGN, &ConformControls::set_second_splitsign},
    {"RECON_ReplaceFiles", &ConformOptions::RECON_ReplaceFiles, &ConformControls::set_replace_files},
    {"RECON_UseBWFChannelName", &ConformOptions::RECON_UseBWFChannelName,
     &ConformControls::set_use_bwf_channel_name},
    {"PossibleTakes", &ConformOptions::PossibleTakes, &ConformControls::set_possible_takes},
};

// A split sign may be any character: ';', '=' and '%' in a value are written as %3B, %3D, %25.
std::string escape_value(const std::string& v) {
    // "a;b" becomes "a%3Bb", so the text's own ';' and '=' separators stay unambiguous.
    std::string out;
    for (char c : v) {
        if (c == ';') out += "%3B";
        else if (c == '=') out += "%3D";
        else if (c == '%') out += "%25";
        else out += c;
    }
    return out;
}
std::string unescape_value(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // Only the three codes are decoded; any other '%' sequence is copied as it is.
        if (v[i] == '%' && i + 2 < v.size()) {
            const std::string code = v.substr(i + 1, 2);
            if (code == "3B" || code == "3D" || code == "25") {
                out += code == "3B" ? ';' : code == "3D" ? '=' : '%';
                i += 2;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}

// Calls `pair(name, value)` for every NAME=VALUE of a stored text; the first problem is returned.
std::string each_pair(const std::string& text, const std::function<std::string(const std::string&, const std::string&)>& pair) {
    // Empty items are skipped, so ";;" or a trailing ';' are passed over. An item without '=' is a
    // problem. The value after the first '=' is unescaped, the name is not. Every item is applied
    // even after a problem; only the first problem is returned.
    std::string first_problem;
    size_t pos = 0;
    // pos <= size lets the last item, with no ';' after it, be read; pos then moves past size and
    // ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        const std::string problem = eq == std::string::npos ? "\"" + item + "\" is not NAME=VALUE"
                                                            : pair(item.substr(0, eq), unescape_value(item.substr(eq + 1)));
        if (!problem.empty() && first_problem.empty()) first_problem = problem;
    }
    return first_problem;
}

// Case is folded, so "ON" and "Yes" count; any other text is not a flag.
std::optional<bool> parse_flag(const std::string& v) {
    const std::string f = fold_case(v);
    if (f == "1" || f == "on" || f == "true" || f == "yes") return true;
    if (f == "0" || f == "off" || f == "false" || f == "no") return false;
    return std::nullopt;
}

}  // namespace

// Returns empty on success, otherwise the problem. Names are matched by same_text in this order:
// radios, check boxes, split signs, the B-roll sign, expandtracks, presets.
std::string set_conform_option(ConformControls& c, const std::string& name, const std::string& value) {
    for (const Radio& r : radios) {
        if (!same_text(name, r.name)) continue;
        const auto on = parse_flag(value);
        if (!on) return name + " takes 1 or 0, not \"" + value + "\"";
        if (!*on) return {};  // a radio is switched off by choosing another of its group
        switch (r.group) {
            case 0: c.set_edl_ref(static_cast<ConformEdlRef>(r.value)); break;
            case 1: c.set_media_ref(static_cast<ConformMediaRef>(r.value)); break;
            case 2: c.set_edl_order(static_cast<NameOrder>(r.value)); break;
            case 3: c.set_media_order(static_cast<NameOrder>(r.value)); break;
            default: c.set_time_mode(r.value != 0); break;
        }
        return {};
    }
    for (const CheckBox& b : check_boxes) {
        if (!same_text(name, b.name)) continue;
        const auto on = parse_flag(value);
        if (!on) return name + " takes 1 or 0, not \"" + value + "\"";
        // A box with a click handler goes through it so dependent controls follow; the other boxes
        // only store the value.
        if (b.click) (c.*b.click)(*on);
        else c.options().*b.member = *on;
        return {};
    }
    if (same_text(name, "SPLITSIGN_EDL") || same_text(name, "SPLITSIGN_MEDIA")) {
        // Here a longer value is refused, while set_splitsign_edl and set_splitsign_media alone
        // would cut it to 3.
        if (value.size() > 3) return name + " holds at most 3 characters, not \"" + value + "\"";
        if (same_text(name, "SPLITSIGN_EDL")) c.set_splitsign_edl(value);
        else c.set_splitsign_media(value);
        return {};
    }
    if (same_text(name, "BRollSign")) {
        if (value.size() > 1) return "BRollSign holds one character, not \"" + value + "\"";
        c.options().BRollSign = value;
        return {};
    }
    if (same_text(name, "expandtracks")) {
        const int32_t n = expandtracks_number(value);
        // The value must read back as the same text: "3" and "0" pass, while " 3", "03", "3x" and
        // "-1" (which reads as 0) fail.
        if (value.empty() || std::to_string(n) != value) return "expandtracks takes a whole number, not \"" + value + "\"";
        c.set_expandtracks(value);
        // The copy count follows at once, as when the field is left.
        c.expandtracks_entered_or_left();
        return {};
    }
    if (same_text(name, "OptionsPresets")) {
        const int32_t n = expandtracks_number(value);
        // apply_preset refuses numbers outside its ten-row table, hence 0 to 9 in the message.
        if (value.empty() || std::to_string(n) != value || !c.apply_preset(n))
            return "OptionsPresets takes a preset number 0 to 9, not \"" + value + "\"";
        return {};
    }
    return "no conforming option is called \"" + name + "\"";
}

// Accepts the same names that set_conform_option handles.
bool is_conform_option_name(const std::string& name) {
    for (const Radio& r : radios)
        if (same_text(name, r.name)) return true;
    for (const CheckBox& b : check_boxes)
        if (same_text(name, b.name)) return true;
    for (const char* other : {"SPLITSIGN_EDL", "SPLITSIGN_MEDIA", "BRollSign", "expandtracks", "OptionsPresets"})
        if (same_text(name, other)) return true;
    return false;
}

// Writes the time mode and the chosen radio of each group with value 1, every check box as 1 or 0,
// and the three sign texts escaped. expandtracks and the preset are not written. The text starts
// like "RECON_ABS=1;EDL_RCN_FILENAME=1;...".
std::string conform_options_text(const ConformOptions& o) {
    std::vector<std::pair<std::string, std::string>> pairs;
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    const char* edl_refs[] = {"EDL_RCN_FILENAME", "EDL_RCN_BWF_TAPE", "EDL_RCN_TC"};
    const char* media_refs[] = {"MEDIA_RCN_FILENAME", "MEDIA_RCN_BWF_TAPE", "MEDIA_RCN_BWF_TAG", "MEDIA_RCN_TC"};
    const char* edl_orders[] = {"EDL_FIRST_TAKE", "EDL_FIRST_TRACK", "EDL_LAST_TAKE", "EDL_LAST_TRACK"};
    const char* media_orders[] = {"MEDIA_FIRST_TAKE", "MEDIA_FIRST_TRACK", "MEDIA_LAST_TAKE", "MEDIA_LAST_TRACK"};
    pairs.emplace_back(o.RECON_TC ? "RECON_TC" : "RECON_ABS", "1");
    pairs.emplace_back(edl_refs[static_cast<int>(o.edl_ref)], "1");
    pairs.emplace_back(media_refs[static_cast<int>(o.media_ref)], "1");
    pairs.emplace_back(edl_orders[static_cast<int>(o.edl_order)], "1");
    pairs.emplace_back(media_orders[static_cast<int>(o.media_order)], "1");
    for (const CheckBox& b : check_boxes) pairs.emplace_back(b.name, flag(o.*b.member));
    pairs.emplace_back("SPLITSIGN_EDL", o.SPLITSIGN_EDL);
    pairs.emplace_back("SPLITSIGN_MEDIA", o.SPLITSIGN_MEDIA);
    pairs.emplace_back("BRollSign", o.BRollSign);
    std::string text;
    for (const auto& [k, v] : pairs) text += (text.empty() ? "" : ";") + k + "=" + escape_value(v);
    return text;
}

// Each stored pair goes through set_conform_option, so it acts like a click with all its side
// effects.
std::string set_conform_options(ConformControls& c, const std::string& text) {
    return each_pair(text, [&c](const std::string& name, const std::string& value) {
        return set_conform_option(c, name, value);
    });
}

// Reads stored text straight into the options: no enabled flags, no project state, no mirroring,
// and problems are ignored. A radio is set only by a true flag, and a value that is not a flag is
// skipped. Signs are cut to 3 and 1 characters. Other names, expandtracks among them, are passed
// over.
void load_conform_options(ConformOptions& o, const std::string& text) {
    each_pair(text, [&o](const std::string& name, const std::string& value) -> std::string {
        const auto on = parse_flag(value);
        for (const Radio& r : radios) {
            if (!same_text(name, r.name) || !on || !*on) continue;
            switch (r.group) {
                case 0: o.edl_ref = static_cast<ConformEdlRef>(r.value); break;
                case 1: o.media_ref = static_cast<ConformMediaRef>(r.value); break;
                case 2: o.edl_order = static_cast<NameOrder>(r.value); break;
                case 3: o.media_order = static_cast<NameOrder>(r.value); break;
                default: o.RECON_TC = r.value != 0; break;
            }
        }
        for (const CheckBox& b : check_boxes)
            if (same_text(name, b.name) && on) o.*b.member = *on;
        if (same_text(name, "SPLITSIGN_EDL")) o.SPLITSIGN_EDL = value.substr(0, 3);
        if (same_text(name, "SPLITSIGN_MEDIA")) o.SPLITSIGN_MEDIA = value.substr(0, 3);
        if (same_text(name, "BRollSign")) o.BRollSign = value.substr(0, 1);
        return {};
    });
}
}  // namespace rw
