// Loads arbitrary bytes as an OpenTL list and track file through a Host that answers every
// question with Yes: the input's first half (up to a "\n#\n" when there is one) goes after a
// track list naming one track file, the rest is that track file. The same list is imported into
// the result; then the project is written (list and track files) and the written list read back.
// Besides the sanitizers it checks what the format promises: a list this program wrote is never
// refused and brings back every clip and marker it wrote.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "formats/format_registry.hpp"
#include "formats/opentl/opentl.hpp"
#include "fuzz_support.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"

namespace {

using namespace rw;
using fuzz::AnsweringHost;
using fuzz::count_clips;
using fuzz::count_markers;

namespace fs = std::filesystem;

const fs::path& work_folder() {
    static const fs::path folder = [] {
        // In memory where there is such a folder: every input writes and syncs a few files.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path p = base / ("rw-fuzz-opentl-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    // Made after `folder`, so gone before it: the folder is removed when the fuzzer exits.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } cleanup;
    return folder;
}

void write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) AnsweringHost::fail("cannot write the fuzz input");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void prepare(Session& s) {
    static const VolumeTable volumes = [] {
        VolumeTable v;
        v.build_volume_table("T:=" + work_folder().string());
        return v;
    }();
    s.volumes = volumes;
    s.options.opt_export_Only_Used_Files = false;  // every file is offline here
    s.options.opt_edit_clear = false;              // every clip is written
}

bool load(Session& s, const std::string& path, bool import) {
    auto bytes = s.files.read_file(path);
    if (!bytes.ok()) AnsweringHost::fail("the list written a moment ago cannot be read");
    const ListFile file{path, bytes.value};
    return import ? import_opentl_list(s, file) : load_opentl_list(s, file);
}

int count_written_clips(const Project& p) {
    int n = 0;
    for (const trackliste* t = p.track_list.head(); t; t = t->next)
        if (t->selected)
            for (const eventliste* c = t->clips; c; c = c->next) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    fs::remove_all(work_folder(), ec);
    size_t split = bytes.find("\n#\n");
    split = split == std::string_view::npos ? size / 2 : split + 3;
    write(work_folder() / "in" / "Song.tl",
          "TKLS{ TRAK{ TKNM(T) TKDS{ FILE{ DSNM(\"\\\\Track Files\\\\Song_Track1\") } } } }\r\n" +
              std::string(bytes.substr(0, split)));
    write(work_folder() / "in" / "Track Files" / "Song_Track1", bytes.substr(split));

    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    prepare(session);
    session.options.opt_UTF_DECODE = size % 3 == 0;
    if (!load(session, "T:\\in\\Song.tl", false)) return 0;
    load(session, "T:\\in\\Song.tl", true);
    if (session.project.project_sample_rate == 0 || session.project.project_frame_rate == 0) return 0;

    build_export_media_list(session);
    const bool saved = save_opentl_list(session, "T:\\out\\Copy.tl");
    restore_clip_references(session);
    if (!saved) {
        if (session.project.project_frame_rate == 25) AnsweringHost::fail("a project the reader made is not written");
        return 0;
    }

    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    prepare(reread);
    reread.options.opt_UTF_DECODE = session.options.opt_UTF_DECODE;
    if (!load(reread, "T:\\out\\Copy.tl", false)) AnsweringHost::fail("a written list is refused");
    if (count_clips(reread.project) != count_written_clips(session.project)) AnsweringHost::fail("clips lost in a round trip");
    if (count_markers(reread.project) != count_markers(session.project)) AnsweringHost::fail("markers lost in a round trip");
    return 0;
}
