/*
 * Mirrors the core AudioSplitter in a QTreeWidget. The core reports through its view callbacks:
 * row_added appends an item to items_, kept in the core's row order; row_changed updates that
 * item's status and selection; cleared empties both. While a browse or split runs, its button
 * reads "Stop", and a second click sets the session's break_requested, which ends the core's loop.
 * The running_ flag blocks a second run. Closing during a run sets closing_, so finish_if_closing
 * clears the list once the loop has returned.
 */
#include "gui/splitter_window.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/qt_text.hpp"
#include "gui/tool_list.hpp"
#include "model/session.hpp"

namespace rw::gui {
namespace {

// Index of "Status", the sixth caption counted from 0.
constexpr int status_column = 5;

}  // namespace

TSplitter::TSplitter(Session& session, std::function<void()> help, QWidget* parent)
    : QDialog(parent), s_(session), splitter_(session) {
    setObjectName(QStringLiteral("Splitter"));
    setWindowTitle(QStringLiteral("Audio Splitter"));
    resize(820, 460);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("Splitt_List"));
    set_up_tool_list(list_, {QStringLiteral("Index"), QStringLiteral("File"), QStringLiteral("Path"),
                             QStringLiteral("Size"), QStringLiteral("Channels"), QStringLiteral("Status")});
    list_->setToolTip(QStringLiteral("double click to select all files"));
    // After the button is released: the release of a click would otherwise select its row alone.
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this] { QTimer::singleShot(0, list_, [this] { list_->selectAll(); }); });

    split_ = tool_button("SplitFiles", QStringLiteral("Split Files"),
                    QStringLiteral("start the splitting process of all interleaved files in the list"), this);
    // Split stays off until a browse has listed rows.
    split_->setEnabled(false);
    browse_ = tool_button("SplitterBrowse", QStringLiteral("Browse"), QString(), this);
    sub_folders_ = new QCheckBox(QStringLiteral("looking in sub folders"), this);
    sub_folders_->setObjectName(QStringLiteral("BrowseAlsoInSubFolders"));
    sub_folders_->setToolTip(QStringLiteral("search also in subfolders"));
    sub_folders_->setChecked(true);
    auto* ok = tool_button("Beenden", QStringLiteral("OK"), QString(), this);
    auto* help_button = tool_button("HelpBtn", QStringLiteral("&Help"), QString(), this);

    connect(browse_, &QPushButton::clicked, this, &TSplitter::browse_clicked);
    connect(split_, &QPushButton::clicked, this, &TSplitter::split_clicked);
    // OK goes through reject, the same path as Escape and the close button.
    connect(ok, &QPushButton::clicked, this, &TSplitter::reject);
    connect(help_button, &QPushButton::clicked, this, [help] {
        if (help) help();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sub_folders_);
    buttons->addStretch();
    buttons->addWidget(browse_);
    buttons->addWidget(split_);
    buttons->addWidget(help_button);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    // Each row_added passes the core's row index. Because add_row pushes one item per call,
    // items_[i] stays the item of core row i only while the core adds rows in index order.
    splitter_.view.caption = [this](const std::string& text) { setWindowTitle(qt_text(text)); };
    splitter_.view.row_added = [this](size_t row) { add_row(row); };
    splitter_.view.row_changed = [this](size_t row) { update_row(row); };
    // The list and items_ are cleared together so that core row indexes and item positions stay
    // aligned.
    splitter_.view.cleared = [this] {
        list_->clear();
        items_.clear();
    };
}

void TSplitter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A run still unwinding when the window is shown again keeps its rows; otherwise every opening
    // starts with an empty list.
    if (!running_) {
        splitter_.clear();
        split_->setEnabled(false);
        setWindowTitle(QStringLiteral("Audio Splitter"));
    }
}

// An out-of-range row gives null, and update_row then does nothing.
QTreeWidgetItem* TSplitter::item_of(size_t row) const { return row < items_.size() ? items_[row] : nullptr; }

