// The steps of the Pro Tools 5 save command that only this format has: the length question,
// the presets of the options step, the session folder, the companion file and the ZIP archive.

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/protools5/pt5_resources.hpp"
#include "formats/protools5/pt5_session.hpp"
#include "media/unique_file_name.hpp"
#include "media/zip_writer.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "model/text_output.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

// The longest project Pro Tools 5 takes, in samples.
constexpr int64_t longest_project = 1974000000;

bool same_path(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

int32_t trackbar_position(double max_gain_db, double threshold) {
    if (max_gain_db <= threshold) return 0;
    const double v = std::nearbyint(max_gain_db) - 12;
    return static_cast<int32_t>(std::clamp(v, 0.0, 20.0));
}

bool write_or_report(Session& s, const std::string& path, const std::string& bytes, bool replace) {
    WriteOptions options = s.output_options(path);
    options.overwrite = options.overwrite || replace;
    const FileStatus status = s.files.write_file_atomic(path, bytes, options);
    if (!status.ok()) report_io_error(s, true, status.message);
    return status.ok();
}

}  // namespace

bool confirm_pt5_project_length(Session& session) {
    if (session.project.project_end <= longest_project) return true;
    return session.host.ask("Project too long!",
                            "Project size is longer than ProTools supported!\r\nDecrease the offset value! Do you really "
                            "want to continue?",
                            button_yes | button_no, button_no, Icon::warning) == button_yes;
}

void preset_pt5_save_options(Session& session, int32_t multichannel_files, int32_t other_bit_depth_files) {
    Options& o = session.options;
    const Project& p = session.project;
    o.clip_gain_reduce_position = trackbar_position(p.max_clip_gain_db, 12);
    o.automation_gain_reduce_position = trackbar_position(p.max_automation_gain_db, 6);
    if (multichannel_files > 0) o.opt_split_stereo = true;
    if (other_bit_depth_files > 0) o.opt_convert_bit_rate = true;
    o.opt_clip_gain_as_automation = true;
    o.opt_RemoveNotUsedFiles = true;
    o.opt_export_Only_Used_Files = true;
}

bool save_protools5_list(Session& session, const std::string& model_path) {
    Session& s = session;
    Project& p = s.project;
    Options& o = s.options;
    o.opt_short_file_names = false;

    // The session goes into a folder named after it: "D:\S\reel3.pt5" is written as
    // "D:\S\reel3\reel3.pt5". A name typed without ".pt5" loses its own extension, not
    // four of its letters.
    const std::string name = model_file_name(model_path);
    const size_t extension = model_extension(name).size();
    const std::string base = model_path.substr(0, model_path.size() - extension);
    const std::string stem = name.substr(0, name.size() - extension);
    const std::string folder = base + "\\";
    const std::string session_path = folder + name;
    // A session loaded from that folder is never written over.
    if (same_path(session_path, p.loaded_file_name) || s.files.same_file(session_path, p.loaded_file_name)) {
        s.host.notify("ERROR", "The session cannot be saved over the session it was loaded from:\r\n" + s.volumes.shown(session_path),
                      Icon::error);
        return false;
    }

    // Files of an earlier save in that folder are replaced only when the user allowed it; asked
    // before anything is written, so that a refusal leaves the folder as it was.
    // The desktop program asks, as its save dialog would have for the file chosen there; the
    // command line refuses unless --overwrite was given.
    const std::string companion = folder + "._" + name;
    bool replace = false;
    for (const std::string& path : {session_path, companion}) {
        if (path == companion && !o.opt_MacOSX_Output_Generate) continue;
        if (!s.files.exists(path) || s.output_options(path).overwrite || replace) continue;
        if (s.host.confirms_replace() &&
            s.host.ask("Overwrite", s.volumes.shown(path) + " exists.\r\nDo you want overwrite this file?", button_yes | button_no,
                       button_no) == button_yes) {
            replace = true;
            continue;
        }
        report_io_error(s, true, "cannot write " + path + ": " + file_error_text(FileError::exists));
        return false;
    }

    ByteSink out;
    if (!write_protools5_session(s, out)) return false;
    s.files.create_folders(base);  // a folder that exists already is used as it is
    p.save_base_name = base;
    if (!write_or_report(s, session_path, out.bytes(), replace)) return false;
    p.save_file_name = session_path;

    if (o.opt_MacOSX_Output_Generate) {
        s.status("save MacOS compatible file " + s.volumes.shown(session_path));
        if (!write_or_report(s, companion, pt5_apple_double(out.bytes()), replace)) return false;
        s.status("generate a MacOS compatible ZIP file " + s.volumes.shown(session_path));
        // An archive of an earlier save stays; this one gets a free name beside it.
        std::string archive = folder + "_MacOS_UseThisZip " + stem;
        unique_file_name(s, archive, ".zip");
        TZip zip(s, archive, 1048576, folder);
        zip.add_file(session_path);
        zip.add_file(companion);
        zip.close();
    }
    o.opt_clip_gain_as_automation = false;
    return true;
}

}  // namespace rw
