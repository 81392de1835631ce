/*
 * Splits one interleaved RIFF/WAVE file into one mono file per channel, and applies that to every
 * multichannel audio record of a project's export list. A Splitter object runs the steps in order.
 * It scans the source and works out output sizes, checks disk room, and opens every output with
 * the same header. It then copies the source chunks in their order: the data chunk is dealt out
 * per channel, bext is rewritten per channel and followed by a new iXML, and the rest is copied.
 * Finally it writes the RIFF sizes and commits the outputs. Any failing step aborts all outputs,
 * and split_export restores the record and deletes the files when the records for the channels
 * cannot be chained.
 */
#include "media/split.hpp"

#include <algorithm>
#include <memory>
#include <set>

#include "media/media_registry.hpp"
#include "media/unique_file_name.hpp"
#include "model/project_ops.hpp"
#include "model/session.hpp"
#include "platform/model_text.hpp"
#include "platform/model_path.hpp"

namespace rw {
namespace {

// Layout of the bext head that write_bext rewrites: Description occupies bytes 0..255, Originator
// the next 32, and OriginatorReference starts at 288 and is 32 bytes long.
constexpr size_t description_size = 256;
constexpr size_t originator_reference_offset = 256 + 32;
constexpr size_t originator_reference_size = 32;

// The leading whole number of a speed text ("25.000" -> 25, "23.976" -> 23); 0 when it has none.
std::string speed_number(const std::string& speed) {
    // Leading spaces are skipped first; any other leading character leaves no digits and gives
    // "0".
    size_t i = 0;
    while (i < speed.size() && speed[i] == ' ') ++i;
    size_t j = i;
    while (j < speed.size() && speed[j] >= '0' && speed[j] <= '9') ++j;
    if (j == i) return "0";
    // Leading zeros of the digit run are dropped: "007.5" gives "7", while "000" or "00.5" find no
    // nonzero digit before j and give "0".
    const size_t first = speed.find_first_not_of('0', i);
    return first == std::string::npos || first >= j ? "0" : speed.substr(first, j - first);
}

// A RIFF chunk body must have even length, so "abc" becomes four bytes; callers use the padded
// size as the chunk size, so the zero byte is counted inside the chunk.
std::string padded_to_even(std::string text) {
    if (text.size() % 2) text += '\0';
    return text;
}

// One output file of a split, written under a temporary name until every channel is done.
struct Output {
    std::string path;
    OutputFile file;
};

// The fields are filled by run step by step (scan, format, sizes, outputs) and read by the later
// steps, so the private methods depend on run's order.
class Splitter {
public:
    Splitter(Session& session, audioliste& record, const ExportHooks& hooks)
        : s_(session), record_(record), hooks_(hooks), path_(record.file_path), name_(model_file_name(path_)) {}

    int run(const std::string& destination_base, std::vector<std::string>& produced) {
        produced.clear();
        caption("load ");
        auto opened = s_.files.open_input(path_);
        if (!opened) {
            log_message(s_, "cannot open " + path_);
            return 0;
        }
        in_ = std::move(*opened);
        scan_ = scan_wave(in_, ScanRules{true});
        if (!scan_.problem.empty()) {
            log_message(s_, "Cannot split " + s_.volumes.shown(path_) + ": " + scan_.problem);
            return 0;
        }
        const WaveFormat& f = scan_.format;
        channels_ = f.channels;
        in_bytes_ = f.bytes_per_sample;
        // Only whole 16- and 24-bit PCM samples are converted; any other depth is written as it is.
        const int target = s_.project.project_bit_depth;
        converting_ = s_.options.opt_convert_bit_rate && f.tag == 1 && converts_between(f.bits, target) &&
                      in_bytes_ * 8 == f.bits;
        out_bytes_ = converting_ ? static_cast<size_t>(target / 8) : in_bytes_;
        out_bits_ = converting_ ? static_cast<uint16_t>(target) : f.bits;
        // Source data bytes become samples per channel, then output bytes: 6000 bytes of stereo
        // 24-bit give 6000/2/3 = 1000 samples, or 2000 bytes when converted to 16 bits. A trailing
        // partial sample is dropped by the integer divisions.
        channel_data_ = scan_.data_chunk().size / channels_ / in_bytes_ * out_bytes_;

        const uint64_t needed = planned_bytes();
        if (needed == 0) {
            log_message(s_, "Cannot split " + s_.volumes.shown(path_) + ": a mono file would exceed the 4 GiB a RIFF file can hold");
            return 0;
        }
        if (!has_room(s_, hooks_, model_folder(destination_base), needed)) {
            log_message(s_, "Not enouth HD space on the current drive for this file: " + path_);
            return 0;
        }
        if (!create_outputs(destination_base)) return 0;
        if (!walk_chunks()) {
            abandon();
            return 0;
        }
        if (!finish()) return 0;

        // The record is changed only after every output is committed; length counts samples of one
        // channel.
        for (const Output& o : outputs_) produced.push_back(o.path);
        record_.channels = 1;
        record_.multichannel = 0;
        record_.file_size = static_cast<int64_t>(first_output_size_);
        record_.length = static_cast<int64_t>(channel_data_ / out_bytes_);
        record_.data_offset = static_cast<int64_t>(first_data_offset_);
        if (converting_) record_.bits = out_bits_;
        s_.status("splitting ready.");
        return static_cast<int>(channels_);
    }

private:
    void caption(const std::string& what) {
        if (hooks_.splitter_caption) hooks_.splitter_caption(what + name_);
    }

