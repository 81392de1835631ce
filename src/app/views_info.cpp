// The Info page, the whole-window refresh and reset, and the handlers of the main window's
// pages (track selection, time display, bit depth, sorting, page changes).

#include <array>
#include <charconv>
#include <string>

#include "app/offset_entries.hpp"
#include "app/views.hpp"
#include "model/edit_rules.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"

namespace rw {
namespace {

std::string num(int64_t v) { return std::to_string(v); }

// Two decimals with a point, whatever locale the desktop program runs in.
std::string two_decimals(double v) {
    std::array<char, 64> buf{};
    // Adding 0.0 turns a negative zero into positive zero, so -0.0 prints as "0.00" and not
    // "-0.00"; 3.14159 gives "3.14".
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v + 0.0, std::chars_format::fixed, 2);
    // If to_chars fails, for instance when a very large value does not fit the 64 characters in
    // fixed notation, the text is "0.00".
    if (r.ec != std::errc()) return "0.00";
    return std::string(buf.data(), r.ptr);
}

// Status panel 0, where the fill steps tell what they do.
void status(Session& session, const char* text) { session.host.status(0, text); }

// The track shown by a row of the track list: the row-th track of the list (1-based).
trackliste* track_of_row(Project& p, int row) {
    // Rows below 1 give null. A row past the end also gives null, because the walk runs off the
    // list. For row 3 the loop steps twice from the head, to the third track.
    if (row < 1) return nullptr;
    trackliste* t = p.track_list.head();
    for (int i = 1; t && i < row; ++i) t = t->next;
    return t;
}

// Fills the clip and automation lists for the track at views.shown_track_row. When no track
// matches, both lists are emptied and the focused name is cleared, so nothing from an earlier
// track stays on screen.
void fill_clip_and_automation(Session& session, ProjectViews& views) {
    Project& p = session.project;
    const trackliste* track = track_of_row(p, views.shown_track_row);
    status(session, "fill clip site...");
    views.clips = track ? clip_rows(p, *track) : std::vector<ViewRow>{};
    // clip_rows stores each clip's source path as its hint. Here the path is turned into the form
    // the volumes map shows on this machine.
    for (ViewRow& row : views.clips) row.hint = session.volumes.shown(row.hint);
    views.focused_trackname = track ? track->name : std::string();
    // Resets the hint line to its default text, so a hint from a clip of the previous track does
    // not linger.
    views.clip_list_hint = view_text::clip_list_hint;
    status(session, "fill automation site...");
    views.automation = track ? automation_rows(p, *track) : std::vector<ViewRow>{};
    status(session, "ready.");
}

// Progress of a list fill, reported only when the percentage moves.
struct Progress {
    // Held by reference, so the Progress object must not outlive the host it reports to.
    Host& host;
    // Starts at -1 so the first report is always sent, even when it is 0%.
    int last = -1;
    void operator()(int64_t done, int64_t total) {
        // A zero or negative total would divide by zero or mean nothing, so the call is ignored.
        if (total <= 0) return;
        // Integer percentage, truncated: 3 of 7 done gives 300 / 7 = 42.
        int percent = static_cast<int>(done * 100 / total);
        // Clamped so a done count outside 0..total never sends a value below 0 or above 100.
        percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        // Sends only when the percentage changes and records it in the same step, so 100 000 calls
        // produce at most 101 updates.
        if (percent != last) host.progress(last = percent);
    }
};

}  // namespace

// Values outside the four listed pages fall through the switch and get an empty caption.
std::string_view page_caption(Page page) {
    switch (page) {
        case Page::info: return "Info";
        case Page::files: return "File view";
        case Page::tracks: return "Track view";
        case Page::markers: return "Marker view";
    }
    return "";
}

// Accepts either letter case. On false, page is left untouched, so callers can pass the current
// page in.
bool page_for_key(char key, Page& page) {
    switch (key) {
        case 'I': case 'i': page = Page::info; return true;
        case 'F': case 'f': page = Page::files; return true;
        case 'T': case 't': page = Page::tracks; return true;
        case 'M': case 'm': page = Page::markers; return true;
        default: return false;
    }
}

