#pragma once
// The edit-list rules that readers and writers apply to the project: multichannel marking and
// clearing of stacked edits, automatic fades at hard cuts, the largest gains, oversized fades and
// the resampling warning.

#include <string_view>

#include "model/records.hpp"

namespace rw {

struct Session;

// Marks clips of multichannel files (and their tracks), then, with opt_edit_clear, takes stacked
// or doubled clips out of their tracks: a clip that is not the last of its track is cleared when
// its `prev` ends at or after it and its fade-in is shorter than the clip, or when it lies at
// zero. Each cleared clip is logged and a copy kept in removed_clips.
void clear_edits(Session& session);

// Gives one clip its automatic fades (with opt_autofade): a hard cut becomes a crossfade of
// opt_autofadetime centred on the cut, each clip growing by half of it into the other.
void auto_fade(Session& session, eventliste& clip);

// Keep the largest clip gain and the largest volume-automation value (decimal dB texts).
void note_clip_gain(Session& session, std::string_view gain_text);
void note_automation_gain(Session& session, std::string_view value_text);

// Counts a fade that is longer than its clip's timeline length.
void count_oversized_fade(Session& session, int64_t fade_length, const eventliste& clip);

// The clip's timeline length differs from its source length.
bool is_resampled(const eventliste& clip);

// After the views are filled: warns once about resampled clips and points the third status
// panel at the log file.
void resampling_warning(Session& session);

// The trackbar presets a save command may take from the largest gains: round(max) - 6 when the
// largest gain is above 6 dB, else 0, limited to the trackbar range 0..20.
int32_t gain_reduction_preset(double max_gain_db);

}  // namespace rw
