/*
 * Implements the probe subcommand. For each given file, run_probe makes the path absolute, maps it
 * to a model path through the session's volume table and reads its header into an audioliste with
 * read_media_header. A file that cannot be mapped is not read and stays offline under the name it
 * was given. The reader's messages go to err: the texts ProbeHost captured from status panel 0,
 * the new log entries, and the header_warnings. fields_of lists the fields once for both outputs:
 * print_block writes text blocks, and json_of builds the objects of one JSON array.
 */
#include "cli/probe_command.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>
#include <variant>

#include "app/startup.hpp"
#include "cli/cli_host.hpp"
#include "media/header_reader.hpp"
#include "model/session.hpp"
#include "platform/codepage.hpp"
#include "platform/model_text.hpp"
#include "platform/model_path.hpp"

namespace rw::cli {
namespace {

// The command-line host, keeping what the reader shows in the first status panel (the refused
// access) so that it can be printed with the file it belongs to.
class ProbeHost : public CliHost {
public:
    explicit ProbeHost(std::ostream& err) : CliHost(err, {}, false, false) {}
    void status(int panel, const std::string& text) override {
        // Only non-empty texts of panel 0 are kept; the base class still receives every status.
        if (panel == 0 && !text.empty()) shown.push_back(text);
        CliHost::status(panel, text);
    }
    std::vector<std::string> shown;
};

// One field of the output: its name and its value, a number or model text.
struct Field {
    const char* name;
    // Texts are pointers into the record, so the vector from fields_of is valid only while that
    // record lives.
    std::variant<int64_t, const std::string*> value;
};

// `channels`: the count as the header gives it (the record keeps its low byte).
std::vector<Field> fields_of(const audioliste& r, int64_t channels) {
    // This order is the order of the printed lines and of the JSON members.
    return {
        {"file_path", &r.file_path},
        {"offline", int64_t{r.offline}},
        {"file_format", int64_t{r.file_format}},
        {"file_size", r.file_size},
        {"channels", channels},
        {"multichannel", int64_t{r.multichannel}},
        {"sample_rate", int64_t{r.sample_rate}},
        {"bits", int64_t{r.bits}},
        {"length", r.length},
        {"data_offset", r.data_offset},
        {"time_reference", r.time_reference},
        {"user_bits", &r.user_bits},
        {"scene", &r.scene},
        {"take", &r.take},
        {"tape", &r.tape},
        {"speed", &r.speed},
        {"tag", &r.tag},
        {"notes", &r.notes},
        {"channel_names", &r.channel_names},
        {"originator", &r.originator},
        {"originator_reference", &r.originator_reference},
        {"origination_date", &r.origination_date},
        {"origination_time", &r.origination_time},
        {"coding_history", &r.coding_history},
        {"sequoia_take_id", &r.sequoia_take_id},
        {"volume_serial", &r.volume_serial},
        {"volume_label", &r.volume_label},
        {"volume_file_system", &r.volume_file_system},
    };
}

// Model text to UTF-8, except the path of a file the model could not name, which stays the
// host's own text.
std::string text_of(const Field& f, const audioliste& r, bool host_path) {
    // Only called for text fields; std::get on a number field would throw std::bad_variant_access.
    const std::string& text = *std::get<const std::string*>(f.value);
    // The comparison is by address, so only the file_path member keeps host text; every other text
    // of an unmapped file is still converted.
    return host_path && &text == &r.file_path ? text : model_to_utf8(text);
}

void print_block(std::ostream& out, const audioliste& r, int64_t channels, bool host_path) {
    for (const Field& f : fields_of(r, channels)) {
        out << f.name << ": ";
        if (std::holds_alternative<int64_t>(f.value)) out << std::get<int64_t>(f.value);
        else out << text_of(f, r, host_path);
        out << "\n";
    }
}

nlohmann::ordered_json json_of(const audioliste& r, int64_t channels, bool host_path) {
    nlohmann::ordered_json object;
    for (const Field& f : fields_of(r, channels)) {
        // ordered_json keeps insertion order, so the JSON members follow fields_of just as the
        // text block does.
        if (std::holds_alternative<int64_t>(f.value)) object[f.name] = std::get<int64_t>(f.value);
        else object[f.name] = text_of(f, r, host_path);
    }
    return object;
}

std::string display(const std::string& model_text) { return model_to_utf8(model_text); }

}  // namespace

int run_probe(const ProbeRequest& request, std::ostream& out, std::ostream& err) {
    ProbeHost host(err);
    Session session(host);
    const StartUpReport start = start_up_session(session);
    if (!start.settings_error.empty())
        err << "probe: the settings file could not be read, defaults are used: " << display(start.settings_error) << "\n";
    if (!start.volume_problems.empty()) err << "probe: volume map: " << display(start.volume_problems) << "\n";
    // Set after start-up and before any header is read, so every file's time reference converts to
    // the --rate value.
    if (request.sample_rate) session.project.project_sample_rate = *request.sample_rate;

    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    bool all_online = true;
    bool first = true;
    for (const std::string& given : request.files) {
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(given, ec);
        // When absolute() fails the path is used as given. Otherwise, in /home/x, "takes/../a.wav"
        // becomes "/home/x/a.wav".
        const std::string host_path = ec ? given : absolute.lexically_normal().string();
        const auto model_path = session.volumes.to_model(host_path);

        audioliste record;
        HeaderClaims claims;
        bool host_named = false;
        if (!model_path) {
            // The file is not read: report why, and list it offline under the name it was given.
            record.offline = 1;
            record.file_path = given;
            // Makes text_of leave file_path as the host text given, since it is not a model path.
            host_named = true;
            if (!utf8_to_model(host_path))
                err << given << ": this name is not valid UTF-8; the file is not read (offline)\n";
            else
                err << given << ": no drive letter of the volume map holds this folder; the file is not read (offline)\n";
        } else {
            record.file_path = *model_path;
            // The log's tail before reading marks where this file's messages begin; a null tail
            // means the log was empty, so all its entries are new.
            markerliste* last_log = session.project.log_messages.tail();
            // Cleared for each file so that only the statuses of this read are printed.
            host.shown.clear();
            read_media_header(session, *model_path, record, &claims);
            for (const std::string& text : host.shown) err << display(text) << "\n";
            markerliste* m = last_log ? last_log->next : session.project.log_messages.head();
            for (; m; m = m->next) err << display(m->name) << "\n";
            for (const std::string& text : header_warnings(given, record, claims)) err << text << "\n";
            if (record.offline) err << display(*model_path) << ": offline (missing, not a file, or not readable)\n";
        }
        // One offline file makes the exit code 1, but the remaining files are still probed.
        all_online = all_online && record.offline == 0;
        // The record keeps only the low byte of the channel count, so counts above 255 are taken
        // from the header's claim. For example, a claim of 256 would show as 0 from the record but
        // prints as 256.
        const int64_t channels = claims.channels > 255 ? int64_t{claims.channels} : int64_t{record.channels};

        if (request.json) {
            array.push_back(json_of(record, channels, host_named));
        } else {
            // A blank line separates the text blocks; there is none before the first.
            if (!first) out << "\n";
            print_block(out, record, channels, host_named);
        }
        first = false;
    }
    if (request.json) out << array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";  // a stray byte as U+FFFD
    return all_online ? 0 : 1;
}

void add_probe_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    auto request = std::make_shared<ProbeRequest>();
    // A plain int receives --rate because ProbeRequest holds an optional. Whether the option was
    // given is checked with probe->count in the callback.
    auto rate = std::make_shared<int32_t>(0);
    CLI::App* probe = app.add_subcommand("probe", "Read the header of audio files (WAV, BWF, RF64, AIFF) and print "
                                                  "every field: format, rate, length, bext and iXML metadata.");
    probe->add_option("FILE", request->files, "Audio files")->required();
    probe->add_option("--rate", *rate, "Project sample rate in Hz: time references are converted to it")
        ->check(CLI::Range(1, 10'000'000));
    probe->add_flag("--json", request->json, "Print a JSON array, one object per file");
    probe->callback([request, rate, probe, &out, &err, &exit_code] {
        ProbeRequest r = *request;
        if (probe->count("--rate")) r.sample_rate = *rate;
        exit_code = run_probe(r, out, err);
    });
}

}  // namespace rw::cli
