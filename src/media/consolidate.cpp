/*
 * Joins runs of abutting clips into one new WAV file, so that a fade at least as long as its clip
 * can be played out of a single file. consolidate_fades walks the selected tracks and, for each
 * clip whose fade reaches its length, gathers neighbours until the run is longer than the fade.
 * write_consolidated_file checks every segment's format, then writes a header, the first file's
 * bext chunk and the joined data, and patches the sizes. On success the file is registered as
 * media, one clip takes over the whole span and the others leave the track.
 */
#include "media/consolidate.hpp"

#include <algorithm>
#include <unordered_set>

#include "media/header_reader.hpp"
#include "media/media_registry.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "model/timecode.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

int64_t clip_length(const eventliste& c) { return c.play_out - c.play_in; }

// A fade of 100 on a 100-frame clip qualifies; a fade of 0 never does.
bool oversized(uint32_t fade, const eventliste& c) {
    return fade > 0 && static_cast<int64_t>(fade) >= clip_length(c);
}

// The header of a file the project already counted: read again for its state and format, without
// counting the file a second time in the project's statistics.
void read_header_uncounted(Session& session, const std::string& path, audioliste& record) {
    MediaCountsKept kept(session.project);
    read_media_header(session, path, record);
}

std::string media_path_of(Session& session, const eventliste& clip) {
    // A clip whose media is not in the list falls back to its own source_path.
    const audioliste* m = session.project.media_index.find_by_orig_index(session.project.media_list, clip.source_index);
    return m ? m->file_path : clip.source_path;
}

eventliste* previous_clip(trackliste& track, const eventliste* clip) {
    eventliste* prev = nullptr;
    // A walk from the track head; the result is null when clip is the track's first clip.
    for (eventliste* c = track.clips; c && c != clip; c = c->next) prev = c;
    return prev;
}

// Takes the clips out of the track; a clip whose `prev` was one of them gets the clip in front.
void remove_clips(Project& p, trackliste& track, const std::vector<eventliste*>& gone) {
    const std::unordered_set<const eventliste*> drop(gone.begin(), gone.end());
    eventliste* kept_last = nullptr;
    // link points at the pointer that must lead to the next kept clip, so a dropped clip is
    // unlinked by rewriting it, at the head as in the middle.
    eventliste** link = &track.clips;
    for (eventliste* c = track.clips; c;) {
        eventliste* next = c->next;
        if (drop.count(c)) {
            *link = next;
            c->next = nullptr;
        } else {
            // kept_last is the nearest kept clip in front of c, or null when every clip in front
            // was dropped.
            if (drop.count(c->prev)) c->prev = kept_last;
            kept_last = c;
            link = &c->next;
        }
        c = next;
    }
    // The count falls by the size of gone, so gone must hold each clip once and only clips of this
    // track.
    p.clip_count -= static_cast<int32_t>(gone.size());
    clips_changed(p, track);
}

// Streams one byte range of a segment's data into the output.
class SegmentWriter {
public:
    SegmentWriter(Session& session, OutputFile& out) : s_(session), out_(out) {}

    // False on a short copy (logged), a failed write or a break.
    bool copy(const InputFile& in, const std::string& path, const WaveChunk& data, size_t block_align, uint64_t begin,
              uint64_t end) {
        // Reading never passes the chunk's size, even when end lies beyond it; the shortfall is
        // then caught by the check below.
        const uint64_t available = end <= data.size ? end : data.size;
        std::string buffer(frame_buffer_bytes(block_align), '\0');
        uint64_t copied = 0;
        for (uint64_t at = begin; at < available;) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(available - at, buffer.size()));
            auto got = in.read_at(data.body_offset + at, buffer.data(), want);
            // A failed or short read ends the loop without a message; the copied count then falls
            // short and is logged below.
            if (!got || *got != want) break;
            if (!out_.write(buffer.data(), want).ok()) return false;
            at += want;
            copied += want;
            data_bytes += want;
            // Events are handled after each buffer so that a break can be requested; a break
            // returns false without a log.
            s_.host.process_events();
            if (s_.break_requested) return false;
        }
        // begin > end is tested first, so the unsigned end - begin never wraps.
        if (begin > end || copied != end - begin) {
            log_message(s_, "Error while consolidate 2 " + s_.volumes.shown(path) + " " + std::to_string(copied) + " " +
                                std::to_string(data.size));
            return false;
        }
        return true;
    }

    // Summed over every copy call; it becomes the data chunk's size and decides the pad byte.
    uint64_t data_bytes = 0;

