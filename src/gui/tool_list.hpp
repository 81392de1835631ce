#pragma once
// The list view of the Audio Splitter and the BWF Viewer: a click on a column header sorts by that
// column and toggles the direction; columns compare as text without regard to case, except those
// named numeric, which compare as numbers. Each row keeps the index of its record in the tool's
// list, so the window finds the record of a row whatever the order shown.

#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace rw::gui {

class ToolListItem : public QTreeWidgetItem {
public:
    ToolListItem(const QStringList& texts, int record_index, const QSet<int>* numeric_columns)
        : QTreeWidgetItem(texts), record_index_(record_index), numeric_(numeric_columns) {}

    int record_index() const { return record_index_; }

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (numeric_ && numeric_->contains(column)) return text(column).toLongLong() < other.text(column).toLongLong();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }

private:
    int record_index_;
    const QSet<int>* numeric_;
};

// A list view set up as both tools want it: whole rows selected, several at a time, sorted by
// header clicks, no root decoration.
inline void set_up_tool_list(QTreeWidget* list, const QStringList& captions) {
    list->setColumnCount(static_cast<int>(captions.size()));
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
}

// Each column as wide as its contents, but no wider than `limit` pixels (paths and coding
// histories would push the other columns out of sight).
inline void fit_tool_columns(QTreeWidget* list, int limit) {
    for (int c = 0; c < list->columnCount(); ++c) {
        list->resizeColumnToContents(c);
        if (list->columnWidth(c) > limit) list->setColumnWidth(c, limit);
    }
}

// A button of the tools' windows: its design name, caption and hint; Enter does not press it.
inline QPushButton* tool_button(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

}  // namespace rw::gui
