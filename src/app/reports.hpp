#pragma once
// The three reports on the loaded project: the log file (a full dump: volumes, media, tracks,
// clips, markers, the conforming state and the message log), the marker CSV (summary and one
// line per marker) and the edits CSV (summary, one line per media file and per clip). All are
// Windows-1252 text (a character it lacks written as '_') with CR LF line ends, written through
// write_list_line; nothing reads them back.

#include <string>

#include "app/app_state.hpp"
#include "app/frames.hpp"
#include "model/record_list.hpp"
#include "model/records.hpp"
#include "platform/file_ops.hpp"

namespace rw {

struct Session;

// The texts of the reports. The marker CSV gives every written marker without a name the name
// "Empty Marker" in the project. `timecode` chooses timecode or sample counts in the log file.
std::string marker_csv_text(Session& session);
std::string edits_csv_text(Session& session, std::string* last_line = nullptr);
std::string log_file_text(Session& session, const RecordList<audioliste>& media, bool timecode);

// The log file shows sample counts when the views do, or when its file name (without the
// extension, in lower case) contains "_sample", as the menu item's hint promises.
bool log_uses_timecode(const Session& session, const std::string& model_path);

// Writes the marker CSV or the edits CSV into a new file (an existing one is replaced). The
// status names the file and the reason when it could not be written; nothing is said here.
FileStatus write_marker_csv(Session& session, const std::string& model_path);
FileStatus write_edits_csv(Session& session, const std::string& model_path);

// Writes the log file. An existing file is replaced only after "Do you want overwrite this
// file?" (caption "Overwrite") is answered Yes; `refused` when the user said No (nothing
// written), `failed` when the file could not be written (reported with the file and the reason).
enum class LogWrite { written, refused, failed };
LogWrite write_log_file(Session& session, const std::string& model_path, const RecordList<audioliste>& media);

// What the Export frame runs once its checks and options step have passed: the save dialog with
// its proposed name, then the report.
// The file written is `files.output` when the caller gives it; the save dialog asks otherwise.
CommandResult run_marker_csv_export(App& app, const CommandFiles& files);
CommandResult run_edits_csv_export(App& app, const CommandFiles& files);

// The folder a save dialog for a report of the project opens in: the loaded list's folder, else
// the home folder, else the program's folder.
std::string proposed_report_folder(Session& session);

// Program > "Save Log File": the save dialog with the proposed name (or the caller's file), the
// log file of media_list, then the file opened with the program the system associates with it
// (the host says where it is when there is none).
CommandResult run_save_log_command(App& app, const CommandFiles& files);

}  // namespace rw
