#pragma once
// The page "Info" (Info_Seite): the project summary, the offset edits and the bit-depth box.

#include <QWidget>
#include <functional>
#include <vector>

#include "app/app_state.hpp"

class QComboBox;
class QLabel;
class QLineEdit;

namespace rw {
struct OffsetDisplay;
}

namespace rw::gui {

class InfoPageWidget : public QWidget {
    Q_OBJECT
public:
    InfoPageWidget(App& app, QWidget* parent = nullptr);

    // Shows the Info page of the views with its enabled states.
    void show_views();

    QLineEdit* project_offset() const { return offset_; }
    QLineEdit* session_start() const { return session_start_; }
    QComboBox* bit_rate() const { return bit_rate_; }
    QLabel* sign() const { return sign_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offset_entered();
    void session_start_entered();
    void show_entry(const OffsetDisplay& display);

    App& app_;
    std::vector<QLabel*> captions_;
    std::vector<QLabel*> values_;
    QLabel* offset_caption_ = nullptr;
    QLabel* session_caption_ = nullptr;
    QLabel* session_note_ = nullptr;
    QLabel* bit_rate_caption_ = nullptr;
    QLabel* sign_ = nullptr;
    QLineEdit* offset_ = nullptr;
    QLineEdit* session_start_ = nullptr;
    QString shown_offset_;         // the texts the two edits were last given, so that leaving
    QString shown_session_start_;  // one unchanged enters nothing
    QComboBox* bit_rate_ = nullptr;
    bool entering_ = false;  // an entry is running (its message box must not start another)
};

}  // namespace rw::gui
