// reelwrangler-cli convert and info on the example list, run as a user would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using Output = test::CliOutput;

// Every command in this file goes through this helper, so all runs pass the same third argument to
// run_cli; the exit code is in code, standard output in out, and the error text is read back from
// stderr.txt in the temporary folder.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

// Loads a list with info --json, mapping volume E: onto examples/audio at 25 fps, and parses what
// was printed; every project compared in this file is read under these same settings.
nlohmann::json project(const test::TempDir& dir, const std::string& list) {
    auto r = cli(dir, "info " + list + " --volume E:=examples/audio --fps 25 --json");
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; the parse below still runs after a failed load.
    EXPECT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    return nlohmann::json::parse(r.out);
}

TEST(CliConvert, ExampleRoundTripsThroughBothVersions) {
    test::TempDir dir;
    // The baseline is the list read straight from the example, with three tracks and three online
    // files, so the comparison below is never against an empty project.
    const auto original = project(dir, "examples/dialog.edl");
    EXPECT_EQ(original["state"]["track_count"], 3);
    EXPECT_EQ(original["state"]["online_file_count"], 3);

    // "samplitude" writes version 1.7 and "samplitude15" writes 1.5, as the check at the end of
    // the loop expects.
    for (const char* version : {"samplitude", "samplitude15"}) {
        SCOPED_TRACE(version);
        // Each version writes its own file, e.g. samplitude15.edl, so the second pass does not hit
        // the existing-file refusal tested below.
        const std::string out = (dir / (std::string(version) + ".edl")).string();
        auto r = cli(dir, "convert examples/dialog.edl --volume E:=examples/audio --fps 25 --to " +
                              std::string(version) + " -o " + out);
        ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
        // On success convert prints the output path and a newline, nothing more.
        EXPECT_EQ(r.out, out + "\n");
        // The written list is read with the same volume and frame rate as the original, so media
        // and positions resolve alike.
        const auto again = project(dir, out);
        EXPECT_EQ(again["tracks"].size(), original["tracks"].size());
        // Tracks are matched by position, so the writer and reader must keep their order.
        for (size_t t = 0; t < original["tracks"].size(); ++t) {
            const auto& a = original["tracks"][t];
            const auto& b = again["tracks"][t];
            EXPECT_EQ(a["name"], b["name"]);
            // ASSERT stops this version's checks when the clip counts differ, since the loop below
            // indexes b's clips by a's count.
            ASSERT_EQ(a["clips"].size(), b["clips"].size());
            // The failing field's name is streamed with each mismatch, so one report tells which
            // clip property changed.
            for (size_t c = 0; c < a["clips"].size(); ++c)
                for (const char* field : {"name", "play_in", "play_out", "rec_in", "rec_out", "fade_in", "fade_out",
                                          "fade_in_curve", "fade_out_curve", "gain_db", "locked", "source_path"})
                    EXPECT_EQ(a["clips"][c][field], b["clips"][c][field]) << field;
            // Automation is compared as whole arrays, point order included.
            EXPECT_EQ(a["gain_points"], b["gain_points"]);
            EXPECT_EQ(a["pan_points"], b["pan_points"]);
        }
        EXPECT_EQ(original["markers"], again["markers"]);
        // The version line read back names the format the target wrote: 1.7 for samplitude, 1.5
        // for samplitude15.
        EXPECT_EQ(again["state"]["edl_version"],
                  std::string("Samplitude EDL version ") + (std::string(version) == "samplitude" ? "1.7" : "1.5"));
    }
}

// info --json holds every field of the project state and of each record, under the model's names.
TEST(CliConvert, InfoJsonHoldsTheWholeModel) {
    test::TempDir dir;
    const auto j = project(dir, "examples/dialog.edl");
    // Only the presence of each key is checked here; a few values are checked after the loop.
    const auto& state = j["state"];
    for (const char* key :
         {"project_loaded", "loaded_file_name", "save_file_name", "save_base_name", "project_name", "edl_version",
          "project_sample_rate", "project_frame_rate", "samples_per_frame", "project_bit_depth", "project_offset",
          "project_start", "project_end", "offset_sign", "upc_ean", "track_count", "clip_count", "marker_count",
          "automation_point_count", "selected_track_count", "hard_cut_count", "fade_in_count", "fade_out_count",
          "oversized_fade_count", "max_clip_gain_db", "max_automation_gain_db", "clip_gain_reduce_db",
          "automation_gain_reduce_db", "online_file_count", "offline_file_count", "open_file_count",
          "diff_rate_file_count", "mono_file_count", "stereo_file_count", "multi_file_count", "wav_count",
          "wav_timestamp_count", "aif_count", "aif_timestamp_count", "other_format_count", "project_size_bytes",
          "multichannel_bytes", "multichannel_track_count", "media_counter", "file_index_base",
          "import_file_index_base", "import_track_base", "import_mode", "rescan_mode", "next_clip_id",
          "next_unique_id", "nuendo_time_divisor", "current_media_origin", "resampled_clips", "show_timecode",
          "tc_frame_separator", "tc_sample_separator", "reader_source_offset", "reader_destination_start",
          "reader_offset_text", "export_size_bytes"})
        EXPECT_TRUE(state.contains(key)) << key;
    // project_loaded comes out as the number 1; a JSON true would not compare equal to it.
    EXPECT_EQ(state["project_loaded"], 1);
    // media_counter must agree with the length of the media array.
    EXPECT_EQ(state["media_counter"], j["media"].size());
    EXPECT_EQ(state["wav_count"], 3);
    EXPECT_EQ(state["tc_frame_separator"], ":");
    EXPECT_EQ(state["upc_ean"], "");
    // Record keys are checked on the first media entry, the first track and that track's first
    // clip only.
    for (const char* key : {"split_mark", "conform_track_key", "conform_take_key", "nuendo_id_text", "nuendo_file_id",
                            "file_path", "channels", "time_reference"})
        EXPECT_TRUE(j["media"][0].contains(key)) << key;
    EXPECT_TRUE(j["tracks"][0].contains("export_number"));
    EXPECT_TRUE(j["tracks"][0]["clips"][0].contains("nuendo_clip_ref"));
    // These three lists must be JSON arrays, whatever their length.
    for (const char* list : {"removed_clips", "export_media_list", "conform_media_list"})
        EXPECT_TRUE(j[list].is_array()) << list;
}

