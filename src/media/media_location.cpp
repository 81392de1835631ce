#include "media/media_location.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "media/header_reader.hpp"
#include "media/media_registry.hpp"
#include "model/edit_rules.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

// The folder part of a path up to and including its last separator ("D:\Proj\Audio\").
std::string folder_part(const std::string& path) {
    const size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// The folders below one search folder, listed once per relocation pass: a pass over many
// offline files then reads the tree once instead of once per file.
class FolderTrees {
public:
    struct Tree {
        std::vector<std::string> folders;          // depth first, "." folders and their contents left out
        std::unordered_set<std::string> files;     // model paths of every file below
    };

    const Tree* tree(Session& session, const std::string& folder) {
        auto it = trees_.find(folder);
        if (it == trees_.end()) it = trees_.emplace(folder, list(session, folder)).first;
        return it->second ? &*it->second : nullptr;
    }

    // A folder below the search folder that holds `name`, by walking the tree.
    static std::optional<std::string> folder_holding(const Tree& tree, const std::string& name) {
        for (const std::string& f : tree.folders)
            if (tree.files.count(model_join(f, name))) return f;
        return std::nullopt;
    }

private:
    static std::optional<Tree> list(Session& session, const std::string& folder) {
        // The recursive listing follows each folder once, so a link back up cannot loop.
        auto listing = session.files.list_folder(folder, true);
        if (!listing) return std::nullopt;
        Tree tree;
        std::string hidden;  // the sub-tree of a folder whose name starts with "."
        for (const FolderEntry& e : listing->entries) {
            if (!hidden.empty() && e.path.compare(0, hidden.size(), hidden) == 0) continue;
            if (!e.is_folder) {
                tree.files.insert(e.path);
            } else if (!e.name.empty() && e.name[0] == '.') {
                hidden = e.path + "\\";
            } else {
                tree.folders.push_back(e.path);
            }
        }
        return tree;
    }

    std::unordered_map<std::string, std::optional<Tree>> trees_;
};

bool find_in_folder_impl(Session& session, const std::string& folder, std::string& path, bool forced,
                         FolderTrees* trees) {
    if (session.options.opt_use_dummy_audio) return false;
    const std::string name = model_file_name(path);
    if (name.empty()) return false;

    const std::string direct = model_join(folder, name);
    // A folder that carries the file's name is not the file.
    if (session.files.is_file(direct)) {
        path = direct;
        return true;
    }
    if (!session.options.opt_LookInSubFolders && !forced) return false;

    // The search goes depth first and tests each folder where it is met, before the folders
    // below it. The operating system's own listing began with the folder's "." entry, which the
    // search passed over; our listing has no such entry, so nothing is passed over.
    FolderTrees local;
    const FolderTrees::Tree* tree = (trees ? trees : &local)->tree(session, folder);
    if (!tree) return false;
    const auto found = FolderTrees::folder_holding(*tree, name);
    if (!found) return false;
    path = model_join(*found, name);
    session.media_location.last_found_folder = *found;
    return true;
}

// Markers of the usual project layouts; a file that lay below one of them is first looked for
// below the same marker in the search folder. Matched as written.
constexpr const char* kLayoutMarkers[] = {"\\Audio\\", "\\Edits\\", "\\Audio Files\\", "\\Media\\"};

void count_online(Project& p, const audioliste& r) {
    ++p.online_file_count;
    if (r.channels == 1) ++p.mono_file_count;
    else if (r.channels == 2) ++p.stereo_file_count;
    else ++p.multi_file_count;
    if (r.channels != 1) p.multichannel_bytes += r.file_size;
}

// Progress of a relocation pass: the record's index against the number of records.
int pass_percent(const Project& p, const audioliste& r) {
    if (p.media_counter <= 0) return 0;
    // In floating point: a list may hand over indexes far above the record count.
    return static_cast<int>(std::clamp(static_cast<double>(r.file_index) * 100 / p.media_counter, 0.0, 100.0));
}

std::string host_folder(const Session& session, const std::string& model_folder_path) {
    if (model_folder_path.empty()) return {};
    return session.volumes.to_host(model_folder_path).value_or(std::string());
}

}  // namespace

