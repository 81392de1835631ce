#pragma once
// THauptprogramm: the main window. Its menus come from the command table and run the same command
// frames as the command line; its four pages show the project views that the core computes; its
// status bar has three panels and a progress bar.

#include <QMainWindow>
#include <QStatusBar>
#include <map>
#include <string>

#include "app/app_state.hpp"
#include "app/command_table.hpp"

class QAction;
class QLabel;
class QProgressBar;
class QTabWidget;

namespace rw::gui {

class DocumentWindow;
class QtHost;
class TPagesDlg;
class TselFramesSamples;
class TSelect_a_Folder;
class TStarter;
class TAbout_2;
class TSplitter;
class TVIEWER;
class TReconformDlg;
class InfoPageWidget;
class FilePageWidget;
class TrackPageWidget;
class MarkerPageWidget;

// Where the status panels and the progress bar go for a window `width` pixels wide: panel 0 takes
// width - (2 * width) div 5, panels 1 and 2 width div 5 each; the progress bar lies over panel 1.
struct StatusLayout {
    int panel_width[3];
    int progress_left;
    int progress_width;
};
StatusLayout status_layout(int width);

// The status bar: three sunken panels, the progress bar over the second one.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent);
    QLabel* panel(int i) const { return panels_[i]; }
    QProgressBar* progress() const { return progress_; }
    // Lays the panels out for the window's width.
    void place(int window_width);
    // A panel's whole text (shown cut to the panel's width, whole in its tooltip).
    void set_text(int i, const QString& text);
    const QString& text(int i) const { return texts_[i]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_text(int i);
    QLabel* panels_[3] = {};
    QString texts_[3];
    QProgressBar* progress_ = nullptr;
    int window_width_ = 0;
};

// Whether a menu command has what it needs in this build: a format's reader for a Load or
// Import, its writer for a Save; a tool when its window is built (the Audio File Splitter and the
// BWF Viewer).
bool command_available(const MenuCommand& command);

class THauptprogramm : public QMainWindow {
    Q_OBJECT
public:
    THauptprogramm(App& app, QtHost& host, QWidget* parent = nullptr);
    ~THauptprogramm() override;

    // The start-up after the session has its settings and volumes: sizes, reset views, menu
    // separators. Does not show the window.
    void start_up(const std::string& start_up_problems = {});

    // Host side.
    void show_status(int panel, const QString& text);
    void show_progress(int percent);
    QString status_text(int panel) const;
    TPagesDlg& preferences() { return *preferences_; }
    TselFramesSamples& rate_chooser() { return *rate_chooser_; }
    TSelect_a_Folder& folder_chooser() { return *folder_chooser_; }
    TStarter& splash() { return *splash_; }
    TAbout_2& about_box() { return *about_; }
    TSplitter& splitter_window() { return *splitter_; }
    TVIEWER& viewer_window() { return *viewer_; }
    TReconformDlg& reconform_dialog() { return *reconform_; }
    DocumentWindow& document_window() { return *document_; }

    // The menu item of a component name ("LoadSamplitudeEDL"); nullptr when there is none.
    QAction* action(const std::string& component) const;
    // Runs a command as its menu item does.
    void run_menu_command(const MenuCommand& command);
    // Puts the views into every widget: caption, pages, lists, enabled states, menus.
    void show_views();
    // "Help...": help.htm beside the program, shown in the program's document window.
    void show_help();
    // The break key's question.
    void ask_break();

    QTabWidget* page_control() const { return page_control_; }
    StatusPanels* status_panels() const { return status_; }
    InfoPageWidget* info_page() const { return info_; }
    FilePageWidget* file_page() const { return files_; }
    TrackPageWidget* track_page() const { return tracks_; }
    MarkerPageWidget* marker_page() const { return markers_; }
    App& app() { return app_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    void update_menus();
    void page_chosen(int index);
    bool key_pressed(QKeyEvent* event);
    void show_page(int index);
    // Shows the window of a Tools menu item (modal); false when the item has no window here.
    bool open_tool_window(const MenuCommand& command);

    App& app_;
    QtHost& host_;
    QTabWidget* page_control_ = nullptr;
    InfoPageWidget* info_ = nullptr;
    FilePageWidget* files_ = nullptr;
    TrackPageWidget* tracks_ = nullptr;
    MarkerPageWidget* markers_ = nullptr;
    StatusPanels* status_ = nullptr;
    TPagesDlg* preferences_ = nullptr;
    TselFramesSamples* rate_chooser_ = nullptr;
    TStarter* splash_ = nullptr;
    TSelect_a_Folder* folder_chooser_ = nullptr;
    TAbout_2* about_ = nullptr;
    TSplitter* splitter_ = nullptr;
    TVIEWER* viewer_ = nullptr;
    TReconformDlg* reconform_ = nullptr;
    DocumentWindow* document_ = nullptr;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    bool running_ = false;       // a command runs; another one waits for it
    bool switching_page_ = false;
};

}  // namespace rw::gui
