/*
 * Builds the registry entry for loading the markers of a Nuendo arrangement file (".npr"). It uses
 * load_nuendo_marker_list as the reader and looks_like_nuendo_arrangement as the content check,
 * and gives one open frame to both its Load item and its Import item.
 */
#include "formats/nuendo_markers/nuendo_markers.hpp"

namespace rw {

FormatIo nuendo_markers_format() {
    FormatIo f{FormatId::nuendo_markers, "Nuendo Arrangement", {".npr"}, {{"nuendo-markers"}}, load_nuendo_marker_list,
               {}, {}, looks_like_nuendo_arrangement};
    const OpenFrame frame{"select a Nuendo Arrangement...     ", "Nuendo sessions (*.npr)", "*.npr",
                          "Open Nuendo Arrangements", "Set options to load EDL", "", "loading Nuendo Session..."};
    // Both items get the same frame, so choosing either one shows the same dialog texts and status
    // line.
    f.load_item = {"LoadNuendoMarker1", "Marker from &Nuendo Arrangement", "", frame};
    // Listed under Import, but it is the Load of the arrangement markers.
    f.import_item = {"ImportNuendoArrangement", "Marker from &Nuendo Arrangement", "", frame};
    f.import_item_loads = true;
    return f;
}

}  // namespace rw
