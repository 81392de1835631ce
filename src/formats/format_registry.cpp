#include "formats/format_registry.hpp"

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

std::vector<FormatIo> make_formats() {
    std::vector<FormatIo> f;
    f.push_back({FormatId::samplitude_edl, "Samplitude EDL", {".edl"}, load_samplitude_list, import_samplitude_list,
                 save_samplitude_list, looks_like_samplitude_edl});
    f.push_back({FormatId::samplitude_vip, "Samplitude/Sequoia VIP", {".vip"}, load_vip, import_vip, {}, looks_like_vip});
    f.push_back({FormatId::aes31, "AES31", {".adl"}, load_aes31_list, import_aes31_list, save_aes31_list, looks_like_aes31_adl});
    f.push_back({FormatId::cmx3600, "CMX EDL", {".edl"}, load_cmx_list, import_cmx_list, save_cmx_list, looks_like_cmx_edl});
    f.push_back({FormatId::opentl, "OpenTL", {".tl"}, load_opentl_list, import_opentl_list, save_opentl_list,
                 looks_like_opentl});
    f.push_back({FormatId::nuendo_xml, "Nuendo XML Track Archive", {".xml"}, load_nuendo_xml_list, {},
                 save_nuendo_xml_list, looks_like_nuendo_xml});
    f.push_back({FormatId::protools5, "ProTools 5 Session", {".pt5"}, load_protools5_list, {}, save_protools5_list,
                 looks_like_protools5_session});
    f.push_back({FormatId::vegas, "Vegas EDL", {".txt"}, load_vegas_list, {}, save_vegas_list, looks_like_vegas_edl});
    f.push_back({FormatId::nuendo_markers, "Nuendo Arrangement", {".npr"}, load_nuendo_marker_list, {}, {},
                 looks_like_nuendo_arrangement});
    f.push_back({FormatId::xls, "xls cue list", {".xls"}, load_xls_list, {}, {}, {}});
    return f;
}

}  // namespace

const std::vector<FormatIo>& all_formats() {
    static const std::vector<FormatIo> formats = make_formats();
    return formats;
}

const FormatIo& format_io(FormatId id) {
    for (const auto& f : all_formats())
        if (f.id == id) return f;
    throw std::logic_error("unknown format");
}

}  // namespace rw