    // The bytes the outputs will hold together; 0 when one of them would pass the RIFF limit.
    uint64_t planned_bytes() const {
        // Each output starts with 36 bytes (12 for the RIFF head, 24 for the fmt chunk). The
        // source's fmt and iXML are left out because the header and the new iXML replace them.
        // Every other chunk counts its 8-byte header and pad byte. The sum is taken per channel
        // because the iXML text holds the channel's name.
        uint64_t total = 0;
        for (size_t ch = 1; ch <= channels_; ++ch) {
            uint64_t size = 36;
            for (const WaveChunk& c : scan_.chunks) {
                if (is_chunk(c, "fmt ") || is_chunk(c, "iXML")) continue;
                if (is_chunk(c, "data")) {
                    if (&c == &scan_.data_chunk()) size += 8 + channel_data_ + (channel_data_ & 1);
                    continue;
                }
                size += 8 + c.size + (c.size & 1);
                // An output gets an iXML chunk only when the source has a bext, matching
                // write_bext.
                if (is_chunk(c, "bext")) size += 8 + padded_to_even(split_ixml_text(record_, static_cast<int>(ch))).size();
            }
            // 0xFFFFFFFF is the most a 32-bit RIFF size field can express.
            if (size > 0xFFFFFFFFu) return 0;
            total += size;
        }
        return total;
    }

    bool create_outputs(const std::string& destination_base) {
        std::string extension = model_extension(path_);
        if (extension.empty()) extension = ".wav";
        // Names given to earlier channels in this run are reserved, so unique_file_name does not
        // hand the same name to two channels.
        std::set<std::string> reserved;
        const auto reserved_here = [&reserved](const std::string& p) { return reserved.count(p) != 0; };
        const WaveFormat& f = scan_.format;
        const uint16_t out_align = static_cast<uint16_t>(out_bytes_);

        // One header serves every output: mono, with block align equal to the output bytes per
        // sample; its RIFF size is filled in by finish.
        const std::string header = wave_header(f.tag, 1, f.sample_rate, out_align, out_bits_);

        caption("create ");
        for (size_t ch = 0; ch < channels_; ++ch) {
            // The extension goes on first, so that a dot in the name ("take.5") is not taken for one.
            std::string destination = destination_base + extension;
            // unique_file_name may change destination in place to a free name.
            unique_file_name(s_, destination, extension, reserved_here);
            reserved.insert(destination);
            auto file = s_.files.open_output(destination, WriteOptions{false, false});
            if (!file) {
                log_message(s_, file.status.message);
                abandon();
                return false;
            }
            outputs_.push_back(Output{destination, std::move(*file)});
            // write_all_or_fail has already aborted every output on failure, so returning is all
            // that is left.
            if (!write_all_or_fail(outputs_.back(), header)) return false;
        }
        caption("chunks write ");
        return true;
    }

