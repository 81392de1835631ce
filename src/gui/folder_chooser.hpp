#pragma once
// TSelect_a_Folder ("Select a Folder"): the folder chooser of every step that browses to a folder.
// Folders of the file system only, no button for making a new one.

#include <QDialog>
#include <optional>
#include <string>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace rw::gui {

class TSelect_a_Folder : public QDialog {
    Q_OBJECT
public:
    explicit TSelect_a_Folder(QWidget* parent = nullptr);

    // `prompt` is model text, `start_folder` a host path (preselected when it exists). The result
    // is the chosen host folder ending in '/', or nullopt on Cancel.
    std::optional<std::string> choose(const std::string& prompt, const std::string& start_folder);

    // The folder currently selected (host path, no trailing '/'); empty when none.
    QString selected_folder() const;
    // Selects a folder as the user would by clicking it.
    void select_folder(const QString& host_folder);

private:
    QLabel* prompt_ = nullptr;
    QTreeView* tree_ = nullptr;
    QFileSystemModel* model_ = nullptr;
};

}  // namespace rw::gui
