#pragma once
// How conforming cuts a file name into a take part and a track part, and the example patterns
// the dialog shows for its two sides.

#include <string>
#include <string_view>

#include "model/conform_options.hpp"

namespace rw {

struct TakeTrack {
    std::string take;
    std::string track;
    bool operator==(const TakeTrack&) const = default;
};

// Cuts the file name of `name` (no folder, no extension) at `split` (0: there is no split
// character). The "at last" orders read the name from its end. With `second_split_sign` the
// second part ends at the next split character, else it runs to the end of the name.
TakeTrack split_take_track(std::string_view name, char split, NameOrder order, bool second_split_sign);

// The first character of a split-sign edit, 0 when it is empty; `n` picks a later character.
char split_char(std::string_view split_sign, size_t n = 0);

// The example label of one side: the pattern of the order with the split-sign text between the
// parts ("TakeID_-TrackName.wav").
std::string name_example(NameOrder order, std::string_view split_sign, bool second_split_sign);

// Case-insensitive equality of two texts (Windows-1252 letters A-Z and a-z).
bool same_text(std::string_view a, std::string_view b);
// The text in lower case (A-Z only), for keys of look-up tables that compare like same_text.
std::string fold_case(std::string_view text);

}  // namespace rw
