#pragma once
// Reading a BWF Viewer CSV list back: as the Viewer's own list (viewer mode) or as the candidate
// media of conforming (reconform mode). The CSV writer lives beside it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/record_list.hpp"
#include "model/records.hpp"

namespace rw {

struct Session;

enum class ViewerCsvMode { viewer, reconform };

// Called in reconform mode for each record that survives the mono-only rule: computes the
// record's conform keys (track and take key) from its path, tag or tape, exactly as the folder
// scan of conforming does. Conforming passes it in; the media layer does not know the rules.
using ConformKeyMaker = std::function<void(Session&, audioliste&)>;

// Reads `file` (a model path) into `target`. `folder` receives the list's "all files in
// Directory:" line; `count` is the running number, advanced for each record read. Returns false
// when the file could not be opened (nothing is read then); a file without the two header lines
// reads as an empty list and returns true.
bool read_viewer_csv(Session& session, RecordList<audioliste>& target, ViewerCsvMode mode,
                     const std::string& file, std::string& folder, int32_t& count,
                     const ConformKeyMaker& make_keys = {});

// The same over the bytes of a list already read.
void read_viewer_csv_bytes(Session& session, RecordList<audioliste>& target, ViewerCsvMode mode,
                           std::string_view bytes, std::string& folder, int32_t& count,
                           const ConformKeyMaker& make_keys = {});

// ---- The Viewer's rows and its CSV list

inline constexpr int viewer_column_count = 25;
using ViewerRow = std::array<std::string, viewer_column_count>;

// The captions of the Viewer's columns, as the window shows them.
const ViewerRow& viewer_column_captions();
// The header of the CSV list (its own words: "Length", "Time stamp" ...).
const ViewerRow& viewer_csv_captions();

// The Typ column: "WAV", "AIF", "Access denieded!" for a file that could not be read, else empty.
std::string viewer_type_text(const audioliste& record);

// One row of the Viewer: the ID is file_index padded with zeros to `id_width` digits.
ViewerRow viewer_row(const Session& session, const audioliste& record, int id_width);

// The whole CSV list of `records`: the title block with today's date and time, the folder and
// the complete size, the header line and one line per record, every field followed by the
// separator of the options (csv_separator). A separator, TAB, CR or LF inside a value would start
// a new column or line; it is written as "_".
std::string viewer_csv_text(Session& session, const RecordList<audioliste>& records, const std::string& folder,
                            int64_t size_bytes);

// The name the save dialog proposes: folder + the folder's own name + "_FileList", made free
// with ".csv" (D:\Rec\Day1\ gives D:\Rec\Day1\Day1_FileList.csv).
std::string proposed_viewer_csv_name(Session& session, const std::string& folder);

}  // namespace rw
