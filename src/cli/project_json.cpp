/*
 * Writes a whole Project as one JSON document through JsonStream. Each record kind has a field
 * function that calls a callback once per field with its name and value. The k* lambdas wrap those
 * functions, so Writer::record can open an object and pass each pair to JsonStream::field, which
 * picks number or model text by type. Writer::list follows a record chain through next. project()
 * lays out the state, media, tracks with their clips and automation points, markers, log texts,
 * removed clips, and the export and conform media lists. write_project_json adds the final
 * newline.
 */
#include "cli/project_json.hpp"

#include <ostream>

#include "cli/json_stream.hpp"
#include "model/session.hpp"

namespace rw::cli {
namespace {

// Each record kind's fields in one place, in the order of the model. The links between records
// (next, prev, the track's lists and its order index) are the structure of the document instead.
template <class F>
void media_fields(const audioliste& m, F&& f) {
    // The order of these calls is the member order of each media object; renaming a key changes
    // the document its readers see.
    f("file_path", m.file_path);
    f("orig_file_path", m.orig_file_path);
    f("offline", m.offline);
    f("file_index", m.file_index);
    f("orig_file_index", m.orig_file_index);
    f("multichannel", m.multichannel);
    f("file_size", m.file_size);
    f("channels", m.channels);
    f("split_mark", m.split_mark);
    f("next_channel_file_index", m.next_channel_file_index);
    f("volume_serial", m.volume_serial);
    f("volume_file_system", m.volume_file_system);
    f("volume_label", m.volume_label);
    f("file_format", m.file_format);
    f("sample_rate", m.sample_rate);
    f("bits", m.bits);
    f("length", m.length);
    f("source_origin", m.source_origin);
    f("user_bits", m.user_bits);
    f("scene", m.scene);
    f("take", m.take);
    f("tape", m.tape);
    f("speed", m.speed);
    f("tag", m.tag);
    f("notes", m.notes);
    f("channel_names", m.channel_names);
    f("originator", m.originator);
    f("originator_reference", m.originator_reference);
    f("time_reference", m.time_reference);
    f("origination_date", m.origination_date);
    f("origination_time", m.origination_time);
    f("min_rec_in", m.min_rec_in);
    f("max_rec_out", m.max_rec_out);
    f("data_offset", m.data_offset);
    f("aes31_tape", m.aes31_tape);
    f("conform_track_key", m.conform_track_key);
    f("conform_take_key", m.conform_take_key);
    f("sequoia_take_id", m.sequoia_take_id);
    f("reference_count", m.reference_count);
    f("coding_history", m.coding_history);
    f("media_type", m.media_type);
    f("nuendo_id_text", m.nuendo_id_text);
    f("nuendo_id", m.nuendo_id);
    f("nuendo_file_id", m.nuendo_file_id);
}

// Used both for a track's clips and for removed_clips, so both arrays have objects with the same
// members.
template <class F>
void clip_fields(const eventliste& c, F&& f) {
    f("source_index", c.source_index);
    f("orig_source_index", c.orig_source_index);
    f("clip_id", c.clip_id);
    f("multichannel", c.multichannel);
    f("name", c.name);
    f("orig_name", c.orig_name);
    f("fade_in_curve", c.fade_in_curve);
    f("fade_out_curve", c.fade_out_curve);
    f("gain_db", c.gain_db);
    f("muted", c.muted);
    f("locked", c.locked);
    f("note", c.note);
    f("fade_in", c.fade_in);
    f("fade_out", c.fade_out);
    f("fade_in_shape", c.fade_in_shape);
    f("fade_out_shape", c.fade_out_shape);
    f("play_in", c.play_in);
    f("play_out", c.play_out);
    f("rec_in", c.rec_in);
    f("rec_out", c.rec_out);
    f("source_volume_serial", c.source_volume_serial);
    f("source_volume_label", c.source_volume_label);
    f("source_volume_id", c.source_volume_id);
    f("source_path", c.source_path);
    f("orig_source", c.orig_source);
    f("in_use", c.in_use);
    f("nuendo_fade_in_ref", c.nuendo_fade_in_ref);
    f("nuendo_fade_out_ref", c.nuendo_fade_out_ref);
    f("nuendo_event_id", c.nuendo_event_id);
    f("nuendo_clip_ref", c.nuendo_clip_ref);
}

// Used for the markers list only; log messages are markerliste records too, but only their name is
// written.
template <class F>
void marker_fields(const markerliste& m, F&& f) {
    f("position", m.position);
    f("length", m.length);
    f("name", m.name);
    f("text_a", m.text_a);
    f("text_b", m.text_b);
    f("text_c", m.text_c);
    f("marker_type", m.marker_type);
    f("isrc", m.isrc);
    f("marker_index", m.marker_index);
    f("nuendo_index", m.nuendo_index);
    f("imported", m.imported);
}

// The counts and totals here are written as stored in the project, not recomputed from the lists
// that follow.
template <class F>
void state_fields(const Project& p, F&& f) {
    f("project_loaded", p.project_loaded);
    f("loaded_file_name", p.loaded_file_name);
    f("save_file_name", p.save_file_name);
    f("save_base_name", p.save_base_name);
    f("project_name", p.project_name);
    f("edl_version", p.edl_version);
    f("project_sample_rate", p.project_sample_rate);
    f("project_frame_rate", p.project_frame_rate);
    f("samples_per_frame", p.samples_per_frame);
    f("project_bit_depth", p.project_bit_depth);
    f("project_offset", p.project_offset);
    f("project_start", p.project_start);
    f("project_end", p.project_end);
    f("offset_sign", p.offset_sign);
    f("upc_ean", p.upc_ean);
    f("track_count", p.track_count);
    f("clip_count", p.clip_count);
    f("marker_count", p.marker_count);
    f("automation_point_count", p.automation_point_count);
    f("selected_track_count", p.selected_track_count);
    f("hard_cut_count", p.hard_cut_count);
    f("fade_in_count", p.fade_in_count);
    f("fade_out_count", p.fade_out_count);
    f("oversized_fade_count", p.oversized_fade_count);
    f("max_clip_gain_db", p.max_clip_gain_db);
    f("max_automation_gain_db", p.max_automation_gain_db);
    f("clip_gain_reduce_db", p.clip_gain_reduce_db);
    f("automation_gain_reduce_db", p.automation_gain_reduce_db);
    f("online_file_count", p.online_file_count);
    f("offline_file_count", p.offline_file_count);
    f("open_file_count", p.open_file_count);
    f("diff_rate_file_count", p.diff_rate_file_count);
    f("mono_file_count", p.mono_file_count);
    f("stereo_file_count", p.stereo_file_count);
    f("multi_file_count", p.multi_file_count);
    f("wav_count", p.wav_count);
    f("wav_timestamp_count", p.wav_timestamp_count);
    f("aif_count", p.aif_count);
    f("aif_timestamp_count", p.aif_timestamp_count);
    f("other_format_count", p.other_format_count);
    f("project_size_bytes", p.project_size_bytes);
    f("multichannel_bytes", p.multichannel_bytes);
    f("multichannel_track_count", p.multichannel_track_count);
    f("media_counter", p.media_counter);
    f("file_index_base", p.file_index_base);
    f("import_file_index_base", p.import_file_index_base);
    f("import_track_base", p.import_track_base);
    f("import_mode", p.import_mode);
    f("rescan_mode", p.rescan_mode);
    f("next_clip_id", p.next_clip_id);
    f("next_unique_id", p.next_unique_id);
    f("nuendo_time_divisor", p.nuendo_time_divisor);
    f("current_media_origin", p.current_media_origin);
    f("resampled_clips", p.resampled_clips);
    f("show_timecode", p.show_timecode);
    f("tc_frame_separator", p.tc_frame_separator);
    f("tc_sample_separator", p.tc_sample_separator);
    f("reader_source_offset", p.reader_source_offset);
    f("reader_destination_start", p.reader_destination_start);
    f("reader_offset_text", p.reader_offset_text);
    f("export_size_bytes", p.export_size_bytes);
}

// The lambdas make each field function a value that can be passed to record() and list(), which a
// function template cannot be without naming its type. Each has the same (record, callback) shape.
constexpr auto kMedia = [](const audioliste& m, auto&& f) { media_fields(m, f); };
constexpr auto kClip = [](const eventliste& c, auto&& f) { clip_fields(c, f); };
constexpr auto kMarker = [](const markerliste& m, auto&& f) { marker_fields(m, f); };
constexpr auto kState = [](const Project& p, auto&& f) { state_fields(p, f); };

class Writer {
public:
    explicit Writer(std::ostream& out) : j_(out) {}

