#include "cli/project_json.hpp"

#include "model/session.hpp"
#include "platform/codepage.hpp"

namespace rw::cli {
namespace {

std::string u(const std::string& model_text) { return cp1252_to_utf8(model_text); }

template <class Point>
nlohmann::json points_json(const Point* head) {
    auto a = nlohmann::json::array();
    for (const Point* p = head; p; p = p->next) a.push_back({{"position", p->position}, {"value", u(p->value)}});
    return a;
}

nlohmann::json clip_json(const eventliste& c) {
    return {{"clip_id", c.clip_id},
            {"source_index", c.source_index},
            {"orig_source_index", c.orig_source_index},
            {"multichannel", c.multichannel},
            {"name", u(c.name)},
            {"orig_name", u(c.orig_name)},
            {"fade_in_curve", u(c.fade_in_curve)},
            {"fade_out_curve", u(c.fade_out_curve)},
            {"gain_db", u(c.gain_db)},
            {"muted", u(c.muted)},
            {"locked", u(c.locked)},
            {"note", u(c.note)},
            {"fade_in", c.fade_in},
            {"fade_out", c.fade_out},
            {"fade_in_shape", c.fade_in_shape},
            {"fade_out_shape", c.fade_out_shape},
            {"play_in", c.play_in},
            {"play_out", c.play_out},
            {"rec_in", c.rec_in},
            {"rec_out", c.rec_out},
            {"source_volume_serial", u(c.source_volume_serial)},
            {"source_volume_label", u(c.source_volume_label)},
            {"source_volume_id", u(c.source_volume_id)},
            {"source_path", u(c.source_path)},
            {"orig_source", u(c.orig_source)},
            {"in_use", c.in_use},
            {"nuendo_fade_in_ref", c.nuendo_fade_in_ref},
            {"nuendo_fade_out_ref", c.nuendo_fade_out_ref},
            {"nuendo_event_id", c.nuendo_event_id},
            {"nuendo_clip_ref", c.nuendo_clip_ref}};
}

}  // namespace

nlohmann::json media_json(const audioliste& m) {
    return {{"file_path", u(m.file_path)},
            {"orig_file_path", u(m.orig_file_path)},
            {"offline", m.offline},
            {"file_index", m.file_index},
            {"orig_file_index", m.orig_file_index},
            {"multichannel", m.multichannel},
            {"file_size", m.file_size},
            {"channels", m.channels},
            {"next_channel_file_index", m.next_channel_file_index},
            {"volume_serial", u(m.volume_serial)},
            {"volume_file_system", u(m.volume_file_system)},
            {"volume_label", u(m.volume_label)},
            {"file_format", m.file_format},
            {"sample_rate", m.sample_rate},
            {"bits", m.bits},
            {"length", m.length},
            {"source_origin", m.source_origin},
            {"user_bits", u(m.user_bits)},
            {"scene", u(m.scene)},
            {"take", u(m.take)},
            {"tape", u(m.tape)},
            {"speed", u(m.speed)},
            {"tag", u(m.tag)},
            {"notes", u(m.notes)},
            {"channel_names", u(m.channel_names)},
            {"originator", u(m.originator)},
            {"originator_reference", u(m.originator_reference)},
            {"time_reference", m.time_reference},
            {"origination_date", u(m.origination_date)},
            {"origination_time", u(m.origination_time)},
            {"min_rec_in", m.min_rec_in},
            {"max_rec_out", m.max_rec_out},
            {"data_offset", m.data_offset},
            {"aes31_tape", u(m.aes31_tape)},
            {"sequoia_take_id", u(m.sequoia_take_id)},
            {"reference_count", m.reference_count},
            {"coding_history", u(m.coding_history)},
            {"media_type", u(m.media_type)},
            {"nuendo_id", m.nuendo_id}};
}

nlohmann::json project_json(const Session& session) {
    const Project& p = session.project;
    nlohmann::json state = {{"loaded_file_name", u(p.loaded_file_name)},
                            {"project_name", u(p.project_name)},
                            {"edl_version", u(p.edl_version)},
                            {"project_sample_rate", p.project_sample_rate},
                            {"project_frame_rate", p.project_frame_rate},
                            {"samples_per_frame", p.samples_per_frame},
                            {"project_bit_depth", p.project_bit_depth},
                            {"project_offset", p.project_offset},
                            {"project_start", p.project_start},
                            {"project_end", p.project_end},
                            {"track_count", p.track_count},
                            {"clip_count", p.clip_count},
                            {"marker_count", p.marker_count},
                            {"automation_point_count", p.automation_point_count},
                            {"selected_track_count", p.selected_track_count},
                            {"hard_cut_count", p.hard_cut_count},
                            {"fade_in_count", p.fade_in_count},
                            {"fade_out_count", p.fade_out_count},
                            {"oversized_fade_count", p.oversized_fade_count},
                            {"max_clip_gain_db", p.max_clip_gain_db},
                            {"max_automation_gain_db", p.max_automation_gain_db},
                            {"online_file_count", p.online_file_count},
                            {"offline_file_count", p.offline_file_count},
                            {"import_mode", p.import_mode}};
    auto media = nlohmann::json::array();
    for (const audioliste* m : each(p.media_list.head())) media.push_back(media_json(*m));
    auto tracks = nlohmann::json::array();
    for (const trackliste* t : each(p.track_list.head())) {
        auto clips = nlohmann::json::array();
        for (const eventliste* c : each(t->clips)) clips.push_back(clip_json(*c));
        tracks.push_back({{"name", u(t->name)},
                          {"track_index", t->track_index},
                          {"track_number", t->track_number},
                          {"text2", u(t->text2)},
                          {"text3", u(t->text3)},
                          {"text4", u(t->text4)},
                          {"has_multichannel", t->has_multichannel},
                          {"selected", t->selected},
                          {"mute", t->mute},
                          {"solo", t->solo},
                          {"clips", clips},
                          {"gain_points", points_json(t->gain_points)},
                          {"pan_points", points_json(t->pan_points)},
                          {"mute_points", points_json(t->mute_points)}});
    }
    auto markers = nlohmann::json::array();
    for (const markerliste* m : each(p.marker_list.head()))
        markers.push_back({{"position", m->position},
                           {"length", m->length},
                           {"name", u(m->name)},
                           {"text_a", u(m->text_a)},
                           {"text_b", u(m->text_b)},
                           {"text_c", u(m->text_c)},
                           {"marker_type", u(m->marker_type)},
                           {"isrc", u(m->isrc)},
                           {"marker_index", m->marker_index},
                           {"nuendo_index", m->nuendo_index},
                           {"imported", m->imported}});
    auto messages = nlohmann::json::array();
    for (const markerliste* m : each(p.log_messages.head())) messages.push_back(u(m->name));
    return {{"state", state}, {"media", media}, {"tracks", tracks}, {"markers", markers}, {"log_messages", messages}};
}

}  // namespace rw::cli
