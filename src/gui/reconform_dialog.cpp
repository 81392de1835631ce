/*
 * The conform dialog: a form of conform options above a list of the project's conform rows. Each
 * click or edit is passed to the session's conform controls object, or written straight into its
 * options for plain flags. show_state then writes every option, enabled state and example name
 * back into the widgets. open_rows syncs the controls from the options, fills the list, selects
 * all rows and runs modally. The locate button, F5, Apply and the F6/F8 log act on the session,
 * and locate first copies the list selection into each row's highlighted flag. List items carry
 * raw pointers to their rows, so those rows must outlive the items.
 */
#include "gui/reconform_dialog.hpp"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "app/conform_command.hpp"
#include "conform/conform.hpp"
#include "gui/qt_text.hpp"
#include "model/session.hpp"
#include "ui_reconform_dialog.h"

namespace rw::gui {
namespace {

// The item data role in column 0 that holds the row pointer, kept apart from Qt's display roles.
constexpr int kRowRole = Qt::UserRole + 1;

// Turns the stored integer back into the row pointer. It is valid only while the row that
// fill_rows stored still exists.
bandliste* row_of(const QTreeWidgetItem* item) {
    return reinterpret_cast<bandliste*>(item->data(0, kRowRole).value<quintptr>());
}

}  // namespace

TReconformDlg::TReconformDlg(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), controls_(session), ui_(std::make_unique<Ui::TReconformDlg>()) {
    ui_->setupUi(this);
    setWindowTitle(QString::fromLatin1(kConformCaption));
    for (const char* preset : kConformPresets) ui_->OptionsPresets->addItem(QString::fromLatin1(preset));
    // Index -1 shows no preset as chosen until the user picks one.
    ui_->OptionsPresets->setCurrentIndex(-1);
    ui_->ReconformTapes->header()->setSectionsClickable(true);
    // The help line shows the hint of the control under the mouse.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty()) w->installEventFilter(this);
    // F5 asks for a locate from CSV, and F6 and F8 both save the conform log.
    for (const auto key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F8}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { key == Qt::Key_F5 ? csv_key() : log_key(); });
    }
    connect_controls();
    show_state();
}

TReconformDlg::~TReconformDlg() = default;