    // Writes one object; the fields function decides which members it has and in what order.
    template <class Record, class Fields>
    void record(const Record& r, Fields fields) {
        j_.begin_object();
        // The generic lambda is called once per field with a different value type, and field()
        // chooses the output by that type: std::string as model text, char as one-character text,
        // bool as 0 or 1, floating point as a number, anything else as an integer. For example, a
        // muted value of true writes 1.
        fields(r, [this](const char* name, const auto& v) { j_.field(name, v); });
        j_.end_object();
    }

    template <class Record, class Fields>
    void list(const char* name, const Record* head, Fields fields) {
        j_.key(name);
        j_.begin_array();
        // A null head still writes the key with an empty array, so every list key is present in
        // every document.
        for (const Record* r = head; r; r = r->next) record(*r, fields);
        j_.end_array();
    }

    template <class Point>
    void points(const char* name, const Point* head) {
        // Gain, pan and mute points share one layout: only position and value, written through
        // list().
        list(name, head, [](const Point& p, auto&& f) {
            f("position", p.position);
            f("value", p.value);
        });
    }

    void track(const trackliste& t) {
        j_.begin_object();
        j_.field("name", t.name);
        j_.field("track_index", t.track_index);
        j_.field("track_number", t.track_number);
        j_.field("export_number", t.export_number);
        j_.field("text2", t.text2);
        j_.field("text3", t.text3);
        j_.field("text4", t.text4);
        j_.field("has_multichannel", t.has_multichannel);
        j_.field("selected", t.selected);
        j_.field("mute", t.mute);
        j_.field("solo", t.solo);
        // The casts give list() and points() the exact record type, which decides the field set
        // used and the next chain followed.
        list("clips", static_cast<const eventliste*>(t.clips), kClip);
        points("gain_points", static_cast<const gain_liste*>(t.gain_points));
        points("pan_points", static_cast<const pan_liste*>(t.pan_points));
        points("mute_points", static_cast<const mute_liste*>(t.mute_points));
        j_.end_object();
    }

