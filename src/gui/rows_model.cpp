/*
 * Presents a vector of ViewRow, held by reference, as a flat Qt table. The captions give the
 * column count and header texts, and each row's cells give the display texts. When the model is
 * checkable, column 0 carries a check box: its state is read from and written back to the row's
 * checked field and reported through on_checked. The model keeps no copy of the rows, so whoever
 * changes the vector must call refresh before views read it again.
 */
#include "gui/rows_model.hpp"

#include "gui/qt_text.hpp"

namespace rw::gui {

RowsModel::RowsModel(const std::vector<std::string>& captions, std::vector<ViewRow>& rows, bool checkable,
                     QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), checkable_(checkable) {
    for (const auto& c : captions) captions_ << qt_text(c);
}

void RowsModel::refresh() {
    // A reset with nothing between begin and end makes attached views drop their cached rows and
    // indexes and query rowCount and data afresh, which is needed after the referenced vector
    // grows or shrinks.
    beginResetModel();
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a question about children; answering 0 keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : captions_.size(); }

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    // The row bound guards a query that arrives after the vector shrank but before refresh.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const ViewRow& row = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            // A row with fewer cells than captions shows empty text in the missing columns.
            return column < row.cells.size() ? qt_text(row.cells[column]) : QString();
        case Qt::CheckStateRole:
            if (checkable_ && column == 0) return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ToolTipRole:
            // An empty hint gives an invalid QVariant, so no tooltip appears.
            return hint_.isEmpty() ? QVariant() : QVariant(hint_);
        default:
            return {};
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < captions_.size())
        return captions_[section];
    return {};
}

Qt::ItemFlags RowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (checkable_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool RowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only check-state changes in column 0 of a checkable model are accepted; every other edit is
    // refused.
    if (!checkable_ || role != Qt::CheckStateRole || index.column() != 0) return false;
    if (index.row() >= static_cast<int>(rows_.size())) return false;
    // Only Qt::Checked counts as checked, so a partially checked value is stored as unchecked.
    rows_[static_cast<std::size_t>(index.row())].checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (on_checked) on_checked(index.row());
    return true;
}

}  // namespace rw::gui
