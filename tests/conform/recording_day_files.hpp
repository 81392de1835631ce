#pragma once
// A location-recording day made from bytes: the recorder's mono files of takes 12 and 13 (boom
// and radio mic) with bext time references, scene, take and tape in the bext description and
// iXML; a polyphonic file; files without bext; a heap of unrelated files; the CMX list the
// picture editor cut from two-track mixes of the takes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../media/riff_builder.hpp"

namespace rw::test {

constexpr int64_t kDayRate = 48000;
constexpr int64_t kTake12 = 3600 * kDayRate;          // 01:00:00:00
constexpr int64_t kTake13 = (3600 + 600) * kDayRate;  // 01:10:00:00
constexpr uint32_t kTakeFrames = 10 * kDayRate;       // every take lasts 10 s

// A 16-bit BWF recording with its metadata.
inline std::string recording(uint16_t channels, int64_t time_reference, const std::string& take,
                             const std::string& track_names_xml, uint32_t frames = kTakeFrames) {
    Bext b;
    b.description = "sSCENE=12\r\nsTAKE=" + take + "\r\nsTAPE=DAY1\r\n";
    b.originator = "Recorder";
    b.time_reference = static_cast<uint64_t>(time_reference);
    const std::string xml = "<?xml version=\"1.0\"?><BWFXML><IXML_VERSION>1.5</IXML_VERSION><SCENE>12</SCENE><TAKE>" +
                            take + "</TAKE><TAPE>DAY1</TAPE><TRACK_LIST>" + track_names_xml +
                            "</TRACK_LIST></BWFXML>";
    return riff(fmt_chunk(Fmt{1, channels, 48000, 16}) + bext_chunk(b) + ixml_chunk(xml) +
                data_chunk(size_t{frames} * channels * 2));
}

inline std::string track_xml(const std::string& name) { return "<TRACK><NAME>" + name + "</NAME></TRACK>"; }

// The Z: path (Z: is the host's root) of a file below `root`.
inline std::string z_path(const std::filesystem::path& root, const std::string& relative) {
    std::string p = "Z:" + (root / relative).string();
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// The CMX list the editor cut from the two-track mixes of takes 12 and 13, which lie in
// root/Mix (they are not on the disk).
inline std::string recording_day_list(const std::filesystem::path& root) {
    const std::string mix12 = z_path(root, "Mix/T12_Mix.wav"), mix13 = z_path(root, "Mix/T13_Mix.wav");
    return "TITLE: DAY ONE\r\n"
           "FCM: NON-DROP FRAME\r\n"
           "001  T12MIX   A     C        01:00:01:00 01:00:04:00 10:00:00:00 10:00:03:00\r\n"
           "* FROM CLIP NAME:  T12_Mix.wav\r\n"
           "* SOURCE FILE: " + mix12 + "\r\n"
           "002  T12MIX   A     C        01:00:06:10 01:00:08:00 10:00:03:00 10:00:04:15\r\n"
           "* FROM CLIP NAME:  T12_Mix.wav\r\n"
           "* SOURCE FILE: " + mix12 + "\r\n"
           "003  T13MIX   A     C        01:10:02:00 01:10:04:00 10:00:04:15 10:00:06:15\r\n"
           "* FROM CLIP NAME:  T13_Mix.wav\r\n"
           "* SOURCE FILE: " + mix13 + "\r\n";
}

// Every file of the day below `root` (relative path, bytes): the recorder's folder Rec with its
// takes, a polyphonic file in a sub folder, an empty file, a file without bext and `unrelated`
// other files (half of them .wav without bext), and the list day1.edl.
inline std::vector<std::pair<std::string, std::string>> recording_day_files(const std::filesystem::path& root,
                                                                            int unrelated = 400) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"Rec/T12_Boom.wav", recording(1, kTake12, "12", track_xml("Boom"))},
        {"Rec/T12_Lav.wav", recording(1, kTake12, "12", track_xml("Lav"))},
        {"Rec/T13_Boom.wav", recording(1, kTake13, "13", track_xml("Boom"))},
        {"Rec/T13_Lav.wav", recording(1, kTake13, "13", track_xml("Lav"))},
        {"Rec/Poly/T12_Poly.wav", recording(2, kTake12, "12", track_xml("Boom") + track_xml("Lav"))},
        {"Rec/T12_empty.wav", ""},
        {"Rec/T12_Notes.wav", riff(fmt_chunk(Fmt{1, 1, 48000, 16}) + data_chunk(9600))},  // no bext
    };
    for (int i = 0; i < unrelated; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2) files.emplace_back("Rec/Other/song" + n + ".txt", "not audio " + n);
        else files.emplace_back("Rec/Other/song_" + n + ".wav", riff(fmt_chunk(Fmt{1, 1, 48000, 16}) + data_chunk(200)));
    }
    files.emplace_back("day1.edl", recording_day_list(root));
    return files;
}

}  // namespace rw::test
