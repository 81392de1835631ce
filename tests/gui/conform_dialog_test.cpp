// The Media Conforming dialog, offscreen: opened from the Tools menu on a CMX list cut from the
// mixes of a generated recording day, the recorder's folder located, Apply run; and the rules of
// its controls (presets, example labels, replace mode, help line, F5, sorting).

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "../conform/recording_day_files.hpp"
#include "gui/folder_chooser.hpp"
#include "gui/reconform_dialog.hpp"
#include "gui_fixture.hpp"

using namespace rw;
using namespace rw::gui;
using namespace rw::gui::test;

namespace {

// Collects the text of column c of every top-level row, in list order.
QStringList column(QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
    return out;
}

template <class W>
W* child(QWidget* w, const char* name) {
    // Controls are looked up by object name; a missing one is warned about by name before the test
    // uses the null pointer.
    W* c = w->findChild<W*>(QString::fromLatin1(name));
    if (!c) qWarning("no control %s", name);
    return c;
}

// Answers the folder chooser of the locate step with a folder.
DialogScript::Step choose(const QString& folder) {
    // The folder is captured by value because the step runs later, when the chooser opens from
    // inside the dialog.
    return [folder](QWidget* w) {
        auto* chooser = qobject_cast<TSelect_a_Folder*>(w);
        QVERIFY2(chooser, "expected the folder chooser");
        // The label identifies this chooser as the one the locate step opens.
        QCOMPARE(chooser->findChild<QLabel*>()->text(), QStringLiteral("Search matching media of current Tapes:"));
        chooser->select_folder(folder);
        chooser->accept();
    };
}

}  // namespace

class ConformDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<GuiFixture> f;

    void load_day() {
        // Writes every generated file of the recording day under the fixture folder, making parent
        // folders first.
        const std::filesystem::path root = f->dir.path().toStdString();
        for (const auto& [relative, bytes] : rw::test::recording_day_files(root, 60)) {
            const QString path = f->dir.path() + QLatin1Char('/') + QString::fromStdString(relative);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        // The script is filled before the action fires, because the open-file, options and rate
        // dialogs come up one after another while it runs; done() checks that every step was used.
        f->script.then(DialogScript::open_file(f->dir.path() + QStringLiteral("/day1.edl")));
        f->script.then(DialogScript::options());
        f->script.then(DialogScript::rates());
        f->window->action("LoadCMXEDLs1")->trigger();
        QVERIFY(f->script.done());
    }

private slots:
    // Each test function gets a fresh fixture; cleanup fails the test if the script met a dialog
    // it had no step for, then drops the fixture.
    void init() { f = std::make_unique<GuiFixture>(); }
    void cleanup() {
        QVERIFY2(f->script.unexpected().isEmpty(), qPrintable(f->script.unexpected().join(", ")));
        f.reset();
    }

    void conformingFromTheToolsMenu() {
        // The conforming action needs a loaded project.
        QVERIFY(!f->window->action("Conforming1")->isEnabled());  // no project yet
        load_day();
        QVERIFY(f->window->action("Conforming1")->isEnabled());
        const QString rec = f->dir.path() + QStringLiteral("/Rec");
        // This step is queued before the chooser step because the chooser opens only from within
        // this dialog, when bLocation is clicked.
        f->script.then([&](QWidget* w) {
            auto* dlg = qobject_cast<TReconformDlg*>(w);
            QVERIFY2(dlg, "expected the conforming dialog");
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Media Conforming"));
            QCOMPARE(child<QLabel>(dlg, "StepsLabel")->text(),
                     QStringLiteral("1. set the options, 2. show the audio files, 3. apply!"));
            auto* list = child<QTreeWidget>(dlg, "ReconformTapes");
            // Both mix files of the day's tapes are listed and start selected; Apply stays off
            // until a folder has been located.
            QCOMPARE(column(list, 0), (QStringList{"T12_Mix.wav", "T13_Mix.wav"}));
            QCOMPARE(list->selectedItems().size(), 2);
            auto* apply = child<QPushButton>(dlg, "bApply_Recon");
            auto* close = child<QPushButton>(dlg, "OK_Button");
            QVERIFY(!apply->isEnabled());
            QCOMPARE(close->text(), QStringLiteral("Cancel"));
            QCOMPARE(child<QSpinBox>(dlg, "expandtracks")->value(), 0);

            // With mono files on, expandtracks takes the two tracks found in the folder and is
            // locked.
            child<QCheckBox>(dlg, "RECON_USE_MONOFILES")->click();
            QTest::mouseClick(child<QToolButton>(dlg, "bLocation"), Qt::LeftButton);  // the chooser is answered
            QCOMPARE(column(list, 1), QStringList(2, rec));  // the folder as this machine names it
            QCOMPARE(column(list, 2), (QStringList{"2", "2"}));  // Tracks
            QCOMPARE(column(list, 3), (QStringList{"1", "1"}));  // Takes
            QCOMPARE(column(list, 5), (QStringList{"2", "2"}));  // files in folder
            QCOMPARE(child<QSpinBox>(dlg, "expandtracks")->value(), 2);
            QVERIFY(!child<QSpinBox>(dlg, "expandtracks")->isEnabled());
            QVERIFY(apply->isEnabled());

            // Apply counts the good takes, then turns itself off, and Close reads OK.
            QTest::mouseClick(apply, Qt::LeftButton);
            QCOMPARE(column(list, 4), (QStringList{"4", "2"}));  // good Takes
            QVERIFY(!apply->isEnabled());
            QCOMPARE(close->text(), QStringLiteral("OK"));
            QTest::mouseClick(close, Qt::LeftButton);
        });
        // Answers the chooser that the bLocation click inside the dialog step opens.
        f->script.then(choose(rec));
        f->window->action("Conforming1")->trigger();
        QVERIFY(f->script.done());

        QStringList names;
        for (const trackliste* t : each(f->session.project.track_list.head())) names << QString::fromStdString(t->name);
        // The first track stays, and the two located mono tracks, Boom and Lav, are added after
        // it.
        QCOMPARE(names, (QStringList{"Track 1 A", "Track 1 A1#Boom", "Track 1 A2#Lav"}));
        const trackliste* boom = f->session.project.track_list.head()->next;
        QCOMPARE(boom->clips->rec_in, int64_t{48000});
        // The boom track's first clip now points to the boom mono file in Rec.
        QCOMPARE(boom->clips->source_path, rw::test::z_path(f->dir.path().toStdString(), "Rec/T12_Boom.wav"));
        // The views were filled again: the track page lists the new tracks.
        QCOMPARE(f->app.views.tracks.size(), size_t{3});
        QCOMPARE(f->session.project.project_loaded, uint8_t{1});
    }

    void applyWithNothingLocatedPromisesNoOk() {
        load_day();
        // An existing but empty folder, where the locate step finds nothing.
        const QString empty = f->dir.path() + QStringLiteral("/Empty");
        QDir().mkpath(empty);
        f->script.then([&](QWidget* w) {
            auto* dlg = qobject_cast<TReconformDlg*>(w);
            QVERIFY2(dlg, "expected the conforming dialog");
            QTest::mouseClick(child<QToolButton>(dlg, "bLocation"), Qt::LeftButton);  // the chooser is answered
            auto* apply = child<QPushButton>(dlg, "bApply_Recon");
            // Apply is enabled once a folder has been located, even one without audio; after it
            // runs, Close still reads Cancel and the status bar says why.
            QVERIFY(apply->isEnabled());
            QTest::mouseClick(apply, Qt::LeftButton);
            auto* close = child<QPushButton>(dlg, "OK_Button");
            QCOMPARE(close->text(), QStringLiteral("Cancel"));
            QCOMPARE(child<QStatusBar>(dlg, "StatusBar")->currentMessage(),
                     QStringLiteral("nothing conformed: no audio file was located for the rows"));
            QTest::mouseClick(close, Qt::LeftButton);
        });
        f->script.then(choose(empty));
        f->window->action("Conforming1")->trigger();
        QVERIFY(f->script.done());
    }

    void controlsFollowTheirRules() {
        // The dialog is shown on its own, with no project loaded, to check its controls.
        TReconformDlg& dlg = f->window->reconform_dialog();
        dlg.show();
        auto* presets = child<QComboBox>(&dlg, "OptionsPresets");
        QCOMPARE(presets->count(), 10);
        QCOMPARE(presets->itemText(8),
                 QStringLiteral("CMX, TC, BWF Tape, replace with Mono Files splitted by Reelwrangler"));
        QCOMPARE(child<QLabel>(&dlg, "ExampleEDLName")->text(), QStringLiteral("TakeID_-TrackName.wav"));
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a
        // user's choice would send it.
        presets->setCurrentIndex(8);
        emit presets->activated(8);
        QCOMPARE(child<QLabel>(&dlg, "ExampleEDLName")->text(), QStringLiteral("TakeID#TrackName.wav"));
        QCOMPARE(child<QLabel>(&dlg, "ExampleMediaName")->text(), QStringLiteral("TakeID#TrackName.wav"));
        // The preset turns mono files on both in the dialog and in the session options, disables
        // the first-take choice and picks the BWF tape match.
        QVERIFY(child<QCheckBox>(&dlg, "RECON_USE_MONOFILES")->isChecked());
        QVERIFY(f->session.options.opt_conform_mono_only);
        QVERIFY(!child<QRadioButton>(&dlg, "EDL_FIRST_TAKE")->isEnabled());  // ignore track names
        QVERIFY(child<QRadioButton>(&dlg, "MEDIA_RCN_BWF_TAPE")->isChecked());

        // Replace mode puts 1 into "expand to Tracks:" and gives back the earlier number.
        auto* all_found = child<QCheckBox>(&dlg, "RECON_ALL_FOUND_TRACKS");
        auto* expand = child<QSpinBox>(&dlg, "expandtracks");
        // All-found is turned on first so that expandtracks is enabled and can take 5.
        all_found->click();
        QVERIFY(expand->isEnabled());
        expand->setValue(5);
        child<QCheckBox>(&dlg, "RECON_ReplaceFiles")->click();
        QCOMPARE(expand->value(), 1);
        QVERIFY(!expand->isEnabled());
        QVERIFY(!all_found->isEnabled());
        // Turning replace mode off gives back 5 and enables both controls again.
        child<QCheckBox>(&dlg, "RECON_ReplaceFiles")->click();
        QCOMPARE(expand->value(), 5);
        QVERIFY(expand->isEnabled() && all_found->isEnabled());

        // The help line shows the hint of the control under the mouse.
        QEvent enter(QEvent::Enter);
        // The help line reacts to an Enter event, so no mouse move is needed.
        QApplication::sendEvent(child<QCheckBox>(&dlg, "RCN_IGNORE_TC"), &enter);
        QCOMPARE(child<QLabel>(&dlg, "ReconformHelp")->text(), QStringLiteral("if the TC is incorrect then use this"));

        // F5 asks before it reads a Viewer list; No leaves everything as it was.
        f->script.then(DialogScript::click(QStringLiteral("RECONFORM"), QMessageBox::No));
        dlg.activateWindow();
        dlg.csv_key();
        QVERIFY(f->script.done());
        // The question is recorded among the host's messages, and with No nothing is read.
        QCOMPARE(QString::fromStdString(f->host.messages.back().text),
                 QStringLiteral("import Audio Meta Data from BWF Viewer csv?\r\n"));
        dlg.hide();
    }
};

// The test class is declared in this .cpp, so its moc output is included at the end.
QTEST_MAIN(ConformDialogTest)
#include "conform_dialog_test.moc"
