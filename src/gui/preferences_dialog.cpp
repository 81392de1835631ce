/*
 * The preferences dialog, bound to one Options object through `options_`, which is the session's
 * options except while run() has pointed it at the caller's. The constructor builds the form,
 * wires the controls and shows the settings. Some boxes write their option the moment they are
 * clicked; the rest are read back only by ok(). run() chooses the visible pages, records the
 * options as opened so that reject() can put them back, runs the dialog modally, then points
 * `options_` at the session's options again.
 */
#include "gui/preferences_dialog.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

#include "app/settings.hpp"
#include "gui/qt_text.hpp"
#include "media/media_location.hpp"
#include "model/session.hpp"
#include "ui_preferences_dialog.h"

namespace rw::gui {
namespace {

using Ui_ = Ui::TPagesDlg;

// The check boxes of the settings table and their options, read on OK and shown by
// show_settings. "show error messages" is handled apart (see show_settings).
struct CheckOption {
    // Pointers to members of the generated form and of Options, so one loop can show or read every
    // box in a table.
    QCheckBox* Ui_::*box;
    bool Options::*option;
};
// ok() reads this table back in one loop; the project table below is only shown, and ok() or the
// click handlers write those options one by one.
const CheckOption table_checks[] = {
    {&Ui_::setMarkerCmx, &Options::opt_cmx_set_marker},
    {&Ui_::setDummyToAudio, &Options::opt_cmx_set_audioclip},
    {&Ui_::setOriginalAudio, &Options::opt_cmx_set_origin_audio},
    {&Ui_::useSourcetableName, &Options::opt_cmx_set_useSourcetable},
    {&Ui_::CMX_USE_CLIPNAMES_AS_FILENAMES, &Options::opt_cmx_useClipnamesAsFilenames},
    {&Ui_::OPENTL_USE_TRK_EXTENSION, &Options::opt_OPENTL_useTrackExtension},
    {&Ui_::setDummyToMarker, &Options::opt_markertoclip},
    {&Ui_::AES_READ_NUENDO_MARKER, &Options::opt_read_nuendo_marker},
    {&Ui_::AES_WRITE_NUENDO_MARKER, &Options::opt_set_nuendo_marker},
    {&Ui_::AES_WRITE_SADIE_AUTOMATION, &Options::opt_WriteSadieAutomation},
    {&Ui_::AES_USE_VOLUME_LETTER, &Options::opt_AES_PFAD_STEINBERG_CONFORM},
    {&Ui_::AESTapeName, &Options::opt_AES_UseTapeName},
    {&Ui_::AES_USE_TIMESTAMP, &Options::opt_AES_USE_AUDIOTIMESTAMP},
    {&Ui_::VIPReadRangeAsCycleMarker, &Options::opt_VIP_ReadRangeAsCycleMarker},
    {&Ui_::use_autofade, &Options::opt_autofade},
    {&Ui_::FILE_TOLERANCE, &Options::opt_be_tolerant},
    {&Ui_::AUTO_EDIT_CLEAR, &Options::opt_edit_clear},
    {&Ui_::MARKER_PREFIX_IMPORT, &Options::opt_prefix_import},
    {&Ui_::FillEmptyClipNames, &Options::opt_FillEmptyClipNames},
    {&Ui_::AddFileNamesToClipNames, &Options::opt_AddFileNameToClipName},
    {&Ui_::RemoveNotUsedFiles, &Options::opt_RemoveNotUsedFiles},
    {&Ui_::ExportOnlyUsedFiles, &Options::opt_export_Only_Used_Files},
    {&Ui_::ExportImportMarker, &Options::opt_export_import_marker},
    {&Ui_::ExportLoadedMarker, &Options::opt_export_load_marker},
    {&Ui_::ExportCycleMarker, &Options::opt_ExportCycleMarker},
    {&Ui_::set_lock_clip, &Options::opt_setlockclip},
    {&Ui_::LoadAsUTF8Text, &Options::opt_UTF_DECODE},
    {&Ui_::MacOSX_Output, &Options::opt_MacOSX_Output_Generate},
    {&Ui_::CMX_SAVE_BWFTC, &Options::opt_CMX_SAVE_WITH_BWFTC},
    {&Ui_::CMX_Save_FileNames, &Options::opt_CMX_SAVE_Use_Filenames},
    {&Ui_::CMX_SAVE_RemoveOverlaps, &Options::opt_CMX_SAVE_Remove_Overlaps},
};

// Check boxes of the dialog state that is kept per project rather than stored.
const CheckOption project_checks[] = {
    {&Ui_::SaveAutomationData, &Options::opt_save_automation},
    {&Ui_::ClipGainAsAutomation, &Options::opt_clip_gain_as_automation},
    {&Ui_::_CycleMarkerToAudioClips, &Options::opt_cycle_marker_to_clips},
    {&Ui_::SaveAsVersion15, &Options::save_as_version15},
    {&Ui_::SplitStereoFiles, &Options::opt_split_stereo},
    {&Ui_::ConvertBitRate, &Options::opt_convert_bit_rate},
    {&Ui_::rename_activate, &Options::opt_rename_active},
    {&Ui_::Use_DummyAudio, &Options::opt_use_dummy_audio},
};

// The separators the edit takes while typing, and those that OK keeps.
bool typed_separator_ok(QChar c) { return QStringLiteral("\t#,-;_").contains(c); }
// OK keeps only tab, '#', ',' and ';'; any other first character, including a '-' or '_' accepted
// while typing, is stored as ';' by ok().
bool stored_separator_ok(char c) { return c == '\t' || c == '#' || c == ',' || c == ';'; }

// Integer division rounds down: 1,572,864 bytes give "1", and anything under 1,048,576 bytes gives
// "0".
std::string megabytes(int64_t bytes) { return std::to_string(bytes / 1024 / 1024); }

// "2.50 dB" with blanks removed, as the gain labels show the largest gains.
QString gain_text(double db) {
    char buf[64];
    // "%.2f" rounds to two places: -3.456 becomes "-3.46", 2.5 becomes "2.50".
    std::snprintf(buf, sizeof buf, "%.2f", db);
    return QString::fromLatin1(buf).remove(QLatin1Char(' ')) + QStringLiteral(" dB");
}

}  // namespace

// Copying to a subfolder decides the MB text before splitting does. Splitting counts only when the
// option is on and the project has stereo or multi files; multi files then win over stereo ones,
// e.g. 2 multi files with 8 multichannel tracks give "(8 Multitracks added)" whatever the stereo
// count.
ExportAudioLabels export_audio_labels(const Project& p, const Options& o) {
    ExportAudioLabels l;
    const bool splittable = p.stereo_file_count > 0 || p.multi_file_count > 0;
    const bool split = o.opt_split_stereo && splittable;
    if (o.opt_copy_audio_to_subfolder)
        l.needs_mb = "(needs at least " + megabytes(p.export_size_bytes) + " MB additional)";
    else if (split)
        l.needs_mb = "(needs " + megabytes(p.multichannel_bytes) + " MB additional)";
    else
        l.needs_mb = "(needs 0 MB additional)";
    if (!split)
        l.tracks_added = "(no Track added)";
    else if (p.multi_file_count > 0)
        l.tracks_added = "(" + std::to_string(p.multichannel_track_count) + " Multitracks added)";
    else
        l.tracks_added = "(" + std::to_string(p.stereo_file_count) + " Tracks added, ";
    return l;
}

// Built once on first call. run() matches these names to tabs by index and compares them exactly,
// so a request must spell them the same way, including the trailing blank of "CMX ".
const std::vector<std::string>& TPagesDlg::page_names() {
    static const std::vector<std::string> names = {"General", "Load/Import", "Save/Export", "Samplitude/Sequoia",
                                                   "OpenTL",  "AES31",       "CMX ",        "ProTools 5"};
    return names;
}

// `options_` starts at the session's options; run() points it elsewhere only while it runs.
TPagesDlg::TPagesDlg(App& app, QWidget* parent)
    : QDialog(parent), app_(app), options_(&app.session.options), ui_(std::make_unique<Ui::TPagesDlg>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("PagesDlg"));
    ui_->OKBtn->setDefault(true);
    // The page order of the form is the order of page_names(); only "Load/Import" is shown at first.
    for (int i = 0; i < ui_->OptionPanel->count(); ++i)
        ui_->OptionPanel->setTabVisible(i, ui_->OptionPanel->widget(i) == ui_->Load_Options);
    // Starting states only: show_settings below sets these radios and the box from the options,
    // except the extension radio when opt_change_extension is outside 0..2.
    ui_->UseExistingAudioFiles->setChecked(true);
    ui_->SaveAutomationData->setChecked(true);
    ui_->NoChangeOfExt->setChecked(true);
    ui_->SaveStatus->hide();
    // Every page's tab is in sight: the dialog is never narrower than its tabs, so no page hides
    // behind scroll arrows.
    ui_->OptionPanel->setUsesScrollButtons(false);
    // Lets eventFilter see mouse releases on the separator edit.
    ui_->SeparateSignCSV->installEventFilter(this);
    connect_controls();
    // Runs after the connections are made; setChecked does not emit `clicked`, so showing the
    // settings writes nothing back into the options.
    show_settings();
}

