#pragma once
// TSplitter ("Audio Splitter"): lists the audio files of a folder with their channel counts and
// splits the highlighted ones into mono BWF files beside the source. The listing and the split are
// the core's (media/splitter); this window only shows them.

#include <QDialog>
#include <QSet>
#include <functional>

#include "media/splitter.hpp"

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rw {
struct Session;
}

namespace rw::gui {

class TSplitter : public QDialog {
    Q_OBJECT
public:
    // `help` runs the main window's "Help..." command.
    TSplitter(Session& session, std::function<void()> help, QWidget* parent = nullptr);

    AudioSplitter& splitter() { return splitter_; }
    QTreeWidget* list() const { return list_; }

    // The buttons' actions, as a click runs them.
    void browse_clicked();
    void split_clicked();

public slots:
    void reject() override;  // OK, Escape and the window's close button

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* item_of(size_t row) const;
    void add_row(size_t row);
    void update_row(size_t row);
    void finish_if_closing();

    Session& s_;
    AudioSplitter splitter_;
    QTreeWidget* list_ = nullptr;
    QPushButton* split_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* sub_folders_ = nullptr;
    QSet<int> numeric_columns_{0};
    std::vector<QTreeWidgetItem*> items_;  // by row of the core's list
    bool running_ = false;                 // a listing or a split is under way
    bool closing_ = false;                 // closed while running: cleared when it ends
};

}  // namespace rw::gui