void TSplitter::add_row(size_t row) {
    const SplitterRow& r = splitter_.rows()[row];
    QStringList texts;
    for (const std::string& c : r.columns(s_.volumes)) texts << qt_text(c);
    // Column 0, the Index, is in numeric_columns_, so it sorts as a number: 10 comes after 9
    // rather than after 1.
    auto* item = new ToolListItem(texts, static_cast<int>(row), &numeric_columns_);
    list_->addTopLevelItem(item);
    items_.push_back(item);
}

void TSplitter::update_row(size_t row) {
    QTreeWidgetItem* item = item_of(row);
    if (!item) return;
    const SplitterRow& r = splitter_.rows()[row];
    item->setText(status_column, qt_text(r.status));
    // The selection follows the core's highlighted flag for that row.
    item->setSelected(r.highlighted);
    // The row worked on gets the focus without changing which rows are highlighted.
    list_->selectionModel()->setCurrentIndex(list_->indexFromItem(item), QItemSelectionModel::NoUpdate);
    list_->scrollToItem(item);
}

void TSplitter::browse_clicked() {
    // A "Stop" caption means this click arrived while a browse was running, so it only asks for a
    // break. The running call returns later into the rest of this method.
    if (browse_->text() == QStringLiteral("Stop")) {
        s_.break_requested = true;
        browse_->setText(QStringLiteral("Browse"));
        list_->header()->setSectionsClickable(true);
        return;
    }
    if (running_) return;
    running_ = true;
    browse_->setText(QStringLiteral("Stop"));
    split_->setEnabled(false);
    // A header click during the listing would re-sort the rows; this is blocked until the listing
    // ends.
    list_->header()->setSectionsClickable(false);
    // Rows go in as they are listed; sorting each one in would slow a long listing down.
    list_->setSortingEnabled(false);
    const bool listed = splitter_.browse(sub_folders_->isChecked());
    list_->setSortingEnabled(true);
    // After the listing the rows are shown in Index order.
    list_->sortByColumn(0, Qt::AscendingOrder);
    fit_tool_columns(list_, 300);
    list_->header()->setSectionsClickable(true);
    browse_->setText(QStringLiteral("Browse"));
    // The files are all selected after a listing, so Split works on every one unless the user
    // narrows the selection.
    if (listed) list_->selectAll();
    // Split is enabled whenever rows exist, including rows from a listing that was broken off.
    split_->setEnabled(!splitter_.rows().empty());
    running_ = false;
    // A close during the browse is finished here, after the loop has returned.
    finish_if_closing();
}

void TSplitter::split_clicked() {
    if (split_->text() == QStringLiteral("Stop")) {
        s_.break_requested = true;
        split_->setText(QStringLiteral("Split Files"));
        return;
    }
    if (running_) return;
    running_ = true;
    split_->setText(QStringLiteral("Stop"));
    list_->setEnabled(false);
    browse_->setEnabled(false);
    list_->sortByColumn(0, Qt::AscendingOrder);
    auto& rows = splitter_.rows();
    // The user's selection is copied into the core's highlighted flags. items_[i] belongs to core
    // row i whatever the sort order, so the mapping holds.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].highlighted = items_[i]->isSelected();
    splitter_.split_highlighted();
    split_->setText(QStringLiteral("Split Files"));
    list_->setEnabled(true);
    browse_->setEnabled(true);
    running_ = false;
    finish_if_closing();
}

void TSplitter::reject() {
    if (running_) {
        // The listing or split in hand stops at its next look at the break key; the list is
        // cleared once it has.
        s_.break_requested = true;
        closing_ = true;
    } else {
        // When no run is under way, the list is cleared at once.
        splitter_.clear();
    }
    QDialog::reject();
}

void TSplitter::finish_if_closing() {
    if (!closing_) return;
    // The flag is reset before clearing, so later runs do not clear the list again.
    closing_ = false;
    splitter_.clear();
    split_->setEnabled(false);
}

}  // namespace rw::gui
