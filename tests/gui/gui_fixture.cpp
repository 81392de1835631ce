/*
 * Provides what the GUI tests share: a host that records each message and opened document, a
 * script that answers modal dialogs from a queue, and a window on a session whose settings file
 * lies in a temporary folder. DialogScript polls every 5 ms for the active modal widget. It pairs
 * each new one with the next queued step and runs that step from a zero-delay single shot, so the
 * step may itself open dialogs. A modal with no step left is recorded as unexpected and, if it is
 * a QDialog, rejected. GuiFixture writes the settings file and sets RW_SETTINGS before it builds
 * the window and starts the session, so that start-up reads that file.
 */
#include "gui_fixture.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/startup.hpp"
#include "gui/preferences_dialog.hpp"
#include "gui/rate_chooser.hpp"

namespace rw::gui::test {

// RW_EXAMPLES must expand to a string literal, because it is joined to the path by literal
// concatenation.
QString example_list() { return QStringLiteral(RW_EXAMPLES "/dialog.edl"); }
QString example_audio() { return QStringLiteral(RW_EXAMPLES "/audio"); }

// Records the box before it is shown, so a test can read messages.back() after the script has
// answered it. The button returned is the one the script clicked.
Button TestHost::message(const MessageBox& box) {
    messages.push_back(box);
    return QtHost::message(box);
}

// The hook runs before the base processes events, so a key it sends is delivered within this same
// call.
void TestHost::process_events() {
    if (on_process_events) on_process_events();
    QtHost::process_events();
}

// Only records the path and opens nothing, so a test can compare the list of paths.
void TestHost::open_document(const std::string& host_path) { opened_documents.push_back(host_path); }

// Timers fire in any event loop, so this poll keeps running inside the nested loop of each modal
// dialog.
DialogScript::DialogScript() {
    connect(&timer_, &QTimer::timeout, this, &DialogScript::poll);
    timer_.start(5);
}

void DialogScript::poll() {
    // Drops entries whose dialog was destroyed or hidden, so each remaining entry is a dialog that
    // is still on screen.
    std::erase_if(handled_, [](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
    QWidget* modal = QApplication::activeModalWidget();
    if (qEnvironmentVariableIsSet("RW_SCRIPT_DEBUG") && modal)
        qInfo("modal %s \"%s\" visible %d", modal->metaObject()->className(), qPrintable(modal->windowTitle()),
              modal->isVisible());
    if (!modal || !modal->isVisible()) return;
    // An answered dialog that is still open, because its step is still running or it is closing,
    // must not receive a second step.
    for (const auto& w : handled_)
        if (w == modal) return;
    handled_.emplace_back(modal);
    modal->installEventFilter(this);  // a dialog shown again (the same object) is a new one
    answered_ << modal->windowTitle();
    // A modal widget that is not a QDialog is counted as unexpected but is left open.
    if (steps_.empty()) {
        unexpected_ << modal->windowTitle();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        return;
    }
    // Steps are consumed strictly in queue order, so a test must queue them in the order its
    // dialogs appear.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // The step may open a dialog of its own; it runs outside this timer's call.
    QTimer::singleShot(0, modal, [step = std::move(step), modal] {
        // The QPointer becomes null if the step deletes the dialog, so the check below never
        // touches a freed widget.
        QPointer<QWidget> dialog(modal);
        // A failed QVERIFY or QCOMPARE inside the step returns from it early, which is why the
        // failure check follows the call.
        step(modal);
        // A step that failed may have left its dialog open: close it, so that the test ends.
        if (QTest::currentTestFailed() && dialog && dialog->isVisible())
            if (auto* d = qobject_cast<QDialog*>(dialog.data())) d->reject();
    });
}

namespace {

// Types the path into the dialog's file name edit and presses its OK button, as a user would
// (selectFile leaves the edit alone while it has the focus).
void type_file_name(QFileDialog* dialog, const QString& path) {
    // The edit is found by object name. The step fails when the dialog has no child with that
    // name.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY2(edit, "the file dialog has no file name edit");
    edit->setText(path);
    // accept is virtual, so this call through QDialog still reaches QFileDialog's override.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog checks the name as its OK button does
}

}  // namespace

// When a watched dialog is hidden, it is removed from handled_, so the same object shown again
// gets the next step. The event still passes through, because the base filter returns false.
bool DialogScript::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide)
        std::erase_if(handled_, [watched](const QPointer<QWidget>& w) { return !w || w == watched; });
    return QObject::eventFilter(watched, event);
}

// The int is cast back to QMessageBox::StandardButton. A button the box does not show gives null
// and fails the step.
DialogScript::Step DialogScript::click(const QString& title, int standard_button) {
    return [title, standard_button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box, qPrintable(QStringLiteral("expected the message box \"%1\"").arg(title)));
        // The title must match exactly, so a step queued for one box fails on any other box.
        QCOMPARE(box->windowTitle(), title);
        QAbstractButton* b = box->button(static_cast<QMessageBox::StandardButton>(standard_button));
        QVERIFY2(b, "the box has no such button");
        b->click();
    };
}

