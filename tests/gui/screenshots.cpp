// gui_screenshots OUTDIR: loads the example list through the menu and saves a picture of each
// page of the main window, of the preferences dialog's pages and of the About box into OUTDIR.
// Run it under xvfb-run (or offscreen) to look at the program without a display.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "gui/about_box.hpp"
#include "gui/preferences_dialog.hpp"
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
    return f.script.unexpected().isEmpty() ? 0 : 1;
}