private:
    Session& s_;
    OutputFile& out_;
};

// All five fields must match, or the raw sample data could not be joined under a single header.
bool same_format(const WaveFormat& a, const WaveFormat& b) {
    return a.tag == b.tag && a.channels == b.channels && a.sample_rate == b.sample_rate && a.bits == b.bits &&
           a.block_align == b.block_align;
}

// The byte range of segment i of n in its data chunk.
void segment_range(const ConsolidationSegment& seg, size_t i, size_t n, const WaveChunk& data, size_t align,
                   uint64_t& begin, uint64_t& end) {
    const auto bytes = [align](int64_t frames) { return static_cast<uint64_t>(std::max<int64_t>(0, frames)) * align; };
    // The first segment always starts at the chunk's start and the last runs to its end; inner
    // bounds are frames times align, negative frames read as 0. With align 4, rec_in 1000 gives
    // byte 4000.
    begin = i == 0 ? 0 : bytes(seg.rec_in);
    end = i + 1 == n ? data.size : bytes(seg.rec_out);
}

}  // namespace

std::string write_consolidated_file(Session& session, const std::vector<ConsolidationSegment>& segments,
                                    const std::string& folder, const ExportHooks& hooks) {
    // An empty string means failure throughout this function.
    if (segments.empty()) return {};
    const size_t n = segments.size();

    // Every segment is opened and checked before anything is written.
    std::vector<InputFile> inputs;
    std::vector<WaveScan> scans;
    // planned sums the bytes of the output; it is checked against the 32-bit size limit and
    // against free space before anything is opened for writing.
    uint64_t planned = 36;
    for (size_t i = 0; i < n; ++i) {
        const std::string& path = segments[i].path;
        auto in = session.files.open_input(path);
        if (!in) {
            log_message(session, "cannot open " + session.volumes.shown(path));
            return {};
        }
        WaveScan scan = scan_wave(*in);
        // Only fmt, bext and data are read: a fault behind the data chunk does not touch them.
        if (scan.usable_up_to_data()) scan.problem.clear();
        // Each later segment is compared with the first; one mismatch stops the whole
        // consolidation.
        if (scan.problem.empty() && i > 0 && !same_format(scan.format, scans.front().format))
            scan.problem = "its sample format differs from that of " + session.volumes.shown(segments.front().path);
        if (!scan.problem.empty()) {
            log_message(session, "Cannot consolidate " + session.volumes.shown(path) + ": " + scan.problem);
            return {};
        }
        uint64_t begin = 0, end = 0;
        segment_range(segments[i], i, n, scan.data_chunk(), scan.format.block_align, begin, end);
        // An empty or inverted range adds nothing instead of wrapping.
        planned += end > begin ? end - begin : 0;
        // Only the first file's bext is copied, so only its size, chunk header and a possible pad
        // byte are planned.
        if (i == 0 && scan.bext >= 0) planned += 8 + scan.chunks[static_cast<size_t>(scan.bext)].size + 1;
        inputs.push_back(std::move(*in));
        scans.push_back(std::move(scan));
    }
    planned += 8 + 1;
    // The RIFF and data size fields hold 32 bits, so a larger total could not be written.
    if (planned > 0xFFFFFFFFu) {
        log_message(session, "Cannot consolidate " + session.volumes.shown(segments.front().path) + ": the file would exceed 4 GiB");
        return {};
    }
    if (!has_room(session, hooks, folder, planned)) {
        log_message(session, "Not enouth HD space: " + session.volumes.shown(segments.front().path));
        return {};
    }

    const std::string destination =
        free_destination(session, folder, model_file_name(segments.front().path), pt5_target_with_doubled_names(session));
    auto opened = session.files.open_output(destination, WriteOptions{false, false});
    if (!opened) {
        log_message(session, opened.status.message);
        return {};
    }
    OutputFile& out = *opened;

    const WaveFormat& f = scans.front().format;
    bool ok = out.write(wave_header(f.tag, f.channels, f.sample_rate, f.block_align, f.bits)).ok();

    // The first file's bext: an odd size is made even by taking the pad byte along.
    const WaveScan& first = scans.front();
    if (ok && first.bext >= 0) {
        const WaveChunk& bext = first.chunks[static_cast<size_t>(first.bext)];
        // An odd bext size is rounded up, 601 to 602, and the source's pad byte is copied too, or
        // a zero when it cannot be read.
        const uint32_t size = bext.size + (bext.size & 1);
        uint64_t copied = 0;
        ok = out.write(chunk_header("bext", size)).ok() && copy_bytes(inputs.front(), bext.body_offset, bext.size, out, copied);
        if (ok && (bext.size & 1)) {
            char pad = 0;
            auto got = inputs.front().read_at(bext.body_offset + bext.size, &pad, 1);
            if (!got || *got != 1) pad = 0;
            ok = out.write(&pad, 1).ok();
        }
    }
    // The data chunk goes out with size 0; data_size_at is the offset of its size field, patched
    // once the real length is known.
    ok = ok && out.write(chunk_header("data", 0)).ok();
    const uint64_t data_size_at = out.size() - 4;

    SegmentWriter writer(session, out);
    for (size_t i = 0; ok && i < n; ++i) {
        session.status("...consolidate file " + segments[i].path);
        uint64_t begin = 0, end = 0;
        segment_range(segments[i], i, n, scans[i].data_chunk(), scans[i].format.block_align, begin, end);
        ok = writer.copy(inputs[i], segments[i].path, scans[i].data_chunk(), scans[i].format.block_align, begin, end);
    }
    // An odd data length gets one zero pad byte, which is not counted in the data size.
    if (ok && (writer.data_bytes & 1)) ok = out.write(std::string(1, '\0')).ok();
    if (ok) {
        // The RIFF size is the file's size less the 8 bytes of the RIFF chunk header, and it sits
        // at offset 4.
        const std::string riff_size = le_bytes(out.size() - 8, 4);
        ok = out.write_at(4, riff_size.data(), 4).ok();
        const std::string data_size = le_bytes(writer.data_bytes, 4);
        ok = ok && out.write_at(data_size_at, data_size.data(), 4).ok();
    }
    // Taken before commit, so a failed write or a failed commit is reported alike.
    FileStatus failure = out.error();
    if (ok) {
        const FileStatus committed = out.commit();
        if (committed.ok()) return destination;
        failure = committed;
    }
    // A write's own failure names the file and the reason; a source that could not be read was
    // reported where it was read.
    if (!session.break_requested) log_message(session, failure.ok() ? "cannot write " + destination : failure.message);
    out.abort();
    return {};
}

