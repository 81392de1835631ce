#pragma once
// The splash window (TStarter) and the About box (TAbout_2, "Info about...").

#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace rw::gui {

// "Reelwrangler", a line break, "Build " and the version.
QString version_lines();

class TStarter : public QWidget {
    Q_OBJECT
public:
    explicit TStarter(QWidget* parent = nullptr);
    QLabel* version_label() const { return version_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* version_ = nullptr;
};

class TAbout_2 : public QDialog {
    Q_OBJECT
public:
    explicit TAbout_2(QWidget* parent = nullptr);

    QPushButton* licence_button() const { return licence_; }
    QLabel* build_label() const { return build_; }

    // "Licence Agreement" opens Licence.txt, the web address its page, the icon the splash window.
    std::function<void()> on_licence;
    std::function<void()> on_icon;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* icon_ = nullptr;
    QLabel* build_ = nullptr;
    QPushButton* licence_ = nullptr;
};

// The address the About box links to.
inline constexpr const char* kWebAddress = "https://reelwrangler.example.org";

}  // namespace rw::gui
