#pragma once
// The Host of the desktop program: every question of the core becomes a real Qt dialog, status
// texts and progress go to the main window's status bar.

#include <QPointer>

#include "platform/host.hpp"

class QWidget;

namespace rw::gui {

class THauptprogramm;

class QtHost : public Host {
public:
    // The window whose status bar, progress bar and dialogs the host uses; until it is attached
    // status texts are dropped and dialogs have no parent.
    void attach(THauptprogramm* window);
    THauptprogramm* window() const;

    void status(int panel, const std::string& text) override;
    void progress(int percent) override;
    void process_events() override;
    Button message(const MessageBox& box) override;
    std::vector<std::string> choose_open_files(const FileDialog& dialog) override;
    std::optional<std::string> choose_save_file(const FileDialog& dialog) override;
    // QFileDialog asks before it returns a file that exists.
    bool confirms_replace() const override { return true; }
    std::optional<std::string> choose_folder(const std::string& prompt, const std::string& start_folder) override;
    bool edit_options(Options& options, const OptionsRequest& request) override;
    std::optional<Rates> ask_rates(const RateRequest& request) override;
    void open_document(const std::string& host_path) override;

private:
    QWidget* parent_widget() const;
    QPointer<THauptprogramm> window_;
};

// The Qt name filter of a filter pair: "EDL files (*.edl)" as it stands, a caption without its
// patterns gets them appended.
QString name_filter(const FileFilter& filter);

}  // namespace rw::gui
