#pragma once
// A list of the project views (file, track, clip, automation or marker rows) as a Qt table
// model. The rows stay in ProjectViews; the model only shows them.

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "app/views.hpp"

namespace rw::gui {

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RowsModel(const std::vector<std::string>& captions, std::vector<ViewRow>& rows, bool checkable,
              QObject* parent = nullptr);

    // The rows changed in the views: show them again.
    void refresh();
    // The tooltip of every cell (the list's hint).
    void set_hint(const QString& hint) { hint_ = hint; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // A check box was clicked (row index into the rows).
    std::function<void(int row)> on_checked;

private:
    QStringList captions_;
    std::vector<ViewRow>& rows_;
    bool checkable_;
    QString hint_;
};

}  // namespace rw::gui
