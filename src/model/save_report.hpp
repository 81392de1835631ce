#pragma once
// What a save wrote: the writers count the tracks, clips and markers they put into the list and
// the clips they left out, with the reason; the save frame adds the media. The command line prints
// it as one summary line and in batch's JSON.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rw {

struct Options;
struct Project;
struct eventliste;

// The reason a clip of an offline file is left out (the option "Export only used files").
inline constexpr const char* kRemovedOffline = "offline media";

struct SaveReport {
    int64_t tracks = 0;
    int64_t clips = 0;
    int64_t markers = 0;
    int64_t media = 0;
    // Clips of the selected tracks that the list does not hold, per reason, in the order first met.
    std::vector<std::pair<std::string, int64_t>> removed;
    // Characters of names, paths and comments that the list's encoding cannot hold (a Japanese
    // name in a Windows-1252 list): each was written as '_'.
    int64_t unencodable_characters = 0;
    // The writer finished and the list is under its final name.
    bool saved = false;

    void remove_clip(const std::string& reason, int64_t count = 1);
    int64_t removed_clips() const;
    // "2 tracks, 5 clips, 1 marker and 3 media written; 4 clips removed (4 offline media); 2 characters
    // the list cannot hold written as '_'" (the parts after the first only when they count)
    std::string summary() const;
};

// True when the save leaves the clip out because its file is offline and only used files are
// exported. Every writer asks this one question.
bool clip_left_out(const Options& o, const eventliste& clip);

// The clips of the selected tracks: what a save starts from.
int64_t selected_clip_count(const Project& p);

}  // namespace rw
