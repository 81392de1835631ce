/*
 * Builds the format registry's entry for the Samplitude EDL. It supplies the .edl extension, two
 * option names (the second flagged true), the Load, Import and Save adapters and the header test.
 * It then fills in the menu items with their dialog and status texts.
 */
#include "formats/samplitude/samplitude_edl.hpp"

namespace rw {

FormatIo samplitude_edl_format() {
    FormatIo f{FormatId::samplitude_edl, "Samplitude EDL", {".edl"}, {{"samplitude"}, {"samplitude15", true}},
               load_samplitude_list, import_samplitude_list, save_samplitude_list, looks_like_samplitude_edl};
    f.load_item = {"LoadSamplitudeEDL", "&Sequoia/Samplitude EDL", "Ctrl+Alt+S",
                   {"select a SAMPLITUDE-EDL file...          ", "EDL files (*.edl)", "*.edl", "Open Samplitude EDLs",
                    "Set options to load Samplitude EDL", "Samplitude/Sequoia", "loading EDL ..."}};
    f.import_item = {"ImportSamplitudeEDL", "Sequoia/Samplitude EDL", "",
                     {"select a SAMPLITUDE-EDL to import...          ", "EDL files (*.edl)", "*.edl",
                      "Import Samplitude EDLs", "Set options to load EDL", "", "import EDL ..."}};
    // The save item also carries the samplitude gain preset and the ".edl" extension appended to
    // saved files.
    f.save_item = {"SaveSamplitudeEDL1", "&Sequoia/Samplitude EDL", "Ctrl+S",
                   {"save as SAMPLITUDE-EDL file...          ", "EDL files (*.edl)", "*.edl", "Save as Samplitude EDL",
                    "Set options to save Samplitude EDL", "Samplitude/Sequoia", "creating Samplitude EDL ...", false,
                    GainPreset::samplitude, ".edl"}};
    f.imported_prefix = "...";
    f.imported_suffix = "is imported";
    f.asks_offline_after_options = true;
    return f;
}

}  // namespace rw
