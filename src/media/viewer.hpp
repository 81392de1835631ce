#pragma once
// The BWF Viewer without its window: lists every audio file of a folder with its format and
// broadcast-wave metadata, saves the list as CSV, reads such a list back (F5) and writes each mono
// file's channel name into its bext OriginatorReference (F8). The window (gui/) and the bwf
// command (cli/) show what it does.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/viewer_csv.hpp"
#include "model/record_list.hpp"
#include "model/records.hpp"
#include "platform/file_ops.hpp"

namespace rw {

struct Session;

// What the window shows besides the rows; every member may be empty.
struct ViewerView {
    std::function<void(const std::string&)> caption;  // " BWF VIEWER", "BWF VIEWER " + folder ...
};

// What write_channel_reference did.
enum class ChannelReferenceResult {
    written,
    no_name,        // the record names no channel: the field is left as it is
    failed,         // not a RIFF/WAVE file, no bext chunk (or one too short), not mono, or a write error
};

// Writes the record's first channel name (channel_names up to its first "~"; all of it when it
// does not end with "~") into the bext OriginatorReference of its file: 32 bytes at offset 288 of
// the first bext chunk, zero-padded, cut at 32. Nothing else in the file changes. Only a
// RIFF/WAVE file whose fmt says one channel and whose bext chunk holds the whole field is
// written. On failure `why` (when given) gets the reason.
ChannelReferenceResult write_channel_reference(Session& session, const audioliste& record, std::string* why = nullptr);

class BwfViewer {
public:
    explicit BwfViewer(Session& session);
    BwfViewer(const BwfViewer&) = delete;
    BwfViewer& operator=(const BwfViewer&) = delete;

    // Empties the list, the size and the count.
    void clear();

    // Browse: with `viewer_csv_import` the open dialog for a CSV list ("Open csv file") and the
    // list read from it; otherwise the folder chooser ("Select an audio folder:") and the listing.
    // False on Cancel.
    bool browse(bool sub_folders);

    // Lists a folder (model path): one record per WAV, BWF or AIF* file, sub folders' files where
    // they are met. A break request, or `viewer_closed`, ends the listing; the request is cleared.
    // False when the folder could not be listed (reported in a message box).
    bool list_folder(const std::string& folder, bool sub_folders);

    // Reads a Viewer CSV list (model path) into the list in viewer mode; its folder line becomes
    // viewer_folder. False when the file could not be read (reported).
    bool read_csv(const std::string& file);

    // The rows of the list (the ID padded to the digits of the count), and the size label.
    std::vector<ViewerRow> rows() const;
    std::string size_label() const;

    // Save: the save dialog with the proposed name, then the CSV list. The file written, or
    // nullopt on Cancel or when it could not be written (reported).
    std::optional<std::string> save_csv();
    // Writes the CSV list of the current list into `path`. A file there is replaced only as
    // Session::output_options allows, and never one of the listed files; the status names the
    // file and the reason when it could not be written.
    FileStatus write_csv(const std::string& path);

    // F8: asks "Edit BWF Originator with Channel Names?", then writes the channel name of every
    // listed mono file (write_channel_reference), says "Ready BWF data editing" and lists the
    // folder again. Returns the files that failed (empty when the user said No).
    struct ChannelNameCounts {
        bool asked_yes = false;
        int written = 0;
        int skipped = 0;                   // mono files that name no channel
        std::vector<std::string> failed;   // paths
        std::vector<std::string> reasons;  // why each of them failed, naming the file
    };
    ChannelNameCounts write_channel_names(bool sub_folders);

    const RecordList<audioliste>& viewer_media_list() const { return list_; }

    std::string viewer_folder;      // the folder last browsed (or the CSV's folder line)
    int64_t viewer_size_bytes = 0;  // the sum of file_size of the listed files
    int32_t count = 0;              // the running number
    bool viewer_csv_import = false; // set while F5 runs a browse that reads a CSV list
    bool viewer_closed = false;     // set by OK; a listing in progress stops
    ViewerView view;

private:
    void show_caption(const std::string& text);

    Session& s_;
    RecordList<audioliste> list_;
};

}  // namespace rw
