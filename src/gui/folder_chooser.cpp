/*
 * Lets the user pick a folder from a file-system tree in a modal dialog. choose sets the prompt,
 * clears the old selection, preselects the start folder when it exists, centres the dialog on a
 * screen and runs it. OK does nothing until a folder is selected, and an accepted result always
 * ends with a slash.
 */
#include "gui/folder_chooser.hpp"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/qt_text.hpp"

namespace rw::gui {

TSelect_a_Folder::TSelect_a_Folder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Select_a_Folder"));
    setWindowTitle(QStringLiteral("Select a Folder"));
    setModal(true);
    resize(420, 460);

    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("Prompt"));
    prompt_->setWordWrap(true);

    model_ = new QFileSystemModel(this);
    // The tree lists only folders and drives, without the . and .. entries.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("FolderTree"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    // Column 0 holds the name; size, type and date columns are hidden.
    for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->setRootIndex(model_->index(QDir::rootPath()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // OK with no folder selected leaves the dialog open.
        if (!selected_folder().isEmpty()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons);
}

QString TSelect_a_Folder::selected_folder() const {
    const QModelIndex index = tree_->currentIndex();
    // Gives an empty string when nothing is selected.
    return index.isValid() ? model_->filePath(index) : QString();
}

void TSelect_a_Folder::select_folder(const QString& host_folder) {
    const QModelIndex index = model_->index(host_folder);
    // A folder the model does not know leaves the selection unchanged.
    if (!index.isValid()) return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

std::optional<std::string> TSelect_a_Folder::choose(const std::string& prompt, const std::string& start_folder) {
    prompt_->setText(qt_text(prompt));
    // Cleared on every call, so a choice from an earlier run does not carry over when the start
    // folder is missing.
    tree_->setCurrentIndex(QModelIndex());
    const QFileInfo start(qt_path(start_folder));
    if (!start_folder.empty() && start.isDir()) select_folder(start.absoluteFilePath());
    // Centred on the monitor that holds the main window.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Moving by the screen centre minus the dialog's own centre places the dialog's middle on the
    // screen's middle.
    if (screen) move(screen->availableGeometry().center() - rect().center());
    if (exec() != QDialog::Accepted) return std::nullopt;
    // On Cancel the result is nullopt; otherwise "/home/x" becomes "/home/x/", while "/" stays as
    // it is.
    QString folder = selected_folder();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return host_path(folder);
}

}  // namespace rw::gui
