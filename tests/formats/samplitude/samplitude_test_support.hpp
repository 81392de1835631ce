#pragma once
// Helpers of the Samplitude EDL suites: fixtures, loading text through a scripted session,
// saving the way the save command does, and a field-by-field comparison of two projects.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "formats/samplitude/samplitude_edl.hpp"
#include "media/export_list.hpp"
#include "model/session.hpp"
#include "model/text_input.hpp"
#include "model/text_output.hpp"
#include "support/test_session.hpp"

namespace rw::test {

// Lines joined with CR LF, each ended by one.
inline std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

inline std::string samplitude_fixture(const std::string& name) {
    return read_file_bytes(std::filesystem::path(RW_FIXTURES) / "samplitude" / name);
}

// Load with the rate chooser answered (25 fps; the sample rate comes from the file).
inline bool load_edl(TestSession& t, const std::string& bytes, int32_t fps = 25) {
    t.host.rate_answers.push_back(Rates{48000, fps});
    TextInput in(bytes, t->options.opt_UTF_DECODE);
    return load_samplitude_edl(*t, in);
}

inline bool import_edl(TestSession& t, const std::string& bytes) {
    TextInput in(bytes, t->options.opt_UTF_DECODE);
    return import_samplitude_edl(*t, in);
}

// What the save command does around the writer: the export list before, the clips' references
// restored after.
inline std::string save_edl(Session& s, bool version15 = false) {
    build_export_media_list(s);
    ByteSink out;
    write_samplitude_edl(s, out, version15);
    restore_clip_references(s);
    return out.take();
}

// A header and source table in front of the given track lines; the entries are
// "index path" pairs on an unmapped drive (offline files).
inline std::string edl_head(int32_t rate = 48000, int sources = 1) {
    std::string text = crlf({"Samplitude EDL File Format Version 1.7", "Title: \"T\"",
                             "Sample Rate: " + std::to_string(rate), "Output Channels: 2", "",
                             "Source Table Entries: " + std::to_string(sources)});
    for (int k = 1; k <= sources; ++k)
        text += "   " + std::to_string(k) + " \"Q:\\src" + std::to_string(k) + ".wav\" AUDIO\r\n";
    return text + "\r\n";
}

// Column header and rule of a clip table (their text does not matter to the reader).
inline std::string table_head(int n, const std::string& name = "T") {
    return crlf({"Track " + std::to_string(n) + ": \"" + name + "\" Solo: 0 Mute: 0", "#Source Track", "#------ -----"});
}

// A clip line in the reader's token order; the columns need no alignment.
inline std::string clip_text(int64_t source, int64_t pin, int64_t pout, int64_t rin, int64_t rout,
                             const std::string& rest = "0.00 0 0 0 0 \"*default\" 0 0 \"*default\" \"c\"") {
    return std::to_string(source) + " 1 " + std::to_string(pin) + " " + std::to_string(pout) + " " +
           std::to_string(rin) + " " + std::to_string(rout) + " " + rest + "\r\n";
}

// `b` read back from what `a` wrote. A track without points is written with one neutral point
// (volume "-0.000", pan centre), which reads back as that point.
// A canonical PCM WAV file of 16-bit samples (all zero).
inline std::string wav_bytes(uint16_t channels, uint32_t rate, uint32_t frames) {
    ByteSink b;
    const uint32_t data = frames * channels * 2u;
    b.append("RIFF");
    b.u32le(36 + data);
    b.append("WAVEfmt ");
    b.u32le(16);
    b.u16le(1);
    b.u16le(channels);
    b.u32le(rate);
    b.u32le(rate * channels * 2u);
    b.u16le(static_cast<uint16_t>(channels * 2u));
    b.u16le(16);
    b.append("data");
    b.u32le(data);
    b.zeros(data);
    return b.take();
}

template <class Point>
void expect_same_points(const Point* a, const Point* b, const std::string& what, const std::string& neutral) {
    if (!a && b && !b->next && b->position == 0 && b->value == neutral) return;
    for (; a && b; a = a->next, b = b->next) {
        EXPECT_EQ(a->position, b->position) << what;
        EXPECT_EQ(a->value, b->value) << what << " at " << a->position;
    }
    EXPECT_EQ(a == nullptr, b == nullptr) << what << ": point lists of different length";
}

// Every field that a list file carries, compared track by track, clip by clip, point by point.
// `b` was read back from what `a` (with its export media list) wrote: clips refer to the files
// by their export numbers, and a marker of a type without its own id comes back as "Marker".
inline void expect_same_project(const Project& a, const Project& b) {
    auto exported = [&](int64_t index) {
        for (const audioliste* m : each(a.export_media_list.head()))
            if (m->orig_file_index == index) return m->file_index;
        return index;
    };
    auto type_read_back = [](const std::string& type) {
        for (const char* kept : {"CD Track", "CD Sub ID", "CD Pause", "CD End"})
            if (type == kept) return type;
        return std::string("Marker");
    };
    EXPECT_EQ(a.project_name, b.project_name);
    EXPECT_EQ(a.project_sample_rate, b.project_sample_rate);
    EXPECT_EQ(a.edl_version, b.edl_version);
    EXPECT_EQ(a.track_count, b.track_count);
    const trackliste* ta = a.track_list.head();
    const trackliste* tb = b.track_list.head();
    for (; ta && tb; ta = ta->next, tb = tb->next) {
        SCOPED_TRACE("track " + ta->name);
        EXPECT_EQ(ta->name, tb->name);
        EXPECT_EQ(ta->track_number, tb->track_number);
        EXPECT_EQ(ta->track_index, tb->track_index);
        EXPECT_EQ(ta->solo, tb->solo);
        EXPECT_EQ(ta->mute, tb->mute);
        EXPECT_EQ(ta->selected, tb->selected);
        EXPECT_EQ(ta->has_multichannel, tb->has_multichannel);
        const eventliste* ca = ta->clips;
        const eventliste* cb = tb->clips;
        for (; ca && cb; ca = ca->next, cb = cb->next) {
            SCOPED_TRACE("clip " + ca->name);
            EXPECT_EQ(exported(ca->source_index), cb->source_index);
            EXPECT_EQ(exported(ca->orig_source_index), cb->orig_source_index);
            EXPECT_EQ(ca->clip_id, cb->clip_id);
            EXPECT_EQ(ca->play_in, cb->play_in);
            EXPECT_EQ(ca->play_out, cb->play_out);
            EXPECT_EQ(ca->rec_in, cb->rec_in);
            EXPECT_EQ(ca->rec_out, cb->rec_out);
            EXPECT_EQ(ca->gain_db, cb->gain_db);
            EXPECT_EQ(ca->muted, cb->muted);
            EXPECT_EQ(ca->locked, cb->locked);
            EXPECT_EQ(ca->fade_in, cb->fade_in);
            EXPECT_EQ(ca->fade_in_shape, cb->fade_in_shape);
            EXPECT_EQ(ca->fade_in_curve, cb->fade_in_curve);
            EXPECT_EQ(ca->fade_out, cb->fade_out);
            EXPECT_EQ(ca->fade_out_shape, cb->fade_out_shape);
            EXPECT_EQ(ca->fade_out_curve, cb->fade_out_curve);
            EXPECT_EQ(ca->name, cb->name);
            EXPECT_EQ(ca->orig_name, cb->orig_name);
            EXPECT_EQ(ca->source_path, cb->source_path);
            EXPECT_EQ(ca->multichannel, cb->multichannel);
            EXPECT_EQ(ca->in_use, cb->in_use);
        }
        EXPECT_EQ(ca == nullptr, cb == nullptr) << "clip lists of different length";
        expect_same_points(ta->gain_points, tb->gain_points, "volume", "-0.000");
        expect_same_points(ta->pan_points, tb->pan_points, "pan", "0.00000");
        EXPECT_EQ(tb->mute_points, nullptr);
    }
    EXPECT_EQ(ta == nullptr, tb == nullptr) << "track lists of different length";

    const markerliste* ma = a.marker_list.head();
    const markerliste* mb = b.marker_list.head();
    for (; ma && mb; ma = ma->next, mb = mb->next) {
        SCOPED_TRACE("marker " + ma->name);
        EXPECT_EQ(ma->position, mb->position);
        EXPECT_EQ(ma->length, mb->length);
        EXPECT_EQ(ma->name, mb->name);
        EXPECT_EQ(type_read_back(ma->marker_type), mb->marker_type);
        EXPECT_EQ(ma->isrc, mb->isrc);
        EXPECT_EQ(ma->marker_index, mb->marker_index);
        EXPECT_EQ(ma->imported, mb->imported);
    }
    EXPECT_EQ(ma == nullptr, mb == nullptr) << "marker lists of different length";

    const audioliste* fa = a.export_media_list.head();
    const audioliste* fb = b.media_list.head();
    for (; fa && fb; fa = fa->next, fb = fb->next) {
        EXPECT_EQ(fa->file_index, fb->file_index);
        EXPECT_EQ(fa->file_path, fb->file_path);
        EXPECT_EQ(fa->media_type, fb->media_type);
    }
    EXPECT_EQ(fa == nullptr, fb == nullptr) << "media lists of different length";
}

}  // namespace rw::test
