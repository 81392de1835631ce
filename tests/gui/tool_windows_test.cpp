// The Audio Splitter and BWF Viewer windows, offscreen: opened from the Tools menu, driven by
// their buttons and keys with the folder chooser, file dialogs and message boxes answered.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "../media/riff_builder.hpp"
#include "gui/folder_chooser.hpp"
#include "gui/splitter_window.hpp"
#include "gui/viewer_window.hpp"
#include "gui_fixture.hpp"

using namespace rw;
using namespace rw::gui;
using namespace rw::gui::test;

namespace {

// Parent folders are made first, so nested paths such as Day2/c_poly.wav or Sub/lav.wav can be
// written. QVERIFY records a failure and returns from this helper only, so nothing is written when
// the file cannot be opened.
void write(const QString& path, const std::string& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Gives an empty array when the file cannot be opened, so a comparison against a missing file
// fails instead of reading nothing silently.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A take with its channel names in iXML.
std::string take(uint16_t channels, const std::string& names = "") {
    // The names are split on commas, and each becomes one TRACK NAME. For "Boom,Lav1", the first
    // pass finds the comma at 4 and takes "Boom". The next pass starts at 5, finds no comma, takes
    // "Lav1" and ends the loop. An empty string leaves TRACK_LIST empty.
    std::string xml = "<BWFXML><TRACK_LIST>";
    size_t from = 0;
    while (from < names.size()) {
        const size_t comma = names.find(',', from);
        xml += "<TRACK><NAME>" + names.substr(from, comma - from) + "</NAME></TRACK>";
        from = comma == std::string::npos ? names.size() : comma + 1;
    }
    xml += "</TRACK_LIST></BWFXML>";
    rw::test::Bext b;
    // Every take carries scene 12A, which the viewer test expects in column 13.
    b.description = "sSCENE=12A\r\nsTAKE=3\r\n";
    // The data chunk holds 480 frames of 24-bit audio (3 bytes per sample), which is 10 ms at 48
    // kHz. A stereo take thus has 2 * 3 * 480 = 2880 data bytes.
    return rw::test::riff(rw::test::fmt_chunk(rw::test::Fmt{1, channels, 48000, 24}) + rw::test::ixml_chunk(xml) +
                          rw::test::bext_chunk(b) + rw::test::data_chunk(channels * 3 * 480));
}

// Reads the texts in display order, so after a header click it shows the sorted order.
QStringList column(QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
    return out;
}

// Clicks the middle of section c in the header's viewport. sectionViewportPosition allows for
// horizontal scrolling, so the click lands on the section that is shown.
void click_header(QTreeWidget* list, int c) {
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Answers the folder chooser with a folder.
DialogScript::Step choose(const QString& folder) {
    // The step is handed to DialogScript, which calls it with the dialog that opens. It checks
    // that the dialog is the folder chooser with its prompt label, then picks the folder and
    // accepts. A failed QVERIFY2 or QCOMPARE returns from the lambda before the folder is chosen.
    return [folder](QWidget* w) {
        auto* chooser = qobject_cast<TSelect_a_Folder*>(w);
        QVERIFY2(chooser, "expected the folder chooser");
        QCOMPARE(chooser->findChild<QLabel*>() ? chooser->findChild<QLabel*>()->text() : QString(),
                 QStringLiteral("Select an audio folder:"));
        chooser->select_folder(folder);
        chooser->accept();
    };
}

}  // namespace

// Qt Test calls init before each test function and cleanup after it, so every test gets a fresh
// fixture with its own temporary folder.
class ToolWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<GuiFixture> f;
    // The folder inside the fixture's temporary folder where each test writes its takes; the
    // folder chooser is answered with it.
    QString rec;

private slots:
    void init() {
        f = std::make_unique<GuiFixture>();
        rec = f->dir.path() + QStringLiteral("/Rec");
    }
    void cleanup() {
        // Any dialog the script recorded as unexpected fails the test, with the entries joined in
        // the message. The fixture is dropped only after this check.
        QVERIFY2(f->script.unexpected().isEmpty(), qPrintable(f->script.unexpected().join(", ")));
        f.reset();
    }

    // Both steps are queued before either action fires, and each answers one window in turn. A
    // step records the class name and title, then closes the window with Escape. The viewer's
    // title is expected with a leading space.
    void toolsMenuOpensBothWindows() {
        QVERIFY(f->window->action("AudioFileSplitter1")->isEnabled());
        QVERIFY(f->window->action("BWF_VIEW1")->isEnabled());
        QStringList seen;
        const auto look_and_close = [&seen](QWidget* w) {
            seen << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(":") + w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        };
        f->script.then(look_and_close);
        f->script.then(look_and_close);
        f->window->action("AudioFileSplitter1")->trigger();
        f->window->action("BWF_VIEW1")->trigger();
        QCOMPARE(seen, (QStringList{"rw::gui::TSplitter:Audio Splitter", "rw::gui::TVIEWER: BWF VIEWER"}));
    }

    // Twelve WAV files are written: a_mono, b_stereo, Day2/c_poly and z0 to z8. notes.txt should
    // not be listed, and the poly file is only found because the subfolder box is checked.
    void splitterListsSortsAndSplitsTheHighlightedRows() {
        write(rec + "/a_mono.wav", take(1));
        write(rec + "/b_stereo.wav", take(2, "Boom,Lav1"));
        write(rec + "/notes.txt", "x");
        write(rec + "/Day2/c_poly.wav", take(4));
        for (int i = 0; i < 9; ++i) write(rec + QStringLiteral("/z%1.wav").arg(i), take(1));

        TSplitter& w = f->window->splitter_window();
        w.show();
        auto* list = w.findChild<QTreeWidget*>(QStringLiteral("Splitt_List"));
        auto* split = w.findChild<QPushButton*>(QStringLiteral("SplitFiles"));
        auto* browse = w.findChild<QPushButton*>(QStringLiteral("SplitterBrowse"));
        QVERIFY(list && split && browse);
        QCOMPARE(list->headerItem()->text(5), QStringLiteral("Status"));
        QCOMPARE(list->toolTip(), QStringLiteral("double click to select all files"));
        QVERIFY(w.findChild<QCheckBox*>(QStringLiteral("BrowseAlsoInSubFolders"))->isChecked());
        // Split stays disabled until a listing has filled the list.
        QVERIFY(!split->isEnabled());

        f->script.then(choose(rec));
        QTest::mouseClick(browse, Qt::LeftButton);
        QVERIFY(f->script.done());
        QCOMPARE(list->topLevelItemCount(), 12);
        QCOMPARE(column(list, 1).mid(0, 3), (QStringList{"a_mono.wav", "b_stereo.wav", "c_poly.wav"}));
        // The mono file cannot be split, while the stereo and 4-channel files can. The fourth row
        // is z0.wav, which is mono.
        QCOMPARE(column(list, 5).mid(0, 4), (QStringList{"no splitting", "can split", "can split", "no splitting"}));
        // A fresh listing highlights every row, which is why Split becomes enabled.
        QCOMPARE(list->selectedItems().size(), 12);
        QVERIFY(split->isEnabled());
        QCOMPARE(browse->text(), QStringLiteral("Browse"));
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("Split all files in ")));

