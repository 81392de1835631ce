/*
 * Builds the registry entry for the Samplitude/Sequoia VIP: its name, the .vip extension, the load
 * and import readers, the header sniff, and the menu and dialog texts for load and import.
 */
#include "formats/samplitude_vip/vip.hpp"

namespace rw {

FormatIo samplitude_vip_format() {
    FormatIo f{FormatId::samplitude_vip, "Samplitude/Sequoia VIP", {".vip"}, {{"vip"}}, load_vip, import_vip, {},
               looks_like_vip};
    // Load runs this check before it resets the project, so a file refused here is turned away
    // before the loaded project is cleared.
    f.check_header = check_vip_header;
    f.load_item = {"LoadSamplitudeVIPs", "Sequoia/Samplitude &VIP", "Ctrl+Alt+V",
                   {"select a Samplitude/Sequoia VIP...     ", "VIP files (*.vip)", "*.vip", "Open Samplitude/Sequoia VIP",
                    "Set options to load EDL", "Samplitude/Sequoia", "loading VIP..."}};
    f.import_item = {"ImportSamplitudeVIP", "Sequoia/Samplitude &VIP", "",
                     {"select a Samplitude/Sequoia VIP to import...     ", "VIP files (*.vip)", "*.vip",
                      "import Samplitude/Sequoia VIP", "Set options to load VIP", "Samplitude/Sequoia", "import VIP..."}};
    f.imported_prefix = "importing ";
    return f;
}

}  // namespace rw
