/*
 * Moves the export list's media into the save's audio folder, either as byte copies and renames
 * (copy_to_subfolder) or as files re-encoded between 16 and 24 bits (convert_export through
 * Converter). Both walk export_media_list in order, pump host events, stop on break_requested, and
 * re-point each record they handle at its new path and refresh its volume fields. Converter scans
 * the source with scan_wave and writes a new header. It streams the first data chunk through
 * convert_samples, copies the other chunks as they are, then patches the RIFF size and commits.
 * Each convert_bit_depth call builds its own Converter, so nothing carries from one file to the
 * next.
 */
#include "media/copy_convert.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "media/unique_file_name.hpp"
#include "model/export_checks.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_path.hpp"
#include "platform/model_text.hpp"

namespace rw {
namespace {

// Trailing separators are stripped so that a folder with and without its final separator compare
// equal; a string of separators only becomes empty.
std::string without_separator(std::string folder) {
    while (!folder.empty() && is_model_separator(folder.back())) folder.pop_back();
    return folder;
}

// True when the path's folder is `folder`, comparing ASCII letters without case and ignoring
// trailing separators on either side.
bool in_folder(const std::string& path, const std::string& folder) {
    return equal_ignoring_case(without_separator(model_folder(path)), without_separator(folder));
}

// The 32 is measured by list_text_length on the file name alone, without its folder.
bool long_name(const std::string& path) { return list_text_length(model_file_name(path)) >= 32; }

// For each record: does an earlier record (a file_index not above its own) have the same file
// name? Same names in one folder would overwrite each other, and Pro Tools tells files by name.
std::unordered_map<const audioliste*, bool> name_twins(const Project& p) {
    // Groups every record's file_index under its file name without folder, so one name in two
    // different folders still counts as shared.
    std::unordered_map<std::string, std::vector<int64_t>> indexes;
    for (const audioliste* r : each(p.export_media_list.head())) indexes[model_file_name(r->file_path)].push_back(r->file_index);
    // Sorted so upper_bound can count the indexes at or below a record's own: for one name with
    // indexes 1, 4 and 7, record 1 counts 1 (no twin) and record 4 counts 2 (a twin).
    for (auto& [name, list] : indexes) std::sort(list.begin(), list.end());
    std::unordered_map<const audioliste*, bool> twin;
    for (const audioliste* r : each(p.export_media_list.head())) {
        const auto& list = indexes[model_file_name(r->file_path)];
        // Itself and at least one more at or below its index.
        twin[r] = std::upper_bound(list.begin(), list.end(), r->file_index) - list.begin() >= 2;
    }
    return twin;
}

// Holds the open source, the output file and the scan between the steps of run(), which checks
// everything first, then calls write_all (header, chunks, converted data) and finish (RIFF size,
// commit) in that order.
class Converter {
public:
    Converter(Session& session, audioliste& record, int target, const ExportHooks& hooks)
        : s_(session), record_(record), path_(record.file_path), target_(target), hooks_(hooks) {}