TPagesDlg::~TPagesDlg() = default;

void TPagesDlg::connect_controls() {
    Ui_& u = *ui_;
    // ok() may refuse to close the dialog when the fade time is not a number.
    connect(u.OKBtn, &QPushButton::clicked, this, &TPagesDlg::ok);
    connect(u.CancelBtn, &QPushButton::clicked, this, &TPagesDlg::reject);
    connect(u.OPTION_RESET, &QPushButton::clicked, this, &TPagesDlg::reset_all);
    // The help action is optional; with no callback set the button does nothing.
    connect(u.HelpBtn, &QPushButton::clicked, this, [this] {
        if (on_help) on_help();
    });

    connect(u.use_autofade, &QCheckBox::clicked, this, &TPagesDlg::autofade_clicked);
    // editingFinished fires on Return or when the edit loses focus, which is how fade_time_left
    // checks a value the user leaves.
    connect(u.AUTO_FADE_TIME, &QLineEdit::editingFinished, this, &TPagesDlg::fade_time_left);
    connect(u.SeparateSignCSV, &QLineEdit::textEdited, this, &TPagesDlg::separator_edited);
    connect(u.SaveAutomationData, &QCheckBox::clicked, this,
            [this](bool checked) { ui_->ClipGainAsAutomation->setEnabled(checked); });

    // Boxes that take effect at once.
    connect(u.AddFileNamesToClipNames, &QCheckBox::clicked, this,
            [this](bool c) { opts().opt_AddFileNameToClipName = c; });
    connect(u.ExportOnlyUsedFiles, &QCheckBox::clicked, this,
            [this](bool c) { opts().opt_export_Only_Used_Files = c; });
    connect(u.ExportImportMarker, &QCheckBox::clicked, this, [this](bool c) { opts().opt_export_import_marker = c; });
    connect(u.ExportLoadedMarker, &QCheckBox::clicked, this, [this](bool c) { opts().opt_export_load_marker = c; });
    // Also stores the state of the loaded-marker box beside the cycle-marker option.
    connect(u.ExportCycleMarker, &QCheckBox::clicked, this, [this](bool c) {
        opts().opt_ExportCycleMarker = c;
        opts().opt_export_load_marker = ui_->ExportLoadedMarker->isChecked();
    });

    // Export audio.
    connect(u.UseExistingAudioFiles, &QRadioButton::clicked, this, [this] {
        opts().opt_copy_audio_to_subfolder = false;
        update_export_audio_labels();
    });
    connect(u.copyallaudiotosubfolder, &QRadioButton::clicked, this, [this] {
        opts().opt_copy_audio_to_subfolder = true;
        update_export_audio_labels();
    });
    // The option is stored on only when the project has stereo or multi files to split. This
    // handler only enables the two space labels; apply_controls is what disables them.
    connect(u.SplitStereoFiles, &QCheckBox::clicked, this, [this](bool checked) {
        const Project& p = app_.session.project;
        opts().opt_split_stereo = checked && (p.stereo_file_count > 0 || p.multi_file_count > 0);
        if (opts().opt_split_stereo) {
            ui_->needsMBadditional->setEnabled(true);
            ui_->NoTrackAdded->setEnabled(true);
        }
        update_export_audio_labels();
    });
    connect(u.ConvertBitRate, &QCheckBox::clicked, this, [this](bool c) { opts().opt_convert_bit_rate = c; });

    // Rename and extension groups.
    connect(u.rename_activate, &QCheckBox::clicked, this, [this](bool c) {
        opts().opt_rename_active = c;
        update_rename_controls();
    });
    // Modes 1 to 4 match show_settings, which checks rename[mode - 1].
    const std::pair<QRadioButton*, int> rename_buttons[] = {
        {u.ClipName, 1}, {u.ClipFileName, 2}, {u.FileClipName, 3}, {u.NewAudioFileName, 4}};
    for (const auto& [button, mode] : rename_buttons)
        connect(button, &QRadioButton::clicked, this, [this, mode = mode] {
            opts().rename_mode = mode;
            update_rename_controls();
        });
    connect(u.Edit_NewAudioFileName, &QLineEdit::textEdited, this,
            [this](const QString& t) { opts().new_audio_file_name = model_text(t); });
    // Changes 0 to 2 match the index show_settings uses for the extension radios.
    const std::pair<QRadioButton*, int> extension_buttons[] = {{u.NoChangeOfExt, 0}, {u.WAVtoBWF, 1}, {u.BWFtoWAV, 2}};
    for (const auto& [button, change] : extension_buttons)
        connect(button, &QRadioButton::clicked, this, [this, change = change] { opts().opt_change_extension = change; });

    // Dummy audio acts on the session's media at once; reject() undoes it if the dialog is
    // cancelled.
    connect(u.Use_DummyAudio, &QCheckBox::clicked, this, [this](bool checked) {
        use_dummy_audio_changed(app_.session, checked);
        if (on_media_changed) on_media_changed();
    });

    // The sliders only update their labels; ok() stores their positions.
    connect(u.ClipGainReduce, &QSlider::valueChanged, this, [this](int v) { show_trackbar(v, true); });
    connect(u.AutomationGainReduce, &QSlider::valueChanged, this, [this](int v) { show_trackbar(v, false); });
}

