// The marker export: a copy of a VIP with the project's markers merged into its marker list.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "formats/reader_support.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "model/byte_writer.hpp"
#include "model/reporting.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

constexpr size_t kPiece = 65535;
constexpr const char* kNoSpace = "Not enouth HD space on the current drive!";

// A new marker chunk: position, kind "Marker", the short name, the name.
std::string marker_chunk(uint32_t position, const std::string& name) {
    std::string data(232, '\0');
    std::memcpy(data.data(), le_bytes(position, 4).data(), 4);
    std::memcpy(data.data() + 12, name.data(), std::min<size_t>(name.size(), 29));
    std::memcpy(data.data() + 76, name.data(), std::min<size_t>(name.size(), 156));
    return "crsr" + le_bytes(232, 4) + data;
}

// The target file and what the export wrote into it.
class Target {
public:
    Target(Session& s, OutputFile file, std::string path) : s_(s), file_(std::move(file)), path_(std::move(path)) {}

    // Whole chunks, in pieces of at most 64 KiB; an odd chunk that lacked its pad byte gets one.
    bool copy(std::string_view bytes) {
        for (size_t at = 0; at < bytes.size(); at += kPiece)
            if (!put(bytes.substr(at, std::min(kPiece, bytes.size() - at)))) return false;
        return true;
    }
    bool copy_item(std::string_view source, const RiffItem& item) {
        if (!copy(source.substr(item.offset, item.end - item.offset))) return false;
        return (item.end - item.offset) % 2 == 0 || put(std::string_view("\0", 1));
    }
    bool put(std::string_view bytes) {
        if (failed_) return false;
        const FileStatus st = file_.write(bytes);
        if (!st.ok()) return fail(st);
        return true;
    }
    bool patch(uint64_t offset, uint32_t value) {
        const std::string v = le_bytes(value, 4);
        const FileStatus st = file_.write_at(offset, v.data(), 4);
        return st.ok() || fail(st);
    }
    uint64_t size() const { return file_.size(); }
    bool commit() {
        if (failed_) return false;
        const FileStatus st = file_.commit();
        return st.ok() || fail(st);
    }

private:
    bool fail(const FileStatus& st) {
        if (!failed_) {
            failed_ = true;
            if (st.code == FileError::no_space) s_.host.notify("Attention", kNoSpace, Icon::warning);
            else s_.host.notify("ERROR", "cannot write " + s_.volumes.shown(path_) + "\r\n" + st.message, Icon::error);
            file_.abort();
        }
        return false;
    }
    Session& s_;
    OutputFile file_;
    std::string path_;
    bool failed_ = false;
};

// Checks that no chunk of the source, in any list, claims more bytes than its container holds
// (a copy of it could not be a valid RIFF file), and finds "PROI" and "LISTcrss". False, with the
// place named, for a damaged source.
struct SourceLayout {
    std::optional<RiffItem> proi, crss;
};

std::optional<SourceLayout> check_source(Session& s, const std::string& path, std::string_view b) {
    SourceLayout layout;
    RiffWalker w(b, 12, b.size());
    RiffItem item;
    while (w.next(item)) {
        if (item.truncated) {
            report_io_error(s, true, "The VIP is damaged, no marker was exported: the chunk \"" + item.name() +
                                         "\" at byte " + std::to_string(item.offset) + " of " + path +
                                         " claims more bytes than its list holds.");
            return std::nullopt;
        }
        if (item.depth == 0 && !layout.proi && item.is("PROI")) layout.proi = item;
        if (item.depth == 0 && !layout.crss && item.is("LISTcrss")) layout.crss = item;
    }
    return layout;
}

