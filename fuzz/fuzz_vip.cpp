// Loads arbitrary bytes as a Samplitude/Sequoia VIP through a Host that answers every question
// with Yes, imports the same bytes into the result, and writes the project's markers into a copy
// of the input. Besides the sanitizers it checks what the marker export promises: the copy is a
// RIFF file whose size field is its length - 8, whose chunks all fit, that loads again, and that
// holds every project marker besides the input's own.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "formats/format_registry.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "fuzz_support.hpp"
#include "model/session.hpp"

namespace {

using namespace rw;
using fuzz::AnsweringHost;
using fuzz::count_markers;

namespace fs = std::filesystem;

const fs::path& work_folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("rw-fuzz-vip-" + std::to_string(getpid()));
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

// Every chunk fits its list, and the RIFF size is the length - 8.
void check_riff(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF") AnsweringHost::fail("the copy is no RIFF file");
    const uint32_t size = static_cast<uint32_t>(static_cast<unsigned char>(b[4]) | static_cast<unsigned char>(b[5]) << 8 |
                                                static_cast<unsigned char>(b[6]) << 16 |
                                                static_cast<uint32_t>(static_cast<unsigned char>(b[7])) << 24);
    if (size != b.size() - 8) AnsweringHost::fail("the copy's RIFF size is not its length - 8");
    RiffWalker w(b, 12, b.size());
    RiffItem item;
    while (w.next(item))
        if (item.truncated) AnsweringHost::fail("a chunk of the copy does not fit its list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_UTF_DECODE = size % 3 == 0;
    if (!load_vip(session, ListFile{"T:\\in.vip", bytes})) return 0;
    import_vip(session, ListFile{"T:\\in.vip", bytes});
    Project& p = session.project;
    if (p.project_sample_rate == 0) return 0;
    if (p.marker_list.empty()) {
        markerliste m;
        m.position = static_cast<int64_t>(size) * 1000;
        p.marker_list.append(m);
    }

    session.volumes.build_volume_table("T:=" + work_folder().string());
    FILE* f = std::fopen((work_folder() / "in.vip").c_str(), "wb");
    if (!f) AnsweringHost::fail("cannot write the fuzz input");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::error_code ec;
    fs::remove(work_folder() / "out.vip", ec);
    if (!write_markers_into_vip(session, "T:\\in.vip", "T:\\out.vip")) return 0;

    auto out = session.files.read_file("T:\\out.vip");
    if (!out.ok()) AnsweringHost::fail("the copy written a moment ago cannot be read");
    check_riff(out.value);
    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    reread.options.opt_UTF_DECODE = session.options.opt_UTF_DECODE;
    if (!load_vip(reread, ListFile{"T:\\out.vip", out.value})) AnsweringHost::fail("the copy is refused");
    if (count_markers(reread.project) < count_markers(p)) AnsweringHost::fail("markers lost in the export");
    return 0;
}
