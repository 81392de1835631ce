/*
 * Builds the registry entry for ProTools 5 sessions with the ".pt5" extension. It wires in the
 * session loader, the saver and the content check that recognises a session from its bytes, plus
 * the load and save menu items with their shortcuts and dialog texts. Before a save, the project
 * length is confirmed, and short file names are required.
 */
#include "formats/protools5/pt5_session.hpp"

namespace rw {

FormatIo protools5_format() {
    FormatIo f{FormatId::protools5, "ProTools 5 Session", {".pt5"}, {{"pt5"}}, load_protools5_list, {},
               save_protools5_list, looks_like_protools5_session};
    // Set after construction because the braced initializer above does not cover this field; it
    // refuses a file that does not open as a resource file.
    f.check_header = check_protools5_file;
    f.load_item = {"ProTools5Session1", "&ProTools 5 Session", "Ctrl+Alt+P",
                   {"select a ProTools 5 Session...          ", "ProTools 5 files (*.pt5)", "*.pt5",
                    "Open ProTools 5 Sessions", "Set options to load Session", "", "loading ProTools 5 Session ..."}};
    f.save_item = {"SaveProTools5Session", "&ProTools 5 Session", "Ctrl+P",
                   {"save as ProTools 5 session...          ", "ProTools 5 session (*.pt5)", "*.pt5",
                    "Save as ProTools 5 session", "Set options to save PT5 sessions", "ProTools 5",
                    "creating ProTools 5 session ...", true, GainPreset::protools5, ".pt5"}};
    f.confirm_save = confirm_pt5_project_length;
    f.short_file_names = true;
    return f;
}

}  // namespace rw