    // On failure this logs and aborts all outputs, so each caller only has to pass false up.
    bool write_all_or_fail(Output& o, std::string_view bytes) {
        const FileStatus written = o.file.write(bytes);
        if (written.ok()) return true;
        log_message(s_, written.message);
        abandon();
        return false;
    }

    bool write_to_all(std::string_view bytes) {
        for (Output& o : outputs_)
            if (!write_all_or_fail(o, bytes)) return false;
        return true;
    }

    // Output chunks keep the source's order; only the first data chunk is split.
    bool walk_chunks() {
        bool data_done = false;
        for (const WaveChunk& c : scan_.chunks) {
            if (is_chunk(c, "fmt ") || is_chunk(c, "iXML")) continue;
            if (is_chunk(c, "data")) {
                // A second data chunk would mix in samples of no channel.
                if (data_done) continue;
                data_done = true;
                if (!split_data(c)) return false;
            } else if (is_chunk(c, "bext")) {
                if (!write_bext(c)) return false;
            } else if (!copy_chunk(c)) {
                return false;
            }
        }
        return true;
    }

    bool split_data(const WaveChunk& c) {
        caption("split ");
        std::string header = chunk_header("data", static_cast<uint32_t>(channel_data_));
        if (!write_to_all(header)) return false;
        // The first output's position right after the data header becomes the record's data_offset
        // in run.
        first_data_offset_ = outputs_.front().file.size();

        const size_t align = scan_.format.block_align;
        const size_t buffer_size = frame_buffer_bytes(align);
        std::unique_ptr<char[]> buffer(new char[buffer_size]);
        // Each channel's samples of several reads are gathered and written at once: the writes
        // then go straight to the files instead of through their small buffers.
        const size_t per_read = buffer_size / align * out_bytes_;
        const size_t reads_per_write = std::max<size_t>(1, (256u << 10) / per_read);
        std::vector<std::unique_ptr<char[]>> gathered(channels_);
        for (auto& g : gathered) g.reset(new char[per_read * reads_per_write]);
        size_t filled = 0;  // bytes in each channel's gathered block
        const auto write_gathered = [&] {
            for (size_t ch = 0; ch < channels_; ++ch)
                if (!write_all_or_fail(outputs_[ch], std::string_view(gathered[ch].get(), filled))) return false;
            filled = 0;
            return true;
        };

        const uint64_t total = c.size;
        uint64_t done = 0;
        int shown = -1;
        for (size_t reads = 1; done < total; ++reads) {
            // Every read is a whole buffer except possibly the last, which takes what remains.
            const size_t want = static_cast<size_t>(std::min<uint64_t>(total - done, buffer_size));
            auto got = in_.read_at(c.body_offset + done, buffer.get(), want);
            if (!got || *got != want) {
                log_message(s_, "Error while read this stream " + path_);
                return false;
            }
            // Bytes of a partial frame at the end of a read are not dealt to any channel.
            const size_t frames = want / align;
            for (size_t ch = 0; ch < channels_; ++ch)
                deal_channel(buffer.get(), frames, align, ch, in_bytes_, out_bytes_, gathered[ch].get() + filled);
            filled += frames * out_bytes_;
            done += want;
            // Writes happen after every reads_per_write-th read and after the last. Each read adds
            // at most per_read bytes, so the gathered block never overflows.
            if ((reads % reads_per_write == 0 || done == total) && !write_gathered()) return false;
            const int percent = static_cast<int>(done * 100 / total);
            // The host is told only when the whole percentage changes.
            if (percent != shown) s_.host.progress(shown = percent);
            // Events run after each read so a break can stop the split; the false return then
            // makes run abandon the outputs.
            s_.host.process_events();
            if (s_.break_requested) return false;
        }
        // An odd data size, such as an odd sample count at 8 bits, needs the pad byte after the
        // samples.
        if (channel_data_ & 1) return write_to_all(std::string(1, '\0'));
        return true;
    }