// The look of the page before any project is read. Every text field gets the unfilled text, the
// four time fields get zero timecode, the sign is "+" and the bit depth is 24.
InfoPage InfoPage::unfilled() {
    InfoPage i;
    const std::string u(view_text::unfilled);
    for (std::string* s : {&i.file_name, &i.project_name, &i.edl_version, &i.sample_rate, &i.frame_rate,
                           &i.included_marker, &i.automation_data, &i.tracks, &i.clips, &i.audiofiles_online,
                           &i.fileformat_online, &i.files_div_samplerate, &i.files_offline, &i.hard_cuts,
                           &i.fade_ins, &i.fade_outs, &i.oversized_fades, &i.max_clip_gain, &i.max_automation_gain,
                           &i.upc_ean, &i.project_size})
        *s = u;
    i.project_start = i.project_end = i.project_offset = i.session_start = "00:00:00:00";
    i.offset_sign = "+";
    i.bit_rate = "24";
    return i;
}

// Builds every field from the project's counters, so count_media_states and count_selected_tracks
// should run first (fill_views does so). The offset fields come from offset_display.
InfoPage info_page(Session& session) {
    const Project& p = session.project;
    InfoPage i;
    i.file_name = session.volumes.shown(p.loaded_file_name);
    i.project_name = p.project_name;
    i.edl_version = p.edl_version;
    i.sample_rate = p.project_sample_rate == 0 ? "?? 48000 Hz ??" : num(p.project_sample_rate) + " Hz";
    i.frame_rate = p.project_frame_rate == 0 ? "?? 25  fps  ??" : num(p.project_frame_rate) + " fps";
    i.included_marker = num(p.marker_count) + " locators";
    i.automation_data = num(p.automation_point_count) + " points";
    i.tracks = num(p.track_count) + " (" + num(p.selected_track_count) + " selected to export)";
    i.clips = num(p.clip_count);
    // Reads, for example, "5 (3 mono, 2 stereo)". The ", n other" part appears only when
    // multichannel files exist.
    i.audiofiles_online = num(p.online_file_count) + " (" + num(p.mono_file_count) + " mono, " +
                          num(p.stereo_file_count) + " stereo" +
                          (p.multi_file_count > 0 ? ", " + num(p.multi_file_count) + " other" : std::string()) + ")";
    i.fileformat_online = num(p.wav_count) + " WAV (" + num(p.wav_timestamp_count) + " with timestamp), " +
                          num(p.aif_count) + " AIF (" + num(p.aif_timestamp_count) + " with timestamp), " +
                          num(p.other_format_count) + " other";
    i.files_div_samplerate = num(p.diff_rate_file_count);
    // The "currently open" note is added only when some files are open.
    i.files_offline = num(p.offline_file_count) +
                      (p.open_file_count != 0 ? ", " + num(p.open_file_count) + " currently open" : std::string());
    i.hard_cuts = num(p.hard_cut_count);
    i.fade_ins = num(p.fade_in_count);
    i.fade_outs = num(p.fade_out_count);
    i.oversized_fades = num(p.oversized_fade_count);
    i.max_clip_gain = two_decimals(p.max_clip_gain_db) + " dB";
    i.max_automation_gain = two_decimals(p.max_automation_gain_db) + " dB";
    i.upc_ean = p.upc_ean;
    // Truncating integer division by 1024 twice: 1.9 MiB shows as "1 MB ".
    i.project_size = num(p.project_size_bytes / 1024 / 1024) + " MB ";
    show_offset(i, offset_display(session));
    // Always "24" here; refresh_info_page replaces it with the box's current text.
    i.bit_rate = "24";
    return i;
}