    void project(const Project& p) {
        j_.begin_object();
        // Every member of the top object is a key() followed by one value. record() relies on
        // this, since it only opens the object and does not write a key.
        j_.key("state");
        record(p, kState);
        list("media", p.media_list.head(), kMedia);
        j_.key("tracks");
        j_.begin_array();
        for (const trackliste* t : each(p.track_list.head())) track(*t);
        j_.end_array();
        list("markers", p.marker_list.head(), kMarker);
        j_.key("log_messages");
        j_.begin_array();
        // Log messages are written as plain texts, not as marker objects.
        for (const markerliste* m : each(p.log_messages.head())) j_.model_text(m->name);
        j_.end_array();
        list("removed_clips", p.removed_clips.head(), kClip);
        list("export_media_list", p.export_media_list.head(), kMedia);
        list("conform_media_list", p.conform_media_list.head(), kMedia);
        j_.end_object();
        // Everything buffered reaches the stream before project() returns, ahead of the newline
        // that write_project_json writes directly to out.
        j_.flush();
    }

private:
    JsonStream j_;
};

}  // namespace

void write_project_json(const Session& session, std::ostream& out) {
    // The Writer is a temporary; its JsonStream's destructor runs at the end of this statement
    // with nothing left to flush.
    Writer(out).project(session.project);
    // The newline goes straight to out, outside JsonStream, so it relies on the buffer having been
    // flushed first.
    out << "\n";
}

}  // namespace rw::cli