// The accept mode is not checked, so this step also answers a save dialog.
DialogScript::Step DialogScript::open_file(const QString& path) {
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog, "expected a file dialog");
        type_file_name(dialog, path);
    };
}

DialogScript::Step DialogScript::save_file(const QString& path) {
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog, "expected a file dialog");
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        type_file_name(dialog, path);
    };
}

// The edit callback runs first and may change the pages' fields. The button is then found by
// object name and pressed with real mouse events.
DialogScript::Step DialogScript::options(std::function<void(QDialog&)> edit, bool ok) {
    return [edit = std::move(edit), ok](QWidget* w) {
        auto* dialog = qobject_cast<TPagesDlg*>(w);
        QVERIFY2(dialog, "expected the preferences dialog");
        if (edit) edit(*dialog);
        auto* button = dialog->findChild<QPushButton*>(ok ? QStringLiteral("OKBtn") : QStringLiteral("CancelBtn"));
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

// Always accepts with OK and leaves the chooser's preset choice unchanged.
DialogScript::Step DialogScript::rates() {
    return [](QWidget* w) {
        auto* dialog = qobject_cast<TselFramesSamples*>(w);
        QVERIFY2(dialog, "expected the rate chooser");
        dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    };
}

GuiFixture::GuiFixture() {
    settings_path = (dir.path() + QStringLiteral("/settings.reg")).toStdString();
    QFile settings(QString::fromStdString(settings_path));
    if (settings.open(QIODevice::WriteOnly)) {
        settings.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\software\\mirabeat\\Reelwrangler\\6]\r\n\"volume_map\"=\"E:=");
        settings.write(example_audio().toUtf8());
        settings.write("\"\r\n");
    }
    settings.close();
    // The variable is process-wide and is set before the window exists, so each new fixture points
    // start-up at its own file.
    qputenv("RW_SETTINGS", QByteArray::fromStdString(settings_path));
    window = std::make_unique<THauptprogramm>(app, host);
    host.attach(window.get());
    const StartUpReport report = start_up_session(session, settings_path);
    // The settings error and the volume problems are passed joined, as one text.
    window->start_up(report.settings_error + report.volume_problems);
    window->show();
    QApplication::setActiveWindow(window.get());
    // A window that is never exposed only produces a warning, and the test goes on.
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the main window was not shown");
}

// Members are destroyed in reverse order: the script and its timer go first, then window, app,
// session and host, and last dir, which deletes the folder and the settings file.
GuiFixture::~GuiFixture() = default;

// The answers are queued before the trigger, because the trigger runs the whole load and its
// dialogs in nested loops. They are: the file name, the preferences dialog with its defaults and
// OK, and the rate chooser with OK.
void GuiFixture::load_example() {
    script.then(DialogScript::open_file(example_list()));
    script.then(DialogScript::options());
    script.then(DialogScript::rates());
    window->action("LoadSamplitudeEDL")->trigger();
}

QString GuiFixture::label(const char* name) const {
    auto* l = window->findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label yields a text that names it, so a failing comparison shows which name was
    // wrong.
    return l ? l->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

}  // namespace rw::gui::test