void refresh_info_page(Session& session, ProjectViews& views) {
    InfoPage fresh = info_page(session);
    // An Import points loaded_file_name at the imported file; the page keeps the loaded list's.
    if (session.project.import_mode) fresh.file_name = std::move(views.info.file_name);
    // Keeps the chosen bit depth text (for example "16 Bit") across a refresh, instead of the "24"
    // info_page writes.
    fresh.bit_rate = std::move(views.info.bit_rate);
    views.info = std::move(fresh);
}

// Copies only the five offset-related fields; the rest of the page is unchanged.
void show_offset(InfoPage& info, const OffsetDisplay& d) {
    info.project_start = d.project_start;
    info.project_end = d.project_end;
    info.project_offset = d.offset_edit;
    info.session_start = d.session_start;
    info.offset_sign = d.sign;
}

// Label and value pairs in the order the page shows them. The offset is shown with its sign in
// front, for example "+" followed by "00:00:10:00".
std::vector<std::pair<std::string, std::string>> info_fields(const InfoPage& i) {
    return {
        {"File name:", i.file_name},
        {"Project name:", i.project_name},
        {"EDL version:", i.edl_version},
        {"Samplerate:", i.sample_rate},
        {"Frameerate:", i.frame_rate},
        {"Project start:", i.project_start},
        {"Project end:", i.project_end},
        {"Included marker:", i.included_marker},
        {"Automation data:", i.automation_data},
        {"Tracks:", i.tracks},
        {"Clips:", i.clips},
        {"Audiofiles online:", i.audiofiles_online},
        {"Fileformat online:", i.fileformat_online},
        {"Files with div. fS:", i.files_div_samplerate},
        {"Files offline:", i.files_offline},
        {"Hard cuts:", i.hard_cuts},
        {"Fade ins:", i.fade_ins},
        {"Fade outs:", i.fade_outs},
        {"Oversized fades:", i.oversized_fades},
        {"Maximal Clip Gain:", i.max_clip_gain},
        {"Maximal Autmation:", i.max_automation_gain},
        {"UPC/EAN:", i.upc_ean},
        {"Project Size:", i.project_size},
        {"Project Offset:", i.offset_sign + i.project_offset},
        {"Set Project Start:", i.session_start},
        {"Bitrate:", i.bit_rate},
    };
}

// Fills the whole window after a project is read. The counters come first, then the info page,
// options and control states, and then the lists. The clip and automation lists of the first track
// come last, since they depend on shown_track_row.
void fill_views(Session& session, ProjectViews& views) {
    Project& p = session.project;
    Options& o = session.options;

    // 1. Info page, from fresh counters.
    status(session, "fill info site...");
    // The counters must be fresh before refresh_info_page reads them. Otherwise the page would
    // show counts from the previously loaded project.
    count_media_states(p);
    count_selected_tracks(p);
    refresh_info_page(session, views);

    // 2. Bit depth box and the export-audio choices of the preferences dialog.
    views.info.bit_rate = "24";
    o.opt_split_stereo = false;
    o.opt_convert_bit_rate = false;
    o.opt_copy_audio_to_subfolder = false;  // UseExistingAudioFiles checked
    o.opt_change_extension = 0;             // NoChangeOfExt checked
    o.new_audio_file_name = p.project_name;
    PreferenceControls& pref = views.preferences;
    // Splitting stereo files is offered only when the project has stereo or other multichannel
    // files.
    pref.split_stereo_files = p.stereo_file_count > 0 || p.multi_file_count > 0;
    pref.rename_checked = o.opt_rename_active;

    // 3. Enabled states and the project flags.
    WindowControls& w = views.controls;
    w.info_labels = true;
    w.bit_rate_box = true;
    // An offline search makes sense only when files are missing and they are not being replaced by
    // dummy audio.
    w.offline_search = p.offline_file_count > 0 && !o.opt_use_dummy_audio;
    w.save_items = w.export_items = w.import_items = true;
    w.save_log_file = true;
    w.offset_edits = true;
    w.show_value_button = true;
    w.conforming = p.track_count > 0;
    w.track_selection_buttons = p.track_count > 0;
    pref.use_dummy_audio = true;
    pref.convert_bit_rate = pref.copy_all_audio = pref.use_existing_audio = pref.space_labels = true;
    pref.rename_group = pref.extension_group = true;
    p.project_loaded = 1;
    p.project_bit_depth = 24;
    views.busy = false;
    // The button names the other mode: while timecode is shown it offers samples, and the reverse.
    views.show_value_caption = p.show_timecode ? view_text::show_samples_caption : view_text::show_timecode_caption;

    // 4. The lists; the first track is shown.
    status(session, "fill track site...");
    views.tracks = track_rows(p);
    // The first track is shown, or row 0 (no track) when the list is empty. track_of_row turns row
    // 0 into null.
    views.shown_track_row = views.tracks.empty() ? 0 : 1;

    status(session, "fill file site...");
    views.files = file_rows(session);

    status(session, "fill marker site...");
    views.markers = marker_rows(p);
    Progress marker_progress{session.host};
    // Reports progress by each marker's index over the marker count. The marker rows are already
    // built at this point.
    for (const markerliste* m : each(p.marker_list.head())) marker_progress(m->marker_index, p.marker_count);

    // Fills the clips and automation of the shown track. It then copies the track rows' check
    // marks back into the tracks' selected flags.
    fill_track_page(session, views, views.shown_track_row);

    session.host.progress(100);
    status(session, "ready...");
    // Clears any break request left from reading the project, so the next long operation starts
    // fresh.
    session.break_requested = false;
    w.main_window = true;

    // 5. Resampled clips, and the pointer to the log file.
    resampling_warning(session);
}

