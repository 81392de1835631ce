/*
 * Builds the Info page: one caption and value label pair per entry of info_fields(), split over
 * two grid columns, with the offset edit, the session start edit and the bit-depth box under the
 * second column. show_views copies the Info texts of the views, and the enabled flags of the
 * window controls, into these widgets. Entries made in the edits or the box go to the core, and
 * the returned display is applied before show_views runs again. entering_ keeps one running entry
 * from starting another, and the shown_ texts make an edit that was left unchanged enter nothing.
 */
#include "gui/info_page.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/offset_entries.hpp"
#include "app/views.hpp"
#include "gui/qt_text.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"

namespace rw::gui {
namespace {

// Object names of the value labels, in the order of info_fields().
const char* const value_names[] = {
    "File_name",         "Project_name",       "EDL_version_label",   "Sample_rate",     "Frame_rate",
    "Project_start",     "Project_end",        "included_marker",     "Automation_data", "Tracks",
    "Clips",             "Audiofiles_online",  "FileFormat_online",   "Files_div_Samplerate",
    "Files_offline",     "Hard_cuts",          "Fade_ins",            "Fade_outs",       "Oversized_fades",
    "Maximal_Clip_Gain", "Maximal_Automation", "UpcEan",              "Project_Size",
};
// Counts the entries of value_names, 23 of them, so 15 go in the left column and 8 in the right.
// info_fields() must give at least this many pairs, because both loops index its result up to
// label_count - 1.
constexpr int label_count = static_cast<int>(sizeof value_names / sizeof value_names[0]);
// The first column holds the project and its media, the second the edits and the entries.
constexpr int first_column_rows = 15;

// The timecode edits take two digits per field.
const QString timecode_mask = QStringLiteral("99:99:99:99;_");

}  // namespace

InfoPageWidget::InfoPageWidget(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("Info_Seite"));
    const auto fields = info_fields(app_.views.info);

    // Two columns of their own, so that the taller edits on the right do not spread the rows on
    // the left.
    auto* left = new QGridLayout;
    auto* grid = new QGridLayout;
    for (QGridLayout* g : {left, grid}) {
        g->setHorizontalSpacing(12);
        g->setVerticalSpacing(5);
    }
    // Entry i goes to the left grid at row i while i is below 15, otherwise to the right grid at
    // row i - 15. For example, entry 15 lands in row 0 of the right grid and entry 22 in row 7.
    for (int i = 0; i < label_count; ++i) {
        // The caption text is the first member of the pair and never changes after this.
        // show_views only rewrites the value labels from the second members.
        auto* caption = new QLabel(qt_text(fields[static_cast<std::size_t>(i)].first), this);
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(value_names[i]));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Long paths are cut at the page's edge rather than widening the window.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        value->setMinimumWidth(120);
        caption->setBuddy(value);
        // Both grids start again at row 0, so rows on the left and right line up only by position,
        // not by a shared layout.
        QGridLayout* column = i < first_column_rows ? left : grid;
        const int row = i < first_column_rows ? i : i - first_column_rows;
        column->addWidget(caption, row, 0);
        column->addWidget(value, row, 1);
        captions_.push_back(caption);
        values_.push_back(value);
    }
    // Only the value column stretches, so captions keep their natural width and values take the
    // rest of the room.
    left->setColumnStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // Offset, session start and bit depth below the second column's labels.
    int row = label_count - first_column_rows;
    // The extra rows start right after the right column's labels: 23 - 15 = 8, so the offset goes
    // in row 8, the session start in row 9, its note in row 10 and the bit depth in row 11.
    offset_caption_ = new QLabel(QStringLiteral("Project Offset:"), this);
    sign_ = new QLabel(this);
    sign_->setObjectName(QStringLiteral("VorzeichenOffset"));
    sign_->setMinimumWidth(12);
    offset_ = new QLineEdit(this);
    offset_->setObjectName(QStringLiteral("ProjectOffset"));
    offset_->setInputMask(timecode_mask);
    offset_->setMaximumWidth(120);
    // The filter lets eventFilter see the minus and plus keys before the edit's input mask handles
    // them.
    offset_->installEventFilter(this);
    auto* offset_row = new QHBoxLayout;
    offset_row->addWidget(sign_);
    offset_row->addWidget(offset_);
    offset_row->addStretch();
    grid->addWidget(offset_caption_, row, 0);
    // row++ after each add moves the next control one row down in the right grid.
    grid->addLayout(offset_row, row++, 1);

    session_caption_ = new QLabel(QStringLiteral("Set Project Start:"), this);
    session_start_ = new QLineEdit(this);
    session_start_->setObjectName(QStringLiteral("SessionStart"));
    session_start_->setInputMask(timecode_mask);
    session_start_->setMaximumWidth(120);
    session_start_->setToolTip(qt_text(view_text::session_start_hint));
    auto* session_row = new QHBoxLayout;
    // Indents the session edit by the sign label's width plus the row spacing, so it lines up
    // under the offset edit, which sits to the right of the sign.
    session_row->addSpacing(sign_->minimumWidth() + offset_row->spacing());
    session_row->addWidget(session_start_);
    session_row->addStretch();
    grid->addWidget(session_caption_, row, 0);
    grid->addLayout(session_row, row++, 1);
    session_note_ = new QLabel(qt_text(view_text::session_start_note), this);
    session_note_->setObjectName(QStringLiteral("SessionStartNote"));
    session_note_->setWordWrap(true);
    QFont small = session_note_->font();
    // The note is drawn at 85 % of the label's font size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    session_note_->setFont(small);
    grid->addWidget(session_note_, row++, 1);

    bit_rate_caption_ = new QLabel(QStringLiteral("Bitrate:"), this);
    bit_rate_ = new QComboBox(this);
    bit_rate_->setObjectName(QStringLiteral("SelectBitRate"));
    // The box is editable with a read-only line edit, so setEditText in show_views can show
    // whatever bit-rate text the views hold, while the user can only pick 16 or 24 from the list.
    bit_rate_->setEditable(true);
    bit_rate_->lineEdit()->setReadOnly(true);
    bit_rate_->addItems({QStringLiteral("16"), QStringLiteral("24")});
    bit_rate_->setToolTip(qt_text(view_text::bit_rate_hint));
    bit_rate_->setMinimumWidth(90);
    grid->addWidget(bit_rate_caption_, row, 0);
    grid->addWidget(bit_rate_, row++, 1, Qt::AlignLeft);
    // Row 15 on the left and the row after the bit-depth box on the right take any spare height,
    // so the filled rows stay packed at the top.
    left->setRowStretch(first_column_rows, 1);
    grid->setRowStretch(row, 1);

    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("InfoGroup"));
    auto* columns = new QHBoxLayout(box);
    columns->setSpacing(28);
    // The left column gets three parts of the width and the right column two.
    columns->addLayout(left, 3);
    columns->addLayout(grid, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();

    // textEdited fires on each keystroke the user makes, so the offset is entered while it is
    // typed. editingFinished covers leaving the edit. The comparison with shown_offset_ stops the
    // second signal from entering the same text again.
    connect(offset_, &QLineEdit::textEdited, this, &InfoPageWidget::offset_entered);
    connect(offset_, &QLineEdit::editingFinished, this, &InfoPageWidget::offset_entered);
    connect(session_start_, &QLineEdit::editingFinished, this, &InfoPageWidget::session_start_entered);
    // activated fires only on a user's choice, not on the setEditText calls in show_views. The
    // chosen item's text is turned into 16 or 24 before it is handed to the core.
    connect(bit_rate_, &QComboBox::activated, this, [this](int index) {
        choose_bit_depth(app_.session, app_.views, bit_rate_->itemText(index).toInt());
        show_views();
    });
    show_views();
}