// The click helper runs the setter and then show_state. Each click thus redraws the whole form,
// picking up enabled states and example names the controls object changed.
void TReconformDlg::connect_controls() {
    Ui::TReconformDlg& u = *ui_;
    auto click = [this](QAbstractButton* b, auto fn) {
        connect(b, &QAbstractButton::clicked, this, [this, fn](bool checked) {
            fn(checked);
            show_state();
        });
    };
    click(u.RECON_ABS, [this](bool) { controls_.set_time_mode(false); });
    click(u.RECON_TC, [this](bool) { controls_.set_time_mode(true); });
    const std::pair<QRadioButton*, ConformEdlRef> edl_refs[] = {{u.EDL_RCN_FILENAME, ConformEdlRef::file_name},
                                                                {u.EDL_RCN_BWF_TAPE, ConformEdlRef::bwf_tape},
                                                                {u.EDL_RCN_TC, ConformEdlRef::timecode}};
    for (const auto& [b, ref] : edl_refs) click(b, [this, ref = ref](bool) { controls_.set_edl_ref(ref); });
    const std::pair<QRadioButton*, ConformMediaRef> media_refs[] = {{u.MEDIA_RCN_FILENAME, ConformMediaRef::file_name},
                                                                    {u.MEDIA_RCN_BWF_TAPE, ConformMediaRef::bwf_tape},
                                                                    {u.MEDIA_RCN_BWF_TAG, ConformMediaRef::bwf_tag},
                                                                    {u.MEDIA_RCN_TC, ConformMediaRef::timecode}};
    for (const auto& [b, ref] : media_refs) click(b, [this, ref = ref](bool) { controls_.set_media_ref(ref); });
    const std::pair<QRadioButton*, NameOrder> edl_orders[] = {{u.EDL_FIRST_TAKE, NameOrder::first_take},
                                                              {u.EDL_FIRST_TRACK, NameOrder::first_track},
                                                              {u.EDL_LAST_TAKE, NameOrder::last_take},
                                                              {u.EDL_LAST_TRACK, NameOrder::last_track}};
    for (const auto& [b, order] : edl_orders) click(b, [this, order = order](bool) { controls_.set_edl_order(order); });
    const std::pair<QRadioButton*, NameOrder> media_orders[] = {{u.MEDIA_FIRST_TAKE, NameOrder::first_take},
                                                                {u.MEDIA_FIRST_TRACK, NameOrder::first_track},
                                                                {u.MEDIA_LAST_TAKE, NameOrder::last_take},
                                                                {u.MEDIA_LAST_TRACK, NameOrder::last_track}};
    for (const auto& [b, order] : media_orders)
        click(b, [this, order = order](bool) { controls_.set_media_order(order); });

    // These flags are written straight into the options, without a setter of the controls object.
    ConformOptions& o = controls_.options();
    click(u.RECON_ALL_FOUND_TRACKS, [this](bool on) { controls_.set_all_found_tracks(on); });
    click(u.RECON_USE_MONOFILES, [this](bool on) { controls_.set_use_monofiles(on); });
    click(u.IgnoreFileNamesInEDL, [&o](bool on) { o.IgnoreFileNamesInEDL = on; });
    click(u.RCN_IGNORE_TC, [&o](bool on) { o.RCN_IGNORE_TC = on; });
    click(u.SetDummyToOfflineFiles, [&o](bool on) { o.SetDummyToOfflineFiles = on; });
    click(u.BRoll_Rename, [&o](bool on) { o.BRoll_Rename = on; });
    click(u.ConformAlsoInSubFolders, [&o](bool on) { o.ConformAlsoInSubFolders = on; });
    click(u.RECON_IGNORE_EDL_TRACKNAME, [this](bool on) { controls_.set_ignore_edl_trackname(on); });
    click(u.USE_SECOND_SPLITSIGN, [this](bool on) { controls_.set_second_splitsign(on); });
    click(u.RECON_ReplaceFiles, [this](bool on) { controls_.set_replace_files(on); });
    click(u.RECON_UseBWFChannelName, [this](bool on) { controls_.set_use_bwf_channel_name(on); });
    click(u.PossibleTakes, [this](bool on) { controls_.set_possible_takes(on); });

    // textEdited fires only on user edits, not on show_state's setText, so redrawing does not feed
    // back into the setter.
    connect(u.SPLITSIGN_EDL, &QLineEdit::textEdited, this, [this](const QString& t) {
        controls_.set_splitsign_edl(model_text(t));
        show_state();
    });
    connect(u.SPLITSIGN_MEDIA, &QLineEdit::textEdited, this, [this](const QString& t) {
        controls_.set_splitsign_media(model_text(t));
        show_state();
    });
    connect(u.BRollSign, &QLineEdit::textEdited, this, [&o](const QString& t) { o.BRollSign = model_text(t); });
    // valueChanged also fires for show_state's setValue, and showing_ keeps that redraw from being
    // written back. The value goes over as a decimal string, 3 as "3".
    connect(u.expandtracks, &QSpinBox::valueChanged, this, [this](int v) {
        if (showing_) return;
        controls_.set_expandtracks(std::to_string(v));
        controls_.expandtracks_entered_or_left();
    });
    // activated fires only on a user choice, including choosing the same preset again.
    connect(u.OptionsPresets, &QComboBox::activated, this, [this](int n) {
        controls_.apply_preset(n);
        show_state();
    });

    connect(u.bLocation, &QToolButton::clicked, this, [this] { locate(false); });
    connect(u.bApply_Recon, &QPushButton::clicked, this, [this] { apply(); });
    connect(u.OK_Button, &QPushButton::clicked, this, &QDialog::accept);
    connect(u.ReconformTapes, &QTreeWidget::itemDoubleClicked, this, [this] { ui_->ReconformTapes->selectAll(); });
    connect(u.ReconformTapes->header(), &QHeaderView::sectionClicked, this, [this](int c) { sort_by(c); });
}

