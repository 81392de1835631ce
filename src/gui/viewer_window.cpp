/*
 * Shows the BwfViewer core's list in a QTreeWidget. The Browse button runs the core's browse,
 * which lists a folder, or reads a CSV file when import_csv has set viewer_csv_import. After the
 * run, fill_list rebuilds the whole tree from the core's rows; unlike the splitter window, nothing
 * is added while the run is going. The running_ flag refuses F5, F8 and Save while a run is under
 * way. Closing the window sets viewer_closed and, during a run, break_requested; showing it again
 * resets viewer_closed, and the list is kept.
 */
#include "gui/viewer_window.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/qt_text.hpp"
#include "gui/tool_list.hpp"
#include "model/session.hpp"

namespace rw::gui {
TVIEWER::TVIEWER(Session& session, std::function<void()> help, QWidget* parent)
    : QDialog(parent), s_(session), viewer_(session) {
    setObjectName(QStringLiteral("VIEWER"));
    setWindowTitle(QStringLiteral(" BWF VIEWER"));
    resize(1100, 520);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("File_view_list"));
    QStringList captions;
    // The captions come from the core, so the columns match the order of the cells in each row.
    for (const std::string& c : viewer_column_captions()) captions << qt_text(c);
    set_up_tool_list(list_, captions);

    browse_ = tool_button("BWF_View_browse", QStringLiteral("Browse"),
                     QStringLiteral("select the audio folder to browse all finding audio files"), this);
    save_ = tool_button("BWF_View_SAVE", QStringLiteral("Save"),
                   QStringLiteral("save the Viewer list in a csv file to work in other applications or text mode"), this);
    // Save stays off until the list has rows.
    save_->setEnabled(false);
    auto* ok = tool_button("BWF_VIEW_OK", QStringLiteral("OK"), QString(), this);
    auto* help_button = tool_button("HelpBtn", QStringLiteral("&Help"), QString(), this);
    sub_folders_ = new QCheckBox(QStringLiteral("looking in sub folders"), this);
    sub_folders_->setObjectName(QStringLiteral("BrowseAlsoInSubFolders"));
    sub_folders_->setToolTip(QStringLiteral("search also in subfolders"));
    sub_folders_->setChecked(true);
    size_label_ = new QLabel(QStringLiteral("complete Media size: ..."), this);
    size_label_->setObjectName(QStringLiteral("CompleteFileSpace"));
    auto* keys = new QLabel(QStringLiteral("F5 import csv, F8 edit Reference"), this);
    keys->setObjectName(QStringLiteral("KeysLabel"));

    connect(browse_, &QPushButton::clicked, this, &TVIEWER::browse_clicked);
    connect(save_, &QPushButton::clicked, this, &TVIEWER::save_clicked);
    connect(ok, &QPushButton::clicked, this, &TVIEWER::reject);
    connect(help_button, &QPushButton::clicked, this, [help] {
        if (help) help();
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(size_label_);
    bottom->addSpacing(24);
    bottom->addWidget(keys);
    bottom->addStretch();
    bottom->addWidget(sub_folders_);
    bottom->addWidget(browse_);
    bottom->addWidget(save_);
    bottom->addWidget(help_button);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(bottom);

    viewer_.view.caption = [this](const std::string& text) { setWindowTitle(qt_text(text)); };
}

void TVIEWER::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This undoes the flag that reject set, so the core sees the window as open again.
    viewer_.viewer_closed = false;
}

void TVIEWER::keyPressEvent(QKeyEvent* event) {
    // F5 and F8 are ignored while a run is under way. Every other key goes to QDialog, so Escape
    // still closes the window.
    if (event->key() == Qt::Key_F5 && !running_) {
        import_csv();
        return;
    }
    if (event->key() == Qt::Key_F8 && !running_) {
        write_channel_names();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TVIEWER::fill_list() {
    // Sorting is off while the list is emptied and refilled, then turned on once so the rows are
    // sorted a single time.
    list_->setSortingEnabled(false);
    list_->clear();
    const std::vector<ViewerRow> rows = viewer_.rows();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    int shown = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        QStringList texts;
        for (const std::string& c : rows[i]) texts << qt_text(c);
        texts[2] = qt_text(s_.volumes.shown(rows[i][2]));  // the folder as this machine names it
        // A null numeric set makes every column compare as case-insensitive text, sizes included.
        items << new ToolListItem(texts, static_cast<int>(i), nullptr);
        // The percentage goes from 1 to 100, and progress is called only when it changes. For 3
        // rows this gives 33, 66 and 100; for 1000 rows it gives 0 for the first nine rows and
        // then 1 at i = 9. Either way there are at most 101 calls. An empty list skips the loop,
        // so there is no division by zero.
        const int percent = static_cast<int>((i + 1) * 100 / rows.size());
        if (percent != shown) s_.host.progress(shown = percent);
    }
    list_->addTopLevelItems(items);
    list_->setSortingEnabled(true);
    list_->sortByColumn(0, Qt::AscendingOrder);
    fit_tool_columns(list_, 260);
    size_label_->setText(qt_text(viewer_.size_label()));
    // Save is enabled only when the list has rows.
    save_->setEnabled(!rows.empty());
}

void TVIEWER::browse_clicked() {
    // A "Stop" caption means a run is under way; this click only asks it to break.
    if (browse_->text() == QStringLiteral("Stop")) {
        s_.break_requested = true;
        browse_->setText(QStringLiteral("Browse"));
        return;
    }
    if (running_) return;
    running_ = true;
    browse_->setText(QStringLiteral("Stop"));
    save_->setEnabled(false);
    // The header cannot be clicked during the run, so no sort is started until the list is
    // rebuilt.
    list_->header()->setSectionsClickable(false);
    const bool browsed = viewer_.browse(sub_folders_->isChecked());
    list_->header()->setSectionsClickable(true);
    browse_->setText(QStringLiteral("Browse"));
    // A cancelled CSV import has emptied the list already; a cancelled folder browse has not.
    if (browsed || viewer_.viewer_csv_import) fill_list();
    else save_->setEnabled(list_->topLevelItemCount() > 0);
    // The flag is released only after the list has been rebuilt, so F5 and F8 wait for it.
    running_ = false;
}

void TVIEWER::save_clicked() {
    // Save is refused while a run is under way.
    if (running_) return;
    viewer_.save_csv();
}

void TVIEWER::import_csv() {
    // Only a yes answer goes on; any other answer leaves the list as it is.
    if (s_.host.ask("BWF Viewer", "import Audio Meta Data from BWF Viewer csv?\r\n", button_yes | button_no, button_yes,
                    Icon::warning) != button_yes)
        return;
    // The flag turns the browse into a CSV read and is cleared afterwards, so the Browse button
    // lists folders again.
    viewer_.viewer_csv_import = true;
    browse_clicked();
    viewer_.viewer_csv_import = false;
}

void TVIEWER::write_channel_names() {
    // The flag refuses Save, F5 and F8 while the names are written.
    running_ = true;
    const auto counts = viewer_.write_channel_names(sub_folders_->isChecked());
    // The list is rebuilt only when the user agreed to write.
    if (counts.asked_yes) fill_list();
    running_ = false;
}

void TVIEWER::reject() {
    // The list stays for the next opening; a listing in progress stops with what it has.
    viewer_.viewer_closed = true;
    // A run in progress is asked to break, so it stops with what it has.
    if (running_) s_.break_requested = true;
    QDialog::reject();
}

}  // namespace rw::gui
