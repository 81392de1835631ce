#pragma once
// A Host that shows nothing, for batch work, benchmarks and fuzzing. A question takes `answer`
// when it offers that button, else its preselected one; the options step and the rate chooser
// take what is set here.

#include <optional>

#include "platform/host.hpp"

namespace rw {

class QuietHost : public Host {
public:
    std::optional<Button> answer;     // e.g. button_yes; none: the preselected button
    bool options_ok = false;          // the options step's OK (true) or Cancel
    std::optional<Rates> rates;       // the rate chooser's answer; none: Cancel

    // Says Yes to every question, OK to the options step and 48000 Hz, 25 fps to the rate chooser.
    static QuietHost agreeing() {
        QuietHost h;
        h.answer = button_yes;
        h.options_ok = true;
        h.rates = Rates{48000, 25};
        return h;
    }

    void status(int, const std::string&) override {}
    void progress(int) override {}
    void process_events() override {}
    Button message(const MessageBox& box) override {
        return answer && (box.buttons & *answer) ? *answer : box.preselected;
    }
    std::vector<std::string> choose_open_files(const FileDialog&) override { return {}; }
    std::optional<std::string> choose_save_file(const FileDialog&) override { return std::nullopt; }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return std::nullopt; }
    bool edit_options(Options&, const OptionsRequest&) override { return options_ok; }
    std::optional<Rates> ask_rates(const RateRequest&) override { return rates; }
    void open_document(const std::string&) override {}
};

}  // namespace rw
