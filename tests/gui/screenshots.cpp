// gui_screenshots OUTDIR: loads the example list through the menu and saves a picture of each
// page of the main window, of the preferences dialog's pages and of the About box into OUTDIR.
// Run it under xvfb-run (or offscreen) to look at the program without a display.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "../media/riff_builder.hpp"
#include "gui/about_box.hpp"
#include "gui/document_window.hpp"
#include "gui/folder_chooser.hpp"
#include "gui/preferences_dialog.hpp"
#include "gui/splitter_window.hpp"
#include "gui/viewer_window.hpp"
#include "gui_fixture.hpp"

using namespace rw::gui;
using namespace rw::gui::test;

namespace {

bool save(QWidget* w, const QString& file) {
    QTest::qWait(50);
    const bool ok = w->grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// A day of location recording for the two media tools: polyphonic takes and a mono wild track.
QString write_recording_day(const QString& folder) {
    using namespace rw::test;
    struct Take { const char* name; uint16_t channels; const char* scene; const char* take; const char* tracks; };
    const Take takes[] = {{"12A_T01.wav", 4, "12A", "1", "MixL~MixR~Boom~Lav1~"},
                          {"12A_T02.wav", 4, "12A", "2", "MixL~MixR~Boom~Lav1~"},
                          {"12B_T01.wav", 6, "12B", "1", "MixL~MixR~Boom~Lav1~Lav2~Plant~"},
                          {"WILD_01.wav", 1, "WILD", "1", "Boom~"},
                          {"Day2/14_T03.wav", 2, "14", "3", "Boom~Lav1~"}};
    int n = 0;
    for (const Take& t : takes) {
        std::string xml = "<BWFXML><TRACK_LIST>";
        std::string names = t.tracks;
        for (size_t from = 0, tilde; (tilde = names.find('~', from)) != std::string::npos; from = tilde + 1)
            xml += "<TRACK><NAME>" + names.substr(from, tilde - from) + "</NAME></TRACK>";
        xml += "</TRACK_LIST></BWFXML>";
        Bext b;
        b.description = std::string("sSCENE=") + t.scene + "\r\nsTAKE=" + t.take + "\r\nsTAPE=DAY 1\r\nsSPEED=25.000\r\n";
        b.originator = "Sound Devices";
        b.originator_reference = "USSDV" + std::to_string(++n);
        b.time_reference = 48000ull * (9 * 3600 + 60 * 7 * n);
        b.coding_history = "A=PCM,F=48000,W=24,M=poly,T=recorder";
        const std::string bytes =
            riff(fmt_chunk(Fmt{1, t.channels, 48000, 24}) + ixml_chunk(xml) + bext_chunk(b) +
                 data_chunk(static_cast<size_t>(t.channels) * 3 * 48000 * (2 + n)));
        const QString path = folder + QStringLiteral("/") + QString::fromLatin1(t.name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return folder;
}

// Answers the folder chooser with a folder.
void choose_folder_step(GuiFixture& f, const QString& folder) {
    f.script.then([folder](QWidget* w) {
        if (auto* chooser = qobject_cast<TSelect_a_Folder*>(w)) {
            chooser->select_folder(folder);
            chooser->accept();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(RW_EXAMPLES "/../resources/reelwrangler.png")));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    GuiFixture f;
    f.window->resize(900, 600);
    save(f.window.get(), out + QStringLiteral("/empty.png"));
    f.load_example();
    const char* pages[] = {"info", "files", "tracks", "markers"};
    for (int i = 0; i < 4; ++i) {
        f.window->page_control()->setCurrentIndex(i);
        save(f.window.get(), out + QStringLiteral("/page_%1.png").arg(QString::fromLatin1(pages[i])));
    }

    // Every page of the preferences dialog, then Cancel.
    f.script.then([&](QWidget* w) {
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("OptionPanel"));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            save(w, out + QStringLiteral("/preferences_%1.png").arg(i));
        }
        w->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    f.window->action("Options1")->trigger();

    f.script.then([&](QWidget* w) {
        save(w, out + QStringLiteral("/about.png"));
        static_cast<QDialog*>(w)->accept();
    });
    f.window->action("about1")->trigger();
    save(&f.window->splash(), out + QStringLiteral("/splash.png"));

    // The help, shown in the program's own window.
    f.window->action("Help2")->trigger();
    save(&f.window->document_window(), out + QStringLiteral("/help.png"));
    f.window->document_window().close();

    // The Audio Splitter after a split of the first take, and the BWF Viewer of the same day.
    const QString day = write_recording_day(f.dir.path() + QStringLiteral("/Shooting Day 1"));
    TSplitter& splitter = f.window->splitter_window();
    splitter.show();
    choose_folder_step(f, day);
    splitter.browse_clicked();
    splitter.list()->clearSelection();
    splitter.list()->topLevelItem(0)->setSelected(true);
    splitter.split_clicked();
    for (int i = 1; i < splitter.list()->topLevelItemCount(); ++i) splitter.list()->topLevelItem(i)->setSelected(true);
    save(&splitter, out + QStringLiteral("/splitter.png"));
    splitter.reject();

    TVIEWER& viewer = f.window->viewer_window();
    viewer.show();
    choose_folder_step(f, day);
    viewer.browse_clicked();
    save(&viewer, out + QStringLiteral("/viewer.png"));
    viewer.reject();
    return f.script.unexpected().isEmpty() ? 0 : 1;
}