    bool write_bext(const WaveChunk& c) {
        caption("bext chunks ");
        // The fields up to OriginatorReference are rewritten; a chunk too short to hold them all
        // keeps its size and gets what fits.
        const size_t head_size = std::min<size_t>(c.size, originator_reference_offset + originator_reference_size);
        std::string head(head_size, '\0');
        auto got = in_.read_at(c.body_offset, head.data(), head_size);
        if (!got || *got != head_size) {
            log_message(s_, "Error while splitting " + s_.volumes.shown(path_) + " bext " + std::to_string(got ? *got : 0) + " " +
                                std::to_string(c.size));
            return false;
        }
        for (size_t ch = 0; ch < channels_; ++ch) {
            const int channel = static_cast<int>(ch + 1);
            std::string body = head;
            const std::string description = split_bext_description(record_, channel);
            body.replace(0, std::min(body.size(), description_size), description, 0,
                         std::min(body.size(), description_size));
            // OriginatorReference is written only when the chunk reaches past byte 288, and then
            // only the n bytes of it that fit.
            if (body.size() > originator_reference_offset) {
                int64_t lost = 0;  // what the field's bytes cannot hold is written as '_'
                // The channel name is cut to 32 bytes and zero-padded, so a name of exactly 32
                // bytes has no terminating zero.
                std::string reference = model_to_list_text(channel_name(record_, channel), lost).substr(0, originator_reference_size);
                reference.resize(originator_reference_size, '\0');
                const size_t n = body.size() - originator_reference_offset;
                body.replace(originator_reference_offset, n, reference, 0, n);
            }
            Output& o = outputs_[ch];
            // The bext keeps the source's size, so the rewritten fields never change the chunk
            // length.
            if (!write_all_or_fail(o, chunk_header(c.id, c.size)) || !write_all_or_fail(o, body)) return false;
            uint64_t copied = 0;
            // Anything after the rewritten head, such as coding history, is copied unchanged.
            if (!copy_bytes(in_, c.body_offset + head_size, c.size - head_size, o.file, copied)) {
                log_message(s_, "Error while splitting " + s_.volumes.shown(path_) + " bext " + std::to_string(head_size + copied) + " " +
                                    std::to_string(c.size));
                return false;
            }
            if ((c.size & 1) && !write_all_or_fail(o, std::string(1, '\0'))) return false;
        }
        caption("ixml chunks ");
        // Each output's iXML lands right after its own bext, since every file is written
        // sequentially.
        for (size_t ch = 0; ch < channels_; ++ch) {
            const std::string text = padded_to_even(split_ixml_text(record_, static_cast<int>(ch + 1)));
            if (!write_all_or_fail(outputs_[ch], chunk_header("iXML", static_cast<uint32_t>(text.size())) + text))
                return false;
        }
        return true;
    }

    bool copy_chunk(const WaveChunk& c) {
        caption("other chunks ");
        if (!write_to_all(chunk_header(c.id, c.size))) return false;
        // Copied in blocks of at most 64 KiB, the same bytes going to every output.
        std::string block(std::min<uint64_t>(c.size, 1u << 16), '\0');
        uint64_t done = 0;
        while (done < c.size) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(c.size - done, block.size()));
            auto got = in_.read_at(c.body_offset + done, block.data(), want);
            if (!got || *got != want) {
                log_message(s_, "Error while splitting " + s_.volumes.shown(path_) + " " + std::to_string(done + (got ? *got : 0)) + " " +
                                    std::to_string(c.size));
                return false;
            }
            if (!write_to_all(std::string_view(block.data(), want))) return false;
            done += want;
        }
        return !(c.size & 1) || write_to_all(std::string(1, '\0'));
    }

    // Sizes into the headers, then every output under its name; a failure takes back the
    // outputs already named.
    bool finish() {
        for (Output& o : outputs_) {
            // The RIFF size counts everything after the "RIFF" id and its size field, hence the 8
            // subtracted; it is written at byte 4.
            const std::string riff_size = le_bytes(o.file.size() - 8, 4);
            if (const FileStatus written = o.file.write_at(4, riff_size.data(), riff_size.size()); !written) {
                log_message(s_, written.message);
                abandon();
                return false;
            }
        }
        // Read before commit, while the output is still open.
        first_output_size_ = outputs_.front().file.size();
        for (size_t i = 0; i < outputs_.size(); ++i) {
            if (const FileStatus committed = outputs_[i].file.commit(); !committed) {
                log_message(s_, committed.message);
                // Outputs before i are already under their names and are deleted; abandon then
                // aborts the rest.
                for (size_t j = 0; j < i; ++j) s_.files.remove_file(outputs_[j].path);
                abandon();
                return false;
            }
        }
        return true;
    }

