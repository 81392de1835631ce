/*
 * Describes the xls cue list to the format registry: its name, the .xls extension, load_xls_list
 * as its loader, and the texts of its load menu item and file dialog.
 */
#include "formats/xls/xls_cue_list.hpp"

namespace rw {

FormatIo xls_format() {
    FormatIo f{FormatId::xls, "xls cue list", {".xls"}, {{"xls"}}, load_xls_list, {}, {}, {}};
    f.load_item = {"LoadxlsFiles", "xls files", "",
                   {"select a xls file...          ", "xls files (*.xls)", "*.xls", "Open xls files",
                    "Set options to load EdiCue xls", "", "loading xls ..."},
                   true};
    return f;
}

}  // namespace rw