void TPagesDlg::show_settings() { show_settings(true); }

void TPagesDlg::show_settings(bool with_error_messages) {
    Ui_& u = *ui_;
    const Options& o = opts();
    // Both tables are shown here, but only table_checks is read back as a whole by ok().
    for (const CheckOption& c : table_checks) (u.*c.box)->setChecked(o.*c.option);
    for (const CheckOption& c : project_checks) (u.*c.box)->setChecked(o.*c.option);
    if (with_error_messages) u.Opt_ShowErrorMessages->setChecked(o.opt_ShowErrorMessages);

    u.AUTO_FADE_TIME->setText(QString::number(o.opt_autofadetime));
    // 100 shows exponential, 0 linear and -100 logarithmic; ok() maps the radios back the same
    // way.
    u.AUTO_FADE_EXP->setChecked(o.opt_autofadekurve == 100);
    u.AUTO_FADE_LIN->setChecked(o.opt_autofadekurve == 0);
    u.AUTO_FADE_LOG->setChecked(o.opt_autofadekurve == -100);
    u.SeparateSignCSV->setText(QString(QLatin1Char(o.csv_separator())));

    (o.opt_copy_audio_to_subfolder ? u.copyallaudiotosubfolder : u.UseExistingAudioFiles)->setChecked(true);
    QRadioButton* rename[] = {u.ClipName, u.ClipFileName, u.FileClipName, u.NewAudioFileName};
    // An out-of-range rename mode leaves the radios as they were.
    if (o.rename_mode >= 1 && o.rename_mode <= 4) rename[o.rename_mode - 1]->setChecked(true);
    u.Edit_NewAudioFileName->setText(qt_text(o.new_audio_file_name));
    QRadioButton* extension[] = {u.NoChangeOfExt, u.WAVtoBWF, u.BWFtoWAV};
    if (o.opt_change_extension >= 0 && o.opt_change_extension <= 2) extension[o.opt_change_extension]->setChecked(true);

    u.ClipGainReduce->setValue(o.clip_gain_reduce_position);
    u.AutomationGainReduce->setValue(o.automation_gain_reduce_position);
    // Reads back value() rather than the option, so a position the slider clamped to its range is
    // what the label shows.
    show_trackbar(u.ClipGainReduce->value(), true);
    show_trackbar(u.AutomationGainReduce->value(), false);

    update_fade_controls();
    update_rename_controls();
    update_export_audio_labels();
    u.ClipGainAsAutomation->setEnabled(u.SaveAutomationData->isChecked());
}