// The enum values index the button arrays, so each enum's order must match its array. For example,
// edl_ref timecode (2) checks EDL_RCN_TC.
void TReconformDlg::show_state() {
    showing_ = true;
    Ui::TReconformDlg& u = *ui_;
    const ConformOptions& o = controls_.options();
    const ConformState& st = session_.project.conform;
    (o.RECON_TC ? u.RECON_TC : u.RECON_ABS)->setChecked(true);
    QRadioButton* edl_refs[] = {u.EDL_RCN_FILENAME, u.EDL_RCN_BWF_TAPE, u.EDL_RCN_TC};
    edl_refs[static_cast<int>(o.edl_ref)]->setChecked(true);
    QRadioButton* media_refs[] = {u.MEDIA_RCN_FILENAME, u.MEDIA_RCN_BWF_TAPE, u.MEDIA_RCN_BWF_TAG, u.MEDIA_RCN_TC};
    media_refs[static_cast<int>(o.media_ref)]->setChecked(true);
    QRadioButton* edl_orders[] = {u.EDL_FIRST_TAKE, u.EDL_FIRST_TRACK, u.EDL_LAST_TAKE, u.EDL_LAST_TRACK};
    QRadioButton* media_orders[] = {u.MEDIA_FIRST_TAKE, u.MEDIA_FIRST_TRACK, u.MEDIA_LAST_TAKE, u.MEDIA_LAST_TRACK};
    edl_orders[static_cast<int>(o.edl_order)]->setChecked(true);
    media_orders[static_cast<int>(o.media_order)]->setChecked(true);
    for (QRadioButton* b : edl_orders) b->setEnabled(controls_.edl_order_enabled);
    for (QRadioButton* b : media_orders) b->setEnabled(controls_.media_order_enabled);
    u.SPLITSIGN_EDL->setEnabled(controls_.splitsign_edl_enabled);
    u.SPLITSIGN_MEDIA->setEnabled(controls_.splitsign_media_enabled);
    // Setting only a changed text keeps the cursor where it is while the user types in that field.
    if (u.SPLITSIGN_EDL->text() != qt_text(o.SPLITSIGN_EDL)) u.SPLITSIGN_EDL->setText(qt_text(o.SPLITSIGN_EDL));
    if (u.SPLITSIGN_MEDIA->text() != qt_text(o.SPLITSIGN_MEDIA)) u.SPLITSIGN_MEDIA->setText(qt_text(o.SPLITSIGN_MEDIA));
    u.BRollSign->setText(qt_text(o.BRollSign));

    const std::pair<QCheckBox*, bool> boxes[] = {
        {u.RECON_ALL_FOUND_TRACKS, o.RECON_ALL_FOUND_TRACKS},
        {u.RECON_USE_MONOFILES, o.RECON_USE_MONOFILES},
        {u.IgnoreFileNamesInEDL, o.IgnoreFileNamesInEDL},
        {u.RCN_IGNORE_TC, o.RCN_IGNORE_TC},
        {u.SetDummyToOfflineFiles, o.SetDummyToOfflineFiles},
        {u.BRoll_Rename, o.BRoll_Rename},
        {u.ConformAlsoInSubFolders, o.ConformAlsoInSubFolders},
        {u.RECON_IGNORE_EDL_TRACKNAME, o.RECON_IGNORE_EDL_TRACKNAME},
        {u.USE_SECOND_SPLITSIGN, o.USE_SECOND_SPLITSIGN},
        {u.RECON_ReplaceFiles, o.RECON_ReplaceFiles},
        {u.RECON_UseBWFChannelName, o.RECON_UseBWFChannelName},
        {u.PossibleTakes, o.PossibleTakes},
    };
    for (const auto& [box, on] : boxes) box->setChecked(on);
    u.RECON_ALL_FOUND_TRACKS->setEnabled(controls_.all_found_tracks_enabled);
    u.expandtracks->setEnabled(controls_.expandtracks_enabled);
    u.expandtracks->setValue(expandtracks_number(o.expandtracks));
    u.ExampleEDLName->setText(qt_text(controls_.example_edl_name));
    u.ExampleMediaName->setText(qt_text(controls_.example_media_name));
    // The Apply button's state and the closing button's caption come from the project's conform
    // state.
    u.bApply_Recon->setEnabled(st.apply_enabled);
    u.OK_Button->setText(qt_text(st.close_caption));
    showing_ = false;
}

