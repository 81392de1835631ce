// Reads arbitrary bytes as a BWF Viewer CSV list, in viewer or conform mode, then writes the
// records read as the Viewer's own list and reads that again. Besides the sanitizers it checks
// what the list promises: the count follows the records, and a list this program wrote brings
// back every record it holds.

#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "media/viewer_csv.hpp"
#include "model/session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rw;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_UTF_DECODE = size % 2 == 0;
    session.options.opt_conform_mono_only = size % 3 == 0;
    session.project.project_frame_rate = size % 5 == 0 ? 0 : 25;
    session.project.project_sample_rate = size % 7 == 0 ? 48000 : 0;
    const ViewerCsvMode mode = size % 11 == 0 ? ViewerCsvMode::reconform : ViewerCsvMode::viewer;

    RecordList<audioliste> list;
    std::string folder;
    int32_t count = 0;
    read_viewer_csv_bytes(session, list, mode, bytes, folder, count,
                          [](Session&, audioliste& r) { r.conform_take_key = r.take; });
    if (static_cast<size_t>(count) != list.size()) fuzz::AnsweringHost::fail("count differs from the records read");

    // The mono rule would drop records again: the second reading is the Viewer's.
    int64_t index = 0;
    for (audioliste* r : each(list.head())) r->file_index = ++index;
    const std::string written = viewer_csv_text(session, list, folder, 0);
    RecordList<audioliste> again;
    std::string folder_again;
    int32_t count_again = 0;
    read_viewer_csv_bytes(session, again, ViewerCsvMode::viewer, written, folder_again, count_again);
    if (again.size() != list.size()) fuzz::AnsweringHost::fail("a written list lost records");
    return 0;
}
