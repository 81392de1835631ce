/*
 * Shows a help or licence file in its own top-level window, with a text browser above a Close
 * button; each show_file call replaces the contents and brings the window forward.
 */
#include "gui/document_window.hpp"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace rw::gui {

// Qt::Window makes this a separate window even when it has a parent.
DocumentWindow::DocumentWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("DocumentWindow"));
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("DocumentText"));
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("DocumentClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(720, 560);
}

void DocumentWindow::show_file(const QString& title, const QString& host_path) {
    setWindowTitle(title);
    QFile file(host_path);
    // An unreadable file still shows the window, with the path and the error text in place of the
    // contents.
    if (!file.open(QIODevice::ReadOnly)) {
        browser_->setPlainText(host_path + QStringLiteral(" cannot be read: ") + file.errorString());
    } else {
        const QString suffix = QFileInfo(host_path).suffix().toLower();
        if (suffix == QStringLiteral("htm") || suffix == QStringLiteral("html")) {
            // Through its address, so that its pictures and links beside it are found.
            browser_->setSearchPaths({QFileInfo(host_path).absolutePath()});
            // Loaded through its file URL, with its own folder as the search path, so relative
            // pictures and links resolve against that folder.
            browser_->setSource(QUrl::fromLocalFile(host_path), QTextDocument::HtmlResource);
        } else {
            // Any other extension is shown as plain text, decoded as UTF-8.
            browser_->setPlainText(QString::fromUtf8(file.readAll()));
        }
    }
    // Raising and activating bring an already open window to the front when it is reused.
    show();
    raise();
    activateWindow();
}

}  // namespace rw::gui
