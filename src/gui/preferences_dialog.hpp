#pragma once
// TPagesDlg ("Preferences"): the options in their controls, on eight pages. The menu command
// shows every page; the Load, Import, Save and Export commands use it as their options step with
// the pages that apply.
//
// Most controls are read into the options on OK. Some act at once when clicked (automatic fades,
// the fade time, the CSV separator, the export and rename groups, dummy audio, the marker and
// clip-name boxes); Cancel then keeps what they did, and sets every control back from the options.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "model/options.hpp"
#include "platform/host.hpp"

namespace Ui {
class TPagesDlg;
}

namespace rw {
}

namespace rw::gui {

class TPagesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPagesDlg(App& app, QWidget* parent = nullptr);
    ~TPagesDlg() override;

    // The options step of a command (or the menu command with every page): shows the dialog with
    // the caption and pages asked for; true when it was left with OK.
    bool run(Options& options, const OptionsRequest& request);

    // Puts every option value into its control.
    void show_settings();
    // The enabled states that the project views decide (dummy audio, export audio, rename ...).
    void apply_controls(const PreferenceControls& controls);

    // The page captions in their order.
    static const std::vector<std::string>& page_names();

    // Called after "use Dummy audio" has read the media again, and by "&Help".
    std::function<void()> on_media_changed;
    std::function<void()> on_help;
    // Called when Cancel has set the options back (the main window's sub-folder box follows).
    std::function<void()> on_cancelled;

    Ui::TPagesDlg& ui() { return *ui_; }

public slots:
    // Cancel, Escape and the close button: the options back to what the dialog opened with (what
    // acted at once included), and every control back from them.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Options& opts() { return *options_; }
    void connect_controls();
    void show_settings(bool with_error_messages);
    void activated();
    void ok();
    void reset_all();
    void fade_time_left();
    void separator_edited(const QString& text);
    void autofade_clicked(bool checked);
    void update_fade_controls();
    void update_rename_controls();
    void update_export_audio_labels();
    void show_trackbar(int value, bool clip);
    bool fade_time_valid(int& value) const;

    App& app_;
    Options* options_;
    std::optional<Options> opened_;  // the options as the dialog opened, while it runs
    std::unique_ptr<Ui::TPagesDlg> ui_;
    std::string save_status_;
    PreferenceControls controls_;
    bool checking_fade_time_ = false;
};

// The texts of the export-audio labels for the project and options as they are.
struct ExportAudioLabels {
    std::string needs_mb;     // needsMBadditional
    std::string tracks_added; // NoTrackAdded
};
ExportAudioLabels export_audio_labels(const Project& project, const Options& options);

}  // namespace rw::gui