// clear deletes the old items, and with them the stored pointers. One item is then made per row,
// with six columns of text from conform_row_column.
void TReconformDlg::fill_rows() {
    QTreeWidget* list = ui_->ReconformTapes;
    list->clear();
    for (bandliste* row : each(session_.project.conform.conform_rows.head())) {
        auto* item = new QTreeWidgetItem(list);
        item->setData(0, kRowRole, QVariant::fromValue(reinterpret_cast<quintptr>(row)));
        for (int c = 0; c < 6; ++c) item->setText(c, qt_text(conform_row_column(session_.volumes, *row, c)));
    }
    fit_columns();
}

// Each column as wide as its caption and its texts.
void TReconformDlg::fit_columns() {
    for (int c = 0; c < ui_->ReconformTapes->columnCount(); ++c) ui_->ReconformTapes->resizeColumnToContents(c);
}

// Rewrites the texts of the existing items in their current, possibly sorted, order. Each item's
// row is found through its stored pointer.
void TReconformDlg::refresh_row_columns() {
    QTreeWidget* list = ui_->ReconformTapes;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        for (int c = 0; c < 6; ++c) item->setText(c, qt_text(conform_row_column(session_.volumes, *row_of(item), c)));
    }
    fit_columns();
}

// The controls are synced before show_state draws them. All rows start selected, so a locate
// without a new selection covers every row. exec blocks until the dialog is closed.
void TReconformDlg::open_rows() {
    controls_.sync_from_options();
    fill_rows();
    ui_->ReconformTapes->selectAll();
    ui_->OptionsPresets->setFocus();
    controls_.update_name_examples();
    show_state();
    exec();
}

void TReconformDlg::locate(bool csv) {
    // The step works on the highlighted rows, in list order.
    QTreeWidget* list = ui_->ReconformTapes;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        row_of(item)->highlighted = item->isSelected();
    }
    // The dialog is disabled for the duration of the step, then enabled again.
    setEnabled(false);
    const LocateResult r = locate_candidates(session_, csv ? LocateSource::csv : LocateSource::folder);
    setEnabled(true);
    // Only a completed locate refreshes the columns and shows the checked message, but the form is
    // redrawn in every case.
    if (r == LocateResult::done) {
        refresh_row_columns();
        ui_->StatusBar->showMessage(QString::fromLatin1(kConformChecked));
    }
    show_state();
}

// Whether anything was conformed is judged by the close caption the apply step set to "OK".
void TReconformDlg::apply() {
    apply_conform(session_);
    refresh_row_columns();
    // Only a conform that ran has its OK to press; with no file located the project is as it was.
    const bool conformed = session_.project.conform.close_caption == "OK";
    ui_->StatusBar->showMessage(conformed ? QString::fromLatin1(kConformReady)
                                          : QStringLiteral("nothing conformed: no audio file was located for the rows"));
    show_state();
}

// Yes is preselected, and only a Yes answer runs the CSV locate.
void TReconformDlg::csv_key() {
    if (session_.host.message({kConformQuestionTitle, kConformCsvQuestion, Icon::warning, button_yes | button_no,
                               button_yes}) == button_yes)
        locate(true);
}

void TReconformDlg::log_key() { save_conform_log(session_); }

// Every header click flips the direction, even when the column changes. The items are taken out,
// stable-sorted case-insensitively on the column's text and put back, so equal texts keep their
// current order. The items keep their row pointers.
void TReconformDlg::sort_by(int column) {
    sort_ascending_ = !sort_ascending_;
    QTreeWidget* list = ui_->ReconformTapes;
    std::vector<QTreeWidgetItem*> items;
    while (list->topLevelItemCount() > 0) items.push_back(list->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
        return sort_ascending_ ? c < 0 : c > 0;
    });
    for (QTreeWidgetItem* item : items) list->addTopLevelItem(item);
}

// Entering a filtered widget copies its tooltip into the help line, where the text stays after the
// mouse leaves. The event is then passed on unchanged.
bool TReconformDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter)
        if (auto* w = qobject_cast<QWidget*>(watched)) ui_->ReconformHelp->setText(w->toolTip());
    return QDialog::eventFilter(watched, event);
}

}  // namespace rw::gui