bool find_in_folder(Session& session, const std::string& folder, std::string& path, bool forced) {
    return find_in_folder_impl(session, folder, path, forced, nullptr);
}

void reset_media_location(Session& session) {
    session.media_location.reset_for_new_project();
    session.project.media_index.clear();
}

std::string list_file_folder(const Session& session) { return folder_part(session.project.loaded_file_name); }

void search_offline_media(Session& session, const std::string& folder, bool interactive) {
    Project& p = session.project;
    MediaLocationState& state = session.media_location;
    FolderTrees trees;

    for (audioliste* r = p.media_list.head(); r; r = r->next) {
        if (!r->offline) continue;
        const bool dummy = session.options.opt_use_dummy_audio;

        // Point the record at the dummy file, or back at the file the list named.
        if (dummy) {
            MediaReference ref;
            ref.name = session.dummy_wav_path;
            ref.load_percent = pass_percent(p, *r);
            if (!register_media_reference(session, p.media_list, ref)) break;  // break requested
            r->file_path = session.dummy_wav_path;
            set_media_file_index(session, p.media_list, *r, ref.index);
        } else {
            r->file_path = r->orig_file_path;
            set_media_file_index(session, p.media_list, *r, r->orig_file_index);
        }

        // The folder search: first below the layout marker, then the folder itself.
        if (!dummy && state.folder_search_mode) {
            const std::string old_folder = folder_part(r->file_path);
            bool found = false;
            for (const char* marker : kLayoutMarkers) {
                const size_t at = old_folder.find(marker);
                if (at == std::string::npos) continue;
                const std::string candidate = model_join(folder, old_folder.substr(at + 1));
                found = find_in_folder_impl(session, candidate, r->file_path, false, &trees);
                break;
            }
            if (!found) find_in_folder_impl(session, folder, r->file_path, false, &trees);
        }

        // The user points at the file.
        if (!dummy && !state.folder_search_mode && interactive && !session.break_requested)
            locate_interactively(session, r->file_path, r->offline);

        session.host.progress(pass_percent(p, *r));
        session.host.process_events();
        if (session.break_requested) break;

        // Read it again. A record on the dummy file stays offline: the views and writers know
        // it by that and by its path.
        read_media_header(session, r->file_path, *r);
        const bool dummy_now = session.options.opt_use_dummy_audio;
        if (dummy_now) r->offline = 1;

        p.project_size_bytes += r->file_size;
        const std::string type = media_type_for_extension(r->file_path);
        if (!type.empty()) r->media_type = type;
        if (!r->offline) count_online(p, *r);

        session.host.status(0, (dummy_now || !r->offline ? "online: " : "offline: ") + r->file_path);
    }
}

