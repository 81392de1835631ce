/*
 * Builds the main window: a tab control with the four pages, a status bar with three text panels
 * and a progress bar, the menus built from top_menus() and menu_commands(), and the dialogs. Menu
 * actions go through run_menu_command, which runs one command at a time and ends with show_views.
 * show_views pushes the views into every page, the current tab, the preference controls and the
 * enabled state of each menu item. An application-wide event filter previews keys: page letters,
 * break, log and about combinations, and select-all or copy in selectable labels. switching_page_
 * keeps page_chosen from acting on tab changes made in code.
 */
#include "gui/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include "app/conform_command.hpp"
#include "app/frames.hpp"
#include "app/settings.hpp"
#include "app/views.hpp"
#include "formats/format_registry.hpp"
#include "gui/about_box.hpp"
#include "gui/document_window.hpp"
#include "gui/folder_chooser.hpp"
#include "gui/info_page.hpp"
#include "gui/list_pages.hpp"
#include "gui/preferences_dialog.hpp"
#include "gui/qt_host.hpp"
#include "gui/qt_text.hpp"
#include "gui/rate_chooser.hpp"
#include "gui/reconform_dialog.hpp"
#include "gui/splitter_window.hpp"
#include "gui/viewer_window.hpp"
#include "media/media_location.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/resource_files.hpp"
#include "platform/settings_store.hpp"

namespace rw::gui {

// --- Status bar -------------------------------------------------------------------------------

StatusLayout status_layout(int width) {
    // Panel 0 gets what is left after two fifths. For a width of 900: 540, 180 and 180. The
    // progress bar starts at 900 - 360 = 540 and is 180 wide, over panel 1.
    StatusLayout l{};
    l.panel_width[0] = width - (2 * width) / 5;
    l.panel_width[1] = width / 5;
    l.panel_width[2] = width / 5;
    l.progress_left = width - (width / 5) * 2;
    l.progress_width = width / 5;
    return l;
}

// The panels and the progress bar are plain children placed by hand in place(), not added through
// the status bar's own layout.
StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setMargin(2);
        panels_[i]->setTextFormat(Qt::PlainText);
    }
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    // The bar is one text line plus 10 pixels high, at the least.
    setMinimumHeight(fontMetrics().height() + 10);
}

void StatusPanels::place(int window_width) {
    // Remembers the window width, so later resizes of the bar itself keep the panels sized to the
    // window.
    window_width_ = window_width;
    const StatusLayout l = status_layout(window_width);
    const int h = height();
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        panels_[i]->setGeometry(x, 1, l.panel_width[i], h - 2);
        x += l.panel_width[i];
        // Each panel's text is elided again for its new width.
        show_text(i);
    }
    // The progress bar is inset 2 pixels at each side and 3 pixels at top and bottom within its
    // slot.
    progress_->setGeometry(l.progress_left + 2, 3, l.progress_width - 4, h - 6);
}

void StatusPanels::set_text(int i, const QString& text) {
    texts_[i] = text;
    show_text(i);
}

void StatusPanels::show_text(int i) {
    // A text wider than its panel ends in "..." and shows whole as the panel's tooltip.
    QLabel* label = panels_[i];
    const int room = label->contentsRect().width() - 2 * label->margin();
    // Before the label has a width, room is 0 or less and the full text is shown unelided.
    const QString shown = room > 0 ? label->fontMetrics().elidedText(texts_[i], Qt::ElideRight, room) : texts_[i];
    label->setText(shown);
    // The tooltip is set only when the text was cut; otherwise it is cleared.
    label->setToolTip(shown == texts_[i] ? QString() : texts_[i]);
}

void StatusPanels::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    // Falls back to the bar's own width until place has been called with a window width.
    place(window_width_ > 0 ? window_width_ : width());
}

// --- Commands ---------------------------------------------------------------------------------

bool command_available(const MenuCommand& c) {
    switch (c.kind) {
        // Load, import and save need a format that provides the matching function; a missing
        // format makes them unavailable.
        case CommandKind::load: return c.format && static_cast<bool>(c.format->load);
        case CommandKind::import: return c.format && static_cast<bool>(c.format->import);
        case CommandKind::save: return c.format && static_cast<bool>(c.format->save);
        // The export and log frames say themselves what they cannot write yet.
        case CommandKind::save_log:
        case CommandKind::export_list:
        case CommandKind::preferences:
        case CommandKind::exit:
        case CommandKind::help:
        case CommandKind::about: return true;
        // Only these three tools have windows; open_tool_window opens the same three.
        case CommandKind::tool: return c.component == "AudioFileSplitter1" || c.component == "BWF_VIEW1" ||
                                       c.component == "Conforming1";
    }
    // Reached only for a kind the switch does not list.
    return false;
}

// --- The window -------------------------------------------------------------------------------

