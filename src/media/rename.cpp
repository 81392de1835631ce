/*
 * Renames the online files of the export list after the first clip that uses each of them, by the
 * rename mode in the options, and can also swap .wav and .bwf extensions. Clips on selected tracks
 * are mapped by source index to export records, and media_list records are grouped by path. Each
 * new name is moved on disk, then written into the export record and every media_list record that
 * had the old path.
 */
#include "media/rename.hpp"

#include <unordered_map>
#include <vector>

#include "media/export_support.hpp"
#include "media/unique_file_name.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {

std::string clip_name_as_file_name(std::string name) {
    for (char& c : name) {
        switch (c) {
            case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|': c = '#'; break;
            default: break;
        }
    }
    return name;
}

int rename_export_files(Session& session) {
    Project& p = session.project;
    const Options& o = session.options;

    // The first clip of each export record, tracks in order and clips in order. Only the selected
    // tracks' clips point into the export list.
    std::unordered_map<int64_t, const eventliste*> first_clip;
    for (const trackliste* t : each(p.track_list.head())) {
        if (!t->selected) continue;
        // emplace keeps the first clip met for a source index; later clips with the same index do
        // not replace it.
        for (const eventliste* c : each(static_cast<const eventliste*>(t->clips))) first_clip.emplace(c->source_index, c);
    }
    // The project's own records of each file, so that the project still finds a renamed file.
    std::unordered_map<std::string, std::vector<audioliste*>> media_by_path;
    // Several records may share one path; all of them are renamed together.
    for (audioliste* m : each(p.media_list.head())) media_by_path[m->file_path].push_back(m);

    int renamed = 0;
    for (audioliste* r : each(p.export_media_list.head())) {
        if (r->offline) continue;
        const std::string old_path = r->file_path;
        const std::string folder = model_folder(old_path);
        const std::string file = model_file_name(old_path);
        const std::string extension = model_extension(old_path);
        std::string path = old_path;

        // A record that no clip on a selected track uses keeps its name here.
        if (o.opt_rename_active || (o.opt_short_file_names && list_text_length(file) > 31)) {
            const auto it = first_clip.find(r->file_index);
            if (it != first_clip.end()) {
                const std::string clip = clip_name_as_file_name(it->second->name);
                // With old "Take1.wav" and clip "Intro": mode 1 gives "Intro.wav", mode 2
                // "Intro_Take1.wav"; mode 4 with new_audio_file_name "Mix" and index 7 gives
                // "Mix_7.wav".
                switch (o.rename_mode) {
                    case 1: path = model_join(folder, clip + extension); break;
                    case 2: path = model_join(folder, clip + "_" + file); break;
                    case 3: path = model_join(folder, model_stem(old_path) + "_" + clip + extension); break;
                    case 4:
                        path = model_join(folder, o.new_audio_file_name + "_" + std::to_string(r->file_index) + extension);
                        break;
                    default: break;
                }
            }
        }
        const std::string ext = model_extension(path);
        // Also applies to names the rename mode left alone; the comparison ignores case, so ".WAV"
        // counts.
        if (o.opt_change_extension == 1 && equal_ignoring_case(ext, ".wav")) path = model_change_extension(path, ".bwf");
        if (o.opt_change_extension == 2 && equal_ignoring_case(ext, ".bwf")) path = model_change_extension(path, ".wav");
        // A name that stays as it is needs no number.
        if (path == old_path) continue;

        unique_file_name(session, path, model_extension(path));
        session.status("rename file: " + file);
        const FileStatus moved = session.files.move_file(old_path, path);
        // A failed move is logged and leaves every record on the old path, uncounted.
        if (!moved.ok()) {
            log_message(session, "Cannot rename this file " + session.volumes.shown(old_path) + ": " + moved.message);
            continue;
        }
        r->file_path = path;
        refresh_volume_fields(session, *r);
        // The group moves to the new path key, so a later match looks up the name the files now
        // carry.
        if (auto m = media_by_path.find(old_path); m != media_by_path.end()) {
            std::vector<audioliste*> records = std::move(m->second);
            media_by_path.erase(m);
            for (audioliste* record : records) record->file_path = path;
            media_by_path[path] = std::move(records);
        }
        ++renamed;
    }
    // The number of files actually moved on disk.
    return renamed;
}

}  // namespace rw