// Stored so update_rename_controls and later calls to run() use the same enabled states.
void TPagesDlg::apply_controls(const PreferenceControls& c) {
    controls_ = c;
    Ui_& u = *ui_;
    u.Use_DummyAudio->setEnabled(c.use_dummy_audio);
    u.SplitStereoFiles->setEnabled(c.split_stereo_files);
    u.ConvertBitRate->setEnabled(c.convert_bit_rate);
    u.copyallaudiotosubfolder->setEnabled(c.copy_all_audio);
    u.UseExistingAudioFiles->setEnabled(c.use_existing_audio);
    u.NoTrackAdded->setEnabled(c.space_labels);
    u.needsMBadditional->setEnabled(c.space_labels);
    u.rename_activate->setEnabled(c.rename_group);
    for (QWidget* w : {static_cast<QWidget*>(u.NoChangeOfExt), static_cast<QWidget*>(u.WAVtoBWF),
                       static_cast<QWidget*>(u.BWFtoWAV)})
        w->setEnabled(c.extension_group);
    // The rename radios depend on controls_.rename_group, so they are worked out again.
    update_rename_controls();
}

void TPagesDlg::update_fade_controls() {
    const bool on = ui_->use_autofade->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->AUTO_FADE_EXP), static_cast<QWidget*>(ui_->AUTO_FADE_LIN),
                       static_cast<QWidget*>(ui_->AUTO_FADE_LOG), static_cast<QWidget*>(ui_->AUTO_FADE_TIME)})
        w->setEnabled(on);
}

