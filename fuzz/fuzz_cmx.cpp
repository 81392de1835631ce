// Loads arbitrary bytes as a CMX list through a Host that answers every question (48000 Hz,
// 25 fps, Yes to everything), imports the same bytes into the result, writes the project as a
// CMX list and as a cycle-marker list, and reads the written list again. Besides the sanitizers
// it checks what the format promises: the header check and the Load agree, and a list this
// program wrote is never refused, holds no more than eight channels and no event that ends
// before it starts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/cmx3600/cmx_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"

namespace {

using namespace rw;

class AnsweringHost : public Host {
public:
    void status(int, const std::string&) override {}
    void progress(int percent) override {
        if (percent < 0 || percent > 100) fail("progress outside 0..100");
    }
    void process_events() override {}
    Button message(const MessageBox& box) override { return box.buttons & button_yes ? button_yes : box.preselected; }
    std::vector<std::string> choose_open_files(const FileDialog&) override { return {}; }
    std::optional<std::string> choose_save_file(const FileDialog&) override { return std::nullopt; }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return std::nullopt; }
    bool edit_options(Options&, const OptionsRequest&) override { return true; }
    std::optional<Rates> ask_rates(const RateRequest&) override { return Rates{48000, 25}; }
    void open_document(const std::string&) override {}

    static void fail(const char* what) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnsweringHost host;
    Session session(host, Services::fixed(1767323045, 12345));
    // The last byte picks a few options, so that their paths are walked too.
    const uint8_t flags = size ? data[size - 1] : 0;
    session.options.opt_cmx_set_audioclip = flags & 1;
    session.options.opt_cmx_set_origin_audio = !(flags & 2);
    session.options.opt_cmx_useClipnamesAsFilenames = !(flags & 4);
    session.options.opt_UTF_DECODE = flags & 8;

    const bool header = check_cmx_header(session, bytes);
    TextInput in = TextInput::over(bytes, session.options.opt_UTF_DECODE);
    if (load_cmx_edl(session, in) != header) AnsweringHost::fail("header check and Load disagree");
    if (!header) return 0;
    TextInput again = TextInput::over(bytes, session.options.opt_UTF_DECODE);
    import_cmx_edl(session, again);

    // What the CMX save does: at most eight selected tracks, every used file exported.
    int selected = 0;
    for (trackliste* t = session.project.track_list.head(); t; t = t->next) t->selected = ++selected <= 8;
    session.options.opt_export_Only_Used_Files = false;
    session.options.opt_CMX_SAVE_Remove_Overlaps = flags & 16;
    build_export_media_list(session);
    ByteSink out;
    write_cmx_list(session, out);
    restore_clip_references(session);
    ByteSink markers;
    write_cmx_cycle_markers(session, markers);

    AnsweringHost host2;
    Session reread(host2, Services::fixed(1767323045, 12345));
    TextInput written = TextInput::over(out.bytes());
    if (!load_cmx_edl(reread, written)) AnsweringHost::fail("a written list is refused");
    if (reread.project.track_count > 8) AnsweringHost::fail("a written list holds more than eight channels");
    for (const markerliste* m = reread.project.log_messages.head(); m; m = m->next)
        if (m->name.find("record out before record in") != std::string::npos)
            AnsweringHost::fail("a written event ends before it starts");
    TextInput written_markers = TextInput::over(markers.bytes());
    AnsweringHost host3;
    Session marker_session(host3, Services::fixed(1767323045, 12345));
    if (!load_cmx_edl(marker_session, written_markers)) AnsweringHost::fail("a written marker list is refused");
    return 0;
}
