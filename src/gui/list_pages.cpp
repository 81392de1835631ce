/*
 * Builds three pages of list views over RowsModel rows held in app_.views: the file list with its
 * offline search controls, the track list with the focused track's clips and automation, and the
 * marker list. Each page's show_views refreshes its models from the views and refits the columns.
 * User actions call core functions that change the session and views, then refresh the affected
 * models and report upward through on_views_changed or on_checks_changed. Header clicks sort every
 * list except the track list.
 */
#include "gui/list_pages.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/views.hpp"
#include "gui/qt_text.hpp"
#include "gui/rows_model.hpp"
#include "media/media_location.hpp"
#include "model/session.hpp"

namespace rw::gui {
namespace {

// Columns as wide as their captions and the rows in view, then left to the user.
void fit_columns(QTreeView* view) {
    // A single fit to the current contents: the section mode stays Interactive, so the user can
    // still drag widths until the next refit.
    view->header()->resizeSections(QHeaderView::ResizeToContents);
}

// Sorting by a header click goes through the core's one direction flag for all lists.
void sort_on_header_click(QTreeView* view, RowsModel* model, App& app, ViewList list) {
    // The lambda holds App by reference, so the App must outlive the view. The indicator direction
    // is read back from last_sort_ascending after sort_list has run, so the arrow shows whatever
    // direction the core chose for this click.
    QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [view, model, &app, list](int column) {
        sort_list(app.views, list, static_cast<std::size_t>(column));
        model->refresh();
        view->header()->setSortIndicator(column, app.views.last_sort_ascending ? Qt::AscendingOrder
                                                                               : Qt::DescendingOrder);
        view->header()->setSortIndicatorShown(true);
    });
}

// An empty hint leaves the button without a tooltip, instead of setting an empty one.
QPushButton* button(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

}  // namespace

// Each list is flat, selects one whole row at a time and cannot be edited in place. Columns are
// fitted once here and again by each page's show_views.
QTreeView* make_list_view(const QString& name, RowsModel* model, QWidget* parent) {
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAllColumnsShowFocus(true);
    view->header()->setSectionsClickable(true);
    // With no stretched last section and Interactive resizing, the widths come only from
    // fit_columns and the user.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(QHeaderView::Interactive);
    fit_columns(view);
    return view;
}

// --- File view --------------------------------------------------------------------------------

FilePageWidget::FilePageWidget(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("File_seite"));
    // The file model is built with false; only the track model is built with true, and only it
    // gets an on_checked handler.
    model_ = new RowsModel(file_columns(), app_.views.files, false, this);
    model_->set_hint(qt_text(view_text::file_list_hint));
    list_ = make_list_view(QStringLiteral("file_online"), model_, this);
    sort_on_header_click(list_, model_, app_, ViewList::files);

    folder_search_ = button(QStringLiteral("OfflineFolderSearch"), QString::fromLatin1(kFolderSearchCaption),
                            QString::fromLatin1(kFolderSearchHint), this);
    offline_search_ = button(QStringLiteral("OfflineFilesSearch"), QString::fromLatin1(kOfflineSearchCaption),
                             QString::fromLatin1(kOfflineSearchHint), this);
    sub_folders_ = new QCheckBox(QString::fromLatin1(kSubFoldersCaption), this);
    sub_folders_->setObjectName(QStringLiteral("LookInSubFoldersToo"));
    sub_folders_->setToolTip(QString::fromLatin1(kSubFoldersHint));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(folder_search_);
    buttons->addWidget(offline_search_);
    buttons->addWidget(sub_folders_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // clicked fires only for the user, so show_views can set the check from the options without
    // writing them back.
    connect(sub_folders_, &QCheckBox::clicked, this,
            [this](bool checked) { app_.session.options.opt_LookInSubFolders = checked; });

    // Builds, for each search, the callbacks the core uses while it runs: a busy flag in the
    // views, refilling the views from the session and showing them, and turning both search
    // buttons on or off.
    auto search_view = [this] {
        OfflineSearchView v;
        v.set_busy = [this](bool busy) { app_.views.busy = busy; };
        v.refill_views = [this] {
            fill_views(app_.session, app_.views);
            if (on_views_changed) on_views_changed();
        };
        v.enable_search_buttons = [this](bool on) {
            folder_search_->setEnabled(on);
            offline_search_->setEnabled(on);
        };
        return v;
    };
    connect(folder_search_, &QPushButton::clicked, this, [this, search_view] {
        // After the search returns, the window shows the views once more, whether or not
        // refill_views was called during the search.
        show_folder_for_offline_files(app_.session, search_view());
        if (on_views_changed) on_views_changed();
    });
    connect(offline_search_, &QPushButton::clicked, this, [this, search_view] {
        show_offline_files(app_.session, search_view());
        if (on_views_changed) on_views_changed();
    });
    show_views();
}

// Every search control follows the one offline_search flag, and the subfolder check always mirrors
// the session option.
void FilePageWidget::show_views() {
    model_->refresh();
    fit_columns(list_);
    const bool search = app_.views.controls.offline_search;
    folder_search_->setEnabled(search);
    offline_search_->setEnabled(search);
    sub_folders_->setEnabled(search);
    sub_folders_->setChecked(app_.session.options.opt_LookInSubFolders);
}

// --- Track view -------------------------------------------------------------------------------

TrackPageWidget::TrackPageWidget(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("Track_seite"));
    ProjectViews& v = app_.views;