// Exit code 1 is a refusal by the program, 2 a usage error in the command line.
TEST(CliConvert, RefusalsAndUsageErrorsHaveTheirExitCodes) {
    test::TempDir dir;
    const auto existing = dir.write("exists.edl", "x");
    // Without --overwrite an existing output is refused with a hint, and its content stays "x".
    auto r = cli(dir, "convert examples/dialog.edl --to samplitude -o " + existing.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("give --overwrite"), std::string::npos);
    EXPECT_EQ(test::read_file_bytes(existing), "x");

    // An unknown target format is a usage error.
    r = cli(dir, "convert examples/dialog.edl --to nothing -o " + (dir / "x.edl").string());
    EXPECT_EQ(r.code, 2);

    // --set names an option that does not exist, which is a usage error naming the cause.
    r = cli(dir, "convert examples/dialog.edl --set no_such_option=1 --to samplitude -o " + (dir / "x.edl").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("no option named"), std::string::npos);

    // A list holding only a version line and a sample rate of 22050 is refused by the reader; the
    // command fails with its message and no output file appears.
    const auto bad = dir.write("bad.edl", "Samplitude EDL File Format Version 1.7\r\nSample Rate: 22050\r\n");
    r = cli(dir, "convert " + bad.string() + " --fps 25 --to samplitude -o " + (dir / "y.edl").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("force Samplerate."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "y.edl"));
}

// Values the program cannot use are usage errors that name the option; an offset the Info page
// refuses ends the command with its reason; nothing is written either way.
TEST(CliConvert, BadValuesOfTheOptionsAreRefusedWithTheirReason) {
    // One row per bad option: the options given, the expected exit code and a piece of its stderr
    // text.
    struct Case {
        const char* name;
        const char* options;
        int code;
        const char* said;  // in stderr
    };
    // Code 2 rows are values that do not parse; the code 1 rows parse but are refused once applied
    // to the project.
    const Case cases[] = {
        {"empty offset", "--offset ''", 2, "is no timecode"},
        {"offset that is no timecode", "--offset xx:yy", 2, "\"xx:yy\" is no timecode"},
        {"offset with a one-digit hour", "--offset 1:00:00:00", 2, "is no timecode"},
        {"offset with 61 minutes", "--offset 00:61:00:00", 2, "minutes run from 00 to 59"},
        {"offset past the frame rate", "--offset 00:00:10:25", 2, "frame 25 does not exist at the list's 25 fps"},
        {"session start that is no timecode", "--session-start 10", 2, "is no timecode"},
        {"offset over a day", "--offset 23:59:59:00", 1, "offset value to high!"},
        {"session start over a day", "--session-start 23:59:59:00", 1, "--session-start 23:59:59:00 was refused"},
        {"frame rate the chooser does not offer", "--fps 99", 2, "\"99\" is no frame rate"},
        {"negative sample rate", "--rate -5", 2, "is no sample rate"},
        {"unknown input format", "--from mp3", 2, "unknown format \"mp3\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so an output left by one row cannot satisfy or block the next.
        test::TempDir dir;
        const std::string out = (dir / "out.edl").string();
        // --fps 25 is added unless the row gives its own, so the frame-rate row is not run with
        // two --fps options.
        const std::string fps = std::string(c.options).find("--fps") == std::string::npos ? " --fps 25" : "";
        auto r = cli(dir, "convert examples/dialog.edl " + std::string(c.options) + fps + " --to samplitude -o " + out);
        EXPECT_EQ(r.code, c.code);
        const std::string err = test::read_file_bytes(dir / "stderr.txt");
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    // The sign and the separators the Info page's edit takes.
    for (const char* good : {"--offset 01:00:00:00", "--offset=-00:00:00:00", "--offset '+00:00:01;12'",
                             "--session-start 02:00:00:00.0100"}) {
        SCOPED_TRACE(good);
        test::TempDir dir;
        const std::string out = (dir / "out.edl").string();
        // Each accepted form runs with the same fixed options and must exit 0.
        auto r = cli(dir, "convert examples/dialog.edl " + std::string(good) +
                              " --fps 25 --keep-offline --to samplitude -o " + out);
        EXPECT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    }
}

}  // namespace
}  // namespace rw