// Returns the window to its empty state. Only the busy flag and the last sort direction survive
// the reset. The offset fields and the time-display caption are still derived from the session.
void reset_views(Session& session, ProjectViews& views) {
    Project& p = session.project;
    Options& o = session.options;
    const bool busy = views.busy;
    const bool sort_ascending = views.last_sort_ascending;
    views = ProjectViews{};
    views.busy = busy;
    views.last_sort_ascending = sort_ascending;
    show_offset(views.info, offset_display(session));
    views.show_value_caption = p.show_timecode ? view_text::show_samples_caption : view_text::show_timecode_caption;
    // Everything starts disabled except "Save Log File" and the window itself.
    views.controls = WindowControls{};
    views.preferences = PreferenceControls{};
    o.opt_use_dummy_audio = false;
    o.opt_rename_active = false;
    p.project_loaded = 0;
    views.page = Page::info;
    // Clears status panel 2. Panel 0 keeps its last text.
    session.host.status(2, "");
    session.last_log_text.clear();
}

// Sets the row before filling, because fill_clip_and_automation looks the track up by
// views.shown_track_row.
void fill_track_page(Session& session, ProjectViews& views, int row) {
    views.shown_track_row = row;
    fill_clip_and_automation(session, views);
    read_track_checks(session, views);
}

void read_track_checks(Session& session, const ProjectViews& views) {
    trackliste* t = session.project.track_list.head();
    // Pairs the i-th row with the i-th track and stops at the shorter of the two. The rows must
    // therefore stay in list order, as track_rows builds them.
    for (std::size_t i = 0; t && i < views.tracks.size(); ++i, t = t->next) t->selected = views.tracks[i].checked ? 1 : 0;
}

// Sets both the rows and the tracks, so the check marks and the selected flags agree without a
// read_track_checks call.
void select_all_tracks(Session& session, ProjectViews& views, bool selected) {
    for (ViewRow& r : views.tracks) r.checked = selected;
    for (trackliste* t : each(session.project.track_list.head())) t->selected = selected ? 1 : 0;
}

void toggle_time_display(Session& session, ProjectViews& views) {
    Project& p = session.project;
    p.show_timecode = p.show_timecode ? 0 : 1;
    views.show_value_caption = p.show_timecode ? view_text::show_samples_caption : view_text::show_timecode_caption;
    // Rebuilds the track page so every time cell is written again in the new mode.
    fill_track_page(session, views, views.shown_track_row);
}

