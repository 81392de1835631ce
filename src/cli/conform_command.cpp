/*
 * Adds the `conform` subcommand, which is a `convert` run with one extra step before the save.
 * run_conform checks that exactly one of --media and --csv was given. It splits the --set values
 * into those that name a conforming control and the ordinary settings, then hands conform_steps to
 * run_convert as its before_save step. conform_steps applies the preset, then the control values,
 * then the track selection. Inside run_conform_command it locates candidates in the folder or CSV
 * list, prints the rows, applies the conform and prints the tracks it added.
 */
#include "cli/conform_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <ostream>

#include "app/conform_command.hpp"
#include "cli/cli_common.hpp"
#include "cli/cli_host.hpp"
#include "conform/conform.hpp"
#include "conform/conform_controls.hpp"
#include "model/session.hpp"
#include "platform/codepage.hpp"
#include "platform/model_text.hpp"

namespace rw::cli {
namespace {

// Model strings are converted to UTF-8 before they reach the output stream.
std::string out_text(const std::string& model_text) { return model_to_utf8(model_text); }

// Prints a semicolon-separated line for each conform row. Under each row comes one indented line
// per take, which lists every media entry of that take as key=path.
void print_rows(const Session& s, std::ostream& out) {
    out << "Current EDL audio files;locate in;Tracks;Takes;files in folder\n";
    for (const bandliste* row : each(s.project.conform.conform_rows.head())) {
        out << out_text(row->edl_name) << ";" << out_text(row->locate_in) << ";" << row->row_track_count << ";"
            << row->take_count << ";" << row->files_in_folder << "\n";
        for (const takeliste* t = row->takes; t; t = t->next) {
            out << "  take " << out_text(t->take_name) << ":";
            for (const audioliste* f = t->media; f; f = f->next)
                out << " " << out_text(f->conform_track_key) << "=" << out_text(f->file_path);
            out << "\n";
        }
    }
}

// Counts the clips of each track from first_new to the end of the list, so only the tracks that
// Apply appended are listed. The re-pointed total sums good_take_count over every row. For
// example, kept 1 prints "1 conformed track" and kept 2 prints "2 conformed tracks".
void print_apply(const Session& s, const trackliste* first_new, int kept, std::ostream& out) {
    out << "Apply: " << kept << " conformed track" << (kept == 1 ? "" : "s") << "\n";
    for (const trackliste* t = first_new; t; t = t->next) {
        int clips = 0;
        for (const eventliste* c = t->clips; c; c = c->next) ++clips;
        out << "  " << t->track_index << " " << out_text(t->name) << ": " << clips << " clip" << (clips == 1 ? "" : "s")
            << "\n";
    }
    int good = 0;
    for (const bandliste* row : each(s.project.conform.conform_rows.head())) good += row->good_take_count;
    out << "  clips re-pointed: " << good << "\n";
}

// The dialog's steps on the loaded project; 0 when Apply ran.
int conform_steps(const ConformArgs& args, const std::vector<std::string>& conform_sets, App& app, std::ostream& out,
                  std::ostream& err) {
    Session& s = app.session;
    ConformControls controls(s);
    // The preset goes first, so the --set values below are written after it.
    if (args.preset) controls.apply_preset(*args.preset);
    for (const auto& set : conform_sets) {
        // run_conform passes only values that contain '=', so eq is valid here.
        // "SPLITSIGN_MEDIA=#" gives the name "SPLITSIGN_MEDIA" and the value "#". Any later '='
        // stays in the value.
        const auto eq = set.find('=');
        const std::string problem = set_conform_option(controls, set.substr(0, eq), set.substr(eq + 1));
        if (!problem.empty()) {
            err << "reelwrangler-cli: --set " << set << ": " << problem << "\n";
            // Exit code 2 marks a bad argument, as for the other argument errors.
            return 2;
        }
    }
    if (!args.tracks.empty()) {
        int n = 0;
        // Tracks are numbered from 1 in list order. Every track's selected flag is overwritten, so
        // tracks that are not listed end up unchecked.
        for (trackliste* t : each(s.project.track_list.head())) {
            ++n;
            t->selected = std::find(args.tracks.begin(), args.tracks.end(), n) != args.tracks.end();
        }
        // The range check runs after the loop, because n is the track count only once every track
        // has been counted. With 3 tracks, --tracks 2,5 selects track 2 and then reports "5: the
        // project has 3 tracks".
        for (int wanted : args.tracks)
            if (wanted < 1 || wanted > n) {
                err << "reelwrangler-cli: --tracks " << wanted << ": the project has " << n << " tracks\n";
                return 2;
            }
    }

    int result = 0;
    // The tail before Apply marks where the new tracks begin. When the list was empty the tail is
    // null, and the head itself is the first new track.
    const trackliste* last_before = s.project.track_list.tail();
    // The lambda returns nothing, so a read failure reaches the caller through `result`. A false
    // return means the dialog was not shown at all.
    const bool shown = run_conform_command(app, [&] {
        controls.sync_from_options();
        const LocateResult located =
            args.csv.empty() ? locate_candidates(s, LocateSource::folder, absolute(args.media))
                             : locate_candidates(s, LocateSource::csv, absolute(args.csv));
        // run_conform guarantees that exactly one of csv and media is set, so an empty csv means
        // the folder search.
        if (located != LocateResult::done) {
            err << "reelwrangler-cli: conform: " << (args.csv.empty() ? "the folder " + args.media : "the list " + args.csv)
                << " could not be read\n";
            // Returning here skips the printing and Apply, so nothing is conformed.
            result = 1;
            return;
        }
        print_rows(s, out);
        const int kept = apply_conform(s);
        print_apply(s, last_before ? last_before->next : s.project.track_list.head(), kept, out);
    });
    if (!shown) {
        err << "reelwrangler-cli: conform: no checked track uses media\n";
        return 1;
    }
    return result;
}

}  // namespace

// Returns the exit code of run_convert, or 2 before anything is loaded.
int run_conform(const ConformArgs& args, std::ostream& out, std::ostream& err) {
    // Both empty and both given compare equal, so either case is refused.
    if (args.media.empty() == args.csv.empty()) {
        err << "reelwrangler-cli: conform takes exactly one of --media and --csv\n";
        return 2;
    }
    // The --set values that name a control of the conforming dialog are its; the others are
    // settings, as `convert` takes them.
    ConformArgs a = args;
    std::vector<std::string> conform_sets;
    // The copy's list is refilled with only the non-conform values, so the settings start-up never
    // sees a control name. "RECON_ABS=1" goes to conform_sets when it is a conform option name. A
    // value without '=' always stays a setting.
    a.convert.load.sets.clear();
    for (const auto& set : args.convert.load.sets) {
        const auto eq = set.find('=');
        const std::string name = eq == std::string::npos ? set : set.substr(0, eq);
        if (eq != std::string::npos && is_conform_option_name(name)) conform_sets.push_back(set);
        else a.convert.load.sets.push_back(set);
    }

    ConvertSteps steps;
    // The lambda captures `a` and conform_sets by reference. Both live until run_convert returns
    // below.
    steps.before_save = [&](App& app, std::ostream& o, std::ostream& e) {
        return conform_steps(a, conform_sets, app, o, e);
    };
    return run_convert(a.convert, out, err, steps);
}

void add_conform_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    // The shared_ptr keeps the parsed arguments alive for the callback after this function
    // returns.
    auto a = std::make_shared<ConformArgs>();
    CLI::App* c = app.add_subcommand(
        "conform", "load a list, match the media of its tracks against recordings, add the conformed tracks and save");
    add_load_options(c, a->convert.load);
    auto* media = c->add_option("--media", a->media, "the folder of recordings to search");
    c->add_option("--csv", a->csv, "a BWF Viewer CSV list of the recordings")->excludes(media);
    c->add_option("--preset", a->preset, "the conforming preset 0 to 9 (before the --set options)")
        ->check(CLI::Range(0, static_cast<int>(kConformPresets.size()) - 1));
    // With the comma delimiter, "--tracks 1,3" gives {1, 3}.
    c->add_option("--tracks", a->tracks, "the tracks to conform, by number (default: all)")->delimiter(',');
    c->add_option("--to", a->convert.to, "the output format")->required()->check(CLI::IsMember(format_cli_names()));
    c->add_option("-o,--output", a->convert.output, "the output file")->required();
    add_save_options(c, a->convert);
    c->footer("Conforming options are set by their control names with --set, e.g. --set RECON_ABS=1 "
              "--set MEDIA_RCN_BWF_TAPE=1 --set SPLITSIGN_MEDIA=# --set RECON_ReplaceFiles=1.");
    c->callback([a, &out, &err, &exit_code] { exit_code = run_conform(*a, out, err); });
}

}  // namespace rw::cli
