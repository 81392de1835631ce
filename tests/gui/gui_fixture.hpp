#pragma once
// What the desktop program's tests share: a main window on a fresh session whose settings file
// lies in a temporary folder, a host that records what it showed, and a script that answers the
// modal dialogs (message boxes, file dialogs, the preferences dialog, the rate chooser) as a user
// would, one after the other, while the command under test waits for them.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "gui/main_window.hpp"
#include "gui/qt_host.hpp"
#include "model/session.hpp"

class QMessageBox;

namespace rw::gui::test {

// The real QtHost, with records of what the core showed, and a hook in the event processing of
// long operations (a test presses the break key there).
class TestHost : public QtHost {
public:
    Button message(const MessageBox& box) override;
    void process_events() override;
    void open_document(const std::string& host_path) override;

    std::vector<MessageBox> messages;
    std::vector<std::string> opened_documents;
    std::function<void()> on_process_events;
};

// Answers the modal dialogs in the order they appear. Each step gets the dialog and answers it;
// a dialog with no step left is rejected and counted as unexpected.
class DialogScript : public QObject {
public:
    using Step = std::function<void(QWidget* dialog)>;
    DialogScript();

    void then(Step step) { steps_.push_back(std::move(step)); }
    bool done() const { return steps_.empty(); }
    const QStringList& unexpected() const { return unexpected_; }
    // Titles of the dialogs answered, in order.
    const QStringList& answered() const { return answered_; }

    // Steps for the usual dialogs.
    static Step click(const QString& title, int standard_button);  // a QMessageBox button
    static Step open_file(const QString& path);                     // a QFileDialog
    static Step options(std::function<void(QDialog&)> edit = {}, bool ok = true);  // TPagesDlg
    static Step rates();                                             // TselFramesSamples, OK
    static Step save_file(const QString& path);                      // a QFileDialog for saving

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();
    std::deque<Step> steps_;
    QTimer timer_;
    std::vector<QPointer<QWidget>> handled_;  // answered dialogs that are still shown
    QStringList unexpected_;
    QStringList answered_;
};

struct GuiFixture {
    GuiFixture();
    ~GuiFixture();

    // The example list through the real "Load > Sequoia/Samplitude EDL" item, its dialogs answered.
    void load_example();
    // The text of a label of the window by its object name.
    QString label(const char* name) const;

    QTemporaryDir dir;
    std::string settings_path;
    TestHost host;
    Session session{host};
    App app{session};
    std::unique_ptr<THauptprogramm> window;
    DialogScript script;
};

// The example list and its audio folder.
QString example_list();
QString example_audio();

}  // namespace rw::gui::test
