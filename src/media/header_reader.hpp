#pragma once
// Reads the header of one audio file (RIFF/WAVE, BWF, RF64, AIFF/AIFF-C) into a media record:
// format, channels, rate, bits, length, data position and the broadcast-wave and iXML metadata.
// Sample data is never read.

#include <string>

#include "model/records.hpp"

namespace rw {

struct Session;

// `path` is a model path (Windows form). The record is offline when the file cannot be opened.
void read_media_header(Session& session, const std::string& path, audioliste& record);

}  // namespace rw