void TPagesDlg::update_rename_controls() {
    Ui_& u = *ui_;
    const bool group = controls_.rename_group;
    // The rename choices are usable only when the group is allowed and its check box is on.
    const bool active = group && u.rename_activate->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(u.ClipName), static_cast<QWidget*>(u.ClipFileName),
                       static_cast<QWidget*>(u.FileClipName), static_cast<QWidget*>(u.NewAudioFileName)})
        w->setEnabled(active);
    u.Edit_NewAudioFileName->setEnabled(active && u.NewAudioFileName->isChecked());
}

void TPagesDlg::update_export_audio_labels() {
    const ExportAudioLabels l = export_audio_labels(app_.session.project, opts());
    ui_->needsMBadditional->setText(qt_text(l.needs_mb));
    ui_->NoTrackAdded->setText(qt_text(l.tracks_added));
}

void TPagesDlg::show_trackbar(int value, bool clip) {
    // A position of 6 shows "-6 dB": the slider gives the size of a reduction.
    const QString text = QStringLiteral("-") + QString::number(value) + QStringLiteral(" dB");
    (clip ? ui_->ClipGainOffset : ui_->AutomationGainOffset)->setText(text);
}

void TPagesDlg::autofade_clicked(bool checked) {
    opts().opt_autofade = checked;
    update_fade_controls();
}

