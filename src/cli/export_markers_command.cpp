/*
 * Registers the export-markers subcommand as a thin front end to run_convert. It fixes the convert
 * target to kVipMarkers and binds the load options and the --into, -o, --overwrite, --offset and
 * --marker-track options into one ConvertArgs. When the subcommand is parsed, its callback runs
 * the conversion and stores the result in exit_code.
 */
#include "cli/export_markers_command.hpp"

#include <CLI/CLI.hpp>

#include <memory>

#include "cli/cli_common.hpp"
#include "cli/cli_host.hpp"
#include "cli/convert_command.hpp"

namespace rw::cli {

void add_export_markers_command(CLI::App& app, std::ostream& out, std::ostream& err, int& exit_code) {
    struct Args {
        ConvertArgs convert;
    };
    // The arguments live in a shared_ptr that the callback captures, so they outlive this
    // function; CLI11 fills them in during parsing, before the callback runs.
    auto a = std::make_shared<Args>();
    // Set before parsing because no option of this subcommand touches the target.
    a->convert.to = kVipMarkers;
    CLI::App* c = app.add_subcommand("export-markers",
                                     "load a list and write its markers into a copy of a Samplitude/Sequoia VIP");
    add_load_options(c, a->convert.load);
    c->add_option("--into", a->convert.into, "the VIP whose copy gets the markers (it is only read)")->required();
    c->add_option("-o,--output", a->convert.output, "the VIP to write")->required();
    c->add_flag("--overwrite", a->convert.overwrite, "replace an existing output file (never an input file)");
    c->add_option("--offset", a->convert.offset, "project offset as timecode, '-' in front for a negative one")
        ->check(timecode_check(true));
    c->add_flag("--marker-track", a->convert.marker_track, "add a track with one clip per marker");
    c->callback([a, &out, &err, &exit_code] {
        exit_code = run_convert(a->convert, out, err);
    });
}

}  // namespace rw::cli