    // The track list gets no sort_on_header_click, so its header clicks do not reorder it.
    track_model_ = new RowsModel(track_columns(), v.tracks, true, this);
    track_model_->set_hint(qt_text(view_text::track_list_hint));
    tracks_ = make_list_view(QStringLiteral("Track_liste"), track_model_, this);
    clip_model_ = new RowsModel(clip_columns(), v.clips, false, this);
    clips_ = make_list_view(QStringLiteral("clip_liste"), clip_model_, this);
    sort_on_header_click(clips_, clip_model_, app_, ViewList::clips);
    automation_model_ = new RowsModel(automation_columns(), v.automation, false, this);
    automation_model_->set_hint(qt_text(view_text::automation_list_hint));
    automation_ = make_list_view(QStringLiteral("Automation_liste"), automation_model_, this);
    sort_on_header_click(automation_, automation_model_, app_, ViewList::automation);

    select_all_ = button(QStringLiteral("SelectAllTracks"), qt_text(view_text::select_all_tracks_button), {}, this);
    select_none_ = button(QStringLiteral("SelectNoTrack"), qt_text(view_text::select_no_track_button), {}, this);
    show_value_ = button(QStringLiteral("SelectShowValue"), {}, {}, this);
    track_name_ = new QLabel(this);
    track_name_->setObjectName(QStringLiteral("focused_trackname"));
    QFont bold = track_name_->font();
    bold.setBold(true);
    track_name_->setFont(bold);

    auto* left = new QWidget(this);
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->addWidget(tracks_, 1);
    auto* select_row = new QHBoxLayout;
    select_row->addWidget(select_all_);
    select_row->addWidget(select_none_);
    left_layout->addLayout(select_row);

    auto* right = new QWidget(this);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    auto* name_row = new QHBoxLayout;
    name_row->addWidget(track_name_, 1);
    name_row->addWidget(show_value_);
    right_layout->addLayout(name_row);
    auto* lists = new QSplitter(Qt::Vertical, right);
    lists->addWidget(clips_);
    lists->addWidget(automation_);
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 1);
    right_layout->addWidget(lists, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    // When a row's check changes in the model, the core reads all the checks back from the views
    // into the session.
    track_model_->on_checked = [this](int) {
        read_track_checks(app_.session, app_.views);
        if (on_checks_changed) on_checks_changed();
    };
    // Selection changes made by show_views while it sets the current row are ignored through
    // showing_, so only the user's moves refill the track page.
    connect(tracks_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!showing_ && current.isValid()) track_row_chosen(current.row());
            });
    // A click anywhere in the track list also rereads the checks and reports them, as the check
    // handler does.
    connect(tracks_, &QTreeView::clicked, this, [this] {
        read_track_checks(app_.session, app_.views);
        if (on_checks_changed) on_checks_changed();
    });
    connect(select_all_, &QPushButton::clicked, this, [this] {
        select_all_tracks(app_.session, app_.views, true);
        track_model_->refresh();
        if (on_checks_changed) on_checks_changed();
    });
    connect(select_none_, &QPushButton::clicked, this, [this] {
        select_all_tracks(app_.session, app_.views, false);
        track_model_->refresh();
        if (on_checks_changed) on_checks_changed();
    });
    // Clicking or double-clicking a clip asks the core for that row's hint and shows it as the
    // clip model's hint.
    auto clip_hint = [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        show_clip_hint(app_.views, static_cast<std::size_t>(index.row()));
        clip_model_->set_hint(qt_text(app_.views.clip_list_hint));
    };
    connect(clips_, &QTreeView::clicked, this, clip_hint);
    connect(clips_, &QTreeView::doubleClicked, this, clip_hint);
    connect(show_value_, &QPushButton::clicked, this, [this] {
        toggle_time_display(app_.session, app_.views);
        show_track();
    });
    show_views();
}

void TrackPageWidget::track_row_chosen(int row) {
    // The core counts track rows from 1: view row 0 is passed as 1. show_views converts back with
    // shown_track_row - 1.
    fill_track_page(app_.session, app_.views, row + 1);
    show_track();
    if (on_checks_changed) on_checks_changed();
}

// Refreshes only the clip and automation lists and the header line above them, all from the views
// the core last filled.
void TrackPageWidget::show_track() {
    const ProjectViews& v = app_.views;
    clip_model_->set_hint(qt_text(v.clip_list_hint));
    clip_model_->refresh();
    automation_model_->refresh();
    fit_columns(clips_);
    fit_columns(automation_);
    track_name_->setText(qt_text(v.focused_trackname));
    show_value_->setText(qt_text(v.show_value_caption));
    show_value_->setEnabled(v.controls.show_value_button);
}

void TrackPageWidget::show_views() {
    const ProjectViews& v = app_.views;
    showing_ = true;
    track_model_->refresh();
    fit_columns(tracks_);
    // A shown row is selected only when it is between 1 and the number of track rows; 0 or a stale
    // number leaves the current index alone.
    if (v.shown_track_row > 0 && v.shown_track_row <= static_cast<int>(v.tracks.size()))
        tracks_->setCurrentIndex(track_model_->index(v.shown_track_row - 1, 0));
    showing_ = false;
    // Both selection buttons follow the one track_selection_buttons control.
    select_all_->setEnabled(v.controls.track_selection_buttons);
    select_none_->setEnabled(v.controls.track_selection_buttons);
    show_track();
}

// --- Marker view ------------------------------------------------------------------------------

MarkerPageWidget::MarkerPageWidget(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("Marker_seite"));
    model_ = new RowsModel(marker_columns(), app_.views.markers, false, this);
    list_ = make_list_view(QStringLiteral("Marker_liste"), model_, this);
    sort_on_header_click(list_, model_, app_, ViewList::markers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    show_views();
}

void MarkerPageWidget::show_views() {
    // Markers have no buttons, so showing them is only a refresh and a column refit.
    model_->refresh();
    fit_columns(list_);
}

}  // namespace rw::gui