// Trims blanks and needs a whole number: " 250 " gives 250; "" or "2.5" fail. The value is written
// even when the parse fails.
bool TPagesDlg::fade_time_valid(int& value) const {
    bool ok = false;
    value = ui_->AUTO_FADE_TIME->text().trimmed().toInt(&ok);
    return ok;
}

// The flag stops re-entry, since setFocus and the modal message can make the edit lose focus and
// fire editingFinished again. Invalid text is replaced by the stored time; when focus has gone to
// Cancel the warning is skipped so cancelling goes on.
void TPagesDlg::fade_time_left() {
    if (checking_fade_time_) return;
    int value = 0;
    if (fade_time_valid(value)) {
        opts().opt_autofadetime = value;
        return;
    }
    ui_->AUTO_FADE_TIME->setText(QString::number(opts().opt_autofadetime));
    if (QApplication::focusWidget() == ui_->CancelBtn) return;
    checking_fade_time_ = true;
    ui_->AUTO_FADE_TIME->setFocus();
    app_.session.host.notify("Options", "Please enter a value!", Icon::warning);
    ui_->AUTO_FADE_TIME->setFocus();
    checking_fade_time_ = false;
}

// Only the first character counts, and an empty edit changes nothing. A rejected or non-ASCII
// character such as ':' brings the warning and puts back the stored separator.
void TPagesDlg::separator_edited(const QString& text) {
    if (text.isEmpty()) return;
    const QChar c = text.at(0);
    if (typed_separator_ok(c) && c.unicode() < 128) {
        opts().opt_CSV_sign = std::string(1, static_cast<char>(c.unicode()));
        return;
    }
    app_.session.host.notify("Options", "use only this signs: , ; # - _", Icon::warning);
    ui_->SeparateSignCSV->setText(QString(QLatin1Char(opts().csv_separator())));
}

