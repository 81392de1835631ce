// reelwrangler: the desktop program.

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <exception>

#include "app/app_state.hpp"
#include "app/startup.hpp"
#include "gui/about_box.hpp"
#include "gui/main_window.hpp"
#include "gui/qt_host.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/version.hpp"

namespace {

// Every error that reaches the event loop goes to the program's handler of unexpected errors;
// the operation that raised it is abandoned and the program goes on.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    // Set in main only while the session exists, so errors caught outside that span skip the
    // handler.
    rw::Session* session = nullptr;

    // Catches anything thrown while an event is delivered and passes its text to the session's
    // handler. The event then counts as not handled, and exec keeps running.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            if (session) rw::on_unexpected_error(*session, e.what());
        } catch (...) {
            if (session) rw::on_unexpected_error(*session, "unknown error");
        }
        return false;
    }
};

// Processes events for about ms milliseconds, so the splash is painted before start_up_session
// keeps the thread busy.
void wait_ms(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

}  // namespace

int main(int argc, char** argv) {
    // The application object is made before the try, so the catch can still show a message box.
    Application application(argc, argv);
    try {
        QApplication::setApplicationName(QStringLiteral("Reelwrangler"));
        QApplication::setApplicationDisplayName(QStringLiteral("Reelwrangler"));
        QApplication::setApplicationVersion(QString::fromStdString(rw::version_text()));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/reelwrangler.png")));
        QApplication::setDesktopFileName(QStringLiteral("reelwrangler"));

        // Order matters: the session takes the host, the app takes the session, and the window
        // takes both before the host is attached to it.
        rw::gui::QtHost host;
        rw::Session session(host);
        rw::App app(session);
        application.session = &session;
        rw::gui::THauptprogramm window(app, host);
        host.attach(&window);

        rw::gui::TStarter& splash = window.splash();
        if (QScreen* screen = QGuiApplication::primaryScreen())
            splash.move(screen->availableGeometry().center() - splash.rect().center());
        splash.show();
        wait_ms(100);

        const rw::StartUpReport report = rw::start_up_session(session);
        std::string problems = report.settings_error;
        // Settings and volume problems are joined with "\r\n" only when both are present. An empty
        // result shows nothing in the status bar.
        if (!report.volume_problems.empty()) problems += (problems.empty() ? "" : "\r\n") + report.volume_problems;
        window.start_up(problems);
        splash.hide();
        window.show();
        const int result = application.exec();
        // Cleared before the session is destroyed at the end of the block.
        application.session = nullptr;
        return result;
    } catch (...) {
        // Any exception thrown during setup or start-up ends the program with this box and exit
        // code 1.
        QMessageBox::critical(nullptr, QStringLiteral("Reelwrangler"),
                              QStringLiteral("Sorry! A serious problem is occured! The software will be closed!"));
        return 1;
    }
}
