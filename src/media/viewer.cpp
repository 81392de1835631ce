/*
 * Backs the BWF Viewer: it fills a record list by reading the header of every audio file in a
 * folder, or by reading such a list back from a CSV file, and saves the list as CSV. The F8 path
 * walks the listed one-channel records and patches each file's bext OriginatorReference in place,
 * then lists the folder again so the rows show what the files now hold. clear, list_folder and
 * read_csv keep viewer_size_bytes and count in step with list_, and rows() takes its ID width from
 * count. The listing loops stop on a break request and clear it at their end.
 */
#include "media/viewer.hpp"

#include "media/audio_listing.hpp"
#include "media/export_support.hpp"
#include "media/header_reader.hpp"
#include "model/byte_reader.hpp"
#include "model/project_ops.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// Offset of the 32-byte field inside the bext chunk body: 256 + 32 = 288.
constexpr uint64_t originator_reference_offset = 256 + 32;
constexpr size_t originator_reference_size = 32;

const std::vector<FileFilter> csv_save_filters = {
    {"CSV file (*.csv)", "*.csv"}, {"text file (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}};
const std::vector<FileFilter> csv_open_filters = {{"csv files (*.csv)", "*.csv"}, {"All files (*.*)", "*.*"}};

// The first channel name as F8 writes it: up to the first "~", or the whole text when it does
// not end with "~" (a name typed into a CSV list by hand).
std::string first_channel_name(const std::string& names) {
    // "Boom~Mix~" gives "Boom"; "Boom" and "A~B" do not end with "~", so each is returned whole.
    if (names.empty() || names.back() != '~') return names;
    return names.substr(0, names.find('~'));
}

std::string host_folder_of(const Session& s, const std::string& model_folder_path) {
    // An empty folder, or one the volume table cannot map to the host, gives an empty host folder
    // for the dialog.
    if (model_folder_path.empty()) return {};
    return s.volumes.to_host(model_folder_path).value_or(std::string());
}

}  // namespace

ChannelReferenceResult write_channel_reference(Session& session, const audioliste& record, std::string* why) {
    const std::string name = first_channel_name(record.channel_names);
    // A record that names no channel returns before its file is opened, so that file is never
    // touched.
    if (name.empty()) return ChannelReferenceResult::no_name;
    const auto failed = [&](const std::string& reason) {
        if (why) *why = reason;
        return ChannelReferenceResult::failed;
    };
    // The offset is worked out while the input is open in the block below; that input goes out of
    // scope before patch_file writes.
    uint64_t field_offset = 0;
    {
        auto opened = session.files.open_input(record.file_path);
        if (!opened) return failed(opened.status.message);
        const WaveScan scan = scan_wave(*opened);
        // scan.bext and scan.fmt are chunk indices, negative when the chunk is absent.
        if (scan.bext < 0 || scan.fmt < 0)
            return failed("not a RIFF/WAVE file with a fmt and a bext chunk");
        const WaveChunk& bext = scan.chunks[static_cast<size_t>(scan.bext)];
        // A bext chunk too short for the field would have the next chunk's bytes overwritten.
        if (bext.size < originator_reference_offset + originator_reference_size)
            return failed("its bext chunk is too short to hold the OriginatorReference");
        // The record may be older than the file (a CSV list): the file itself must be mono.
        const WaveChunk& fmt = scan.chunks[static_cast<size_t>(scan.fmt)];
        // The fmt channel count is two little-endian bytes at body offset 2. The view is empty
        // when the read failed or the fmt body is shorter than 4 bytes, and then ok() fails.
        char channels[2] = {};
        auto got = opened->read_at(fmt.body_offset + 2, channels, 2);
        ByteReader count(std::string_view(channels, got && fmt.size >= 4 ? *got : 0));
        if (count.u16le() != 1 || !count.ok()) return failed("the file is not mono");
        field_offset = bext.body_offset + originator_reference_offset;
    }
    int64_t lost = 0;  // what the field's bytes cannot hold is written as '_'
    // The name is cut to 32 bytes and NUL-padded back to 32, so the patch is always exactly the
    // field's width. A 10-byte name writes 10 bytes and 22 zeros.
    std::string field = model_to_list_text(name, lost).substr(0, originator_reference_size);
    field.resize(originator_reference_size, '\0');
    const FileStatus patched = session.files.patch_file(record.file_path, field_offset, field);
    return patched.ok() ? ChannelReferenceResult::written : failed(patched.message);
}

BwfViewer::BwfViewer(Session& session) : s_(session) {}

void BwfViewer::clear() {
    list_.clear();
    viewer_size_bytes = 0;
    count = 0;
}

void BwfViewer::show_caption(const std::string& text) {
    if (view.caption) view.caption(text);
}

bool BwfViewer::browse(bool sub_folders) {
    // The first browse starts at the source path from the options.
    if (viewer_folder.empty()) viewer_folder = s_.options.opt_source_path;
    if (viewer_csv_import) {
        clear();
        FileDialog d;
        d.title = "Open csv file";
        d.filters = csv_open_filters;
        d.folder = host_folder_of(s_, viewer_folder);
        const auto chosen = s_.host.choose_open_files(d);
        // The list was already cleared above, so Cancel leaves it empty. Only the first chosen
        // file is read.
        if (chosen.empty()) return false;
        const auto model = s_.volumes.to_model(chosen.front());
        if (!model) {
            report_io_error(s_, true, "The file name cannot be used (no mapped drive holds it, or its name has "
                                      "bytes that are not UTF-8): " + host_text_for_display(chosen.front()));
            return false;
        }
        // The CSV's path becomes the project's save file name.
        s_.project.save_file_name = *model;
        read_csv(*model);
        return true;
    }
    std::string folder = viewer_folder;
    if (!choose_model_folder(s_, "Select an audio folder:", folder)) return false;
    list_folder(folder, sub_folders);
    return true;
}

bool BwfViewer::list_folder(const std::string& folder, bool sub_folders) {
    clear();
    viewer_folder = folder;
    show_caption("BWF VIEWER " + s_.volumes.shown(folder));
    // With viewer_closed already set, no folder is scanned. The empty vector still has a value, so
    // the call returns true.
    const auto files = viewer_closed ? std::optional<std::vector<std::string>>(std::vector<std::string>())
                                     : audio_files_to_list(s_, folder, sub_folders);
    for (size_t i = 0; files && i < files->size() && !s_.break_requested && !viewer_closed; ++i) {
        const std::string& path = (*files)[i];
        audioliste r;
        r.file_path = path;
        r.orig_file_path = path;
        {
            MediaCountsKept kept(s_.project);  // a listed file is not one of the project's media
            read_media_header(s_, path, r);
        }
        // A break seen after the header reader runs drops this record, so the list holds only
        // complete records.
        if (s_.break_requested) break;  // the header reader stopped before it read
        r.min_rec_in = r.length;
        r.max_rec_out = 0;
        r.conform_track_key.clear();
        r.conform_take_key.clear();
        show_caption("BWF VIEWER " + s_.volumes.shown(path));
        // count rises only for records that are appended, so IDs run 1..count with no gaps.
        r.file_index = ++count;
        viewer_size_bytes += r.file_size;
        list_.append(std::move(r));
    }
    show_caption("BWF VIEWER " + s_.volumes.shown(folder));
    s_.break_requested = false;
    return files.has_value();
}

bool BwfViewer::read_csv(const std::string& file) {
    clear();
    std::string folder;
    // count starts from zero after clear(), and read_viewer_csv raises it once for each record
    // kept. folder gets the text after the CSV's folder line.
    if (!read_viewer_csv(s_, list_, ViewerCsvMode::viewer, file, folder, count)) {
        report_io_error(s_, true, "cannot read " + s_.volumes.shown(file));
        s_.break_requested = false;
        return false;
    }
    // read_viewer_csv does not touch viewer_size_bytes, so the size is summed here over the
    // records it appended.
    for (const audioliste* r : each(list_.head())) viewer_size_bytes += r->file_size;
    viewer_folder = folder;
    show_caption("BWF VIEWER " + s_.volumes.shown(folder));
    s_.break_requested = false;
    return true;
}

std::vector<ViewerRow> BwfViewer::rows() const {
    std::vector<ViewerRow> rows;
    // The max keeps a negative count from wrapping to a huge size_t.
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    // With count 120 the width is 3, so ID 7 shows as "007".
    const int width = digit_count(count);
    for (const audioliste* r : each(list_.head())) rows.push_back(viewer_row(s_, *r, width));
    return rows;
}

std::string BwfViewer::size_label() const {
    return "complete Media size: " + std::to_string(whole_megabytes(viewer_size_bytes)) + " MB";
}

FileStatus BwfViewer::write_csv(const std::string& path) {
    // The listed files are read, never replaced by the list of them.
    ProtectScope protect(s_.files);
    // Every listed path is protected for the scope's lifetime, so write_file_atomic cannot write
    // over a source file.
    for (const audioliste* r : each(list_.head())) protect.add(r->file_path);
    return s_.files.write_file_atomic(path, viewer_csv_text(s_, list_, viewer_folder, viewer_size_bytes),
                                      s_.output_options(path));
}

std::optional<std::string> BwfViewer::save_csv() {
    const std::string proposed = proposed_viewer_csv_name(s_, viewer_folder);
    FileDialog d;
    d.title = "Save as CSV file";
    d.filters = csv_save_filters;
    d.folder = host_folder_of(s_, viewer_folder);
    d.file_name = model_file_name(proposed);
    d.default_extension = ".csv";
    const auto chosen = s_.host.choose_save_file(d);
    if (!chosen) return std::nullopt;
    const auto path = s_.volumes.to_model(*chosen);
    if (!path) {
        report_io_error(s_, true, "The file name cannot be used (no mapped drive holds it, or its name has characters "
                                  "that are not UTF-8): " + host_text_for_display(*chosen));
        return std::nullopt;
    }
    s_.status("creating CSV file ...");
    s_.project.save_file_name = *path;
    // The target is confirmed only around this one write and cleared afterwards, whether the write
    // succeeded or not.
    s_.confirm_target(*path);
    const FileStatus written = write_csv(*path);
    s_.confirmed_target.clear();
    if (!written) {
        report_io_error(s_, true, written.message);
        return std::nullopt;
    }
    s_.status("... " + s_.volumes.shown(*path) + " is created ! ");
    return path;
}

BwfViewer::ChannelNameCounts BwfViewer::write_channel_names(bool sub_folders) {
    ChannelNameCounts counts;
    // No is the default button, so anything but an explicit Yes returns the empty counts with
    // asked_yes false.
    if (s_.host.ask("BWF Meta Data", "Edit BWF Originator with Channel Names?\r\n", button_yes | button_no, button_no,
                    Icon::warning) != button_yes)
        return counts;
    counts.asked_yes = true;
    s_.status("Edit BWF data...");
    for (const audioliste* r : each(list_.head())) {
        // Only records with exactly one channel are tried. Multichannel and zero-channel records
        // are passed over and counted nowhere.
        if (r->channels != 1) continue;
        std::string why;
        switch (write_channel_reference(s_, *r, &why)) {
        case ChannelReferenceResult::written: ++counts.written; break;
        case ChannelReferenceResult::no_name: ++counts.skipped; break;
        case ChannelReferenceResult::failed:
            // failed and reasons are appended together, so the same index pairs each path with its
            // reason.
            counts.failed.push_back(r->file_path);
            counts.reasons.push_back(why);
            s_.status("Error in " + s_.volumes.shown(r->file_path) + ": " + why);
            break;
        }
    }
    s_.host.notify("BWF Meta Data", "Ready BWF data editing");
    // The list shows what the files hold now.
    if (!viewer_folder.empty()) list_folder(viewer_folder, sub_folders);
    return counts;
}

}  // namespace rw