bool TPagesDlg::eventFilter(QObject* watched, QEvent* event) {
    // Clicking the separator edit selects its one character, so that typing replaces it.
    if (watched == ui_->SeparateSignCSV && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, ui_->SeparateSignCSV, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

// Each showing refreshes the project-dependent texts through activated().
void TPagesDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activated();
}

// Refreshes what depends on the project or on run()'s request: separator, largest gains and the
// save status, which is hidden when empty.
void TPagesDlg::activated() {
    Ui_& u = *ui_;
    const Project& p = app_.session.project;
    u.SeparateSignCSV->setText(QString(QLatin1Char(opts().csv_separator())));
    u.MaxGainLabel->setText(gain_text(p.max_clip_gain_db));
    u.MaxAutomationLabel->setText(gain_text(p.max_automation_gain_db));
    u.SaveStatus->setText(qt_text(save_status_));
    u.SaveStatus->setVisible(!save_status_.empty());
    u.ClipGainAsAutomation->setEnabled(u.SaveAutomationData->isChecked());
}

void TPagesDlg::ok() {
    Ui_& u = *ui_;
    Options& o = opts();
    int fade_time = 0;
    // Nothing is written to the options before the fade time parses; otherwise the warning shows
    // and the dialog stays open.
    if (!fade_time_valid(fade_time)) {
        fade_time_left();
        return;
    }
    o.opt_autofadetime = fade_time;
    for (const CheckOption& c : table_checks) o.*c.option = (u.*c.box)->isChecked();
    o.opt_ShowErrorMessages = u.Opt_ShowErrorMessages->isChecked();
    update_fade_controls();
    o.opt_save_automation = u.SaveAutomationData->isChecked();
    // Clip gain as automation is stored on only together with saving automation.
    o.opt_clip_gain_as_automation = u.ClipGainAsAutomation->isChecked() && u.SaveAutomationData->isChecked();
    if (u.AUTO_FADE_LIN->isChecked())
        o.opt_autofadekurve = 0;
    else if (u.AUTO_FADE_EXP->isChecked())
        o.opt_autofadekurve = 100;
    else if (u.AUTO_FADE_LOG->isChecked())
        o.opt_autofadekurve = -100;
    else
        o.opt_autofadekurve = 0;
    o.opt_cycle_marker_to_clips = u._CycleMarkerToAudioClips->isChecked();
    const QString sign = u.SeparateSignCSV->text();
    // An empty edit or a non-ASCII character gives 0, which stored_separator_ok rejects, so ';' is
    // stored.
    const char first = sign.isEmpty() || sign.at(0).unicode() > 127 ? 0 : static_cast<char>(sign.at(0).unicode());
    o.opt_CSV_sign = std::string(1, stored_separator_ok(first) ? first : ';');
    o.opt_setlockclip = u.set_lock_clip->isChecked();
    o.save_as_version15 = u.SaveAsVersion15->isChecked();
    o.clip_gain_reduce_position = u.ClipGainReduce->value();
    o.automation_gain_reduce_position = u.AutomationGainReduce->value();
    // Makes exec() in run() return Accepted.
    accept();
}

void TPagesDlg::reject() {
    // opened_ holds a value only during run(); outside it Cancel restores nothing.
    if (opened_) {
        Options& o = opts();
        // The dummy audio acted on the media at once: they are read again as they were.
        if (o.opt_use_dummy_audio != opened_->opt_use_dummy_audio) {
            // The media are read again before the options are put back, using the dummy-audio
            // setting as opened.
            use_dummy_audio_changed(app_.session, opened_->opt_use_dummy_audio);
            if (on_media_changed) on_media_changed();
        }
        o = *opened_;
    }
    // The clip gain slider position goes to 0 after the restore, whatever it was when opened.
    opts().clip_gain_reduce_position = 0;
    // Shows the restored options in the widgets before the callback runs and the dialog closes.
    show_settings(true);
    if (on_cancelled) on_cancelled();
    QDialog::reject();
}

void TPagesDlg::reset_all() {
    // "No" is the default button, so only an explicit Yes resets.
    if (app_.session.host.ask("Options", "Do you want really reset all option settings?", button_yes | button_no,
                              button_no, Icon::warning) != button_yes)
        return;
    default_settings(opts());
    show_settings(true);
}

// Returns true only when OK closed the dialog. The order matters: `options_` and opened_ are set
// before show_settings, so the widgets show the caller's options and Cancel can bring them back.
bool TPagesDlg::run(Options& options, const OptionsRequest& request) {
    options_ = &options;
    setWindowTitle(qt_text(request.caption));
    QTabWidget* pages = ui_->OptionPanel;
    const auto& names = page_names();
    int selected = -1;
    // A tab is visible only if its name is among the requested pages; tabs past the name list keep
    // their visibility. With no matching selected page the current tab stays.
    for (int i = 0; i < pages->count() && i < static_cast<int>(names.size()); ++i) {
        bool shown = false;
        for (const std::string& p : request.pages) shown = shown || p == names[i];
        pages->setTabVisible(i, shown);
        if (names[i] == request.selected_page) selected = i;
    }
    if (selected >= 0) pages->setCurrentIndex(selected);
    save_status_ = request.save_status;
    // Records the options as opened, which reject() restores on Cancel.
    opened_ = options;
    show_settings(true);
    // Applies again the enabled states given by the last apply_controls call.
    apply_controls(controls_);
    // OK is the default button every time the dialog opens, whichever button closed it last.
    ui_->OKBtn->setDefault(true);
    ui_->OKBtn->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    opened_.reset();
    save_status_.clear();
    ui_->SaveStatus->hide();
    // Later clicks and showings act on the session's options again.
    options_ = &app_.session.options;
    return confirmed;
}

}  // namespace rw::gui
