/*
 * Describes the Vegas text edit list to the format registry: its name, the ".txt" extension,
 * reader, writer and detector, and its load and save menu items with their dialog texts. Marker
 * tracks are not offered.
 */
#include "formats/vegas/vegas_edl.hpp"

namespace rw {

FormatIo vegas_format() {
    FormatIo f{FormatId::vegas, "Vegas EDL", {".txt"}, {{"vegas"}}, load_vegas_list, {}, save_vegas_list,
               looks_like_vegas_edl};
    f.load_item = {"LoadVegasEDL1", "Ve&gas EDL", "Ctrl+Alt+G",
                   {"select a Vegas EDL file...          ", "Text files (*.txt)", "*.txt", "Open Vegas EDLs",
                    "Set options to load Vegas EDL", "", "loading EDL ..."}};
    f.save_item = {"SaveVegasEDL2", "Ve&gas EDL", "Ctrl+G",
                   {"save as Vegas text EDL file...          ", "EDL files (*.txt)", "*.txt", "Save as Vegas Text EDL",
                    "Set options to save Vegas EDL", "", "creating Vegas EDL ...", false, GainPreset::none, ".txt"}};
    f.takes_marker_track = false;
    return f;
}

}  // namespace rw
