/*
 * Walks the export media list once to count file properties and tally names, then walks the clips
 * of the selected tracks to sort their gains into two bands. It finally appends one warning
 * paragraph per triggered check to result.text, with several checks gated by the save options, and
 * returns the counts alongside.
 */
#include "model/export_checks.hpp"

#include <unordered_map>

#include "model/numbers.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {

ExportCheckResult export_checks(const Session& session, std::string_view select_bit_rate) {
    const Project& p = session.project;
    const Options& o = session.options;
    ExportCheckResult result;
    ExportCheckCounts& n = result.counts;

    std::unordered_map<std::string, int32_t> name_uses;
    for (const audioliste* m : each(p.export_media_list.head())) {
        ++n.files;
        const std::string name = model_file_name(m->file_path);
        if (list_text_length(name) >= 32) ++n.long_names;
        if (m->multichannel) ++n.multichannel;
        if (m->channels > 2) ++n.more_than_two_channels;
        if (m->bits != p.project_bit_depth) ++n.other_bit_depth;
        if (m->media_type == "VIDEO") ++n.video;
        // Keyed by the name without its folder, so x.wav in two different folders counts as a
        // doubled name.
        ++name_uses[name];
    }
    // Every file whose name another file shares counts, so two a.wav count 2.
    for (const auto& [name, uses] : name_uses)
        if (uses > 1) n.doubled_names += uses;

    for (const trackliste* t : each(p.track_list.head())) {
        // Only a value of exactly 1 counts as selected.
        if (t->selected != 1) continue;
        for (const eventliste* c : each(static_cast<const eventliste*>(t->clips))) {
            const double gain = parse_decimal(c->gain_db);  // an empty text reads as 0
            // A gain of 12.5 counts only in gain_over_12, 8 only in gain_over_6, and 6 in neither.
            if (gain > 12) ++n.gain_over_12;
            else if (gain > 6) ++n.gain_over_6;
        }
    }

    const bool pro_tools = o.opt_short_file_names;
    const auto num = [](int32_t v) { return std::to_string(v); };
    std::string& w = result.text;
    // Each paragraph ends with CR LF plus an extra LF, and paragraphs follow in check order.
    if (pro_tools && n.long_names > 0)
        w += "Too Long Filenames (> 31 signs)!\r\n" + num(n.long_names) + "/" + num(n.files) +
             " Files will be copy and renamed.\r\n\n";
    if (n.doubled_names > 0)
        w += "Ther are doubled file names (not allowed in PT)!\r\n" + num(n.doubled_names) +
             " files should be renamed!\r\n\n";
    if (n.multichannel > 0 && !o.opt_split_stereo)
        w += "Stereo files included (not allowed in PT5)!\r\n" + num(n.multichannel) + " files should be split!\r\n\n";
    // Outside Pro Tools only clips above 12 dB trigger this paragraph, though it still quotes both
    // counts.
    if ((pro_tools && n.gain_over_6 > 0) || n.gain_over_12 > 0)
        w += "Clip Gain too high (only +6dB in PT5 allowed)!\r\n" + num(n.gain_over_6) + " clips over +6dB and " +
             num(n.gain_over_12) + " clips over +12dB will be ignored!\r\n\n";
    if (n.other_bit_depth > 0 && !o.opt_convert_bit_rate)
        w += "Session Bit rate is " + std::string(select_bit_rate) + "!\r\n" + num(n.other_bit_depth) +
             " files should be converted!\r\n\n";
    // A marker_count of 999 passes; 1000 or more warns.
    if (pro_tools && p.marker_count >= 1000)
        w += "ProTools allowed only 999 Marker!\r\nThe other will be ignored!\r\n\n";
    if (n.video > 0 && o.opt_copy_audio_to_subfolder)
        w += "Video files are not copied!\r\n\n";
    return result;
}

}  // namespace rw
