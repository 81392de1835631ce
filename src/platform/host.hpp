#pragma once
// Everything the core asks of a user interface. The core never opens a window: the desktop
// program answers with real dialogs (QtHost), the command line from its arguments (CliHost),
// the tests from a queue (ScriptedHost).
//
// Texts handed to the Host are model text (UTF-8); the Host converts them for display.
// Paths handed to and returned by the file and folder choosers are host paths (UTF-8); the
// core maps them with VolumeTable::to_model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rw {

enum class Icon { none, information, warning, error, question };

// Buttons of a message box; a set of them is a bit mask.
enum Button : unsigned {
    button_none = 0,
    button_ok = 1u << 0,
    button_cancel = 1u << 1,
    button_yes = 1u << 2,
    button_no = 1u << 3,
    button_abort = 1u << 4,
    button_retry = 1u << 5,
    button_ignore = 1u << 6,
    button_all = 1u << 7,
    button_yes_to_all = 1u << 8,
    button_no_to_all = 1u << 9,
};

struct MessageBox {
    std::string title;
    std::string text;
    Icon icon = Icon::none;
    unsigned buttons = button_ok;
    Button preselected = button_ok;  // the answer when the user just presses Enter
};

struct FileFilter {
    std::string caption;  // "Samplitude EDL (*.edl)"
    std::string pattern;  // "*.edl"; several patterns are separated by ';'
};

// What an open dialog is for. The command line answers a list or file dialog with the files of
// its arguments, and never the question for a file a list points at but that was not found.
enum class FileDialogKind {
    choose,        // the user chooses a file to read or write
    locate_missing,  // "show file: ...": where is a file the list refers to?
};

struct FileDialog {
    FileDialogKind kind = FileDialogKind::choose;
    std::string title;
    std::vector<FileFilter> filters;
    std::string folder;     // host path of the folder shown first
    std::string file_name;  // preset file name (save dialogs)
    std::string default_extension;
    bool multi_select = false;
};

// The rate chooser: which groups it shows and what is preselected.
struct RateRequest {
    std::string caption;               // "Select framerate:" or "Select samplerate and framerate:"
    bool show_sample_rate = true;      // false: the sample-rate group is hidden
    int32_t preselected_sample_rate = 48000;
    int32_t preselected_frame_rate = 25;
};

struct Rates {
    int32_t sample_rate = 0;
    int32_t frame_rate = 0;
};

struct Options;

// Whose options step the preferences dialog is.
enum class OptionsStepKind {
    preferences,  // not a command's step: the Preferences menu item
    load,         // a Load or Import: the Load/Import page
    save,         // a Save: the Save/Export page and the format's own
    export_list,  // an Export: the Save/Export page
};

// The preferences dialog used as the options step of a command.
struct OptionsRequest {
    OptionsStepKind kind = OptionsStepKind::preferences;
    std::string caption;
    std::vector<std::string> pages;  // the page names shown ("Load/Import", "CMX " ...)
    std::string selected_page;       // the page shown first
    std::string save_status;         // the save status line; empty: hidden
};

class Host {
public:
    virtual ~Host() = default;

    // Status bar panels 0..2 and the progress bar (0..100).
    virtual void status(int panel, const std::string& text) = 0;
    virtual void progress(int percent) = 0;
    // Lets the window process pending events (repaint, the break key) during long work.
    virtual void process_events() = 0;

    // A message box; returns the button chosen.
    virtual Button message(const MessageBox& box) = 0;

    // File dialogs; an empty result (or nullopt) means the user cancelled.
    virtual std::vector<std::string> choose_open_files(const FileDialog& dialog) = 0;
    virtual std::optional<std::string> choose_save_file(const FileDialog& dialog) = 0;
    // Whether choose_save_file asked the user before it returned a file that exists (the desktop
    // program's dialog does), so that the save may replace that file.
    virtual bool confirms_replace() const { return false; }
    virtual std::optional<std::string> choose_folder(const std::string& prompt, const std::string& start_folder) = 0;

    // The preferences dialog as the options step of a command: edits `options` in place and
    // returns true on OK; on Cancel `options` is left as it was.
    virtual bool edit_options(Options& options, const OptionsRequest& request) = 0;

    // The rate chooser; nullopt on Cancel.
    virtual std::optional<Rates> ask_rates(const RateRequest& request) = 0;

    // Opens a document (host path) with the program the system associates with it.
    virtual void open_document(const std::string& host_path) = 0;

    // Short helpers over message().
    Button ask(const std::string& title, const std::string& text, unsigned buttons, Button preselected,
               Icon icon = Icon::question) {
        return message(MessageBox{title, text, icon, buttons, preselected});
    }
    void notify(const std::string& title, const std::string& text, Icon icon = Icon::information) {
        message(MessageBox{title, text, icon, button_ok, button_ok});
    }
};

}  // namespace rw
