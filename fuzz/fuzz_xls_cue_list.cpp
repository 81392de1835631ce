// Reads arbitrary bytes as a spreadsheet cue list. Besides the sanitizers it checks the shape of
// the result: one track, one clip and one cycle marker per complete row, one media record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/xls/xls_cue_list.hpp"
#include "model/session.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace rw;

using fuzz::AnsweringHost;
using fuzz::count_clips;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    session.options.opt_FillEmptyClipNames = size % 2 == 0;
    if (!load_xls_cue_list(session, bytes)) AnsweringHost::fail("the load ended although the rates were given");
    const Project& p = session.project;
    const size_t rows = size <= rw::xls_lead_in ? 0 : (size - rw::xls_lead_in + rw::xls_row_size - rw::xls_row_used) / rw::xls_row_size;
    if (p.track_count != 1) AnsweringHost::fail("not one track");
    if (static_cast<size_t>(count_clips(p)) != rows) AnsweringHost::fail("not one clip per row");
    if (p.marker_list.size() != rows) AnsweringHost::fail("not one marker per row");
    if (rows > 0 && p.media_list.size() != 1) AnsweringHost::fail("not one media record");
    return 0;
}
