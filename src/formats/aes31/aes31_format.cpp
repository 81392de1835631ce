/*
 * Builds the registry entry for AES31: its id, display name and ".adl" extension, its load, import
 * and save adapters, and the first-word test. It also sets the three menu items with their
 * shortcuts and dialog texts. The save item alone carries the extra flag, gain preset and
 * extension fields.
 */
#include "formats/aes31/aes31_adl.hpp"

namespace rw {

FormatIo aes31_format() {
    FormatIo f{FormatId::aes31, "AES31", {".adl"}, {{"aes31"}}, load_aes31_list, import_aes31_list, save_aes31_list,
               looks_like_aes31_adl};
    f.load_item = {"LoadAES311", "&AES31", "Ctrl+Alt+A",
                   {"select a AES31 file...          ", "AES31 files (*.adl)", "*.adl", "Open AES31 EDLs",
                    "Set options to load EDL", "AES31", "loading AES31 ..."}};
    f.import_item = {"ImportAES31", "AES31", "",
                     {"select a AES31 file to import...          ", "AES31 files (*.adl)", "*.adl", "improt AES31 EDLs",
                      "Set options to load EDL", "AES31", "import AES31 ..."}};
    f.save_item = {"SaveAES_1", "&AES31", "Ctrl+A",
                   {"save as AES31 file...          ", "AES files (*.adl)", "*.adl", "Save as AES31 EDL",
                    "Set options to save AES31 EDL", "AES31", "creating AES31 file ...", true, GainPreset::none, ".adl"}};
    return f;
}

}  // namespace rw