    // Clearing the list makes later calls to abandon do nothing.
    void abandon() {
        for (Output& o : outputs_) o.file.abort();
        outputs_.clear();
    }

    Session& s_;
    audioliste& record_;
    const ExportHooks& hooks_;
    const std::string path_;
    const std::string name_;
    InputFile in_;
    WaveScan scan_;
    size_t channels_ = 0;
    size_t in_bytes_ = 0;
    size_t out_bytes_ = 0;
    uint16_t out_bits_ = 0;
    bool converting_ = false;
    // Bytes of each output's data chunk body, without the pad byte.
    uint64_t channel_data_ = 0;
    uint64_t first_data_offset_ = 0;
    uint64_t first_output_size_ = 0;
    std::vector<Output> outputs_;
};

}  // namespace

// Skips channel - 1 tildes: in "Boom~Lav1~", channel 2 starts at 5 and gives "Lav1", channel 3
// starts at 10, the end, and gives an empty name; "A~~B" gives an empty channel 2.
std::string channel_name(const audioliste& record, int channel) {
    size_t from = 0;
    for (int i = 1; i < channel; ++i) {
        const size_t tilde = record.channel_names.find('~', from);
        if (tilde == std::string::npos) return {};
        from = tilde + 1;
    }
    if (from >= record.channel_names.size()) return {};
    const size_t tilde = record.channel_names.find('~', from);
    return record.channel_names.substr(from, tilde == std::string::npos ? std::string::npos : tilde - from);
}

std::string split_bext_description(const audioliste& r, int channel) {
    std::string text = "dSPEED=" + r.speed + "\r\n" + "dUBITS=" + r.user_bits + "\r\n" + "dSCENE=" + r.scene + "\r\n" +
                       "dTAKE=" + r.take + "\r\n" + "dTAPE=" + r.tape + "\r\n" + "dTAG=" + r.tag + "\r\n" + "dTRK" +
                       std::to_string(channel) + "=" + channel_name(r, channel) + "\r\n" + "dNOTE=" + r.notes + "\r\n";
    // The text is converted to the list's byte form, then cut or zero-padded to exactly 256 bytes.
    int64_t lost = 0;  // what the field's bytes cannot hold is written as '_'
    std::string bytes = model_to_list_text(text, lost);
    bytes.resize(description_size, '\0');
    return bytes;
}

std::string split_ixml_text(const audioliste& r, int channel) {
    // The same rate fills the file, digitizer and timestamp sample-rate fields.
    const std::string rate = std::to_string(r.sample_rate);
    int64_t lost = 0;  // what the chunk's bytes cannot hold is written as '_'
    // MASTER_SPEED is the whole number of speed over 1 ("25.000" gives "25/1"); the HI timestamp
    // word is always 0 and LO holds the whole time_reference in decimal.
    return model_to_list_text("<BWFXML>\r\n\t<SCENE>" + r.scene + "</SCENE>\r\n" + "\t<TAKE>" + r.take + "</TAKE>\r\n" + "\t<TAPE>" +
           r.tape + "</TAPE>\r\n" + "\t<UBITS>" + r.user_bits + "</UBITS>\r\n" + "\t<NOTE>" + r.notes +
           "</NOTE>\r\n" + "\t<SPEED>\r\n\t\t<MASTER_SPEED>" + speed_number(r.speed) + "/1</MASTER_SPEED>\r\n" +
           "\t\t<FILE_SAMPLE_RATE>" + rate + "</FILE_SAMPLE_RATE>\r\n" + "\t\t<AUDIO_BIT_DEPTH>" +
           std::to_string(r.bits) + "</AUDIO_BIT_DEPTH>\r\n" + "\t\t<DIGITIZER_SAMPLE_RATE>" + rate +
           "</DIGITIZER_SAMPLE_RATE>\r\n" + "\t\t<TIMESTAMP_SAMPLE_RATE>" + rate + "</TIMESTAMP_SAMPLE_RATE>\r\n" +
           "\t\t<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>0</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>\r\n" +
           "\t\t<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>" + std::to_string(r.time_reference) +
           "</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>\r\n\t</SPEED>\r\n" +
           "\t<TRACK_LIST>\r\n\t\t<TRACK>\r\n\t\t\t<CHANNEL_INDEX>" + std::to_string(channel) +
           "</CHANNEL_INDEX>\r\n" + "\t\t\t<NAME>" + channel_name(r, channel) + "</NAME>\r\n" +
           "\t\t</TRACK>\r\n\t\t<TRACK_COUNT>1</TRACK_COUNT>\r\n\t</TRACK_LIST>\r\n" + "</BWFXML>" + "\r\n", lost);
}

