// RIFF/WAVE and RF64 headers: fmt and data, the metadata walk (bext, iXML), the RF64 time
// reference and the adtl take label. Sizes are little-endian.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "media/header_file.hpp"
#include "model/session.hpp"

namespace rw::header_detail {
namespace {

constexpr uint64_t int64_max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// A 64-bit size from an RF64 file as a record value: a claim past 2^63 cannot be a real file,
// and is held at the largest value instead of turning negative.
int64_t as_record_size(uint64_t value) { return static_cast<int64_t>(std::min(value, int64_max)); }

// Walks to the first chunk named "fmt " (ASCII case ignored), skipping every other chunk by its
// 32-bit size without a pad byte. Returns false when the file ends first.
bool walk_to_fmt(HeaderFile& file) {
    for (;;) {
        const auto id = file.try_take(4);
        if (!id) return false;
        if (same_id_ignoring_case(*id, "fmt ")) return true;
        const auto size = file.try_take(4);
        if (!size) return false;
        file.skip(FieldReader(*size).u32le());
    }
}

// A zero byte after a chunk is taken as its pad byte; anything else begins the next chunk.
// Nothing after the chunk is no pad byte either.
void pass_pad_byte(HeaderFile& file) {
    if (!file.at_end() && file.u8() != 0) file.seek(file.pos() - 1);
}

// The walk on to "data" (ASCII case ignored); here the end of the file is a short read. A chunk
// of odd size before the data is followed by its pad byte, which the metadata walk's rule
// passes: ffmpeg, for one, writes a bext chunk of 641 bytes between fmt and data.
void walk_to_data(HeaderFile& file) {
    while (!same_id_ignoring_case(file.id(), "data")) {
        file.skip(file.u32le());
        pass_pad_byte(file);
    }
}

struct WaveLayout {
    bool rf64 = false;
    uint64_t ds64_data_size = 0;  // RF64 only
};

// The walk over the chunks from position 12 that reads bext and iXML. Returns false when a
// chunk of size 0 ended the reading of the file.
bool metadata_walk(HeaderRead& read, const WaveLayout& layout) {
    HeaderFile& file = read.file;
    const uint64_t file_size = static_cast<uint64_t>(read.record.file_size);
    file.seek(12);
    uint64_t last_end = 12;
    int chunks = 0;
    while (last_end <= file_size && !file.at_end()) {
        // RF64: only the ds64 chunk is passed here; its bext is read by rf64_time_reference.
        if (layout.rf64 && chunks == 1) break;
        ++chunks;
        // A chunk header cut off by the end of the file ends the walk like the end itself.
        const auto id = file.try_take(4);
        if (!id) break;
        if (!layout.rf64 && same_id_ignoring_case(*id, "iXML")) {
            read_ixml(read);
            continue;
        }
        const auto size_bytes = file.try_take(4);
        if (!size_bytes) break;
        const uint32_t size = FieldReader(*size_bytes).u32le();
        const uint64_t start = file.pos();
        const uint64_t end = start + size;
        if (!layout.rf64 && same_id_ignoring_case(*id, "bext") && end <= file_size) {
            read_wave_bext(read, start, size);
            file.seek(end);
            continue;
        }
        last_end = end;
        if (end <= file_size) file.seek(end);
        if (size == 0) return false;
        pass_pad_byte(file);
    }
    return true;
}

// RF64: the full 64-bit TimeReference of the bext chunk; no other bext field is taken.
void rf64_time_reference(HeaderRead& read, const WaveLayout& layout) {
    HeaderFile& file = read.file;
    file.seek(12);
    while (!file.at_end()) {
        const auto id = file.try_take(4);
        if (!id) return;
        const auto size_bytes = file.try_take(4);
        if (!size_bytes) return;
        if (same_id_ignoring_case(*id, "bext")) {
            file.skip(256 + 32 + 32 + 10 + 8);  // Description .. OriginationTime
            read.record.time_reference = static_cast<int64_t>(file.u64le());
            return;
        }
        const uint32_t size = FieldReader(*size_bytes).u32le();
        file.skip(same_id_ignoring_case(*id, "data") ? layout.ds64_data_size : size);
    }
}

// The take label: the first sub-chunk of the first LIST/adtl chunk, when it is a labl.
void read_take_label(HeaderRead& read, const WaveLayout& layout) {
    HeaderFile& file = read.file;
    file.seek(12);
    for (;;) {
        const auto head = file.try_take(12);
        if (!head) return;
        FieldReader fields{*head};
        const std::string id = fields.id();
        const uint32_t size32 = fields.u32le();
        const std::string form = fields.id();
        if (id == "LIST" && form == "adtl") break;
        // An RF64 data chunk carries its size in ds64 (its own field holds 0xFFFFFFFF); going
        // by the 32-bit field would land inside the audio of a file above 4 GiB and step
        // through it eight bytes at a time.
        const uint64_t size = layout.rf64 && same_id_ignoring_case(id, "data") ? layout.ds64_data_size : size32;
        const uint64_t next = saturating::add_unsigned(file.pos() - 4, size);
        if (next >= file.size()) return;
        file.seek(next);
    }
    FieldReader sub{file.take_exact(8)};
    const std::string sub_id = sub.id();
    const uint32_t sub_size = sub.u32le();
    if (sub_id != "labl") return;
    file.skip(4);  // cue point id
    // The size counts the cue point id and the text's zero byte; a size below 5 leaves no text.
    const uint64_t text_size = sub_size > 5 ? sub_size - 5 : 0;
    if (file.pos() > file.size() || file.size() - file.pos() < text_size) throw ShortRead{};
    const std::string text = file.take_exact(std::min(text_size, text_line_limit));
    read.record.sequoia_take_id = upper_ascii(up_to_zero(text));
}

}  // namespace

void read_wave(HeaderRead& read, bool rf64) {
    HeaderFile& file = read.file;
    audioliste& record = read.record;
    Project& project = read.session.project;
    WaveLayout layout;
    layout.rf64 = rf64;

    if (rf64) {
        // ds64: identifier, size, RIFF size, data size, sample count, table length.
        FieldReader ds64{file.take(36)};
        ds64.id();
        const uint32_t ds64_size = ds64.u32le();
        record.file_size = as_record_size(saturating::add_unsigned(ds64.u64le(), 8));
        layout.ds64_data_size = ds64.u64le();
        ds64.u64le();
        ds64.u32le();
        // The table after the fields is not read; the walk goes on after the whole chunk.
        if (ds64_size > 28) file.seek(12 + 8 + static_cast<uint64_t>(ds64_size));
    }

    if (!walk_to_fmt(file)) {
        read.log("Bad file format! No FMT chunk found! " + read.path);
        return;
    }
    const uint32_t fmt_size = file.u32le();
    const uint64_t fmt_start = file.pos();
    if (fmt_size % 2 != 0) read.log("Error in fmt Chunk (to short) in file " + read.path);
    // Format tag, channels, sample rate, byte rate, block align, bits per sample. The tag is not
    // looked at: PCM, extensible and float files are read alike.
    FieldReader fmt{file.take(16)};
    fmt.u16le();
    const uint16_t channels = fmt.u16le();
    if (read.claims) read.claims->channels = channels;
    record.channels = static_cast<uint8_t>(channels & 0xFF);
    record.multichannel = record.channels > 1;
    record.sample_rate = static_cast<int32_t>(fmt.u32le());
    if (record.sample_rate != project.project_sample_rate) ++project.diff_rate_file_count;
    fmt.u32le();
    const uint16_t block_align = fmt.u16le();
    record.bits = fmt.u16le();
    file.seek(fmt_start + fmt_size);

    walk_to_data(file);
    const uint32_t data_size32 = file.u32le();
    record.data_offset = static_cast<int64_t>(file.pos());
    uint64_t data_size = data_size32;
    if (data_size32 == 0) {
        read.log("Audio size 0 byte error in data Chunk in file " + read.path);
        // The rest of the file as its RIFF size gives it; a RIFF size that ends before the data
        // gives no data rather than a negative length.
        data_size = static_cast<uint64_t>(std::max<int64_t>(0, record.file_size - record.data_offset));
    }
    if (rf64) data_size = layout.ds64_data_size;
    record.length = as_record_size(block_align != 0 ? data_size / block_align : data_size);
    if (read.claims) {
        read.claims->data_start = static_cast<uint64_t>(record.data_offset);
        read.claims->data_bytes = data_size;
    }

    if (!metadata_walk(read, layout)) return;
    if (rf64) rf64_time_reference(read, layout);
    read_take_label(read, layout);
}

}  // namespace rw::header_detail
