#pragma once
// The Audio File Splitter without its window: lists the audio files of a folder with their
// channel counts and splits the highlighted ones into mono BWF files beside the source
// (take5.wav gives take5#1.wav, take5#2.wav ...). The window (gui/) and the split command (cli/)
// show what it does; neither holds any of its logic.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/export_support.hpp"
#include "model/record_list.hpp"
#include "model/records.hpp"
#include "platform/volume_table.hpp"

namespace rw {

struct Session;

// The Status column's words.
inline constexpr const char* splitter_status_mono = "no splitting";
inline constexpr const char* splitter_status_can_split = "can split";
inline constexpr const char* splitter_status_done = "Splitted. ok.";
inline constexpr const char* splitter_status_error = "Error";

// One row of the list, beside its record.
struct SplitterRow {
    audioliste* record = nullptr;
    std::string status;
    bool highlighted = true;
    std::vector<std::string> produced;  // the mono files of the last split (model paths)
    // Why the file cannot be split, found when it was listed (unreadable, no sample rate); empty
    // for a file that can be tried.
    std::string problem;

    // The columns "Index", "File", "Path", "Size", "Channels", "Status".
    // The path is the folder as this machine names it.
    std::vector<std::string> columns(const VolumeTable& volumes) const;
};

// What the window shows besides the rows; every member may be empty.
struct SplitterView {
    // The window's caption ("Split all files in ..." and the split's progress texts).
    std::function<void(const std::string&)> caption;
    // A row was listed (its index in rows()).
    std::function<void(size_t)> row_added;
    // A row's status or highlight changed; it is the row being worked on.
    std::function<void(size_t)> row_changed;
    // The list was emptied (a new listing starts, or the window clears it).
    std::function<void()> cleared;
};

class AudioSplitter {
public:
    explicit AudioSplitter(Session& session);
    AudioSplitter(const AudioSplitter&) = delete;
    AudioSplitter& operator=(const AudioSplitter&) = delete;

    // Clears the list (the window opens or closes).
    void clear();

    // Browse: the folder chooser ("Select an audio folder:", starting at the last folder of this
    // window or else the source path of the options), then the listing. False on Cancel.
    bool browse(bool sub_folders);

    // Lists a folder (model path): clears the list, then one row per WAV, BWF or AIF* file, the
    // sub folders' files where they are met. A break request ends the listing (and is cleared).
    // A folder that cannot be listed is reported in a message box ("Attention") and gives false;
    // names that are not valid UTF-8 are logged and left out.
    bool list_folder(const std::string& folder, bool sub_folders);

    // Adds one file as a row without clearing the list (the command line's file arguments).
    void add_file(const std::string& path);

    struct SplitCounts {
        int split = 0;      // files split
        int failed = 0;     // files that could not be split
        int stopped = 0;    // 1 when a break stopped the run
    };
    // Splits every highlighted multichannel row, in the order of the list. A file split shows
    // "Splitted. ok." and is no longer highlighted; one that cannot be split shows "Error". A
    // break request abandons the file in hand (its outputs are removed, its row stays as it
    // was) and ends the run; the request is cleared afterwards.
    SplitCounts split_highlighted();

    // Highlights every row (a double click on the list).
    void highlight_all();

    std::vector<SplitterRow>& rows() { return rows_; }
    const std::vector<SplitterRow>& rows() const { return rows_; }
    const RecordList<audioliste>& splitter_media_list() const { return list_; }

    std::string splitter_folder;  // the last folder listed; the chooser starts there
    SplitterView view;
    ExportHooks hooks;            // free space; the caption hook is set from `view`

private:
    void show_caption(const std::string& text);
    bool append_row(const std::string& path);

    Session& s_;
    RecordList<audioliste> list_;
    std::vector<SplitterRow> rows_;
    int64_t running_number_ = 0;
};

}  // namespace rw
