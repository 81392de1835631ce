#pragma once
// Reads the header of one audio file (RIFF/WAVE, BWF, RF64, AIFF/AIFF-C) into a media record:
// format, channels, rate, bits, length, data position and the broadcast-wave and iXML metadata.
// Sample data is never read.

#include <cstdint>
#include <string>
#include <vector>

#include "model/records.hpp"

namespace rw {

struct Session;

// What a header claims, beside what the record keeps of it, for a caller that shows the file as
// it is (probe): the record holds the channel count in 8 bits, and sizes as the header gives them.
struct HeaderClaims {
    uint32_t channels = 0;         // the channel count of the fmt or COMM chunk
    uint64_t file_bytes = 0;       // the file's real length
    uint64_t data_start = 0;       // where the audio data begins (0: no data chunk was reached)
    uint64_t data_bytes = 0;       // the audio data's size as the header gives it
    const char* form = "";         // "RIFF", "RF64" or "FORM" (AIFF)
};

// `path` is a model path (Windows form). The record is offline when the file cannot be opened.
// With `claims`, what the header says is also kept there.
void read_media_header(Session& session, const std::string& path, audioliste& record, HeaderClaims* claims = nullptr);

// Warnings about values of a read header that the file cannot hold (a data chunk or a form size
// past the file's end, more channels than the record keeps), each beginning with `name`.
std::vector<std::string> header_warnings(const std::string& name, const audioliste& record, const HeaderClaims& claims);

}  // namespace rw
