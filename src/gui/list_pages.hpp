#pragma once
// The pages "File view" (File_seite), "Track view" (Track_seite) and "Marker view"
// (Marker_seite): the lists of the project views, their sorting and their buttons.

#include <QWidget>
#include <functional>

#include "app/app_state.hpp"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace rw::gui {

class RowsModel;

// A list view over rows of the views; a click on a column header sorts through the core.
QTreeView* make_list_view(const QString& name, RowsModel* model, QWidget* parent);

class FilePageWidget : public QWidget {
    Q_OBJECT
public:
    FilePageWidget(App& app, QWidget* parent = nullptr);
    void show_views();

    QTreeView* list() const { return list_; }
    QPushButton* folder_search() const { return folder_search_; }
    QPushButton* offline_search() const { return offline_search_; }
    QCheckBox* sub_folders() const { return sub_folders_; }

    // The search filled the views again; the window shows them.
    std::function<void()> on_views_changed;

private:

    App& app_;
    RowsModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
    QPushButton* folder_search_ = nullptr;
    QPushButton* offline_search_ = nullptr;
    QCheckBox* sub_folders_ = nullptr;
};

class TrackPageWidget : public QWidget {
    Q_OBJECT
public:
    TrackPageWidget(App& app, QWidget* parent = nullptr);
    void show_views();
    // Only the clip and automation lists (after a track row was chosen or the time display changed).
    void show_track();

    QTreeView* tracks() const { return tracks_; }
    QTreeView* clips() const { return clips_; }
    QTreeView* automation() const { return automation_; }
    QPushButton* show_value() const { return show_value_; }
    QPushButton* select_all() const { return select_all_; }
    QPushButton* select_none() const { return select_none_; }
    QLabel* track_name() const { return track_name_; }

    // The track checks changed ("Tracks:" on the Info page follows when it is shown).
    std::function<void()> on_checks_changed;

private:
    void track_row_chosen(int row);

    App& app_;
    RowsModel* track_model_ = nullptr;
    RowsModel* clip_model_ = nullptr;
    RowsModel* automation_model_ = nullptr;
    QTreeView* tracks_ = nullptr;
    QTreeView* clips_ = nullptr;
    QTreeView* automation_ = nullptr;
    QPushButton* select_all_ = nullptr;
    QPushButton* select_none_ = nullptr;
    QPushButton* show_value_ = nullptr;
    QLabel* track_name_ = nullptr;
    bool showing_ = false;  // rows are being put in: selection changes are not the user's
};

class MarkerPageWidget : public QWidget {
    Q_OBJECT
public:
    MarkerPageWidget(App& app, QWidget* parent = nullptr);
    void show_views();
    QTreeView* list() const { return list_; }

private:
    App& app_;
    RowsModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
};

}  // namespace rw::gui