    // Every check happens before the output is opened: an unreadable source, a scan problem, an
    // unsupported format, an oversized result or too little room all return false with nothing
    // created. `destination` is rewritten by unique_file_name, which is how the caller learns the
    // path written.
    bool run(std::string& destination) {
        auto opened = s_.files.open_input(path_);
        if (!opened) {
            log_message(s_, "cannot open " + s_.volumes.shown(path_));
            return false;
        }
        in_ = std::move(*opened);
        scan_ = scan_wave(in_);
        if (!scan_.problem.empty()) {
            log_message(s_, "Cannot convert " + s_.volumes.shown(path_) + ": " + scan_.problem);
            return false;
        }
        const WaveFormat& f = scan_.format;
        // Only integer PCM whose samples fill their bytes exactly passes: 24 bits in 3 bytes does,
        // 20 bits in 3 bytes or 24 bits in 4 bytes do not, since convert_samples moves whole 2- or
        // 3-byte samples.
        if (f.tag != 1 || !converts_between(f.bits, target_) || f.bytes_per_sample * 8 != f.bits) {
            log_message(s_, "Cannot convert " + s_.volumes.shown(path_) + ": only 16- and 24-bit PCM samples are converted");
            return false;
        }
        in_bytes_ = f.bytes_per_sample;
        out_bytes_ = static_cast<size_t>(target_ / 8);
        // The data grows or shrinks by out/in bytes per sample: 1,000 bytes of 16-bit samples (500
        // samples) become 1,500 bytes at 24 bits. The scan already required the size to be whole
        // frames.
        data_size_ = scan_.data_chunk().size / in_bytes_ * out_bytes_;

        // 36 bytes are the RIFF header plus the 16-byte fmt chunk wave_header writes; each other
        // chunk adds its 8-byte header, its body (the new size for the first data chunk) and a pad
        // byte when that body is odd.
        uint64_t planned = 36;
        for (const WaveChunk& c : scan_.chunks) {
            if (is_chunk(c, "fmt ")) continue;
            const uint64_t body = &c == &scan_.data_chunk() ? data_size_ : c.size;
            planned += 8 + body + (body & 1);
        }
        // The RIFF and data size fields are 32 bits, so a larger output could not describe itself.
        if (planned > 0xFFFFFFFFu) {
            log_message(s_, "Cannot convert " + s_.volumes.shown(path_) + ": the converted file would exceed the 4 GiB a RIFF file can hold");
            return false;
        }
        // Room is checked in the destination's folder before the name is made unique; an unknown
        // free space counts as enough.
        if (!has_room(s_, hooks_, model_folder(destination), planned)) {
            log_message(s_, "Not enouth HD space on the current drive for this file: " + s_.volumes.shown(path_));
            return false;
        }
        s_.status("convert file: " + s_.volumes.shown(path_));

        unique_file_name(s_, destination, ".wav");
        auto created = s_.files.open_output(destination, WriteOptions{false, false});
        if (!created) {
            log_message(s_, created.status.message);
            return false;
        }
        out_ = std::move(*created);
        name_ = destination;
        // Any write, read or break failure aborts the output instead of committing it, and the
        // record is only updated after a successful commit.
        if (!write_all() || !finish()) {
            out_.abort();
            return false;
        }
        // written_size_ is the new file's full length and data_offset_ the byte where its first
        // converted sample starts.
        record_.file_size = static_cast<int64_t>(written_size_);
        record_.bits = target_;
        record_.data_offset = static_cast<int64_t>(data_offset_);
        return true;
    }

private:
    // Logs the write's own message so each caller only has to return false.
    bool put(std::string_view bytes) {
        const FileStatus written = out_.write(bytes);
        if (written.ok()) return true;
        log_message(s_, written.message);
        return false;
    }

    bool write_all() {
        const WaveFormat& f = scan_.format;
        // The new block align is the new sample width times the channel count (stereo 24-bit gives
        // 6); channels and sample rate are kept.
        const uint16_t align = static_cast<uint16_t>(out_bytes_ * f.channels);
        if (!put(wave_header(1, f.channels, f.sample_rate, align, static_cast<uint16_t>(target_)))) return false;

        // Chunks keep their source order. fmt is skipped because the header already holds the new
        // one, and only the first data chunk, the one planned was sized for, is converted; a later
        // data chunk is copied like any other.
        bool data_done = false;
        for (const WaveChunk& c : scan_.chunks) {
            if (is_chunk(c, "fmt ")) continue;
            if (is_chunk(c, "data") && !data_done) {
                data_done = true;
                if (!convert_data(c)) return false;
                continue;
            }
            uint64_t copied = 0;
            if (!put(chunk_header(c.id, c.size))) return false;
            // copied tells how far the copy got, for the message.
            if (!copy_bytes(in_, c.body_offset, c.size, out_, copied)) {
                log_message(s_, "Error while converting 0 " + s_.volumes.shown(path_) + " " + std::to_string(copied) + " " +
                                    std::to_string(c.size));
                return false;
            }
            // An odd chunk always gets a zero pad byte here, whether or not the source had one.
            if ((c.size & 1) && !put(std::string(1, '\0'))) return false;
        }
        return true;
    }

