// The preferences dialog: OK, Cancel, "Reset all" and the rules of its controls, through the
// menu command "Preferences" and the options steps of the commands.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/settings.hpp"
#include "gui/preferences_dialog.hpp"
#include "gui_fixture.hpp"

using namespace rw;
using namespace rw::gui;
using namespace rw::gui::test;

namespace {

// Looks up a control of the dialog by its object name among all its descendants. When none
// matches, it logs the name with qWarning and returns null, so the log shows which name was not
// found.
template <class T = QWidget>
T* control(QWidget* dialog, const char* name) {
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!w) qWarning("no control %s", name);
    return w;
}

// Shows the page that holds the control, as the user would before clicking it.
void show_page_of(QWidget* dialog, QWidget* w) {
    // Walks the pages of "OptionPanel" and switches only to the page whose widget contains the
    // control. A control on no page, or on the page already shown, leaves the current page as it
    // is.
    auto* pages = control<QTabWidget>(dialog, "OptionPanel");
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(w) && pages->currentIndex() != i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();  // the page lays its controls out when shown
        }
}

// Clicks a control the way a user would: its page is brought forward first, and the control must
// be visible there, so a click on a hidden page fails the check instead of reaching the widget.
void click(QWidget* dialog, const char* name) {
    QWidget* w = control(dialog, name);
    show_page_of(dialog, w);
    QVERIFY2(w->isVisible(), name);
    // Check boxes and radio buttons take clicks on their box and caption only, at their left.
    const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
    // A null QPoint lets QTest click the centre of buttons. A box 20 pixels high is clicked at (8,
    // 10), inside the indicator at the left edge rather than in the middle of a possibly wide
    // caption.
    QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(8, w->height() / 2) : QPoint());
}