THauptprogramm::THauptprogramm(App& app, QtHost& host, QWidget* parent)
    : QMainWindow(parent), app_(app), host_(host) {
    setObjectName(QStringLiteral("Hauptprogramm"));
    setWindowTitle(qt_text(app_.window.caption));

    page_control_ = new QTabWidget(this);
    page_control_->setObjectName(QStringLiteral("page_control"));
    page_control_->setToolTip(qt_text(view_text::page_hint));
    info_ = new InfoPageWidget(app_, page_control_);
    files_ = new FilePageWidget(app_, page_control_);
    tracks_ = new TrackPageWidget(app_, page_control_);
    markers_ = new MarkerPageWidget(app_, page_control_);
    // Tabs are added in the order of the Page values, because show_views and page_chosen convert
    // between tab index and Page by a plain cast.
    page_control_->addTab(info_, qt_text(page_caption(Page::info)));
    page_control_->addTab(files_, qt_text(page_caption(Page::files)));
    page_control_->addTab(tracks_, qt_text(page_caption(Page::tracks)));
    page_control_->addTab(markers_, qt_text(page_caption(Page::markers)));
    // The pages themselves carry no tooltip of their own; the hint belongs to the tabs.
    for (int i = 0; i < page_control_->count(); ++i) page_control_->setTabToolTip(i, qt_text(view_text::page_hint));
    // Clears the control's tooltip after the tabs have copied it.
    page_control_->setToolTip(QString());
    setCentralWidget(page_control_);

    status_ = new StatusPanels(this);
    setStatusBar(status_);
    show_status(0, QStringLiteral("Ready."));

    // The dialogs, in the order the program has always created them.
    preferences_ = new TPagesDlg(app_, this);
    rate_chooser_ = new TselFramesSamples(this);
    splash_ = new TStarter(this);
    splash_->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    folder_chooser_ = new TSelect_a_Folder(this);
    about_ = new TAbout_2(this);
    viewer_ = new TVIEWER(app_.session, [this] { show_help(); }, this);
    splitter_ = new TSplitter(app_.session, [this] { show_help(); }, this);
    reconform_ = new TReconformDlg(app_.session, this);
    document_ = new DocumentWindow(this);

    preferences_->on_help = [this] { show_help(); };
    // Cancelling the preferences shows the file page again.
    preferences_->on_cancelled = [this] { files_->show_views(); };
    preferences_->on_media_changed = [this] {
        // Dummy audio changed what is online: the file list and the counts follow.
        app_.views.files = file_rows(app_.session);
        refresh_info_page(app_.session, app_.views);
        app_.views.controls.offline_search = offline_search_enabled(app_.session);
        // The views are refilled by hand here instead of through a full refill, and then all pages
        // are shown.
        show_views();
    };
    about_->on_licence = [this] {
        document_->show_file(QStringLiteral("Licence Agreement"), qt_path(resource_file("Licence.txt")));
    };
    about_->on_icon = [this] {
        splash_->show();
        splash_->raise();
        // The splash hides itself after 3 seconds.
        QTimer::singleShot(3000, splash_, &QWidget::hide);
    };
    files_->on_views_changed = [this] { show_views(); };

    build_menus();
    connect(page_control_, &QTabWidget::currentChanged, this, &THauptprogramm::page_chosen);
    // Filtering every object of the application lets the window preview keys; the destructor
    // removes the filter.
    qApp->installEventFilter(this);
    show_views();
}

THauptprogramm::~THauptprogramm() {
    qApp->removeEventFilter(this);
    // Detaches itself from the host, which was attached to this window in main.
    host_.attach(nullptr);
}

void THauptprogramm::build_menus() {
    for (const TopMenu& t : top_menus()) {
        QMenu* menu = menuBar()->addMenu(qt_text(t.caption));
        menu->setObjectName(QString::fromStdString(t.caption));
        menu->setToolTipsVisible(true);
        if (!t.hint.empty()) menu->menuAction()->setToolTip(qt_text(t.hint));
        // Top menus are keyed by caption, and each command's menu member must name one of these
        // captions.
        menus_[t.caption] = menu;
    }
    for (const MenuCommand& c : menu_commands()) {
        // operator[] gives null if no top menu has this caption.
        QMenu* menu = menus_[c.menu];
        QAction* a = menu->addAction(qt_text(c.caption));
        a->setObjectName(QString::fromStdString(c.component));
        if (!c.shortcut.empty())
            a->setShortcut(QKeySequence(QString::fromStdString(c.shortcut), QKeySequence::PortableText));
        if (!c.hint.empty()) a->setToolTip(qt_text(c.hint));
        a->setVisible(!c.hidden);
        // The lambda keeps the command's address, so the list menu_commands() returns must stay in
        // place as long as the action does.
        const MenuCommand* command = &c;
        connect(a, &QAction::triggered, this, [this, command] { run_menu_command(*command); });
        // Actions are keyed by component name; action() and update_menus look them up there.
        actions_[c.component] = a;
    }
}

