// Reads arbitrary bytes as an audio file with read_media_header: the bytes go into one temporary
// file per process, reached through the default drive Z: (the host's root). Besides the
// sanitizers it checks what the reader promises: the file is online, sizes and positions are
// never negative, and no text grows past what the reader keeps.
//
//   mkdir -p corpus && build-fuzz/fuzz/fuzz_media_header -max_len=8192 -max_total_time=600 corpus \
//       tests/fixtures/audio

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/header_reader.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/quiet_host.hpp"

namespace {

using namespace rw;

using rw::QuietHost;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// One temporary file and one session for the whole run; each input is written over the file
// and the project is reset before it is read.
struct Setup {
    std::string host_path;
    std::string model_path;
    int fd = -1;
    QuietHost host;
    Session session{host};

    Setup() {
        char name[] = "/tmp/rw-fuzz-media-XXXXXX";
        fd = ::mkstemp(name);
        check(fd >= 0, "temporary file");
        host_path = name;
        model_path = "Z:" + host_path;
        for (char& c : model_path)
            if (c == '/') c = '\\';
        session.volumes.build_volume_table("");
    }
    ~Setup() {
        ::close(fd);
        std::remove(host_path.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    check(::ftruncate(setup.fd, 0) == 0, "temporary file emptied");
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(setup.fd, data + done, size - done, static_cast<off_t>(done));
        check(n > 0, "temporary file written");
        done += static_cast<size_t>(n);
    }

    Session& session = setup.session;
    reset_project(session);
    // A project rate that differs from most files, so the time reference conversion runs.
    session.project.project_sample_rate = 44100;
    session.options.opt_FillEmptyClipNames = size % 2 == 1;

    audioliste record;
    read_media_header(session, setup.model_path, record);

    check(record.offline == 0, "an existing file is online");
    check(record.file_format == 1 || record.file_format == 2 || record.file_format == 9, "a known format code");
    check(record.file_size >= 0, "file size not negative");
    check(record.length >= 0, "length not negative");
    check(record.data_offset >= 0 && static_cast<uint64_t>(record.data_offset) <= size, "data offset inside the file");
    check(record.coding_history.size() <= 64u << 10, "coding history bounded");
    check(record.sequoia_take_id.size() <= 64u << 10, "take label bounded");
    check(record.originator.size() <= 32 && record.originator_reference.size() <= 32,
          "originators from their 32-byte fields");
    const int counted = session.project.wav_count + session.project.aif_count + session.project.other_format_count;
    check(counted == 1, "every online file counts in one format counter");
    return 0;
}
