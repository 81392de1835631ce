#pragma once
// TVIEWER (" BWF VIEWER"): every audio file of a folder with its format and broadcast-wave
// metadata; Save writes the list as CSV, F5 reads such a list back, F8 writes each mono file's
// channel name into its OriginatorReference. The work is the core's (media/viewer); this window
// only shows it.

#include <QDialog>
#include <QSet>
#include <functional>

#include "media/viewer.hpp"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace rw {
struct Session;
}

namespace rw::gui {

class TVIEWER : public QDialog {
    Q_OBJECT
public:
    // `help` runs the main window's "Help..." command.
    TVIEWER(Session& session, std::function<void()> help, QWidget* parent = nullptr);

    BwfViewer& viewer() { return viewer_; }
    QTreeWidget* list() const { return list_; }
    QLabel* size_label() const { return size_label_; }

    // What the buttons and keys run.
    void browse_clicked();
    void save_clicked();
    void import_csv();            // F5
    void write_channel_names();   // F8

public slots:
    void reject() override;  // OK, Escape and the window's close button

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill_list();

    Session& s_;
    BwfViewer viewer_;
    QTreeWidget* list_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* save_ = nullptr;
    QCheckBox* sub_folders_ = nullptr;
    QLabel* size_label_ = nullptr;
    bool running_ = false;
};

}  // namespace rw::gui
