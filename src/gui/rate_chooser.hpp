#pragma once
// TselFramesSamples: asks for the rates a list file does not carry.

#include <QDialog>
#include <optional>
#include <vector>

#include "platform/host.hpp"

class QGroupBox;
class QRadioButton;

namespace rw::gui {

class TselFramesSamples : public QDialog {
    Q_OBJECT
public:
    explicit TselFramesSamples(QWidget* parent = nullptr);

    // Shows the chooser with the caller's caption and groups; nullopt on Cancel.
    std::optional<Rates> ask(const RateRequest& request);

    QGroupBox* sample_rate_group() const { return sample_group_; }
    QGroupBox* frame_rate_group() const { return frame_group_; }

private:
    void preselect(const RateRequest& request);
    Rates checked_rates() const;

    QGroupBox* sample_group_ = nullptr;
    QGroupBox* frame_group_ = nullptr;
    std::vector<std::pair<QRadioButton*, int>> sample_buttons_;
    std::vector<std::pair<QRadioButton*, int>> frame_buttons_;
};

}  // namespace rw::gui