// Replaces an edit's text by typing, as a user who selected it first.
void type_into(QLineEdit* edit, const QString& text) {
    // The window is made active and the edit focused so that focus-out handling fires later as it
    // would for a user. selectAll makes the typed text replace the old one, and keyClicks sends
    // one key event per character, so maxLength and per-key checks apply.
    show_page_of(edit->window(), edit);
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace

// Each test function gets a fresh GuiFixture. Its script queues handlers that run when a dialog or
// message box appears, and the tests drive the preferences dialog through the window's menu
// actions, then check session.options afterwards.
class PreferencesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<GuiFixture> f;

    // Opens "Program > Preferences" and runs `body` on the dialog; body ends with OK or Cancel.
    void with_preferences(std::function<void(QWidget*)> body) {
        // The body is queued before the action is triggered because the dialog appears during
        // trigger(). done() afterwards fails the test if the queued step never ran, for example
        // when the dialog did not open.
        f->script.then(std::move(body));
        f->window->action("Options1")->trigger();
        QVERIFY(f->script.done());
    }

private slots:
    // QtTest calls init before every test function, so options changed by one test never carry
    // into the next.
    void init() { f = std::make_unique<GuiFixture>(); }
    void cleanup() {
        // Any dialog that appeared without a queued script step is recorded in unexpected(); the
        // test fails with their names joined before the fixture is destroyed.
        QVERIFY2(f->script.unexpected().isEmpty(), qPrintable(f->script.unexpected().join(", ")));
        f.reset();
    }

    // The dialog is inspected without being opened; preferences() returns the widget whether or
    // not it is shown.
    void everyControlHasItsDesignName() {
        QWidget* d = &f->window->preferences();
        const char* names[] = {
            "OptionPanel", "OPT_GENERAL", "Load_Options", "Save_Options", "Opt_Samplitude1", "OPT_OpenTL", "opt_AES31",
            "OPT_CMX", "OPT_PT5", "OPTION_RESET", "setMarkerCmx", "setDummyToAudio", "setOriginalAudio",
            "useSourcetableName", "CMX_USE_CLIPNAMES_AS_FILENAMES", "OPENTL_USE_TRK_EXTENSION", "setDummyToMarker",
            "AES_READ_NUENDO_MARKER", "AES_WRITE_NUENDO_MARKER", "AES_WRITE_SADIE_AUTOMATION", "AES_USE_VOLUME_LETTER",
            "AESTapeName", "AES_USE_TIMESTAMP", "VIPReadRangeAsCycleMarker", "use_autofade", "FILE_TOLERANCE",
            "AUTO_EDIT_CLEAR", "MARKER_PREFIX_IMPORT", "FillEmptyClipNames", "AddFileNamesToClipNames",
            "RemoveNotUsedFiles", "ExportOnlyUsedFiles", "ExportImportMarker", "ExportLoadedMarker",
            "ExportCycleMarker", "set_lock_clip", "AUTO_FADE_TIME", "AUTO_FADE_EXP", "AUTO_FADE_LIN", "AUTO_FADE_LOG",
            "LoadAsUTF8Text", "MacOSX_Output", "CMX_SAVE_BWFTC", "CMX_Save_FileNames", "CMX_SAVE_RemoveOverlaps",
            "Opt_ShowErrorMessages", "SeparateSignCSV", "SaveAutomationData", "ClipGainAsAutomation",
            "_CycleMarkerToAudioClips", "SaveAsVersion15", "ClipGainReduce", "AutomationGainReduce", "ClipGainOffset",
            "AutomationGainOffset", "MaxGainLabel", "MaxAutomationLabel", "SaveStatus", "Use_DummyAudio",
            "SplitStereoFiles", "ConvertBitRate", "copyallaudiotosubfolder", "UseExistingAudioFiles", "NoTrackAdded",
            "needsMBadditional", "rename_activate", "ClipName", "ClipFileName", "FileClipName", "NewAudioFileName",
            "Edit_NewAudioFileName", "NoChangeOfExt", "WAVtoBWF", "BWFtoWAV", "OKBtn", "CancelBtn", "HelpBtn"};
        // Every listed name must exist as a widget child; the failure message is the missing name
        // itself.
        for (const char* n : names) QVERIFY2(d->findChild<QWidget*>(QString::fromLatin1(n)), n);
        QCOMPARE(control<QPushButton>(d, "OPTION_RESET")->toolTip(),
                 QStringLiteral("set all options to the default settings"));
    }

    // Opened from the menu, every page tab is visible, in this order, and "General" is current.
    // The status line is shown only during a save step.
    void menuCommandShowsEveryPageWithGeneralFirst() {
        with_preferences([](QWidget* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Preferences"));
            auto* pages = control<QTabWidget>(d, "OptionPanel");
            QStringList shown;
            for (int i = 0; i < pages->count(); ++i)
                if (pages->isTabVisible(i)) shown << pages->tabText(i);
            // "CMX " keeps its trailing space as the dialog's tab text has it.
            QCOMPARE(shown, (QStringList{"General", "Load/Import", "Save/Export", "Samplitude/Sequoia", "OpenTL",
                                         "AES31", "CMX ", "ProTools 5"}));
            QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("OPT_GENERAL"));
            QVERIFY(!control(d, "SaveStatus")->isVisible());
            click(d, "CancelBtn");
        });
    }

    // The controls are set directly rather than clicked, so only OK's copying of control states
    // into the options is tested. The log fade radio button is stored as a curve value of -100,
    // and an unchecked track-extension box yields an empty extension.
    void okTakesTheControls() {
        with_preferences([](QWidget* d) {
            control<QCheckBox>(d, "AUTO_EDIT_CLEAR")->setChecked(false);
            control<QCheckBox>(d, "CMX_SAVE_BWFTC")->setChecked(false);
            control<QRadioButton>(d, "AUTO_FADE_LOG")->setChecked(true);
            control<QCheckBox>(d, "OPENTL_USE_TRK_EXTENSION")->setChecked(false);
            control<QCheckBox>(d, "Opt_ShowErrorMessages")->setChecked(true);
            control<QSlider>(d, "AutomationGainReduce")->setValue(5);
            // The label next to the automation slider follows its position at once: position 5
            // reads "-5 dB".
            QCOMPARE(control<QLabel>(d, "AutomationGainOffset")->text(), QStringLiteral("-5 dB"));
            click(d, "OKBtn");
        });
        const Options& o = f->session.options;
        QVERIFY(!o.opt_edit_clear);
        QVERIFY(!o.opt_CMX_SAVE_WITH_BWFTC);
        QCOMPARE(o.opt_autofadekurve, -100);
        QCOMPARE(o.opentl_track_ext(), std::string());
        QVERIFY(o.opt_ShowErrorMessages);
        QCOMPARE(o.automation_gain_reduce_position, 5);
    }

    // Cancel must restore both the options and the controls, including changes that took effect
    // while the dialog was open.
    void cancelPutsBackWhatTheDialogOpenedWith() {
        with_preferences([](QWidget* d) {
            control<QCheckBox>(d, "AUTO_EDIT_CLEAR")->setChecked(false);
            control<QSlider>(d, "ClipGainReduce")->setValue(7);
            // Unchecking auto fade disables the fade time and curve controls right away.
            click(d, "use_autofade");  // acts at once
            QVERIFY(!control(d, "AUTO_FADE_TIME")->isEnabled());
            QVERIFY(!control(d, "AUTO_FADE_EXP")->isEnabled());
            click(d, "CancelBtn");
        });
        // What acted at once while the dialog was open is put back too.
        const Options& o = f->session.options;
        QVERIFY(o.opt_edit_clear);
        QVERIFY(o.opt_autofade);
        QCOMPARE(o.clip_gain_reduce_position, 0);
        QWidget* d = &f->window->preferences();
        QVERIFY(control<QCheckBox>(d, "AUTO_EDIT_CLEAR")->isChecked());
        QVERIFY(control<QCheckBox>(d, "use_autofade")->isChecked());
        QCOMPARE(control<QSlider>(d, "ClipGainReduce")->value(), 0);
    }

    // The first opening leaves the focus on Cancel. On the second opening, Return pressed in
    // whatever widget holds the focus must still act as OK: the unchecked box is stored and the
    // dialog closes.
    void enterIsOkEveryTimeTheDialogOpens() {
        // Cancel clicked once keeps the focus in the dialog for its next showing.
        with_preferences([](QWidget* d) {
            QApplication::setActiveWindow(d);
            control(d, "CancelBtn")->setFocus();
            click(d, "CancelBtn");
        });
        with_preferences([](QWidget* d) {
            QApplication::setActiveWindow(d);
            control<QCheckBox>(d, "AUTO_EDIT_CLEAR")->setChecked(false);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && d->isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key_Return);
        });
        QVERIFY(!f->session.options.opt_edit_clear);
        QVERIFY(f->window->preferences().isHidden());
    }

    // With the point size doubled and the dialog shrunk to its minimum size, each visible tab's
    // rectangle must lie fully inside the tab bar. The font is restored before Cancel.
    void everyShownTabIsInSightAtTheSmallestSize() {
        with_preferences([](QWidget* d) {
            // A large desktop font makes the tabs wider than the pages' controls.
            QFont large = d->font();
            large.setPointSize(large.pointSize() * 2);
            d->setFont(large);
            // A 1 by 1 request is clamped to the dialog's minimum size.
            d->resize(1, 1);  // as small as the dialog lets itself be made
            QCoreApplication::processEvents();
            auto* pages = control<QTabWidget>(d, "OptionPanel");
            QTabBar* bar = pages->tabBar();
            for (int i = 0; i < pages->count(); ++i) {
                if (!pages->isTabVisible(i)) continue;
                QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(pages->tabText(i)));
            }
            d->setFont(QFont());
            click(d, "CancelBtn");
        });
    }

    // The separator field takes one character. A character outside the allowed set brings up a
    // message and puts ";" back, while an allowed one is copied into the options as it is typed.
    void separatorTakesOnlyItsSigns() {
        with_preferences([this](QWidget* d) {
            auto* sign = control<QLineEdit>(d, "SeparateSignCSV");
            QCOMPARE(sign->maxLength(), 1);
            // The answer to the message box is queued before typing, because the box appears
            // during keyClicks.
            f->script.then(DialogScript::click(QStringLiteral("Options"), QMessageBox::Ok));
            type_into(sign, QStringLiteral("x"));
            QCOMPARE(f->host.messages.back().text, std::string("use only this signs: , ; # - _"));
            QCOMPARE(sign->text(), QStringLiteral(";"));
            type_into(sign, QStringLiteral("-"));
            QCOMPARE(f->session.options.opt_CSV_sign, std::string("-"));
            click(d, "OKBtn");
        });
        // "-" is taken while typing, but OK keeps only TAB, "#", "," and ";".
        QCOMPARE(f->session.options.opt_CSV_sign, std::string(";"));
        // "#" survives OK and becomes the separator character.
        with_preferences([](QWidget* d) {
            type_into(control<QLineEdit>(d, "SeparateSignCSV"), QStringLiteral("#"));
            click(d, "OKBtn");
        });
        QCOMPARE(f->session.options.csv_separator(), '#');
    }

    // Leaving an invalid fade time by pressing Cancel restores the field to its previous value
    // "10" without any message, and the stored time stays 10.
    void fadeTimeLeftByCancelIsRestoredSilently() {
        with_preferences([](QWidget* d) {
            auto* time = control<QLineEdit>(d, "AUTO_FADE_TIME");
            QCOMPARE(time->maxLength(), 4);
            type_into(time, QStringLiteral("abc"));
            auto* cancel = control<QPushButton>(d, "CancelBtn");
            // The focus change comes first, as a mouse press on Cancel would cause, so the field's
            // leave handling runs before the click.
            cancel->setFocus(Qt::MouseFocusReason);  // the mouse press on Cancel takes the focus first
            QCOMPARE(time->text(), QStringLiteral("10"));
            cancel->click();
        });
        QVERIFY(f->host.messages.empty());
        QCOMPARE(f->session.options.opt_autofadetime, 10);

        // A valid time is taken when the field is left, and Cancel still puts the old one back.
        with_preferences([](QWidget* d) {
            auto* time = control<QLineEdit>(d, "AUTO_FADE_TIME");
            type_into(time, QStringLiteral("25"));
            // editingFinished is emitted directly, standing for Return or leaving the field; the
            // new time is taken before Cancel restores 10.
            emit time->editingFinished();
            click(d, "CancelBtn");
        });
        QCOMPARE(f->session.options.opt_autofadetime, 10);
    }

    // Options the user set must come through a load, a cancelled CMX save and a cancelled
    // preferences dialog unchanged. The check writes both option sets as settings files and
    // compares them byte for byte.
    void loadsSavesAndCancelsLeaveTheSettingsAsTheUserSetThem() {
        Options& o = f->session.options;
        o.opt_UTF_DECODE = true;
        o.opt_ShowErrorMessages = true;
        o.opt_autofade = true;
        const Options before = o;

        // The fixture's script must also have answered every dialog of the load.
        f->load_example();  // a Samplitude list: read without UTF-8 decoding, and a Load resets the project
        QVERIFY(f->script.done());
        // A CMX save cancelled in its options step (the save clears six options for its own run).
        f->script.then(DialogScript::options({}, false));
        f->window->action("SaveCMX1")->trigger();
        QVERIFY(f->script.done());
        // The preferences with a changed fade time, cancelled.
        with_preferences([](QWidget* d) {
            type_into(control<QLineEdit>(d, "AUTO_FADE_TIME"), QStringLiteral("25"));
            click(d, "CancelBtn");
        });

        // The settings file written now is the one written before, but for the folder of the last
        // list opened, which is remembered on purpose.
        Options after = o;
        // The last source folder is the only field allowed to differ, so it is copied from before
        // into after.
        after.opt_source_path = before.opt_source_path;
        const QString before_file = f->dir.path() + QStringLiteral("/before.reg");
        const QString after_file = f->dir.path() + QStringLiteral("/after.reg");
        // An empty result from save_settings_file is taken as success.
        QVERIFY(save_settings_file(before, before_file.toStdString()).empty());
        QVERIFY(save_settings_file(after, after_file.toStdString()).empty());
        QFile a(before_file), b(after_file);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Equal bytes mean that every option the file stores came back to its earlier value.
        QCOMPARE(b.readAll(), a.readAll());
    }

    // Moving the focus away from a non-numeric fade time by Tab shows "Please enter a value!" and
    // restores "10". A valid number is stored as soon as the field is left, and Cancel puts the
    // old value back.
    void fadeTimeThatIsNoNumberAsksForOne() {
        with_preferences([this](QWidget* d) {
            auto* time = control<QLineEdit>(d, "AUTO_FADE_TIME");
            type_into(time, QStringLiteral("abc"));
            // The message box's answer is queued before the focus move that triggers it.
            f->script.then(DialogScript::click(QStringLiteral("Options"), QMessageBox::Ok));
            control(d, "AddFileNamesToClipNames")->setFocus(Qt::TabFocusReason);
            QCOMPARE(f->host.messages.back().text, std::string("Please enter a value!"));
            QCOMPARE(time->text(), QStringLiteral("10"));
            type_into(time, QStringLiteral("25"));
            // The window is activated again after the message box, since focus changes are
            // delivered to widgets only while their window is active.
            QApplication::setActiveWindow(d);
            control(d, "AddFileNamesToClipNames")->setFocus(Qt::TabFocusReason);
            QCOMPARE(f->session.options.opt_autofadetime, 25);  // taken at once
            click(d, "CancelBtn");
        });
        QCOMPARE(f->session.options.opt_autofadetime, 10);  // and put back by Cancel
    }

    // Answering No to the reset question changes neither the controls nor the options. Yes resets
    // the controls to their defaults, and OK then stores them, including rename mode 1.
    void resetAllAsksFirst() {
        f->session.options.opt_edit_clear = false;
        f->session.options.opt_autofadetime = 40;
        with_preferences([this](QWidget* d) {
            f->script.then(DialogScript::click(QStringLiteral("Options"), QMessageBox::No));
            click(d, "OPTION_RESET");
            QCOMPARE(f->host.messages.back().text, std::string("Do you want really reset all option settings?"));
            // After No, the box still shows the unchecked state set before opening, and the time
            // stays 40.
            QVERIFY(!control<QCheckBox>(d, "AUTO_EDIT_CLEAR")->isChecked());
            QCOMPARE(f->session.options.opt_autofadetime, 40);
            f->script.then(DialogScript::click(QStringLiteral("Options"), QMessageBox::Yes));
            click(d, "OPTION_RESET");
            QVERIFY(control<QCheckBox>(d, "AUTO_EDIT_CLEAR")->isChecked());
            QCOMPARE(control<QLineEdit>(d, "AUTO_FADE_TIME")->text(), QStringLiteral("10"));
            click(d, "OKBtn");
        });
        QVERIFY(f->session.options.opt_edit_clear);
        QCOMPARE(f->session.options.opt_autofadetime, 10);
        QCOMPARE(f->session.options.rename_mode, 1);
    }

    // Clip gain as automation is usable only while automation data is saved. Unchecking the latter
    // disables the former, and OK then stores both as false, even though the clip gain box had
    // been checked.
    void clipGainAsAutomationNeedsSavedAutomation() {
        with_preferences([](QWidget* d) {
            auto* save = control<QCheckBox>(d, "SaveAutomationData");
            auto* clip_gain = control<QCheckBox>(d, "ClipGainAsAutomation");
            QVERIFY(save->isChecked() && clip_gain->isEnabled());
            clip_gain->setChecked(true);
            click(d, "SaveAutomationData");
            QVERIFY(!clip_gain->isEnabled());
            click(d, "OKBtn");
        });
        QVERIFY(!f->session.options.opt_save_automation);
        QVERIFY(!f->session.options.opt_clip_gain_as_automation);
    }

    // Before a project is loaded, the rename and dummy-audio controls are disabled; after the
    // example loads they are enabled. Choosing the new-file-name renaming enables its edit, which
    // is prefilled with the scene name; this choice is stored as rename mode 4, and WAV to BWF as
    // extension change 1.
    void projectControlsFollowTheViews() {
        QWidget* d = &f->window->preferences();
        QVERIFY(!control(d, "rename_activate")->isEnabled());
        QVERIFY(!control(d, "Use_DummyAudio")->isEnabled());
        f->load_example();
        with_preferences([](QWidget* d) {
            QVERIFY(control(d, "rename_activate")->isEnabled());
            QVERIFY(control(d, "Use_DummyAudio")->isEnabled());
            // Only mono files: nothing to split.
            QVERIFY(!control(d, "SplitStereoFiles")->isEnabled());
            QVERIFY(!control(d, "ClipName")->isEnabled());
            click(d, "rename_activate");
            QVERIFY(control(d, "ClipName")->isEnabled());
            QVERIFY(!control(d, "Edit_NewAudioFileName")->isEnabled());
            click(d, "NewAudioFileName");
            QVERIFY(control(d, "Edit_NewAudioFileName")->isEnabled());
            QCOMPARE(control<QLineEdit>(d, "Edit_NewAudioFileName")->text(), QStringLiteral("Example dialog scene"));
            click(d, "WAVtoBWF");
            click(d, "copyallaudiotosubfolder");
            // With copying to a subfolder checked, the label reports the space the copy needs;
            // only its fixed start is compared, since the figure depends on the media.
            QVERIFY(control<QLabel>(d, "needsMBadditional")->text().startsWith(QStringLiteral("(needs at least ")));
            QCOMPARE(control<QLabel>(d, "MaxGainLabel")->text(), QStringLiteral("2.50 dB"));
            click(d, "OKBtn");
        });
        const Options& o = f->session.options;
        QVERIFY(o.opt_rename_active);
        QCOMPARE(o.rename_mode, 4);
        QCOMPARE(o.opt_change_extension, 1);
        QVERIFY(o.opt_copy_audio_to_subfolder);
    }

    // Opened as the options step of a Samplitude save, the dialog shows only the two pages that
    // apply to that save, plus a status line counting tracks and media. The status line is hidden
    // again afterwards on the preferences dialog.
    void saveStepShowsItsPagesAndStatusLine() {
        f->load_example();
        QString status;
        QStringList pages;
        // The handler copies what it sees into locals, which are compared after trigger() returns.
        f->script.then([&](QWidget* d) {
            status = control<QLabel>(d, "SaveStatus")->text();
            QVERIFY(control(d, "SaveStatus")->isVisible());
            auto* tabs = control<QTabWidget>(d, "OptionPanel");
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) pages << tabs->tabText(i);
            click(d, "CancelBtn");
        });
        f->window->action("SaveSamplitudeEDL1")->trigger();
        QVERIFY(f->script.done());
        QCOMPARE(pages, (QStringList{"Save/Export", "Samplitude/Sequoia"}));
        QCOMPARE(status, QStringLiteral("3/3 Tracks selected to save, 3/3 Media Files online. 3 are used (0 MB)."));
        QVERIFY(!control(&f->window->preferences(), "SaveStatus")->isVisible());
    }

    // Switching to dummy audio takes effect at once and reports "... set new references!" in the
    // status bar. Cancel undoes it, so the media must be read again from their real files: no
    // media path may contain "DUMMY".
    void dummyAudioReadsTheMediaAgain() {
        f->load_example();
        with_preferences([this](QWidget* d) {
            click(d, "Use_DummyAudio");
            QCOMPARE(f->window->status_text(0), QStringLiteral("... set new references!"));
            click(d, "CancelBtn");
        });
        // It acted at once, and Cancel puts it back: the media are read again as they were.
        QVERIFY(!f->session.options.opt_use_dummy_audio);
        QVERIFY(!control<QCheckBox>(&f->window->preferences(), "Use_DummyAudio")->isChecked());
        // each() walks the media list starting at its head.
        for (const audioliste* m : each(f->session.project.media_list.head()))
            QVERIFY2(m->file_path.find("DUMMY") == std::string::npos, m->file_path.c_str());
    }
};

// QTEST_MAIN supplies main(), which creates the QApplication and runs each private slot as a test.
// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
