#pragma once
// The markers of a Nuendo arrangement (".npr"): the start time, the frame rate, the sample rate
// and the marker list, nothing else of the project. The file is a RIFF-like container with its
// sizes and numbers big-endian; the reader walks the archive's class entries up to the
// arrangement setup, then finds the marker list by its class name "MMarkerEvent".
//
// Every size and count in the file is a claim: a read past the end gives nothing (zero bytes),
// a walk ends at the end of the file, the marker list ends where the file ends whatever its
// count says, and a name field longer than the file is read as far as the file goes. Nothing is
// allocated from a count or size in the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/format_registry.hpp"
#include "model/records.hpp"

namespace rw {

struct Session;
struct ListFile;

// Reads the arrangement into the project the frame has just reset: project_offset,
// project_frame_rate, project_sample_rate, marker_count and marker_list, nothing else. A refused
// file ("force Nuendo Header!", "force Nuendo Format!", "force framerate.\r\n") is reported
// through report_io_error, keeps what was set before and gives false, as does a sample rate that
// is not a whole number (reported as an unexpected error): the Load then ends as refused.
bool read_nuendo_markers(Session& session, std::string_view bytes);

// The offset 12 bytes in front of the first "MMarkerEvent" (any letter case) within the first
// `riff_size` − 1 bytes of the file; nullopt when it is not there.
std::optional<size_t> find_marker_list(std::string_view bytes, int64_t riff_size);

// Appends a marker read from a Nuendo file (arrangement or XML track archive): marker_count grows
// and numbers it, and its name is cleaned with the double quote removed.
markerliste* append_nuendo_marker(Session& session, markerliste marker);

// Adapter in the shape of the format registry (the Load and the Import menu item alike).
bool load_nuendo_marker_list(Session& session, const ListFile& file);
bool looks_like_nuendo_arrangement(std::string_view bytes);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo nuendo_markers_format();

}  // namespace rw