void THauptprogramm::start_up(const std::string& start_up_problems) {
    setMinimumSize(640, 440);
    // The views are reset and the stored settings are shown in the preferences before the first
    // show_views.
    reset_views(app_.session, app_.views);
    preferences_->show_settings();
    // Separators in the menu bar after "Program", "Import", "Export" and "Tools".
    const auto& tops = top_menus();
    // Stops one short of the end, so a following menu always exists to put the separator in front
    // of.
    for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
        const std::string& name = tops[i].caption;
        if (name == "Program" || name == "Import" || name == "Export" || name == "Tools")
            menuBar()->insertSeparator(menus_[tops[i + 1].caption]->menuAction());
    }
    resize(900, 600);
    show_views();
    show_status(0, QStringLiteral("Ready."));
    // Start-up problems go in panel 2, while panel 0 keeps "Ready.".
    if (!start_up_problems.empty()) show_status(2, qt_message(start_up_problems));
}

QAction* THauptprogramm::action(const std::string& component) const {
    const auto it = actions_.find(component);
    return it == actions_.end() ? nullptr : it->second;
}

void THauptprogramm::update_menus() {
    for (const MenuCommand& c : menu_commands()) {
        QAction* a = action(c.component);
        if (!a) continue;
        // An item is enabled only when it is not hidden, its command is available and the views
        // allow it.
        a->setEnabled(!c.hidden && command_available(c) && menu_item_enabled(app_.views, c.component));
    }
}

void THauptprogramm::show_status(int panel, const QString& text) {
    // Any panel number outside 0 to 2 is ignored.
    if (panel < 0 || panel > 2) return;
    status_->set_text(panel, text);
    // repaint paints at once, so the text appears before control returns to the event loop.
    status_->panel(panel)->repaint();
}

void THauptprogramm::show_progress(int percent) {
    // Values are kept within 0 to 100, the bar's range.
    status_->progress()->setValue(std::clamp(percent, 0, 100));
    status_->progress()->repaint();
}

QString THauptprogramm::status_text(int panel) const {
    return panel >= 0 && panel <= 2 ? status_->text(panel) : QString();
}

void THauptprogramm::run_menu_command(const MenuCommand& c) {
    // Exit is tested after this guard, so closing the window from the menu also waits until a
    // running command ends.
    if (running_) return;  // commands run one at a time
    if (c.kind == CommandKind::exit) {
        close();
        return;
    }
    running_ = true;
    switch (c.kind) {
        case CommandKind::preferences: {
            OptionsRequest request;
            request.caption = "Preferences";
            request.pages = TPagesDlg::page_names();
            request.selected_page = "General";
            host_.edit_options(app_.session.options, request);
            break;
        }
        case CommandKind::help: show_help(); break;
        case CommandKind::about: about_->exec(); break;
        case CommandKind::load:
        case CommandKind::import:
        case CommandKind::save:
        case CommandKind::export_list:
        case CommandKind::save_log:
            // Checked again because a shortcut can still reach an action that update_menus
            // disabled only on the next refresh.
            if (command_available(c)) run_command(app_, c);
            break;
        case CommandKind::tool:
            if (open_tool_window(c)) break;
            // A tool without a window falls through to the not-available message.
            [[fallthrough]];
        default:
            // '&' marks a menu mnemonic and is removed from the caption shown in the status text.
            show_status(0, qt_text(c.caption).remove(QLatin1Char('&')) +
                               QStringLiteral(" is not available in this version"));
            break;
    }
    // The flag is cleared before show_views, so the refresh can enable the menus again.
    running_ = false;
    show_views();
}

void THauptprogramm::show_views() {
    const ProjectViews& v = app_.views;
    setWindowTitle(qt_text(app_.window.caption));
    info_->show_views();
    files_->show_views();
    tracks_->show_views();
    markers_->show_views();
    // The flag makes page_chosen ignore the currentChanged signal this call raises.
    switching_page_ = true;
    page_control_->setCurrentIndex(static_cast<int>(v.page));
    switching_page_ = false;
    page_control_->setEnabled(v.controls.main_window);
    preferences_->apply_controls(v.preferences);
    update_menus();
}

bool THauptprogramm::open_tool_window(const MenuCommand& c) {
    // Each tool window runs modally, and conforming runs through the core, which opens the
    // reconform rows through the callback.
    if (c.component == "AudioFileSplitter1") splitter_->exec();
    else if (c.component == "BWF_VIEW1") viewer_->exec();
    else if (c.component == "Conforming1") run_conform_command(app_, [this] { reconform_->open_rows(); });
    else return false;
    return true;
}