    bool convert_data(const WaveChunk& c) {
        // The cast loses no bits after run's check of planned against 0xFFFFFFFF.
        if (!put(chunk_header("data", static_cast<uint32_t>(data_size_)))) return false;
        // Taken right after the data header, so it is the offset of the first sample byte.
        data_offset_ = out_.size();
        // A whole number of frames per read, so each read holds whole samples; the output buffer
        // holds the same samples at the new width.
        const size_t buffer_size = frame_buffer_bytes(scan_.format.block_align);
        std::unique_ptr<char[]> buffer(new char[buffer_size]);
        std::unique_ptr<char[]> converted(new char[buffer_size / in_bytes_ * out_bytes_]);
        int shown = -1;
        // Each pass reads one buffer, converts and writes it, reports progress only when the
        // percent changes, pumps host events and returns false on a break, which aborts the file.
        // A short read is an error.
        for (uint64_t done = 0; done < c.size;) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(c.size - done, buffer_size));
            auto got = in_.read_at(c.body_offset + done, buffer.get(), want);
            if (!got || *got != want) {
                log_message(s_, "Error while read this stream " + s_.volumes.shown(path_));
                return false;
            }
            const size_t samples = want / in_bytes_;
            convert_samples(buffer.get(), samples, in_bytes_, out_bytes_, converted.get());
            if (!put(std::string_view(converted.get(), samples * out_bytes_))) return false;
            done += want;
            const int percent = static_cast<int>(done * 100 / c.size);
            if (percent != shown) s_.host.progress(shown = percent);
            s_.host.process_events();
            if (s_.break_requested) return false;
        }
        // Odd converted data gets its pad byte: three mono 24-bit samples give 9 bytes and one
        // pad.
        return !(data_size_ & 1) || put(std::string(1, '\0'));
    }

    // Patches the RIFF size at byte 4, which wave_header wrote as 0: the file length minus the 8
    // bytes of the RIFF id and size field. The patch does not change the length, so written_size_
    // can be taken first.
    bool finish() {
        const std::string size = le_bytes(out_.size() - 8, 4);
        written_size_ = out_.size();
        FileStatus written = out_.write_at(4, size.data(), size.size());
        if (written.ok()) written = out_.commit();
        if (!written) {
            log_message(s_, written.message);
            return false;
        }
        return true;
    }

    Session& s_;
    audioliste& record_;
    const std::string path_;
    const int target_;
    const ExportHooks& hooks_;
    InputFile in_;
    OutputFile out_;
    WaveScan scan_;
    std::string name_;
    size_t in_bytes_ = 0, out_bytes_ = 0;
    uint64_t data_size_ = 0, data_offset_ = 0, written_size_ = 0;
};

}  // namespace

// Offline and video records, records whose file_format is not 1, depths other than 16 and 24, and
// records already at the project depth are never converted.
bool convertible(const Session& session, const audioliste& record) {
    return !record.offline && record.file_format == 1 && record.media_type != "VIDEO" &&
           converts_between(record.bits, session.project.project_bit_depth);
}

// copy_to_subfolder leaves files this accepts in place, since convert_export writes them into the
// audio folder itself.
bool will_be_converted(const Session& session, const audioliste& record) {
    return session.options.opt_convert_bit_rate && convertible(session, record);
}

bool convert_bit_depth(Session& session, audioliste& record, std::string& destination, int target_bits,
                       const ExportHooks& hooks) {
    return Converter(session, record, target_bits, hooks).run(destination);
}

