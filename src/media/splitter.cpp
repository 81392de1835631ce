#include "media/splitter.hpp"

#include "media/audio_listing.hpp"
#include "media/header_reader.hpp"
#include "media/split.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"

namespace rw {

std::vector<std::string> SplitterRow::columns(const VolumeTable& volumes) const {
    const audioliste& r = *record;
    return {std::to_string(r.file_index), model_file_name(r.file_path), volumes.shown(model_folder(r.file_path)),
            size_column_text(r.file_size), std::to_string(r.channels), status};
}

AudioSplitter::AudioSplitter(Session& session) : s_(session) {}

void AudioSplitter::clear() {
    rows_.clear();
    list_.clear();
    running_number_ = 0;
    if (view.cleared) view.cleared();
}

void AudioSplitter::show_caption(const std::string& text) {
    if (view.caption) view.caption(text);
}

bool AudioSplitter::browse(bool sub_folders) {
    std::string folder = splitter_folder.empty() ? s_.options.opt_source_path : splitter_folder;
    if (!choose_model_folder(s_, "Select an audio folder:", folder)) return false;
    list_folder(folder, sub_folders);
    return true;
}

bool AudioSplitter::append_row(const std::string& path) {
    audioliste r;
    r.file_path = path;
    r.orig_file_path = path;
    {
        MediaCountsKept kept(s_.project);  // a file to split is not one of the project's media
        read_media_header(s_, path, r);
    }
    // The header reader gives way to a break before it reads: the record is not complete then.
    if (s_.break_requested) return false;
    r.file_index = ++running_number_;
    r.min_rec_in = r.length;
    r.max_rec_out = 0;
    SplitterRow row;
    // A file that cannot be read, or whose header gives no sample rate, is not one to split:
    // it is an error with its reason, never "no splitting".
    std::string problem;
    if (r.offline) {
        auto opened = s_.files.open_input(path);
        problem = opened ? "cannot read " + s_.volumes.shown(path) : opened.status.message;
    } else if (r.sample_rate <= 0) {
        problem = "Cannot split " + s_.volumes.shown(path) + ": its header gives no sample rate";
    }
    row.record = list_.append(std::move(r));
    row.status = !problem.empty()              ? splitter_status_error
                 : row.record->channels < 2 ? splitter_status_mono
                                              : splitter_status_can_split;
    row.problem = problem;
    if (!problem.empty()) log_message(s_, problem);
    rows_.push_back(std::move(row));
    if (view.row_added) view.row_added(rows_.size() - 1);
    return true;
}

bool AudioSplitter::list_folder(const std::string& folder, bool sub_folders) {
    clear();
    splitter_folder = folder;
    show_caption("Split all files in " + s_.volumes.shown(folder));
    const auto files = audio_files_to_list(s_, folder, sub_folders);
    int shown = -1;
    for (size_t i = 0; files && i < files->size() && !s_.break_requested; ++i) {
        if (!append_row((*files)[i])) break;
        const int percent = static_cast<int>((i + 1) * 100 / files->size());
        if (percent != shown) s_.host.progress(shown = percent);
    }
    s_.break_requested = false;
    return files.has_value();
}

void AudioSplitter::add_file(const std::string& path) { append_row(path); }

void AudioSplitter::highlight_all() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].highlighted) continue;
        rows_[i].highlighted = true;
        if (view.row_changed) view.row_changed(i);
    }
}

AudioSplitter::SplitCounts AudioSplitter::split_highlighted() {
    SplitCounts counts;
    ExportHooks split_hooks = hooks;
    if (!split_hooks.splitter_caption) split_hooks.splitter_caption = view.caption;
    for (size_t i = 0; i < rows_.size(); ++i) {
        SplitterRow& row = rows_[i];
        if (!row.highlighted) continue;
        if (!row.problem.empty()) {
            // The reason was logged when the file was listed.
            ++counts.failed;
            row.highlighted = false;
            if (view.row_changed) view.row_changed(i);
            continue;
        }
        const std::string path = row.record->file_path;
        show_caption("splitting " + model_file_name(path));
        if (view.row_changed) view.row_changed(i);
        if (row.record->multichannel) {
            // The split describes its first output in the record it is given; the listed record
            // goes on describing the source, which stays as it is (a second split of the same
            // row numbers on: take5#3.wav, take5#4.wav).
            audioliste work = *row.record;
            std::vector<std::string> produced;
            const std::string base = model_join(model_folder(path), model_stem(path));
            if (split_to_mono(s_, work, base, produced, split_hooks) > 0) {
                row.status = splitter_status_done;
                row.highlighted = false;
                row.produced = std::move(produced);
                ++counts.split;
            } else if (!s_.break_requested) {
                row.status = splitter_status_error;
                ++counts.failed;
            }
            if (view.row_changed) view.row_changed(i);
        }
        if (s_.break_requested) {
            counts.stopped = 1;
            break;
        }
    }
    s_.break_requested = false;
    show_caption("splitting is ready. " + s_.volumes.shown(splitter_folder));
    return counts;
}

}  // namespace rw
