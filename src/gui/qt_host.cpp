/*
 * Implements the host interface of the desktop program with Qt. Status texts and progress go to
 * the attached main window, and questions become modal QMessageBox and QFileDialog instances or
 * the window's own folder, options and rate choosers. The window is held in a QPointer, so once
 * that window is destroyed it reads as null. The calls that need it then drop the text or return
 * an empty, false or nullopt answer. Every dialog is parented through parent_widget, so a question
 * asked while another modal dialog runs stacks above that dialog.
 */
#include "gui/qt_host.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <utility>

#include "gui/folder_chooser.hpp"
#include "gui/main_window.hpp"
#include "gui/preferences_dialog.hpp"
#include "gui/qt_text.hpp"
#include "gui/rate_chooser.hpp"

namespace rw::gui {
namespace {

// Icon::none, and any value the switch does not name, fall through to NoIcon.
QMessageBox::Icon qt_icon(Icon icon) {
    switch (icon) {
        case Icon::information: return QMessageBox::Information;
        case Icon::warning: return QMessageBox::Warning;
        case Icon::error: return QMessageBox::Critical;
        case Icon::question: return QMessageBox::Question;
        case Icon::none: break;
    }
    return QMessageBox::NoIcon;
}

// Our buttons and Qt's standard buttons; "All" has no standard button and is added by caption.
const std::pair<Button, QMessageBox::StandardButton> standard_buttons[] = {
    {button_ok, QMessageBox::Ok},           {button_cancel, QMessageBox::Cancel},
    {button_yes, QMessageBox::Yes},         {button_no, QMessageBox::No},
    {button_abort, QMessageBox::Abort},     {button_retry, QMessageBox::Retry},
    {button_ignore, QMessageBox::Ignore},   {button_yes_to_all, QMessageBox::YesToAll},
    {button_no_to_all, QMessageBox::NoToAll},
};

}  // namespace

// A caption that already holds "(" is taken as a complete Qt filter. Otherwise the ';'-separated
// patterns are joined by spaces: caption "EDL files" with pattern "*.edl;*.txt" gives "EDL files
// (*.edl *.txt)".
QString name_filter(const FileFilter& filter) {
    const QString caption = QString::fromStdString(filter.caption);
    if (caption.contains(QLatin1Char('('))) return caption;
    QString patterns = QString::fromStdString(filter.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return caption + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

void QtHost::attach(THauptprogramm* window) { window_ = window; }
THauptprogramm* QtHost::window() const { return window_.data(); }

// The active modal widget comes first, so a message raised from inside a running dialog appears
// over that dialog rather than the main window. With neither a modal widget nor a window, the
// result is null and the dialog has no parent.
QWidget* QtHost::parent_widget() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return window_.data();
}

void QtHost::status(int panel, const std::string& text) {
    if (window_) window_->show_status(panel, qt_text(text));
}

void QtHost::progress(int percent) {
    if (window_) window_->show_progress(percent);
}

// Handles all pending events, user input included, so slots may run before this returns.
void QtHost::process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Adds one Qt button for each bit of box.buttons, in the order of standard_buttons, and "All"
// last. A set with no known bit still gets an OK, reported as button_ok. The preselected value
// becomes the default button only if it was added and is a push button.
Button QtHost::message(const MessageBox& box) {
    QMessageBox dialog(qt_icon(box.icon), qt_text(box.title), qt_message(box.text), QMessageBox::NoButton,
                       parent_widget());
    std::vector<std::pair<QAbstractButton*, Button>> buttons;
    for (const auto& [ours, qt] : standard_buttons)
        if (box.buttons & ours) buttons.emplace_back(dialog.addButton(qt), ours);
    if (box.buttons & button_all)
        buttons.emplace_back(dialog.addButton(QStringLiteral("All"), QMessageBox::AcceptRole), button_all);
    if (buttons.empty()) buttons.emplace_back(dialog.addButton(QMessageBox::Ok), button_ok);
    for (const auto& [button, ours] : buttons)
        if (ours == box.preselected)
            if (auto* push = qobject_cast<QPushButton*>(button)) dialog.setDefaultButton(push);
    dialog.exec();
    // The clicked button is matched back to our value through the pairs recorded while adding
    // them.
    for (const auto& [button, ours] : buttons)
        if (dialog.clickedButton() == button) return ours;
    // Closed without a button (Escape or the window's close button).
    for (Button b : {button_cancel, button_no, button_abort})
        if (box.buttons & b) return b;
    // With none of Cancel, No or Abort in the set, the caller's preselected value comes back as
    // given.
    return box.preselected;
}

namespace {

// Empty request fields leave Qt's defaults. A leading dot is dropped from the default extension:
// ".edl" becomes "edl", as setDefaultSuffix takes the suffix alone. The file name is set after the
// folder.
void prepare_file_dialog(QFileDialog& dialog, const FileDialog& request) {
    dialog.setWindowTitle(qt_text(request.title));
    QStringList filters;
    for (const FileFilter& f : request.filters) filters << name_filter(f);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.folder.empty()) dialog.setDirectory(qt_path(request.folder));
    if (!request.default_extension.empty()) {
        QString suffix = QString::fromStdString(request.default_extension);
        if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
    }
    if (!request.file_name.empty()) dialog.selectFile(qt_path(request.file_name));
}

// Each selected file, in Qt's order, is converted to a host path.
std::vector<std::string> selected(const QFileDialog& dialog) {
    std::vector<std::string> out;
    for (const QString& f : dialog.selectedFiles()) out.push_back(host_path(f));
    return out;
}

}  // namespace

// Cancel and an empty selection both give an empty vector.
std::vector<std::string> QtHost::choose_open_files(const FileDialog& request) {
    QFileDialog dialog(parent_widget());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multi_select ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    prepare_file_dialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return {};
    return selected(dialog);
}

// AnyFile lets the user type a name that does not exist yet. Only the first selected file is
// returned, and Cancel gives nullopt.
std::optional<std::string> QtHost::choose_save_file(const FileDialog& request) {
    QFileDialog dialog(parent_widget());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepare_file_dialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const auto files = selected(dialog);
    if (files.empty()) return std::nullopt;
    return files.front();
}

std::optional<std::string> QtHost::choose_folder(const std::string& prompt, const std::string& start_folder) {
    if (!window_) return std::nullopt;
    return window_->folder_chooser().choose(prompt, start_folder);
}

// Without a window this reports false, the same as leaving the options step with Cancel.
bool QtHost::edit_options(Options& options, const OptionsRequest& request) {
    if (!window_) return false;
    return window_->preferences().run(options, request);
}

std::optional<Rates> QtHost::ask_rates(const RateRequest& request) {
    if (!window_) return std::nullopt;
    return window_->rate_chooser().ask(request);
}

// Opens the file through the desktop's handler for its local-file URL. A failed open falls back to
// an information box naming the path.
void QtHost::open_document(const std::string& host_path) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(qt_path(host_path)))) return;
    // No desktop program to open it (no xdg-open): the user is told where the file is.
    message(MessageBox{"Reelwrangler", host_path + " is saved; no program was found to open it.", Icon::information,
                       button_ok, button_ok});
}

}  // namespace rw::gui
