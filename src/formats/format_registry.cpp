/*
 * Holds the table of every list format, built once on first use, and answers lookups against it by
 * id, by command-line name, or by file extension plus a sniff of the file's head. Each lookup
 * walks the table in menu order, so the earlier entry wins where names are shared. The pointers
 * and references it returns point into the static vector, which is never changed afterwards.
 */
#include "formats/format_registry.hpp"

#include <algorithm>
#include <stdexcept>

#include "formats/aes31/aes31_adl.hpp"
#include "formats/cmx3600/cmx_edl.hpp"
#include "formats/nuendo_markers/nuendo_markers.hpp"
#include "formats/nuendo_xml/nuendo_xml.hpp"
#include "formats/opentl/opentl.hpp"
#include "formats/protools5/pt5_session.hpp"
#include "formats/samplitude/samplitude_edl.hpp"
#include "formats/samplitude_vip/vip.hpp"
#include "formats/vegas/vegas_edl.hpp"
#include "formats/xls/xls_cue_list.hpp"

namespace rw {
namespace {

// One line per format, in menu order.
std::vector<FormatIo> make_formats() {
    return {
        samplitude_edl_format(),
        samplitude_vip_format(),
        aes31_format(),
        cmx3600_format(),
        opentl_format(),
        nuendo_xml_format(),
        protools5_format(),
        vegas_format(),
        nuendo_markers_format(),
        xls_format(),
    };
}

}  // namespace

const std::vector<FormatIo>& all_formats() {
    // A function-local static is built on the first call, and C++11 makes that initialization
    // thread-safe.
    static const std::vector<FormatIo> formats = make_formats();
    return formats;
}

const FormatIo& format_io(FormatId id) {
    for (const auto& f : all_formats())
        if (f.id == id) return f;
    // An id without an entry is a programming error rather than a user error.
    throw std::logic_error("unknown format");
}

std::optional<NamedFormat> find_format(std::string_view cli_name) {
    for (const auto& f : all_formats())
        for (const auto& n : f.cli_names)
            if (n.name == cli_name) return NamedFormat{&f, &n};
    // A name that is given twice goes to the earlier format in menu order.
    return std::nullopt;
}

std::vector<std::string> format_cli_names() {
    std::vector<std::string> names;
    for (const auto& f : all_formats())
        for (const auto& n : f.cli_names) names.push_back(n.name);
    return names;
}

const FormatIo* format_of_file(std::string_view extension, std::string_view head) {
    const FormatIo* last = nullptr;
    for (const auto& f : all_formats()) {
        if (std::find(f.extensions.begin(), f.extensions.end(), extension) == f.extensions.end()) continue;
        // A format whose sniff accepts the head wins at once. One without a sniff, or whose sniff
        // refuses, is only remembered, so a later match replaces it: with two ".edl" formats that
        // both refuse, the second is returned.
        if (f.sniff && f.sniff(head)) return &f;
        last = &f;
    }
    return last;
}

}  // namespace rw