void locate_interactively(Session& session, std::string& path, uint8_t& offline) {
    Project& p = session.project;
    MediaLocationState& state = session.media_location;
    if (session.files.is_file(path)) return;

    if (!p.rescan_mode && !state.offline_question_asked) {
        if (session.host.ask("search?", "search offline files?", button_yes | button_no, button_yes) == button_yes)
            p.rescan_mode = 1;
    }
    state.offline_question_asked = true;

    if (!p.rescan_mode) {
        if (!state.dummy_question_asked) {
            if (session.host.ask("Dummy?", "Set DUMMY.WAV to all clips?", button_yes | button_no, button_yes) ==
                button_yes)
                session.options.opt_use_dummy_audio = true;
        }
        if (session.options.opt_use_dummy_audio) path = session.dummy_wav_path;
        state.dummy_question_asked = true;
        return;
    }

    const std::string name = model_file_name(path);
    std::string ext = model_extension(path);
    FileDialog dialog;
    dialog.kind = FileDialogKind::locate_missing;
    dialog.title = "show file: " + path;
    dialog.file_name = name;
    // A missing or one-letter extension offers every file.
    const std::string pattern = ext.size() < 3 ? std::string("*.*") : "*" + ext;
    dialog.filters.push_back({"Audio (" + pattern + ")", pattern});
    dialog.folder = host_folder(session, state.last_found_folder.empty() ? model_folder(path) : state.last_found_folder);

    // A file of the same name in the folder of the last find is taken without asking.
    if (!state.last_found_folder.empty()) {
        const std::string there = model_join(state.last_found_folder, name);
        if (session.files.is_file(there)) {
            path = there;
            offline = 0;
            return;
        }
    }

    for (;;) {
        const std::vector<std::string> picked = session.host.choose_open_files(dialog);
        if (picked.empty()) {
            offline = 1;
            session.break_requested = true;
            return;
        }
        // A file outside every mapped volume has no model path and cannot be used.
        const std::optional<std::string> chosen = session.volumes.to_model(picked.front());
        if (!chosen) continue;
        const std::string chosen_folder = model_folder(*chosen);
        if (!session.options.opt_be_tolerant && !session.files.is_file(model_join(chosen_folder, name))) continue;
        state.last_found_folder = chosen_folder;
        path = session.options.opt_be_tolerant ? *chosen : model_join(chosen_folder, name);
        offline = 0;
        return;
    }
}

bool offline_search_enabled(const Session& session) {
    if (session.options.opt_use_dummy_audio) return false;
    for (const audioliste* r : each(session.project.media_list.head()))
        if (r->offline) return true;
    return false;
}

bool show_folder_for_offline_files(Session& session, const OfflineSearchView& view) {
    Project& p = session.project;
    MediaLocationState& state = session.media_location;
    const uint8_t old_rescan = p.rescan_mode;
    const bool old_folder_search = state.folder_search_mode;
    if (view.set_busy) view.set_busy(true);
    p.open_file_count = 0;
    p.import_mode = 0;
    p.rescan_mode = 1;
    state.folder_search_mode = true;

    std::string folder = list_file_folder(session);
    if (session.host.ask("search?", "search in project folder?\r\n\n" + session.volumes.shown(folder), button_yes | button_no, button_yes) !=
        button_yes) {
        const auto chosen = session.host.choose_folder("Search offline media folder:", host_folder(session, folder));
        const auto model = chosen ? session.volumes.to_model(*chosen) : std::nullopt;
        if (!model) {
            // Nothing was searched, so nothing may stay changed: a rescan_mode left on would keep
            // the next import from counting its clip references, and `busy` would lock the pages.
            p.rescan_mode = old_rescan;
            state.folder_search_mode = old_folder_search;
            if (view.set_busy) view.set_busy(false);
            return false;
        }
        folder = *model;
    }

    if (view.enable_search_buttons) view.enable_search_buttons(false);
    search_offline_media(session, folder, false);
    clear_edits(session);
    p.rescan_mode = 0;
    if (view.refill_views) view.refill_views();
    if (view.enable_search_buttons) view.enable_search_buttons(true);
    return true;
}

void show_offline_files(Session& session, const OfflineSearchView& view) {
    Project& p = session.project;
    if (view.set_busy) view.set_busy(true);
    p.open_file_count = 0;
    p.import_mode = 0;
    p.rescan_mode = 1;
    search_offline_media(session, list_file_folder(session), true);
    clear_edits(session);
    p.rescan_mode = 0;
    session.break_requested = true;  // filling the views clears it again
    if (view.refill_views) view.refill_views();
}

void use_dummy_audio_changed(Session& session, bool checked) {
    Project& p = session.project;
    session.options.opt_use_dummy_audio = checked;
    p.rescan_mode = 1;
    search_offline_media(session, list_file_folder(session), false);
    clear_edits(session);
    p.rescan_mode = 0;
    session.host.status(0, "... set new references!");
}

}  // namespace rw
