// AIFF and AIFF-C headers: COMM, SSND and the bext block (a "bext" chunk or an "APPL" chunk
// signed "bext"). Every number is big-endian.

#include <cstdint>
#include <limits>

#include "media/header_file.hpp"
#include "model/session.hpp"

namespace rw::header_detail {
namespace {

// The sample rate from the exponent byte and the top 16 mantissa bits of the 80-bit extended
// number: M × 2^(e − 14). (44100 Hz is e = 14, M = 44100; 96000 Hz is e = 15, M = 48000.)
// A rate that does not fit a 32-bit sample rate (exponent bytes from about 30 up) is 0.
int32_t extended_sample_rate(uint8_t exponent, uint16_t mantissa) {
    if (exponent < 14) return static_cast<int32_t>(mantissa >> (14 - exponent));
    const unsigned shift = exponent - 14u;
    if (mantissa == 0) return 0;
    if (shift > 31) return 0;
    const uint64_t rate = static_cast<uint64_t>(mantissa) << shift;
    return rate > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? 0 : static_cast<int32_t>(rate);
}

uint64_t rounded_to_even(uint32_t size) { return static_cast<uint64_t>(size) + (size & 1u); }

}  // namespace

void read_aiff(HeaderRead& read, uint32_t form_size) {
    HeaderFile& file = read.file;
    audioliste& r = read.record;
    Project& project = read.session.project;
    r.file_size = static_cast<int64_t>(form_size) + 8;

    // COMM: the walk to it skips other chunks without a pad byte.
    while (!same_id(file.id(), "COMM")) file.skip(file.u32be());
    const uint32_t comm_size = file.u32be();
    const uint64_t comm_start = file.pos();
    FieldReader comm{file.take(18)};
    const uint16_t channels = comm.u16be();
    if (read.claims) read.claims->channels = channels;
    r.channels = static_cast<uint8_t>(channels & 0xFF);
    const uint32_t frames = comm.u32be();
    r.bits = comm.u16be();
    comm.u8();  // sign and the high bits of the exponent
    const uint8_t exponent = comm.u8();
    const uint16_t mantissa = comm.u16be();
    r.sample_rate = extended_sample_rate(exponent, mantissa);
    if (r.sample_rate != project.project_sample_rate) ++project.diff_rate_file_count;
    file.seek(comm_start + comm_size);
    r.multichannel = r.channels > 1;

    // SSND: from here on chunks are skipped with their pad byte. Its size counts the offset
    // and block size fields too, so the length can come out a frame or two long.
    while (!same_id(file.id(), "SSND")) file.skip(rounded_to_even(file.u32be()));
    const uint64_t sound_size = file.u32be();
    if (read.claims) {
        read.claims->data_start = file.pos();
        read.claims->data_bytes = sound_size;
    }
    const uint64_t samples = static_cast<uint64_t>(r.channels) * frames;
    if (samples != 0) {
        const uint64_t bytes_per_frame = sound_size / samples * r.channels;
        if (bytes_per_frame != 0) r.length = static_cast<int64_t>(sound_size / bytes_per_frame);
    }

    // The first bext block from the start.
    r.tape.clear();
    r.coding_history.clear();
    file.seek(12);
    for (;;) {
        const auto id = file.try_take(4);
        if (!id) return;
        const auto size_bytes = file.try_take(4);
        if (!size_bytes) return;
        const uint64_t start = file.pos();
        const uint32_t size = FieldReader(*size_bytes).u32be();
        if (same_id_ignoring_case(*id, "bext")) break;
        // An application chunk holds bext data when it is signed "bext"; others are passed.
        if (same_id_ignoring_case(*id, "APPL") && file.try_take(4) == std::optional<std::string>("bext")) break;
        file.seek(saturating::add_unsigned(start, rounded_to_even(size)));
    }
    read_aiff_bext(read);
}

}  // namespace rw::header_detail