// The source's bytes; nullopt when the export cannot take them (the reason was shown): the target
// is the source itself, the source cannot be read, is no VIP or ends before its sample rate, or
// its rate differs from the project's and the answer was No.
std::optional<std::string> read_source(Session& s, const std::string& source, const std::string& target) {
    const auto source_host = s.volumes.to_host(source);
    if (target == source || (source_host && s.volumes.to_host(target) == source_host)) {
        s.host.notify("ERROR", "The markers cannot be written into the VIP they are merged with:\r\n" + target,
                      Icon::error);
        return std::nullopt;
    }
    auto read = s.files.read_file(source);
    if (!read.ok()) {
        const std::string text = (read.status.code == FileError::access_denied ? "file is in use: " : "file is offline: ") +
                                 source;
        s.status(text);
        report_io_error(s, true, text + "\r\n" + read.status.message);
        return std::nullopt;
    }
    const std::string_view b = read.value;
    if (!check_vip_header(s, b)) return std::nullopt;
    const std::optional<int32_t> rate = vip_sample_rate(b);
    if (!rate) {
        report_io_error(s, true, vip_cut_short_text(source, b.size(), "sample rate", 36) + " No marker was exported.");
        return std::nullopt;
    }
    if (*rate != s.project.project_sample_rate && !continue_with_different_sample_rate(s)) return std::nullopt;
    return std::move(read.value);
}

// The new marker list: the source's own markers (and whatever else its list holds) in their
// order, each project marker put in front of the first source marker at or after it.
void write_marker_list(Session& s, Target& out, std::string_view b, const SourceLayout& layout, int64_t vip_start) {
    Project& p = s.project;
    const uint64_t list_start = out.size();
    out.put(std::string_view("LIST\0\0\0\0crss", 12));
    RiffWalker old(b, layout.crss ? layout.crss->data : b.size(),
                   layout.crss ? layout.crss->data + layout.crss->size : b.size());
    RiffItem pending;
    bool has_pending = old.next(pending);
    auto copy_pending = [&] {
        if (pending.is_list()) old.leave(pending);
        out.copy_item(b, pending);
        has_pending = old.next(pending);
    };
    for (markerliste* m : each(p.marker_list.head())) {
        if (m->name.empty()) m->name = "Empty Marker";
        // A position outside the 32-bit field is held at its nearest end instead of wrapping.
        const int64_t t = std::clamp<int64_t>(m->position + p.project_offset - vip_start, 0, UINT32_MAX);
        while (has_pending && (!pending.is("crsr") || riff_u32(b, pending, 0) < t)) copy_pending();
        out.put(marker_chunk(static_cast<uint32_t>(t), model_to_list_text(m->name, s.save_report.unencodable_characters)));
    }
    while (has_pending) copy_pending();
    out.patch(list_start + 4, static_cast<uint32_t>(out.size() - list_start - 8));
}

}  // namespace

bool write_markers_into_vip(Session& s, const std::string& source, const std::string& target) {
    Project& p = s.project;
    const std::optional<std::string> bytes = read_source(s, source, target);
    if (!bytes) return false;
    const std::string_view b = *bytes;
    const auto layout = check_source(s, source, b);
    if (!layout) return false;
    const int64_t r = layout->proi ? riff_u32(b, *layout->proi, 20) / 1000 : 0;
    const int64_t vip_start = layout->proi ? int64_t{riff_u32(b, *layout->proi, 700)} * r : 0;

    // The copy is the source and the new markers; a RIFF size field may claim anything.
    const uint64_t needed = b.size() + 16 + uint64_t{240} * p.marker_list.size();
    if (const auto free = s.files.free_space(target); free.ok() && needed > *free) {
        s.host.notify("Attention", kNoSpace, Icon::warning);
        return false;
    }
    auto opened = s.files.open_output(target, s.output_options(target));
    if (!opened.ok()) {
        s.host.notify("ERROR", opened.status.message, Icon::error);
        return false;
    }
    Target out(s, std::move(opened.value), target);

    out.put(std::string_view("RIFF\0\0\0\0SEKD", 12));
    // Every top-level chunk in front of the marker list, unchanged.
    RiffWalker top(b, 12, b.size());
    RiffItem item;
    while (top.next(item) && !(layout->crss && item.offset == layout->crss->offset)) {
        if (item.is_list()) top.leave(item);
        out.copy_item(b, item);
    }
    write_marker_list(s, out, b, *layout, vip_start);
    // The rest of the source after its marker list.
    if (layout->crss) {
        top.leave(*layout->crss);
        while (top.next(item)) {
            if (item.is_list()) top.leave(item);
            out.copy_item(b, item);
        }
    }

    out.patch(4, static_cast<uint32_t>(out.size() - 8));
    if (!out.commit()) return false;
    s.status("..." + target + " is created !");
    return true;
}

}  // namespace rw