        // Index compares numbers, File text; each click toggles the direction.
        click_header(list, 0);
        // Index sorts as numbers: a text sort would put "9" first, not "12".
        QCOMPARE(column(list, 0).mid(0, 3), (QStringList{"12", "11", "10"}));
        click_header(list, 1);
        const QString first = column(list, 1).first();
        // The first click on File may sort either way, so only the two ends of the name order are
        // accepted. The second click must then give the other end.
        QVERIFY(first == QStringLiteral("a_mono.wav") || first == QStringLiteral("z8.wav"));
        click_header(list, 1);
        QCOMPARE(column(list, 1).first(), first == QStringLiteral("z8.wav") ? QStringLiteral("a_mono.wav")
                                                                             : QStringLiteral("z8.wav"));

        // The poly file is not highlighted: it stays as it is.
        list->clearSelection();
        // Highlights every row except the poly file.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) != QStringLiteral("c_poly.wav")) list->topLevelItem(i)->setSelected(true);
        QTest::mouseClick(split, Qt::LeftButton);
        // The split puts the rows back in Index order, so the first rows are a_mono, b_stereo and
        // c_poly again.
        QCOMPARE(column(list, 0).mid(0, 3), (QStringList{"1", "2", "3"}));  // sorted by Index for the split
        // Only the highlighted stereo row reports a split. The mono rows keep "no splitting", and
        // the unhighlighted poly row keeps "can split".
        QCOMPARE(column(list, 5).mid(0, 4), (QStringList{"no splitting", "Splitted. ok.", "can split", "no splitting"}));
        // Rows that were split lose their highlight.
        QVERIFY(!list->topLevelItem(1)->isSelected());
        QCOMPARE(split->text(), QStringLiteral("Split Files"));
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("splitting is ready. ")));
        // Each channel goes to base#n.wav next to the source, numbered from 1.
        QVERIFY(QFile::exists(rec + "/b_stereo#1.wav") && QFile::exists(rec + "/b_stereo#2.wav"));
        QVERIFY(!QFile::exists(rec + "/Day2/c_poly#1.wav"));

        // A double click highlights every row again.
        const QRect r = list->visualItemRect(list->topLevelItem(0));
        // The press and release of the first click, then the second click as the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        // QTRY_COMPARE polls while events are processed, because the selection may change only
        // after the double click is handled.
        QTRY_COMPARE(list->selectedItems().size(), 12);
        // Escape closes the window and also empties the list.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    // Twenty stereo takes, named t00 to t19 with zero padding, keep the listing busy long enough
    // for the hook to fire during it.
    void escapeDuringAListingStopsItAndClosesTheSplitter() {
        for (int i = 0; i < 20; ++i) write(rec + QStringLiteral("/t%1.wav").arg(i, 2, 10, QLatin1Char('0')), take(2));
        TSplitter& w = f->window->splitter_window();
        w.show();
        int events = 0;
        // On the fifth event pump during the browse, Escape is pressed in the splitter. The hook
        // is cleared right after the browse, so later event pumps do not touch the window.
        f->host.on_process_events = [&] {
            if (++events == 5) QTest::keyClick(&w, Qt::Key_Escape);
        };
        f->script.then(choose(rec));
        w.browse_clicked();
        f->host.on_process_events = nullptr;
        QVERIFY(!w.isVisible());
        QVERIFY(w.splitter().rows().empty());
        QCOMPARE(w.list()->topLevelItemCount(), 0);
        // Escape stops the listing without leaving the session's break flag set for later
        // operations.
        QVERIFY(!f->session.break_requested);
    }

    // The loaded example's format labels and WAV counts are recorded first. Listing three files in
    // each tool must leave the project's counts and labels as they were.
    void toolScansLeaveTheProjectsFileCountsAlone() {
        f->load_example();
        const QString formats = f->label("FileFormat_online");
        const QString other_rate = f->label("Files_div_Samplerate");
        const int32_t wavs = f->session.project.wav_count, stamped = f->session.project.wav_timestamp_count;
        write(rec + "/a_mono.wav", take(1));
        write(rec + "/b_stereo.wav", take(2, "Boom,Lav1"));
        write(rec + "/Day2/c_poly.wav", take(4));

        TSplitter& splitter = f->window->splitter_window();
        splitter.show();
        f->script.then(choose(rec));
        QTest::mouseClick(splitter.findChild<QPushButton*>(QStringLiteral("SplitterBrowse")), Qt::LeftButton);
        QCOMPARE(splitter.findChild<QTreeWidget*>(QStringLiteral("Splitt_List"))->topLevelItemCount(), 3);
        splitter.close();

        TVIEWER& viewer = f->window->viewer_window();
        viewer.show();
        f->script.then(choose(rec));
        QTest::mouseClick(viewer.findChild<QPushButton*>(QStringLiteral("BWF_View_browse")), Qt::LeftButton);
        QCOMPARE(viewer.findChild<QTreeWidget*>(QStringLiteral("File_view_list"))->topLevelItemCount(), 3);
        viewer.close();

        // Refreshes the main window's labels, so that counts changed by a tool scan would show in
        // them.
        f->window->show_views();
        QCOMPARE(f->label("FileFormat_online"), formats);
        QCOMPARE(f->label("Files_div_Samplerate"), other_rate);
        QCOMPARE(f->session.project.wav_count, wavs);
        QCOMPARE(f->session.project.wav_timestamp_count, stamped);
        // Ties the label to the project count, so the unchanged label really reflects the WAV
        // count.
        QVERIFY(formats.startsWith(QString::number(wavs) + QStringLiteral(" WAV")));
    }

    void viewerListsSavesReadsBackAndWritesChannelNames() {
        write(rec + "/boom.wav", take(1, "Boom"));
        write(rec + "/stereo.wav", take(2, "Boom,Lav1"));
        write(rec + "/Sub/lav.wav", take(1, "Lav1"));
        const QByteArray stereo_before = bytes_of(rec + "/stereo.wav");

        TVIEWER& w = f->window->viewer_window();
        w.show();
        auto* list = w.findChild<QTreeWidget*>(QStringLiteral("File_view_list"));
        auto* save = w.findChild<QPushButton*>(QStringLiteral("BWF_View_SAVE"));
        // The header texts are compared letter for letter as the window shows them.
        QCOMPARE(list->columnCount(), 25);
        QCOMPARE(list->headerItem()->text(8), QStringLiteral("Lenght"));
        QCOMPARE(list->headerItem()->text(23), QStringLiteral("Sequioa Take ID"));
        QVERIFY(!save->isEnabled());

        f->script.then(choose(rec));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BWF_View_browse")), Qt::LeftButton);
        // Files in the chosen folder come before the file in Sub, so lav.wav is third.
        QCOMPARE(column(list, 1), (QStringList{"boom.wav", "stereo.wav", "lav.wav"}));
        QCOMPARE(column(list, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(list, 4), (QStringList{"WAV", "WAV", "WAV"}));
        QCOMPARE(column(list, 13), (QStringList{"12A", "12A", "12A"}));
        // Column 20 joins the iXML track names, each followed by "~".
        QCOMPARE(column(list, 20), (QStringList{"Boom~", "Boom~Lav1~", "Lav1~"}));
        // Every take is only a few kilobytes, so the total rounds to 0 MB.
        QCOMPARE(w.size_label()->text(), QStringLiteral("complete Media size: 0 MB"));
        QVERIFY(save->isEnabled());
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("BWF VIEWER ")));

        const QString csv = f->dir.path() + QStringLiteral("/list.csv");
        // Answers the save dialog with the CSV path. The header line written there is semicolon
        // separated.
        f->script.then(DialogScript::save_file(csv));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(f->script.done());
        QVERIFY(bytes_of(csv).contains("ID;File;Path;Size;Typ;Channels;"));
        const QStringList files = column(list, 1);

        // F5 reads the list back.
        list->clear();
        // F5 first asks a question titled "BWF Viewer", answered Yes, then opens a file dialog
        // answered with the CSV. The list is rebuilt from the file, so the names and track names
        // must match those saved.
        f->script.then(DialogScript::click(QStringLiteral("BWF Viewer"), QMessageBox::Yes));
        f->script.then(DialogScript::open_file(csv));
        QTest::keyClick(list, Qt::Key_F5);
        QVERIFY(f->script.done());
        QCOMPARE(column(list, 1), files);
        QCOMPARE(column(list, 20), (QStringList{"Boom~", "Boom~Lav1~", "Lav1~"}));

        // F8: the mono files take their channel name, the stereo file stays as it was.
        f->script.then(DialogScript::click(QStringLiteral("BWF Meta Data"), QMessageBox::Yes));
        // F8 asks for confirmation (Yes), then reports with an Ok box; both are titled "BWF Meta
        // Data".
        f->script.then(DialogScript::click(QStringLiteral("BWF Meta Data"), QMessageBox::Ok));
        QTest::keyClick(list, Qt::Key_F8);
        QVERIFY(f->script.done());
        // Each mono file gets its single iXML track name in column 19. The stereo file keeps
        // REF01, and its bytes are unchanged on disk.
        QCOMPARE(column(list, 19), (QStringList{"Boom", "REF01", "Lav1"}));
        QCOMPARE(bytes_of(rec + "/stereo.wav"), stereo_before);

        // OK hides the viewer.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BWF_VIEW_OK")), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }
};

// QTEST_MAIN supplies main with a QApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(ToolWindowsTest)
#include "tool_windows_test.moc"
