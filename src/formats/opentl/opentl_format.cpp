/*
 * Builds the registry's entry for OpenTL from the declarations in opentl.hpp. It binds the ".tl"
 * extension to the Load, Import and Save functions and the sniffing test, then fills in the menu
 * items and the dialog and progress texts of the three command frames.
 */
#include "formats/opentl/opentl.hpp"

namespace rw {

FormatIo opentl_format() {
    FormatIo f{FormatId::opentl, "OpenTL", {".tl"}, {{"opentl"}}, load_opentl_list, import_opentl_list,
               save_opentl_list, looks_like_opentl};
    f.load_item = {"LoadOpenTL1", "&OpenTL", "Ctrl+Alt+O",
                   {"select a OpenTL file...          ", "OpenTL files (*.tl)", "*.tl", "Open OpenTL files",
                    "Set options to load EDL", "OpenTL", "loading OpenTL ..."}};
    f.import_item = {"ImportOpenTL", "OpenTL", "",
                     {"select a OpenTL file to import...          ", "OpenTL files (*.tl)", "*.tl", "import OpenTL files",
                      "Set options to load EDL", "OpenTL", "import OpenTL ..."}};
    // Unlike Load and Import, the Save item also carries a flag, a gain preset of none and the
    // ".tl" extension.
    f.save_item = {"SaveOpenTL", "&OpenTL", "Ctrl+O",
                   {"save as OpenTL file...          ", "OpenTL files (*.tl)", "*.tl", "Save as OpenTL EDL",
                    "Set options to save OpenTL EDL", "OpenTL", "creating OpenTL file ...", true, GainPreset::none,
                    ".tl"}};
    f.imported_prefix = "...";
    f.imported_suffix = " is imported";
    return f;
}

}  // namespace rw