void choose_bit_depth(Session& session, ProjectViews& views, int bits) {
    // The box offers only these two items.
    if (bits != 16 && bits != 24) return;
    session.project.project_bit_depth = static_cast<uint8_t>(bits);
    // For example, 16 gives "16 Bit". Any other value was rejected above, so both the depth and
    // the text stay as they were.
    views.info.bit_rate = num(bits) + " Bit";
}

void sort_list(ProjectViews& views, ViewList list, std::size_t column) {
    // One direction flag is shared by all lists and flips on every call. Sorting the same column
    // twice gives one direction and then the other, and a sort of a different list continues the
    // alternation.
    views.last_sort_ascending = !views.last_sort_ascending;
    const bool asc = views.last_sort_ascending;
    switch (list) {
        case ViewList::files: sort_rows(views.files, column, asc); break;
        case ViewList::clips: sort_rows(views.clips, column, asc); break;
        case ViewList::automation: sort_rows(views.automation, column, asc); break;
        case ViewList::markers:
            // Only the two marker index columns sort as integers, so "10" comes after "9". Every
            // other column compares as text, ignoring case.
            sort_rows(views.markers, column, asc, column == marker_col::index || column == marker_col::nuendo_index);
            break;
    }
}

void show_clip_hint(ProjectViews& views, std::size_t clip_row) {
    // Rows outside the list are ignored and leave the hint as it was.
    if (clip_row < views.clips.size()) views.clip_list_hint = views.clips[clip_row].hint;
}

bool change_page(Session& session, ProjectViews& views, Page page) {
    // While busy, the page stays and false tells the caller the change was refused.
    if (views.busy) return false;
    Project& p = session.project;
    // Leaving the Info page with a loaded project that lacks a sample rate or frame rate reports
    // an error. The page still changes, and only the first missing rate is reported.
    if (views.page == Page::info && page != Page::info && p.project_loaded) {
        if (p.project_sample_rate == 0)
            report_io_error(session, true, "ERROR force samplerate!\r\n");
        else if (p.project_frame_rate == 0)
            report_io_error(session, true, "ERROR force framerate!\r\n");
    }
    views.page = page;
    // Returning to Info copies the track checks into the tracks and recounts the selection. The
    // "Tracks:" line is updated only while the info labels are enabled.
    if (page == Page::info) {
        read_track_checks(session, views);
        count_selected_tracks(p);
        if (views.controls.info_labels)
            views.info.tracks = num(p.track_count) + " (" + num(p.selected_track_count) + " selected to export)";
    }
    return true;
}

// Looks the control name up in the save, export and import groups and a few single names. Any name
// not listed is enabled.
bool menu_item_enabled(const ProjectViews& views, std::string_view c) {
    const WindowControls& w = views.controls;
    static constexpr std::string_view save[] = {"SaveSamplitudeEDL1", "SaveAES_1", "SaveCMX1", "SaveOpenTL",
                                                "SaveNuendoXMLTrackArchive1", "SaveProTools5Session", "SaveVegasEDL2"};
    static constexpr std::string_view exports[] = {"CycleMarkertoCMX1", "MarkertoSamplitudeVIP1", "Markertocsvfile1",
                                                   "Editstocsvfile1"};
    static constexpr std::string_view imports[] = {"ImportSamplitudeEDL", "ImportSamplitudeVIP", "ImportAES31",
                                                   "ImportCMXEDL", "ImportOpenTL", "ImportNuendoArrangement"};
    for (auto s : save)
        if (c == s) return w.save_items;
    for (auto s : exports)
        if (c == s) return w.export_items;
    for (auto s : imports)
        if (c == s) return w.import_items;
    if (c == "exportlogfile1") return w.save_log_file;
    if (c == "Conforming1") return w.conforming;
    // Hidden and disabled in every state.
    if (c == "PyramixXML1" || c == "LoadxlsFiles") return false;
    return true;
}

}  // namespace rw
