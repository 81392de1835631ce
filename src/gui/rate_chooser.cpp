/*
 * Builds the modal rate chooser in code: one group of radio buttons for sample rates and one for
 * frame rates, each button stored with the rate it stands for. ask sets the caption and shows or
 * hides the sample group. It then checks the buttons whose values equal the request's preselected
 * rates and runs the dialog. After OK it reads the checked buttons' values back through
 * checked_rates. The OK handler closes the dialog only when both values it reads are nonzero.
 */
#include "gui/rate_chooser.hpp"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/qt_text.hpp"

namespace rw::gui {
namespace {

// caption is the button text, name its object name, and value the rate returned when the button is
// checked.
struct Choice {
    const char* caption;
    const char* name;
    int value;       // 0: offered but not selectable
};

// The sample rates the chooser offers, and the frame rates; the drop-frame rates are shown
// disabled, the program has no conversion for them.
const Choice sample_choices[] = {
    {"32000 HZ", "Rate32000", 32000},   {"44100 HZ", "Rate44100", 44100},   {"48000 HZ", "Rate48000", 48000},
    {"64000 HZ", "Rate64000", 64000},   {"88200 HZ", "Rate88200", 88200},   {"96000 HZ", "Rate96000", 96000},
    {"176000 Hz", "Rate176000", 176000}, {"192000 Hz", "Rate192000", 192000},
};
// The three 29/30 entries carry 0, so the constructor disables them and they never supply a frame
// rate.
const Choice frame_choices[] = {
    {"24 Frm/sek", "Frames24", 24},          {"25 Frm/sek", "Frames25", 25},
    {"30 Frm/sek", "Frames30", 30},          {"29 ndr Frm/sek", "Frames29ndr", 0},
    {"29 dr Frm/sek", "Frames29dr", 0},      {"30 dr Frm/sek", "Frames30dr", 0},
};

}  // namespace

TselFramesSamples::TselFramesSamples(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("selFramesSamples"));
    setWindowTitle(QStringLiteral("Select samplerate and framerate:"));
    setModal(true);

    sample_group_ = new QGroupBox(QStringLiteral(" samplerate "), this);
    sample_group_->setObjectName(QStringLiteral("SampleRateGroup"));
    auto* sample_layout = new QGridLayout(sample_group_);
    int i = 0;
    for (const Choice& c : sample_choices) {
        auto* b = new QRadioButton(QString::fromLatin1(c.caption), sample_group_);
        b->setObjectName(QString::fromLatin1(c.name));
        // Column-major grid of four rows: the eight sample rates fill two columns, and index 5
        // (96000) lands in row 1, column 1.
        sample_layout->addWidget(b, i % 4, i / 4);
        sample_buttons_.emplace_back(b, c.value);
        ++i;
    }

    frame_group_ = new QGroupBox(QStringLiteral(" framerate "), this);
    frame_group_->setObjectName(QStringLiteral("FrameRateGroup"));
    auto* frame_layout = new QGridLayout(frame_group_);
    i = 0;
    for (const Choice& c : frame_choices) {
        auto* b = new QRadioButton(QString::fromLatin1(c.caption), frame_group_);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setEnabled(c.value != 0);
        // Three rows per column, so the enabled 24/25/30 fill the first column and the three
        // disabled rates the second.
        frame_layout->addWidget(b, i % 3, i / 3);
        frame_buttons_.emplace_back(b, c.value);
        ++i;
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // OK with a group lacking a nonzero checked rate does nothing and the dialog stays open.
    // Cancel rejects at once.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const Rates r = checked_rates();
        if (r.sample_rate != 0 && r.frame_rate != 0) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sample_group_);
    layout->addWidget(frame_group_);
    layout->addWidget(buttons);
    // The dialog is fixed to its layout's size, so it shrinks when ask hides the sample group.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each button is checked when its value equals the requested rate.
void TselFramesSamples::preselect(const RateRequest& request) {
    for (auto& [b, v] : sample_buttons_) b->setChecked(v == request.preselected_sample_rate);
    for (auto& [b, v] : frame_buttons_) b->setChecked(v == request.preselected_frame_rate);
}

// Walks both lists and keeps the value of the last checked button. Radio buttons in one group box
// are exclusive, so that is the group's single checked button.
Rates TselFramesSamples::checked_rates() const {
    Rates r;
    for (const auto& [b, v] : sample_buttons_)
        if (b->isChecked()) r.sample_rate = v;
    for (const auto& [b, v] : frame_buttons_)
        if (b->isChecked()) r.frame_rate = v;
    return r;
}

// The same dialog object serves every call, so the title and the sample group's visibility are set
// again each time. The hidden group's buttons are still read by checked_rates.
std::optional<Rates> TselFramesSamples::ask(const RateRequest& request) {
    setWindowTitle(qt_text(request.caption));
    sample_group_->setVisible(request.show_sample_rate);
    preselect(request);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return checked_rates();
}

}  // namespace rw::gui
