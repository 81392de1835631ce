#pragma once
// What the audio export operations share (consolidation, split, copy, conversion, renaming): the
// project folder of a save, the free-space test, the walk over a RIFF/WAVE source's chunks, the
// sample conversion between 16 and 24 bits, and the streaming of sample data in whole frames.
//
// Audio never sits in memory whole: every operation reads its source in buffers of whole frames
// of at most 65535 bytes and writes each buffer out before it reads the next.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/byte_writer.hpp"
#include "model/records.hpp"
#include "platform/file_ops.hpp"

namespace rw {

struct Session;

// What the operations ask of their surroundings besides the Session. The defaults are the real
// ones; tests replace them.
struct ExportHooks {
    // Bytes free on the volume that holds a folder (model path); empty: the file system's answer.
    std::function<std::optional<uint64_t>(const std::string& folder)> free_space;
    // The Audio File Splitter window's caption ("split take5.wav" ...); empty: shown nowhere.
    std::function<void(const std::string& caption)> splitter_caption;
};

// The largest buffer of sample data read at once; it always holds whole frames.
inline constexpr size_t sample_buffer_limit = 65535;

// save_base + "\Audio Files\" : where every produced audio file goes.
std::string audio_folder_of(const std::string& save_base);

// Creates save_base\ and save_base\Audio Files\; a folder that cannot be created logs
// "Cannot create the directory " + its name, and the work goes on.
void create_export_folders(Session& session, const std::string& save_base);

// save_file_name := save_base + "\" + the chosen file's name (consolidation and split put the
// list into the project folder beside its audio).
void move_save_file_into(Session& session, const std::string& save_base, const std::string& chosen_file);

// True when the volume of `folder` has room for `bytes`. A volume whose free space cannot be
// measured is taken to have room: the write itself reports what goes wrong.
bool has_room(Session& session, const ExportHooks& hooks, const std::string& folder, uint64_t bytes);

// Is the save writing a Pro Tools 5 session (".pt5") while the export checks count file names
// that several exported files share?
bool pt5_target_with_doubled_names(const Session& session);

// folder + file name, made free with the file's extension. With `number_kept_names` (a Pro Tools
// target with shared names) a destination that kept the file's own name becomes name + "#1" +
// extension, made free.
std::string free_destination(Session& session, const std::string& folder, const std::string& file_name,
                             bool number_kept_names);

// Looks up the volume fields of a record for its (new) path.
void refresh_volume_fields(Session& session, audioliste& record);

// ASCII letters compared without regard to case (chunk identifiers, extensions, folder names).
bool equal_ignoring_case(std::string_view a, std::string_view b);

// The 36 bytes every WAV file the operations write begins with: "RIFF", a RIFF size of 0 (set
// once the file is whole), "WAVE" and a 16-byte fmt chunk; the byte rate is rate x block align.
std::string wave_header(uint16_t tag, uint16_t channels, uint32_t sample_rate, uint16_t block_align, uint16_t bits);
// A chunk's identifier and its 32-bit size.
std::string chunk_header(std::string_view id, uint32_t size);

// One chunk of a RIFF/WAVE file: identifier, where its body starts, how long the body is.
struct WaveChunk {
    std::string id;
    uint64_t header_offset = 0;
    uint64_t body_offset = 0;
    uint32_t size = 0;
};

// The sample format of a fmt chunk, checked for use.
struct WaveFormat {
    uint16_t tag = 0;               // 1 PCM, 3 IEEE float (an extensible fmt gives its sub format)
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
    uint16_t bytes_per_sample = 0;  // block_align / channels
};

// The chunks of a RIFF/WAVE file as far as an operation walks them. A chunk whose size runs past
// the end of the file, a missing fmt or data chunk, a format whose samples cannot be dealt out
// (no channels, a block align that is not whole samples, compressed data) and a data size that
// is not whole frames make the file unusable: `problem` says why.
struct WaveScan {
    std::vector<WaveChunk> chunks;  // in file order, the pad bytes between them passed
    int fmt = -1;                   // index into chunks of the first of each kind, -1 none
    int data = -1;
    int bext = -1;
    WaveFormat format;
    std::string problem;            // empty: usable; else the first of the two below, or a
                                    // missing fmt or data chunk
    std::string walk_problem;       // a chunk that cannot be walked, at walk_problem_offset
    uint64_t walk_problem_offset = 0;
    std::string format_problem;     // the fmt chunk's format, or the data size

    // The fmt and data chunks are usable, whatever comes after the data.
    bool usable_up_to_data() const {
        return fmt >= 0 && data >= 0 && format_problem.empty() &&
               (walk_problem.empty() || walk_problem_offset > data_chunk().header_offset);
    }

    const WaveChunk& data_chunk() const { return chunks[static_cast<size_t>(data)]; }
    uint64_t frames() const { return format.block_align ? data_chunk().size / format.block_align : 0; }
};

struct ScanRules {
    // The split's rule: once a bext and a data chunk were seen, a chunk larger than 4000 bytes
    // ends the walk (it is not copied).
    bool stop_at_large_chunk_after_bext_and_data = false;
};

// Walks the chunks from position 12. Identifiers fmt, data, bext and iXML are matched without
// regard to case.
WaveScan scan_wave(const InputFile& file, const ScanRules& rules = {});

// Is this chunk of that kind (ASCII case ignored)?
bool is_chunk(const WaveChunk& chunk, std::string_view id);

// Only 16 and 24 bits are converted into each other; other depths (8, 20, 32 bits, float) are
// written as they are.
bool converts_between(int source_bits, int target_bits);

// Copies one channel's samples out of interleaved frames to `out` (frame_count × out_bytes bytes),
// converting 16 -> 24 bits (a zero low byte, then the two source bytes) or 24 -> 16 bits (the
// lowest byte dropped, no dither) when the widths differ.
void deal_channel(const char* frames, size_t frame_count, size_t block_align, size_t channel, size_t in_bytes,
                  size_t out_bytes, char* out);

// Converts a run of samples (16 <-> 24 bits) to `out` (sample_count × out_bytes bytes).
void convert_samples(const char* in, size_t sample_count, size_t in_bytes, size_t out_bytes, char* out);

// A buffer size of whole frames, at most sample_buffer_limit bytes (one frame at least).
size_t frame_buffer_bytes(size_t block_align);

// Copies `size` bytes of the source at `offset` onto the end of `out` in blocks; false with
// `copied` telling how far it got when the source ended early or a read or write failed.
bool copy_bytes(const InputFile& source, uint64_t offset, uint64_t size, OutputFile& out, uint64_t& copied);

}  // namespace rw
