#include "app/export_operations.hpp"

#include <vector>

#include "media/consolidate.hpp"
#include "media/copy_convert.hpp"
#include "media/rename.hpp"
#include "media/split.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"

namespace rw {

void ExportOperations::consolidate_fades(const std::string& save_base, const std::string& chosen_file) {
    rw::consolidate_fades(session_, save_base, chosen_file, hooks_);
}

bool ExportOperations::produce_audio(const std::string& save_base, const std::string& chosen_file) {
    const Options& o = session_.options;
    for (const std::string& folder : {audio_folder_of(save_base), save_base})
        if (!session_.files.exists(folder)) folders_made_.push_back(folder);
    if (o.opt_split_stereo) {
        files_produced_ += split_export(session_, save_base, chosen_file, hooks_);
        split_channel_tracks();
    }
    if (o.opt_copy_audio_to_subfolder || o.opt_short_file_names) {
        CopyOutcome copied;
        files_produced_ += copy_to_subfolder(session_, save_base, hooks_, &copied);
        copies_.insert(copies_.end(), copied.copies.begin(), copied.copies.end());
        if (copied.failed) return false;
    }
    if (o.opt_convert_bit_rate) files_produced_ += convert_export(session_, save_base, hooks_);
    return true;
}

void ExportOperations::undo_produced_audio() {
    for (const std::string& file : copies_) session_.files.remove_file(file);
    copies_.clear();
    for (const std::string& folder : folders_made_) session_.files.remove_empty_folder(folder);
    folders_made_.clear();
}

void ExportOperations::rename_files() { rename_export_files(session_); }

// One mono track per channel, for the clips whose file was split. A clip whose file stayed as it
// was (the split failed, or the file is offline), and every clip of a track that is not saved
// (its source_index does not point into the export list), stays where it is: while the tracks
// are split they do not count as multichannel.
void ExportOperations::split_channel_tracks() {
    Project& p = session_.project;
    std::vector<eventliste*> held_clips;
    std::vector<trackliste*> held_tracks;
    for (trackliste* track : each(p.track_list.head())) {
        bool any_split = false;
        for (eventliste* clip : each(track->clips)) {
            if (!clip->multichannel) continue;
            const audioliste* file =
                track->selected ? p.media_index.find_by_file_index(p.export_media_list, clip->source_index) : nullptr;
            if (file && file->next_channel_file_index != 0) {
                any_split = true;
            } else {
                clip->multichannel = 0;
                held_clips.push_back(clip);
            }
        }
        if (track->has_multichannel && !any_split) {
            track->has_multichannel = 0;
            held_tracks.push_back(track);
        }
    }
    split_multichannel_tracks(session_);
    for (eventliste* clip : held_clips) clip->multichannel = 1;
    for (trackliste* track : held_tracks) track->has_multichannel = 1;
}

}  // namespace rw