int consolidate_fades(Session& session, const std::string& save_base, const std::string& chosen_file,
                      const ExportHooks& hooks) {
    Project& p = session.project;
    // The folders are made and the save file moved before any clip is looked at; new files go to
    // the audio folder of save_base.
    create_export_folders(session, save_base);
    move_save_file_into(session, save_base, chosen_file);
    const std::string folder = audio_folder_of(save_base);
    int written = 0;

    // One run of clips: its segments and, on success, the clip that takes it over.
    const auto consolidate = [&](trackliste& track, eventliste* clip, bool fade_in) {
        // run keeps play order: fade-in runs grow forward through next, fade-out runs grow
        // backward and are inserted at the front.
        std::vector<eventliste*> run{clip};
        int64_t sum = clip_length(*clip);
        const int64_t fade = fade_in ? clip->fade_in : clip->fade_out;
        // A neighbour joins only if its play range abuts exactly, and gathering goes on while the
        // sum is at most the fade. Clip 100, fade_in 250, neighbours of 100 and 80: sums 200 and
        // 280, stopping there.
        for (eventliste* cur = clip; sum <= fade;) {
            eventliste* near = fade_in ? cur->next : previous_clip(track, cur);
            if (!near || (fade_in ? near->play_in != cur->play_out : near->play_out != cur->play_in)) break;
            cur = near;
            if (fade_in) run.push_back(cur);
            else run.insert(run.begin(), cur);
            sum += clip_length(*cur);
        }
        // The clip farthest from the faded one, named in the error log.
        const eventliste* last_gathered = fade_in ? run.back() : run.front();

        std::vector<ConsolidationSegment> segments;
        bool online = true;
        for (const eventliste* c : run) {
            ConsolidationSegment seg{media_path_of(session, *c), c->rec_in, c->rec_out};
            audioliste header;
            read_header_uncounted(session, seg.path, header);
            // One offline segment keeps the whole run from being written, and the run is then
            // logged.
            if (header.offline) online = false;
            segments.push_back(std::move(seg));
        }
        std::string file;
        // A run of one clip found no abutting neighbour, so nothing is written and the clip is
        // logged.
        if (run.size() >= 2 && online && !session.break_requested) {
            if (p.oversized_fade_count > 0)
                session.host.progress(std::min(100, written * 100 / p.oversized_fade_count));
            file = write_consolidated_file(session, segments, folder, hooks);
        }
        MediaReference ref;
        if (!file.empty()) {
            eventliste& first = *run.front();
            ref.name = file;
            ref.source_in = first.rec_in;
            // The new media's range starts at the first clip's rec_in and spans the run's summed
            // length.
            ref.source_out = first.rec_in + sum;
            if (!register_media_reference(session, p.media_list, ref)) {
                // A break before the new file was registered: no clip may point at it.
                session.files.remove_file(file);
                return;
            }
        }
        if (file.empty()) {
            if (session.break_requested) return;
            log_message(session, "Error! File not consolidate:" + media_path_of(session, *last_gathered) + " at " +
                                     format_timecode(p, last_gathered->play_in + p.project_offset));
            return;
        }

        eventliste& first = *run.front();
        eventliste& last = *run.back();
        // The clip that carries the oversized fade stays in the track, taking over the far end's
        // play bound and fade from the run's other end.
        eventliste& keeper = fade_in ? first : last;
        std::vector<eventliste*> gone(run.begin(), run.end());
        gone.erase(std::find(gone.begin(), gone.end(), &keeper));
        if (fade_in) {
            keeper.play_out = last.play_out;
            keeper.fade_out = last.fade_out;
            keeper.fade_out_curve = last.fade_out_curve;
            keeper.fade_out_shape = last.fade_out_shape;
        } else {
            keeper.play_in = first.play_in;
            keeper.rec_in = first.rec_in;
            keeper.fade_in = first.fade_in;
            keeper.fade_in_curve = first.fade_in_curve;
            keeper.fade_in_shape = first.fade_in_shape;
        }
        // rec_out spans the summed length, matching the registered source_in to source_out.
        keeper.rec_out = keeper.rec_in + sum;
        keeper.source_path = file;
        // The clip belongs to the new file from now on, also after the save restores the clips'
        // references.
        keeper.source_index = keeper.orig_source_index = ref.index;
        keeper.name += fade_in ? "_FadeInConsolidate" : "_FadeOutConsolidate";
        // The other clips are unlinked only after keeper has copied what it needs from them.
        remove_clips(p, track, gone);
        ++written;
    };

    for (trackliste* track : each(p.track_list.head())) {
        if (!track->selected) continue;
        // clip->next is read after consolidate, which has already removed the absorbed clips, so
        // the walk goes on behind the run.
        for (eventliste* clip = track->clips; clip; clip = clip->next) {
            if (oversized(clip->fade_in, *clip)) consolidate(*track, clip, true);
            // The fade out is checked against the clip as it stands, so after a fade-in run it is
            // measured against the enlarged span.
            if (!session.break_requested && oversized(clip->fade_out, *clip)) consolidate(*track, clip, false);
            session.host.process_events();
            // A break returns the number of files written so far.
            if (session.break_requested) return written;
        }
    }
    return written;
}

}  // namespace rw
