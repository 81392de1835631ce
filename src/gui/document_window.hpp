#pragma once
// A window of the program that shows a document beside it (the help, the licence), so that they
// can be read on a machine without a desktop program to open them.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace rw::gui {

class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget* parent = nullptr);

    // Shows the file (HTML by its extension .htm/.html, otherwise plain text) under `title`, and
    // raises the window; a file that cannot be read is named with the reason instead.
    void show_file(const QString& title, const QString& host_path);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

}  // namespace rw::gui