int copy_to_subfolder(Session& session, const std::string& save_base, const ExportHooks& hooks, CopyOutcome* outcome) {
    Project& p = session.project;
    const Options& o = session.options;
    const std::string audio_folder = audio_folder_of(save_base);
    const ExportCheckCounts counts = export_checks(session, "").counts;
    // Room is checked only when something may be written (copies, short names or files at another
    // depth); a shortfall is only logged and the copying goes on.
    if (o.opt_copy_audio_to_subfolder || o.opt_short_file_names || counts.other_bit_depth > 0) {
        if (!has_room(session, hooks, audio_folder, static_cast<uint64_t>(std::max<int64_t>(0, p.export_size_bytes))))
            log_message(session, "Not enouth HD space on the current drive " + session.volumes.shown(audio_folder));
    }
    // The folders are made before the loop so moves and copies have somewhere to go.
    create_export_folders(session, save_base);

    // For a .pt5 target with doubled names, free_destination numbers even the names it would keep
    // (name#1).
    const bool number_kept_names = pt5_target_with_doubled_names(session);
    // Twins are worked out before the loop because the loop rewrites file_path and would change
    // the names being compared.
    const auto twins = name_twins(p);
    // done counts every record, skipped or not, so the percent is the position in the list;
    // max(total, 1) keeps an empty list from dividing by zero.
    const int64_t total = static_cast<int64_t>(p.export_media_list.size());
    int64_t done = 0;
    int produced = 0;
    for (audioliste* r : each(p.export_media_list.head())) {
        ++done;
        const bool twin = twins.at(r);
        const bool shorten = o.opt_short_file_names && long_name(r->file_path);
        const bool must_move = twin || shorten;
        // A file that is not on the disk cannot be copied, whatever its name.
        if (r->offline) continue;
        // Files convert_export will rewrite and files already in the audio folder stay where they
        // are, unless a twin or a long name forces a new name.
        if (!must_move && (will_be_converted(session, *r) || in_folder(r->file_path, audio_folder))) continue;
        if (!o.opt_copy_audio_to_subfolder && !must_move) continue;

        const std::string destination =
            free_destination(session, audio_folder, model_file_name(r->file_path), number_kept_names);
        session.status(std::to_string(done * 100 / std::max<int64_t>(total, 1)) + "% ...copy file " + session.volumes.shown(r->file_path));
        session.host.progress(static_cast<int>(done * 100 / std::max<int64_t>(total, 1)));
        session.host.process_events();
        // The break is checked before the file is touched; this record and those after it keep
        // their paths.
        if (session.break_requested) break;

        // A long name whose file already sits in the audio folder is renamed there rather than
        // copied, so no second copy is left beside it.
        if (shorten && in_folder(destination, model_folder(r->file_path))) {
            if (const FileStatus moved = session.files.move_file(r->file_path, destination); !moved) {
                session.host.notify("Attention", "Cannot copy this file " + session.volumes.shown(r->file_path) + "\r\n" + moved.message,
                                    Icon::error);
                if (outcome) outcome->failed = true;
                break;
            }
            ++produced;
        } else if (destination != r->file_path && r->media_type != "VIDEO") {
            // The callback pumps events during the copy and returns false on a break, which the
            // copy reports as cancelled; the loop then ends without a failure message.
            const FileStatus copied = session.files.copy_file(r->file_path, destination, [&](uint64_t, uint64_t) {
                session.host.process_events();
                return !session.break_requested;
            });
            if (copied.code == FileError::cancelled) break;
            if (!copied.ok()) {
                session.host.notify("Attention", "Cannot copy this file " + session.volumes.shown(r->file_path) + "\r\n" + copied.message,
                                    Icon::error);
                if (outcome) outcome->failed = true;
                break;
            }
            if (outcome) outcome->copies.push_back(destination);
            ++produced;
        }
        // Reached after a move, a copy, a video record or a destination equal to the source; a
        // failed or cancelled copy has already left the loop with that record's path unchanged.
        r->file_path = destination;
        refresh_volume_fields(session, *r);
    }
    return produced;
}

// total counts every online record at another depth, video and unconvertible ones included, so
// progress runs over all of them.
int convert_export(Session& session, const std::string& save_base, const ExportHooks& hooks) {
    Project& p = session.project;
    const std::string audio_folder = audio_folder_of(save_base);
    create_export_folders(session, save_base);
    const int target = p.project_bit_depth;
    int64_t total = 0;
    for (const audioliste* r : each(p.export_media_list.head()))
        if (!r->offline && r->bits != target) ++total;

    int64_t done = 0;
    int converted = 0;
    for (audioliste* r : each(p.export_media_list.head())) {
        if (r->offline || r->bits == target) continue;
        session.status("...convert file " + session.volumes.shown(r->file_path));
        // Progress is shown before done is counted, so the first file shows 0%.
        session.host.progress(static_cast<int>(done * 100 / std::max<int64_t>(total, 1)));
        ++done;
        session.host.process_events();
        if (session.break_requested) break;

        const bool video = r->media_type == "VIDEO";
        if (!video && !convertible(session, *r)) {
            // 8-, 20- and 32-bit files, float and AIFF files are used as they are.
            log_message(session, "Cannot convert this file " + session.volumes.shown(r->file_path) + " (only 16- and 24-bit WAV files are converted)");
            continue;
        }
        // The name is made free with the source's own extension; convert_bit_depth then gives it
        // .wav, makes it free again and leaves the path it wrote in destination.
        std::string destination = model_join(audio_folder, model_file_name(r->file_path));
        unique_file_name(session, destination, model_extension(destination));
        // Video records are not converted but are still re-pointed into the audio folder below.
        if (destination != r->file_path && !video) {
            if (!convert_bit_depth(session, *r, destination, target, hooks)) {
                // A user break is not logged as a failure; either way the records after this one
                // are left as they are.
                if (!session.break_requested) log_message(session, "Cannot convert this file " + session.volumes.shown(r->file_path));
                break;
            }
            ++converted;
        }
        r->file_path = destination;
        refresh_volume_fields(session, *r);
    }
    return converted;
}

}  // namespace rw
