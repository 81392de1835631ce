#pragma once
// What several list readers ask and log in the same words: the sample-rate question of an
// Import, the question before imported markers are mixed in, and the resampling line of a clip
// whose timeline length differs from its source length.

#include <string>

#include "model/records.hpp"

namespace rw {

struct Session;

// "Different samplerate!\r\n\nDo you wish to continue really?" (title "Attention !", Yes/No,
// Yes preselected); true when the Import goes on.
bool continue_with_different_sample_rate(Session& session);

// "Do you want mix markers from imported EDL with markers from loaded EDL? ..." (title
// "Attention !", Yes/No); true when the imported markers are to be read.
bool mix_imported_markers(Session& session);

// Logs "Loading: Resampling at " + index + " " + path + " " + the timecode of play_in (with the
// project offset) + " " + the difference in samples, when the clip's timeline length is not its
// source length. Lengths and sums wrap instead of overflowing.
void log_resampling(Session& session, const eventliste& clip);

}  // namespace rw