// Refreshes every widget from app_.views. It runs after each entry, so it must not start another
// one; the shown_ texts it records are what the entry handlers compare against.
void InfoPageWidget::show_views() {
    const InfoPage& info = app_.views.info;
    const WindowControls& c = app_.views.controls;
    const auto fields = info_fields(info);
    for (int i = 0; i < label_count; ++i) {
        const QString text = qt_text(fields[static_cast<std::size_t>(i)].second);
        values_[static_cast<std::size_t>(i)]->setText(text);
        values_[static_cast<std::size_t>(i)]->setToolTip(text);
        // The labels are enabled and disabled as a group through the one info_labels control.
        values_[static_cast<std::size_t>(i)]->setEnabled(c.info_labels);
        captions_[static_cast<std::size_t>(i)]->setEnabled(c.info_labels);
    }
    sign_->setText(qt_text(info.offset_sign));
    // The edit is refreshed while the user types in it: the cursor stays where it was.
    const int cursor = offset_->cursorPosition();
    // The text given to the edit is recorded first, so the textEdited handler can tell an
    // unchanged edit from a real entry.
    shown_offset_ = qt_text(info.project_offset);
    offset_->setText(shown_offset_);
    offset_->setCursorPosition(cursor);
    shown_session_start_ = qt_text(info.session_start);
    session_start_->setText(shown_session_start_);
    for (QWidget* w : {static_cast<QWidget*>(offset_), static_cast<QWidget*>(offset_caption_),
                       static_cast<QWidget*>(sign_), static_cast<QWidget*>(session_start_),
                       static_cast<QWidget*>(session_caption_), static_cast<QWidget*>(session_note_)})
        w->setEnabled(c.offset_edits);
    bit_rate_->setEnabled(c.bit_rate_box);
    bit_rate_caption_->setEnabled(c.bit_rate_box);
    bit_rate_->setEditText(qt_text(info.bit_rate));
}

// Applies the core's answer to an entry to the Info part of the views, then shows the whole page
// again.
void InfoPageWidget::show_entry(const OffsetDisplay& display) {
    show_offset(app_.views.info, display);
    show_views();
}

void InfoPageWidget::offset_entered() {
    // Leaving the edit as it was shown enters nothing: the text is rounded to frames and would move
    // a project whose offset is not.
    if (entering_ || !app_.views.controls.offset_edits || offset_->text() == shown_offset_) return;
    // The flag stays set until show_entry has also refreshed the page, so signals raised by that
    // refresh or by a message box during the entry return early.
    entering_ = true;
    show_entry(enter_project_offset(app_.session, model_text(offset_->text())));
    entering_ = false;
}

void InfoPageWidget::session_start_entered() {
    // Same guard as for the offset: skipped while another entry runs, while the edits are
    // disabled, or when the text equals the one last shown.
    if (entering_ || !app_.views.controls.offset_edits || session_start_->text() == shown_session_start_) return;
    entering_ = true;
    show_entry(enter_session_start(app_.session, model_text(session_start_->text())));
    entering_ = false;
}

bool InfoPageWidget::eventFilter(QObject* watched, QEvent* event) {
    // The minus and plus keys (main keyboard or numeric pad) flip the offset's sign.
    if (watched == offset_ && event->type() == QEvent::KeyPress && !entering_) {
        // The key is read only after the target, the event type and the entering_ flag have been
        // checked, so the cast is made only on key presses.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Minus || key == Qt::Key_Plus) {
            entering_ = true;
            show_entry(project_offset_sign_key(app_.session, key == Qt::Key_Minus ? '-' : '+',
                                               model_text(offset_->text())));
            entering_ = false;
            // Returning true swallows the key, so the edit never sees the '-' or '+' character.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace rw::gui
