#pragma once
// The spreadsheet cue list (".xls"): a file of fixed-width rows, 5 bytes of lead-in and then one
// row of 234 bytes per cue, every value stored as text. Each row becomes one clip on the single
// track "empty" and one cycle marker over its source range; all clips share the one media
// record "*".
//
// Rows are read as they stand: a field is its bytes up to the first zero, without blanks and
// control characters at either end. A last row cut short by the end of the file is read when it
// still holds every field the reader uses (its first 164 bytes); a shorter remainder is left
// out, and the message log says so.

#include <cstddef>
#include <string_view>

#include "formats/format_registry.hpp"

namespace rw {

struct Session;
struct ListFile;

// Bytes of the lead-in and of one row; the part of a row that holds the fields used.
inline constexpr size_t xls_lead_in = 5;
inline constexpr size_t xls_row_size = 234;
inline constexpr size_t xls_row_used = 164;

// The reader: the track, then one clip and one marker per row. Runs after the reset and the
// rate chooser (timecodes are read at the chosen rates).
void read_xls_cue_list(Session& session, std::string_view bytes);

// The Load: frame rate cleared, the rate chooser for both rates (false on Cancel), the reader.
bool load_xls_cue_list(Session& session, std::string_view bytes);

// Adapter in the shape of the format registry.
bool load_xls_list(Session& session, const ListFile& file);

// The format as the registry lists it: names, readers, writer, menu items and frame texts.
FormatIo xls_format();

}  // namespace rw