int split_to_mono(Session& session, audioliste& record, const std::string& destination_base,
                  std::vector<std::string>& produced_files, const ExportHooks& hooks) {
    // A fresh Splitter is used for every file, so no state carries over between splits.
    return Splitter(session, record, hooks).run(destination_base, produced_files);
}

int split_export(Session& session, const std::string& save_base, const std::string& chosen_file,
                 const ExportHooks& hooks) {
    Project& p = session.project;
    const std::string audio_folder = audio_folder_of(save_base);
    create_export_folders(session, save_base);
    // A lack of room is only logged here; each split_to_mono checks its own file's room again.
    if (!has_room(session, hooks, audio_folder, static_cast<uint64_t>(std::max<int64_t>(0, p.multichannel_bytes))))
        log_message(session, "Not enouth HD space on the current drive " + session.volumes.shown(audio_folder));
    move_save_file_into(session, save_base, chosen_file);

    // Channel records are appended behind the last record that was there before the split.
    audioliste* const last = p.export_media_list.tail();
    int split = 0;
    std::vector<std::string> produced;
    for (audioliste* r = p.export_media_list.head(); r; r = r == last ? nullptr : r->next) {
        if (!r->multichannel || r->offline || r->media_type == "VIDEO") continue;
        // The status shows the record's place in the media count, e.g. file_index 3 of 12 gives
        // 25%.
        const int64_t percent = p.media_counter > 0 ? r->file_index * 100 / p.media_counter : 0;
        session.status(std::to_string(percent) + "% " + "split file: " + session.volumes.shown(r->file_path));
        // A copy of the record lets a failed chaining put every field back.
        const audioliste before = *r;
        const int channels = split_to_mono(session, *r, audio_folder + model_stem(r->file_path), produced, hooks);
        if (channels == 0) {
            log_message(session, "Cannot split stereo file " + session.volumes.shown(r->file_path));
        } else {
            // split_to_mono leaves file_path to the caller; the record now names the first
            // channel's file.
            r->file_path = produced.front();
            refresh_volume_fields(session, *r);
            audioliste* const tail_before = p.export_media_list.tail();
            audioliste* previous = r;
            bool chained = true;
            for (size_t k = 1; k < produced.size(); ++k) {
                NewMediaFile file;
                file.path = produced[k];
                audioliste* added = add_media_file(session, p.export_media_list, file);
                // A break while the channels' records are added (the header reader lets events
                // through) leaves a record without its header, or none.
                if (!added || added->offline) {
                    chained = false;
                    break;
                }
                // Each channel's record names the next one, so the first record leads through all
                // channels in order.
                previous->next_channel_file_index = added->file_index;
                previous = added;
            }
            if (chained) {
                ++split;
            } else {
                // The record goes back to its file, and the mono files that no record names are
                // removed.
                while (tail_before->next) p.export_media_list.unlink(tail_before, tail_before->next);
                p.media_index.invalidate(p.export_media_list);
                audioliste* next = r->next;
                *r = before;
                // The restored record keeps the current list link rather than the copied one.
                r->next = next;
                // All produced files are removed, including the first, which the restored record
                // no longer names.
                for (const std::string& f : produced) session.files.remove_file(f);
            }
        }
        // A break is checked only after the current record is fully handled.
        if (session.break_requested) break;
    }
    return split;
}

}  // namespace rw