void THauptprogramm::show_page(int index) { page_control_->setCurrentIndex(index); }

void THauptprogramm::page_chosen(int index) {
    if (switching_page_) return;
    // The core decides whether the page may change and updates views.page when it does.
    if (!change_page(app_.session, app_.views, static_cast<Page>(index))) {
        // Refused while the offline search runs: back to the page the views show.
        switching_page_ = true;
        page_control_->setCurrentIndex(static_cast<int>(app_.views.page));
        switching_page_ = false;
        return;
    }
    // Only the Info page is refreshed on arrival, since its texts can change while another page is
    // shown.
    if (app_.views.page == Page::info) info_->show_views();
}

void THauptprogramm::show_help() {
    const QString folder = QCoreApplication::applicationDirPath();
    // The program path becomes the model path of the program's folder, and stays as it was when
    // the folder has no model path.
    if (const auto model = app_.session.volumes.to_model(host_path(folder))) app_.session.program_path = *model;
    document_->show_file(QStringLiteral("Reelwrangler Help"), qt_path(resource_file("help.htm")));
}

void THauptprogramm::ask_break() {
    if (host_.ask("Break", "Do you want cancel loading?", button_yes | button_no, button_no, Icon::warning) !=
        button_yes)
        return;
    // The flag is set first, so the running operation sees it when it next checks.
    app_.session.break_requested = true;
    // The key handling ends with this error; the running operation stops at its next test.
    on_unexpected_error(app_.session, "FileStream Error");
}

bool THauptprogramm::key_pressed(QKeyEvent* e) {
    // Only Ctrl, Alt, Shift and Meta are compared, so other modifier bits such as the keypad one
    // do not change the match.
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    const int key = e->key();
    const auto all_three = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    // Ctrl+Backspace asks whether to break the running load.
    if (key == Qt::Key_Backspace && mods == Qt::ControlModifier) {
        ask_break();
        return true;
    }
    if (key == Qt::Key_F10 && mods == all_three) {
        // Ctrl+Alt+Shift+F10 marks a project as loaded and runs the export-log command, if one is
        // found.
        app_.session.project.project_loaded = 1;
        if (const MenuCommand* log = find_command("exportlogfile1")) run_menu_command(*log);
        return true;
    }
    if (key == Qt::Key_F12 && mods == all_three) {
        about_->exec();
        return true;
    }
    // A plain letter A to Z switches to the page the core maps that letter to. Other letters pass
    // on to the focused control.
    if (mods == Qt::NoModifier && key >= Qt::Key_A && key <= Qt::Key_Z) {
        Page page;
        if (page_for_key(static_cast<char>(key), page)) {
            show_page(static_cast<int>(page));
            return true;
        }
    }
    return false;
}

// Select-all and copy in a value the user can select (an Info page label): the label's, not the
// menu's (Ctrl+A and Ctrl+C are also save items). True when the key was taken.
static bool label_edit_key(QObject* watched, QEvent* event) {
    // ShortcutOverride comes before the menu shortcut is matched. Taking it here lets the key
    // arrive as a KeyPress at the label instead of starting the menu item.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || !(label->textInteractionFlags() & Qt::TextSelectableByMouse)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool select_all = key->matches(QKeySequence::SelectAll);
    if (!select_all && !key->matches(QKeySequence::Copy)) return false;
    // Accepting the override only claims the key; the action itself happens on the KeyPress that
    // follows.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (select_all) label->setSelection(0, static_cast<int>(label->text().size()));
    else QGuiApplication::clipboard()->setText(label->hasSelectedText() ? label->selectedText() : label->text());
    return true;
}

bool THauptprogramm::eventFilter(QObject* watched, QEvent* event) {
    if (label_edit_key(watched, event)) return true;
    // Key preview: the window sees every key before the control that has the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys of widgets in this window are previewed, and none while a modal dialog is
        // open.
        if (widget && widget->window() == this && !QApplication::activeModalWidget())
            if (key_pressed(static_cast<QKeyEvent*>(event))) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void THauptprogramm::closeEvent(QCloseEvent* event) {
    // The window stays open unless the user answers Yes.
    if (host_.ask("Reelwrangler Close?", "Do you want close this application?", button_yes | button_no, button_no) !=
        button_yes) {
        event->ignore();
        return;
    }
    // A running command is asked to stop; the settings are saved in any case.
    if (running_) app_.session.break_requested = true;
    const std::string error = save_settings_file(app_.session.options, settings_file_path());
    if (!error.empty())
        host_.notify("Reelwrangler", "The settings could not be saved:\r\n" + error, Icon::warning);
    // The window closes even when the settings could not be saved.
    event->accept();
}

void THauptprogramm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The status panels follow the window's width, not the status bar's own.
    status_->place(width());
}

}  // namespace rw::gui
