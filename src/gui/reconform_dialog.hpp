#pragma once
// TReconformDlg ("Media Conforming"): the options of the matching in their controls, one row per
// media file of the checked tracks, and the three steps written on it: set the options, show the
// audio files ("<=>", or F5 for a BWF Viewer CSV list), apply. The rules behind the controls are
// conform/ConformControls; the dialog shows its state and forwards the clicks.

#include <QDialog>
#include <memory>

#include "conform/conform_controls.hpp"

namespace Ui {
class TReconformDlg;
}

class QTreeWidgetItem;

namespace rw {
struct Session;
struct bandliste;
}

namespace rw::gui {

class TReconformDlg : public QDialog {
    Q_OBJECT
public:
    explicit TReconformDlg(Session& session, QWidget* parent = nullptr);
    ~TReconformDlg() override;

    // Shows the rows the "Conforming" command built and runs the dialog modally.
    void open_rows();
    // Fills the list from the rows (the first column is the caption, the others the counts).
    void fill_rows();

    // The steps, as the buttons and keys run them.
    void locate(bool csv);
    void apply();
    void csv_key();  // F5
    void log_key();  // F6, F8

    Ui::TReconformDlg& ui() { return *ui_; }
    ConformControls& controls() { return controls_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connect_controls();
    void show_state();
    void refresh_row_columns();
    void fit_columns();
    void sort_by(int column);

    Session& session_;
    ConformControls controls_;
    std::unique_ptr<Ui::TReconformDlg> ui_;
    bool showing_ = false;      // show_state is setting the controls: their signals are not clicks
    bool sort_ascending_ = false;
};

}  // namespace rw::gui
