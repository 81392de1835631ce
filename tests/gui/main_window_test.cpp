// The main window through its menus, keys and pages, with the dialogs answered as a user would.

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QWindow>

#include "gui/about_box.hpp"
#include "gui/document_window.hpp"
#include "gui/list_pages.hpp"
#include "gui/preferences_dialog.hpp"
#include "gui/rate_chooser.hpp"
#include "gui_fixture.hpp"

using namespace rw;
using namespace rw::gui;
using namespace rw::gui::test;

namespace {

// Returns null when the window has no tree view with that object name.
QTreeView* list(THauptprogramm& w, const char* name) { return w.findChild<QTreeView*>(QString::fromLatin1(name)); }

// Reads the model's display data rather than what is drawn, so rows scrolled out of view still
// read.
QString cell(QTreeView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// Rows come in model order, so after a header click they follow the sorted model.
QStringList column_texts(QTreeView* view, int column) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) out << cell(view, r, column);
    return out;
}

// A click on a column header, where the user would click.
void click_header(QTreeView* view, int column) {
    QHeaderView* header = view->header();
    // The point is the middle of the section in viewport coordinates. sectionViewportPosition
    // already allows for horizontal scrolling.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// A file that cannot be opened yields an empty array, so a before-and-after comparison still
// works.
QByteArray file_bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// init gives every test its own fixture, with a fresh settings file and window. cleanup fails the
// test if any modal dialog appeared without a queued step, and lists their titles.
class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<GuiFixture> f;

private slots:
    void init() { f = std::make_unique<GuiFixture>(); }
    void cleanup() {
        // This is checked before reset, because reset destroys the script and its records.
        QVERIFY2(f->script.unexpected().isEmpty(), qPrintable(f->script.unexpected().join(", ")));
        f.reset();
    }

    // For each visible Load item, the enabled state is compared with command_available from the
    // command table, so menu and table must agree.
    void menusFollowTheCommandTableAndTheFormatsBuilt() {
        THauptprogramm& w = *f->window;
        QAction* load = w.action("LoadSamplitudeEDL");
        QCOMPARE(load->text(), QStringLiteral("&Sequoia/Samplitude EDL"));
        QCOMPARE(load->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
        QVERIFY(load->isEnabled());
        QCOMPARE(w.action("exportlogfile1")->toolTip(),
                 QStringLiteral("rename with '..._sample' to get sample values instead TC"));
        QVERIFY(!w.action("PyramixXML1")->isVisible());
        QVERIFY(!w.action("LoadxlsFiles")->isVisible());
        // A format without a reader stays disabled whatever the project.
        for (const MenuCommand& c : menu_commands())
            if (c.kind == CommandKind::load && c.menu == "Load" && !c.hidden)
                QVERIFY2(w.action(c.component)->isEnabled() == command_available(c), c.component.c_str());
        QVERIFY(command_available(*find_command("LoadSamplitudeEDL")));
        QVERIFY(command_available(*find_command("AudioFileSplitter1")));
        QVERIFY(command_available(*find_command("BWF_VIEW1")));
        // Nothing to save before a project is shown.
        QVERIFY(!w.action("SaveSamplitudeEDL1")->isEnabled());
        QVERIFY(!w.action("ImportSamplitudeEDL")->isEnabled());
        QVERIFY(w.action("Options1")->isEnabled());
        // The Info page waits for a project: "..." and disabled.
        auto* name = w.findChild<QLabel*>(QStringLiteral("File_name"));
        QCOMPARE(name->text(), QStringLiteral("..."));
        QVERIFY(!name->isEnabled());
        QCOMPARE(w.status_text(0), QStringLiteral("Ready."));
        QCOMPARE(w.windowTitle(), QStringLiteral("Reelwrangler Version 6"));
        QVERIFY(w.minimumWidth() == 640 && w.minimumHeight() == 440);
    }

    // The custom steps copy what the dialogs showed into seen, because the dialogs are gone when
    // trigger returns. trigger returns only after the load, since each dialog ran in a nested
    // loop.
    void loadsTheExampleThroughTheMenu() {
        // OptionsRequestSeen is declared at the end of the class. sample_group_shown starts true,
        // so a step that never ran fails the last check.
        OptionsRequestSeen seen;
        f->script.then(DialogScript::open_file(example_list()));
        f->script.then([&seen](QWidget* w) {
            auto* dialog = qobject_cast<TPagesDlg*>(w);
            QVERIFY(dialog);
            seen.caption = dialog->windowTitle();
            auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("OptionPanel"));
            // Only visible tabs are collected, so hidden pages of the preferences dialog are not
            // listed.
            for (int i = 0; i < pages->count(); ++i)
                if (pages->isTabVisible(i)) seen.pages << pages->tabText(i);
            seen.current = pages->tabText(pages->currentIndex());
            dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        });
        f->script.then([&seen](QWidget* w) {
            auto* chooser = qobject_cast<TselFramesSamples*>(w);
            QVERIFY(chooser);
            seen.rate_caption = chooser->windowTitle();
            seen.sample_group_shown = chooser->sample_rate_group()->isVisible();
            chooser->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        });
        f->window->action("LoadSamplitudeEDL")->trigger();
        // done() is true only if all three queued steps were consumed.
        QVERIFY(f->script.done());
        QCOMPARE(seen.caption, QStringLiteral("Set options to load Samplitude EDL"));
        QCOMPARE(seen.pages, (QStringList{"Load/Import", "Samplitude/Sequoia"}));
        QCOMPARE(seen.current, QStringLiteral("Load/Import"));
        QCOMPARE(seen.rate_caption, QStringLiteral("Select framerate:"));
        QVERIFY(!seen.sample_group_shown);

        THauptprogramm& w = *f->window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Reelwrangler6 .. dialog.edl"));
        QVERIFY(w.status_text(0).endsWith(QStringLiteral("dialog.edl is loaded")));
        QCOMPARE(w.status_panels()->progress()->value(), 100);
        QCOMPARE(f->label("Project_name"), QStringLiteral("Example dialog scene"));
        QCOMPARE(f->label("Sample_rate"), QStringLiteral("48000 Hz"));
        QCOMPARE(f->label("Frame_rate"), QStringLiteral("25 fps"));
        QCOMPARE(f->label("Tracks"), QStringLiteral("3 (3 selected to export)"));
        QCOMPARE(f->label("Clips"), QStringLiteral("4"));
        QCOMPARE(f->label("Audiofiles_online"), QStringLiteral("3 (3 mono, 0 stereo)"));
        QCOMPARE(f->label("Maximal_Clip_Gain"), QStringLiteral("2.50 dB"));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Clips"))->isEnabled());
        QCOMPARE(f->label("VorzeichenOffset"), QStringLiteral("+"));
        QVERIFY(w.action("SaveSamplitudeEDL1")->isEnabled());
        QVERIFY(w.action("ImportSamplitudeEDL")->isEnabled());
        // Every item of a format is enabled exactly when its reader or writer is built.
        for (const MenuCommand& c : menu_commands())
            if (c.format && !c.hidden) QCOMPARE(w.action(c.component)->isEnabled(), command_available(c));
        // Index 0 is the Info page, which Key_I selects in pageKeysSwitchPagesUnlessBusy.
        QCOMPARE(w.page_control()->currentIndex(), 0);
    }

    void listsShowTheProject() {
        f->load_example();
        THauptprogramm& w = *f->window;
        // Key_T selects the tracks page, index 2.
        QTest::keyClick(&w, Qt::Key_T);
        QTreeView* files = list(w, "file_online");
        QCOMPARE(column_texts(files, 0), (QStringList{"boom.wav", "lav.wav", "atmo.wav"}));
        QCOMPARE(files->model()->headerData(file_col::max_rec_out, Qt::Horizontal).toString(), QStringLiteral("Max Recout"));
        QCOMPARE(cell(files, 2, file_col::size), QStringLiteral("281 kB"));
        QCOMPARE(cell(files, 0, file_col::online), QStringLiteral("yes"));

        QTreeView* tracks = list(w, "Track_liste");
        QCOMPARE(column_texts(tracks, 0), (QStringList{"Boom", "Lav", "Atmo"}));
        QCOMPARE(tracks->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The first track is shown.
        QCOMPARE(f->label("focused_trackname"), QStringLiteral("Boom"));
        QTreeView* clips = list(w, "clip_liste");
        QCOMPARE(column_texts(clips, 0), (QStringList{"Boom A", "Boom B"}));
        QCOMPARE(cell(clips, 1, clip_col::fade_out_curve), QStringLiteral("cos"));

        // Choosing the third track shows its clips; the time button switches to samples.
        tracks->setCurrentIndex(tracks->model()->index(2, 0));
        QCOMPARE(f->label("focused_trackname"), QStringLiteral("Atmo"));
        QCOMPARE(column_texts(clips, 0), QStringList{"Atmo"});
        QCOMPARE(cell(clips, 0, clip_col::fade_in_curve), QStringLiteral("log"));
        auto* show_value = w.findChild<QPushButton*>(QStringLiteral("SelectShowValue"));
        QCOMPARE(show_value->text(), QStringLiteral("Sample values"));
        // At 48000 Hz and 25 fps a frame is 1920 samples. The start at 24000 samples is 12.5
        // frames, shown as whole frame 12, or as 24000 once the button switches to samples.
        QCOMPARE(cell(clips, 0, clip_col::time_in), QStringLiteral("00:00:00:12"));
        QTest::mouseClick(show_value, Qt::LeftButton);
        QCOMPARE(show_value->text(), QStringLiteral("TC values"));
        QCOMPARE(cell(clips, 0, clip_col::time_in), QStringLiteral("24000"));

        // Clicking a clip shows its full source path as the list's hint.
        QTest::mouseClick(clips->viewport(), Qt::LeftButton, {}, clips->visualRect(clips->model()->index(0, 0)).center());
        QVERIFY(clips->model()->index(0, 0).data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("atmo.wav")));

        QTreeView* markers = list(w, "Marker_liste");
        QCOMPARE(markers->model()->rowCount(), 2);
    }

    // Only the question is queued. Answering No must keep the loaded project and open no file
    // dialog, which would otherwise count as unexpected.
    void aSecondLoadAsksFirst() {
        f->load_example();
        f->script.then(DialogScript::click(QStringLiteral("Load in Reelwrangler"), QMessageBox::No));
        f->window->action("LoadSamplitudeEDL")->trigger();
        QVERIFY(f->script.done());
        QCOMPARE(f->host.messages.back().text, std::string("Load new EDL?"));
        QCOMPARE(f->label("Clips"), QStringLiteral("4"));
    }

    void offlineFilesCanBeSearchedAndLockThePages() {
        // The example with one file that is nowhere.
        QFile example(example_list());
        QVERIFY(example.open(QIODevice::ReadOnly));
        QByteArray text = example.readAll();
        // If the list did not contain this path, nothing would change and the offline checks below
        // would fail.
        text.replace("E:\\atmo.wav", "E:\\missing.wav");
        const QString list_path = f->dir.path() + QStringLiteral("/offline.edl");
        QFile list_file(list_path);
        QVERIFY(list_file.open(QIODevice::WriteOnly));
        list_file.write(text);
        list_file.close();
        f->script.then(DialogScript::open_file(list_path));
        f->script.then(DialogScript::options());
        f->script.then(DialogScript::rates());
        f->window->action("LoadSamplitudeEDL")->trigger();
        QVERIFY(f->script.done());

        THauptprogramm& w = *f->window;
        QCOMPARE(f->label("Files_offline"), QStringLiteral("1"));
        QTreeView* files = list(w, "file_online");
        QCOMPARE(cell(files, 2, file_col::file_name), QStringLiteral("missing.wav"));
        QCOMPARE(cell(files, 2, file_col::online), QStringLiteral("no"));
        QCOMPARE(cell(files, 2, file_col::typ), QStringLiteral("?"));
        QCOMPARE(cell(files, 2, file_col::sequoia_take_id), QStringLiteral("?"));
        // Key_F selects the files page, index 1.
        QTest::keyClick(&w, Qt::Key_F);
        auto* folder_search = w.findChild<QPushButton*>(QStringLiteral("OfflineFolderSearch"));
        QVERIFY(folder_search->isEnabled());
        QCOMPARE(folder_search->text(), QStringLiteral("show folder for offline files "));

        // Not the list's folder: the folder chooser, during which the pages stay where they are.
        QString prompt;
        int page_while_searching = -1;
        // Answering No to the question leads to the folder chooser.
        f->script.then(DialogScript::click(QStringLiteral("search?"), QMessageBox::No));
        // While the chooser is open, the step tries to switch to page 2 and records where the
        // pages actually are. Reject then cancels the search.
        f->script.then([&](QWidget* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Select a Folder"));
            prompt = d->findChild<QLabel*>(QStringLiteral("Prompt"))->text();
            w.page_control()->setCurrentIndex(2);
            page_while_searching = w.page_control()->currentIndex();
            static_cast<QDialog*>(d)->reject();
        });
        QTest::mouseClick(folder_search, Qt::LeftButton);
        QVERIFY(f->script.done());
        QCOMPARE(prompt, QStringLiteral("Search offline media folder:"));
        // The pages were locked during the search, so the switch to 2 did not take.
        QCOMPARE(page_while_searching, 1);
        // Cancelled: nothing searched, the pages are free again.
        QTest::keyClick(&w, Qt::Key_T);
        // After the cancel, the page key works again.
        QCOMPARE(w.page_control()->currentIndex(), 2);
    }

    void trackChecksSelectTracksForSaving() {
        f->load_example();
        THauptprogramm& w = *f->window;
        QTreeView* tracks = list(w, "Track_liste");
        QTest::keyClick(&w, Qt::Key_T);
        // Unchecking row 1 clears the selected flag of the second track in the session's list.
        tracks->model()->setData(tracks->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(f->session.project.track_list.head()->next->selected, uint8_t(0));
        // Showing the Info page counts them again.
        QTest::keyClick(&w, Qt::Key_I);
        QCOMPARE(f->label("Tracks"), QStringLiteral("3 (2 selected to export)"));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("SelectNoTrack")), Qt::LeftButton);
        QCOMPARE(tracks->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(f->session.project.track_list.head()->selected, uint8_t(0));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("SelectAllTracks")), Qt::LeftButton);
        QCOMPARE(tracks->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    // The first click on a header sorts ascending and the second reverses the order.
    void sortingAColumnTwiceReversesIt() {
        f->load_example();
        THauptprogramm& w = *f->window;
        QTreeView* files = list(w, "file_online");
        w.page_control()->setCurrentIndex(1);
        click_header(files, file_col::file_name);
        QCOMPARE(column_texts(files, 0), (QStringList{"atmo.wav", "boom.wav", "lav.wav"}));
        click_header(files, file_col::file_name);
        QCOMPARE(column_texts(files, 0), (QStringList{"lav.wav", "boom.wav", "atmo.wav"}));
        // One direction flag for every list: the markers go on from where the files left off.
        QTreeView* markers = list(w, "Marker_liste");
        // The files ended descending, so with one shared direction flag the first click on the
        // markers sorts ascending.
        w.page_control()->setCurrentIndex(3);
        const QStringList before = column_texts(markers, marker_col::index);
        click_header(markers, marker_col::index);
        const QStringList ascending = column_texts(markers, marker_col::index);
        click_header(markers, marker_col::index);
        const QStringList descending = column_texts(markers, marker_col::index);
        QCOMPARE(ascending.size(), 2);
        QVERIFY(ascending[0].toInt() < ascending[1].toInt());
        QCOMPARE(descending, (QStringList{ascending[1], ascending[0]}));
        // before is used only to check that the sorted values come from the same marker list.
        QVERIFY(before.contains(ascending[0]));
    }

    // The hook is set from the rate chooser's step, so it first fires while the reader processes
    // events during the load. pressed makes it act once.
    void breakKeyStopsARunningLoad() {
        bool pressed = false;
        f->script.then(DialogScript::open_file(example_list()));
        f->script.then(DialogScript::options());
        f->script.then([&pressed, this](QWidget* w) {
            DialogScript::rates()(w);
            // The reader now works through the list and lets the window process its events.
            f->host.on_process_events = [&pressed, this] {
                if (pressed) return;
                pressed = true;
                // The Break answer is queued before the key is sent, so the question box finds its
                // step when it appears inside the hook.
                f->script.then(DialogScript::click(QStringLiteral("Break"), QMessageBox::Yes));
                // Ctrl+Backspace is the break key. The question box it raises runs in a nested
                // loop inside the reader's event processing.
                QTest::keyClick(f->window.get(), Qt::Key_Backspace, Qt::ControlModifier);
            };
        });
        f->window->action("LoadSamplitudeEDL")->trigger();
        QVERIFY(pressed);
        QVERIFY(f->script.done());
        const MessageBox& question = f->host.messages.back();
        QCOMPARE(question.text, std::string("Do you want cancel loading?"));
        QCOMPARE(question.preselected, button_no);
        QCOMPARE(question.icon, Icon::warning);
        QCOMPARE(f->window->status_text(0), QStringLiteral("Loading is breaking!"));
        // The views were not filled; the "FileStream Error" stayed quiet (the Load switched the
        // error messages off).
        QCOMPARE(f->label("Tracks"), QStringLiteral("..."));
        QVERIFY(!f->window->action("SaveSamplitudeEDL1")->isEnabled());
        // The single message is the break question, because the stream error raised by the stop
        // was not shown.
        QCOMPARE(int(f->host.messages.size()), 1);
    }

    // With no load running, the break key still asks. Answering No leaves break_requested unset,
    // and the only message is the question.
    void breakKeyAnsweredNoChangesNothing() {
        f->session.options.opt_ShowErrorMessages = true;
        f->script.then(DialogScript::click(QStringLiteral("Break"), QMessageBox::No));
        QTest::keyClick(f->window.get(), Qt::Key_Backspace, Qt::ControlModifier);
        QVERIFY(f->script.done());
        QVERIFY(!f->session.break_requested);
        QCOMPARE(int(f->host.messages.size()), 1);
    }

    // With error messages on, Yes sets break_requested and an error box follows, which the second
    // step closes with Ok.
    void breakWithErrorMessagesOnReportsTheError() {
        f->session.options.opt_ShowErrorMessages = true;
        f->script.then(DialogScript::click(QStringLiteral("Break"), QMessageBox::Yes));
        f->script.then(DialogScript::click(QStringLiteral("Reelwrangler"), QMessageBox::Ok));
        QTest::keyClick(f->window.get(), Qt::Key_Backspace, Qt::ControlModifier);
        QVERIFY(f->script.done());
        QVERIFY(f->session.break_requested);
        QCOMPARE(f->host.messages.back().text,
                 std::string("Reelwrangler ERROR:\n\n\rFileStream Error\n\n\r(You can deactivate this messages in the "
                             "options.)"));
    }

    void pageKeysSwitchPagesUnlessBusy() {
        f->load_example();
        THauptprogramm& w = *f->window;
        QTest::keyClick(&w, Qt::Key_T);
        QCOMPARE(w.page_control()->currentIndex(), 2);
        QTest::keyClick(&w, Qt::Key_M);
        QCOMPARE(w.page_control()->currentIndex(), 3);
        QTest::keyClick(&w, Qt::Key_F);
        QCOMPARE(w.page_control()->currentIndex(), 1);
        // While the offline search runs the pages stay.
        f->app.views.busy = true;
        QTest::keyClick(&w, Qt::Key_T);
        QCOMPARE(w.page_control()->currentIndex(), 1);
        w.page_control()->setCurrentIndex(3);
        // A direct setCurrentIndex is also undone while busy.
        QCOMPARE(w.page_control()->currentIndex(), 1);
        f->app.views.busy = false;
        // With a modifier the letters are not page keys.
        QTest::keyClick(&w, Qt::Key_I, Qt::ShiftModifier);
        QCOMPARE(w.page_control()->currentIndex(), 1);
        QTest::keyClick(&w, Qt::Key_I);
        QCOMPARE(w.page_control()->currentIndex(), 0);
    }

    void leavingInfoWithoutASampleRateReportsIt() {
        f->load_example();
        // A zero rate is forced after the load, so leaving Info reports it. The page still changes
        // to 1.
        f->session.project.project_sample_rate = 0;
        f->script.then(DialogScript::click(QStringLiteral("Reelwrangler"), QMessageBox::Ok));
        QTest::keyClick(f->window.get(), Qt::Key_F);
        QVERIFY(f->script.done());
        QCOMPARE(f->host.messages.back().text, std::string("ERROR force samplerate!\r\n\r\nIO-Error Nr 0"));
        QCOMPARE(f->window->page_control()->currentIndex(), 1);
    }

    void offsetEditTakesTheSignKeys() {
        f->load_example();
        auto* offset = f->window->findChild<QLineEdit*>(QStringLiteral("ProjectOffset"));
        QVERIFY(offset->isEnabled());
        offset->setFocus();
        offset->setCursorPosition(0);
        // Eight digits fill the masked edit to 5 frames, which is 5 × 1920 = 9600 samples. The
        // start moves from frame 12.5 to 17.5, shown as 17.
        QTest::keyClicks(offset, QStringLiteral("00000005"));
        QCOMPARE(offset->text(), QStringLiteral("00:00:00:05"));
        QCOMPARE(f->session.project.project_offset, int64_t(5 * 1920));
        QCOMPARE(f->label("Project_start"), QStringLiteral("00:00:00:17"));
        // The keypad minus only flips the sign: 12.5 − 5 = 7.5 frames, shown as 07, while the edit
        // keeps 00:00:00:05.
        QTest::keyClick(offset, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(f->label("VorzeichenOffset"), QStringLiteral("-"));
        QCOMPARE(f->session.project.project_offset, int64_t(-5 * 1920));
        QCOMPARE(f->label("Project_start"), QStringLiteral("00:00:00:07"));
        QCOMPARE(offset->text(), QStringLiteral("00:00:00:05"));
        QTest::keyClick(offset, Qt::Key_Plus);
        QCOMPARE(f->label("VorzeichenOffset"), QStringLiteral("+"));
        QCOMPARE(f->session.project.project_offset, int64_t(5 * 1920));
        // An offset that pushes the end past a day is refused; the edit shows the old one again.
        f->script.then(DialogScript::click(QStringLiteral("ERROR"), QMessageBox::Ok));
        offset->setCursorPosition(0);
        // "2" over the first digit gives 20 hours, which is accepted. "4" then gives 24 hours,
        // which is refused, so the edit shows the accepted 20:00:00:05 again.
        QTest::keyClicks(offset, QStringLiteral("24"));
        QVERIFY(f->script.done());
        QCOMPARE(f->host.messages.back().text, std::string("offset value to high! (project end over 24 hours)"));
        const int64_t twenty_hours = int64_t(20) * 3600 * 48000 + 5 * 1920;
        QCOMPARE(f->session.project.project_offset, twenty_hours);
        QCOMPARE(offset->text(), QStringLiteral("20:00:00:05"));
        // The session start moves the project so that it starts there.
        auto* start = f->window->findChild<QLineEdit*>(QStringLiteral("SessionStart"));
        start->setFocus();
        start->setText(QStringLiteral("01:00:00:12"));
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(f->label("Project_start"), QStringLiteral("01:00:00:12"));
        // The project starts 24000 samples in (12.5 frames): the offset is a hair under an hour.
        QCOMPARE(f->session.project.project_offset, int64_t(3600) * 48000 + 12 * 1920 - 24000);
        QCOMPARE(offset->text(), QStringLiteral("00:59:59:24"));
    }

    void leavingTheOffsetEditsUnchangedMovesNothing() {
        // The example starts 24000 samples in, half a frame past 00:00:00:12: the edits show whole
        // frames, and entering what they show would move every clip by 960 samples.
        f->load_example();
        auto* start = f->window->findChild<QLineEdit*>(QStringLiteral("SessionStart"));
        auto* offset = f->window->findChild<QLineEdit*>(QStringLiteral("ProjectOffset"));
        QVERIFY(start->isEnabled());
        // Each edit in turn gets Return and then editingFinished, with start visited twice. None
        // of these may move the project, so offset and sign keep their initial 0 and +1.
        for (QLineEdit* edit : {start, offset, start}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            emit edit->editingFinished();  // as when the focus leaves it
        }
        QCOMPARE(f->session.project.project_offset, int64_t(0));
        QCOMPARE(f->session.project.offset_sign, int64_t(1));
        QCOMPARE(f->label("Project_start"), QStringLiteral("00:00:00:12"));

        // A start typed over one between frames puts the project on the frame typed, and says so.
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("01:00:00:00"));
        QTest::keyClick(start, Qt::Key_Return);
        // 3600 × 48000 − 24000 puts the project's first sample exactly on 01:00:00:00, dropping
        // the 960 samples it had past frame 12.
        QCOMPARE(f->session.project.project_offset, int64_t(3600) * 48000 - 24000);
        QCOMPARE(f->window->status_text(0),
                 QStringLiteral("Project start set to the whole frame 01:00:00:00: it was 960 samples past 00:00:00:12"));
    }

    void editKeysInAnInfoFieldStayInTheField() {
        // Ctrl+A and Ctrl+C are also the AES31 and CMX save items: in a field they select and copy.
        f->load_example();
        auto* start = f->window->findChild<QLineEdit*>(QStringLiteral("SessionStart"));
        f->window->show();
        QApplication::setActiveWindow(f->window.get());
        QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
        start->setFocus();
        // Through the window, as the system delivers keys: the shortcut map sees them first.
        QWindow* window = f->window->windowHandle();
        QVERIFY(window);
        // A key sent to the QWindow goes through the shortcut map, so Ctrl+A must select in the
        // edit instead of triggering the save item.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(start->selectedText(), start->text());
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), start->text());
        // The same in a value that can be selected with the mouse.
        auto* value = f->window->findChild<QLabel*>(QStringLiteral("Project_start"));
        // A click at x = 2 on the selectable label gives it the focus, so the keys below act on
        // its text.
        QTest::mouseClick(value, Qt::LeftButton, {}, QPoint(2, value->height() / 2));
        QCOMPARE(QApplication::focusWidget(), value);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(value->selectedText(), value->text());
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), value->text());
        QVERIFY(f->script.unexpected().isEmpty());
        // No save dialog or message appeared, so neither shortcut reached its menu item.
        QVERIFY(f->host.messages.empty());
    }

    void bitDepthBoxShowsTheChoice() {
        f->load_example();
        auto* box = f->window->findChild<QComboBox*>(QStringLiteral("SelectBitRate"));
        QCOMPARE(box->currentText(), QStringLiteral("24"));
        box->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
        // test emits it to reach the window's handler.
        emit box->activated(0);
        QCOMPARE(box->currentText(), QStringLiteral("16 Bit"));
        QCOMPARE(int(f->session.project.project_bit_depth), 16);
    }

    void savesAsSamplitudeEdlThroughTheMenu() {
        f->load_example();
        const QString target = f->dir.path() + QStringLiteral("/again.edl");
        QString caption;
        // The first step answers the save options dialog generically through OKBtn and records its
        // title. The second types the target into the file dialog.
        f->script.then([&caption](QWidget* w) {
            caption = w->windowTitle();
            w->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        });
        f->script.then(DialogScript::save_file(target));
        f->window->action("SaveSamplitudeEDL1")->trigger();
        QVERIFY(f->script.done());
        QCOMPARE(caption, QStringLiteral("Set options to save Samplitude EDL"));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Only the first line of the written file is checked.
        QVERIFY(written.readLine().startsWith("Samplitude EDL File Format Version 1.7"));
        QVERIFY(f->window->status_text(0).endsWith(QStringLiteral("again.edl is created ! ")));
    }

    void closeQuestionNoKeepsTheWindowAndTheSettings() {
        const QByteArray before = file_bytes(f->settings_path);
        // The option is changed so that the byte comparison would show a write, had the No answer
        // saved anything.
        f->session.options.opt_edit_clear = false;
        f->script.then(DialogScript::click(QStringLiteral("Reelwrangler Close?"), QMessageBox::No));
        // close() returns false because the window refused to close after No.
        QVERIFY(!f->window->close());
        QVERIFY(f->script.done());
        QVERIFY(f->window->isVisible());
        QCOMPARE(file_bytes(f->settings_path), before);
        const MessageBox& question = f->host.messages.back();
        QCOMPARE(question.text, std::string("Do you want close this application?"));
        QCOMPARE(question.preselected, button_no);
    }

    void closeQuestionYesWritesTheSettings() {
        f->session.options.opt_edit_clear = false;
        f->script.then(DialogScript::click(QStringLiteral("Reelwrangler Close?"), QMessageBox::Yes));
        // The Exit item goes through the same close question.
        f->window->action("Exit1")->trigger();
        QVERIFY(f->script.done());
        QVERIFY(!f->window->isVisible());
        const QByteArray saved = file_bytes(f->settings_path);
        // The saved file holds the changed option, LookInSubFolders, and the volume_map value
        // written by the fixture.
        QVERIFY(saved.contains("\"edit_clear\"=dword:00000000"));
        QVERIFY(saved.contains("\"LookInSubFolders\"=dword:00000001"));
        QVERIFY(saved.contains("\"volume_map\"=\"E:="));
    }

    void statusPanelsFollowTheWindowWidth() {
        // At 903: panel 0 = 903 − 1806/5 = 903 − 361 = 542 with integer division. Panel 1 = 903/5
        // = 180, and the progress bar starts at 903 − 2 × 180 = 543.
        const StatusLayout l = status_layout(903);
        QCOMPARE(l.panel_width[0], 903 - 1806 / 5);
        QCOMPARE(l.panel_width[1], 180);
        QCOMPARE(l.progress_left, 903 - 360);
        QCOMPARE(l.progress_width, 180);
        THauptprogramm& w = *f->window;
        w.resize(1000, 600);
        // QTRY_COMPARE waits, because the resize may be applied asynchronously.
        QTRY_COMPARE(w.width(), 1000);
        StatusPanels* s = w.status_panels();
        QCOMPARE(s->panel(0)->width(), 600);
        QCOMPARE(s->panel(1)->x(), 600);
        QCOMPARE(s->panel(2)->x(), 800);
        // At 1000 the panels start at 0, 600 and 800, and the progress bar lies within panel 1's
        // span.
        QVERIFY(s->progress()->x() >= 600 && s->progress()->geometry().right() < 800);

        // A text longer than its panel is cut with "..." and shown whole in the tooltip; a short
        // one has no tooltip; the wider window shows more of it again.
        const QString longer = QStringLiteral("check media for file: ") + QString(300, QLatin1Char('x')) + QStringLiteral(".wav");
        w.show_status(0, longer);
        QVERIFY(s->panel(0)->text().endsWith(QChar(0x2026)));
        QVERIFY(s->panel(0)->text().size() < longer.size());
        QCOMPARE(s->panel(0)->toolTip(), longer);
        // status_text returns the full text, not the shortened one in the panel.
        QCOMPARE(w.status_text(0), longer);
        w.show_status(0, QStringLiteral("Ready."));
        QCOMPARE(s->panel(0)->text(), QStringLiteral("Ready."));
        QVERIFY(s->panel(0)->toolTip().isEmpty());
    }

    void helpAndLicenceAreShownInTheProgramsOwnWindow() {
        // No desktop program is asked: a machine without one still shows them.
        THauptprogramm& w = *f->window;
        w.action("Help2")->trigger();
        // The help opens in the program's own document window. opened_documents being empty below
        // shows the host was never asked.
        DocumentWindow& doc = w.document_window();
        QVERIFY(doc.isVisible());
        QCOMPARE(doc.windowTitle(), QStringLiteral("Reelwrangler Help"));
        QVERIFY2(doc.browser()->toPlainText().contains(QStringLiteral("Converting a list")),
                 qPrintable(doc.browser()->toPlainText().left(200)));
        QVERIFY(doc.browser()->source().toLocalFile().endsWith(QStringLiteral("/help.htm")));
        // Ctrl+Alt+Shift+F12 is the About box; its "Licence Agreement" shows Licence.txt.
        QString build;
        f->script.then([&build](QWidget* d) {
            auto* about = qobject_cast<TAbout_2*>(d);
            QVERIFY(about);
            build = about->build_label()->text();
            about->licence_button()->click();
            about->accept();
        });
        // This key combination opens the About box modally. Its step reads the build label, shows
        // the licence in the document window, then closes the box.
        QTest::keyClick(&w, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(f->script.done());
        QVERIFY(build.startsWith(QStringLiteral("Build ")) && build.endsWith(QLatin1Char(' ')));
        QCOMPARE(doc.windowTitle(), QStringLiteral("Licence Agreement"));
        QVERIFY(doc.browser()->toPlainText().startsWith(QStringLiteral("Reelwrangler - Licence Agreement")));
        QVERIFY(f->host.opened_documents.empty());
        // A missing document is named with the reason, not shown blank.
        doc.show_file(QStringLiteral("Help"), f->dir.path() + QStringLiteral("/none.htm"));
        // A missing file puts its path and the reason into the browser instead of leaving it
        // blank.
        QVERIFY(doc.browser()->toPlainText().startsWith(f->dir.path() + QStringLiteral("/none.htm cannot be read: ")));
    }

    void saveLogOpensBesideTheListAndSaysWhereItWent() {
        f->load_example();
        QString offered;
        const QString log = f->dir.path() + QStringLiteral("/dialog.log");
        f->script.then([&offered, log](QWidget* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            QVERIFY(dialog);
            // Records the folder the save dialog offered, then saves the log into the temporary
            // folder.
            offered = dialog->directory().absolutePath();
            DialogScript::save_file(log)(d);
        });
        f->window->action("exportlogfile1")->trigger();
        QVERIFY(f->script.done());
        QCOMPARE(offered, QFileInfo(example_list()).absolutePath());
        QVERIFY(QFileInfo::exists(log));
        // After saving, the host is asked once to open the log, by its path.
        QCOMPARE(f->host.opened_documents, std::vector<std::string>{log.toStdString()});
    }

private:
    // Holds what the dialogs showed, read after trigger returns.
    struct OptionsRequestSeen {
        QString caption;
        QStringList pages;
        QString current;
        QString rate_caption;
        bool sample_group_shown = true;
    };
};

// QTEST_MAIN builds the application object and runs each private slot, calling init before and
// cleanup after every test. The moc include is needed because the Q_OBJECT class is defined in
// this file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
