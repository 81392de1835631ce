// reelwrangler-cli batch: many lists, each on its own session, several at a time.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "cli/batch_command.hpp"
#include "cli/interrupt.hpp"
#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

namespace fs = std::filesystem;

// Reads the example list fresh from the RW_EXAMPLES folder on each call, so every input written
// from it has the same bytes.
const std::string example_list() { return test::read_file_bytes(fs::path(RW_EXAMPLES) / "dialog.edl"); }
// Maps drive E: to the example audio; callers pass it through shell_quote because the whole
// command is a single string.
const std::string audio_volume() { return std::string("E:=") + RW_EXAMPLES + "/audio"; }

// Mixes a nested folder, a truncated ADL and files that are not lists, to show which inputs are
// taken and how each one is reported.
TEST(CliBatch, ConvertsAFolderAndReportsEachListOnItsOwn) {
    test::TempDir dir;
    dir.write("in/scene1.edl", example_list());
    dir.write("in/reel2/scene2.edl", example_list());
    dir.write("in/broken.adl", "<ADL>\n<VERSION>\n");  // an ADL cut short
    dir.write("in/other.adl", "not an ADL at all\n");  // no list: not taken
    dir.write("in/notes.txt", "shopping list\n");  // neither a Vegas list nor anything else: not taken
    dir.write("in/picture.mov", "....");

    auto r = test::run_cli(dir, "batch " + (dir / "in").string() + " --to aes31 -o " + (dir / "out").string() +
                                    " -j 2 --fps 25 --volume " + test::shell_quote(audio_volume()) + " --json");
    // Exit code 1 means at least one input failed, even though the others were converted.
    EXPECT_EQ(r.code, 1) << r.err;  // the broken list fails, the others are converted
    const auto results = nlohmann::json::parse(r.out);
    // Only scene1, scene2 and broken.adl are reported: broken.adl counts as a list while other.adl
    // with the same extension does not, so the choice rests on content.
    ASSERT_EQ(results.size(), 3u);
    std::map<std::string, nlohmann::json> by_name;
    // Results are keyed by file name so the checks do not depend on the order the folder walk
    // returns.
    for (const auto& o : results) by_name[fs::path(o["input"].get<std::string>()).filename().string()] = o;
    ASSERT_EQ(by_name.count("scene1.edl"), 1u);
    EXPECT_EQ(by_name["scene1.edl"]["status"], "done");
    EXPECT_EQ(by_name["scene2.edl"]["status"], "done");
    // A nested input lands directly in the output folder under its own name with the target's
    // extension.
    EXPECT_EQ(by_name["scene2.edl"]["output"], (dir / "out" / "scene2.adl").string());
    EXPECT_EQ(by_name["broken.adl"]["status"], "failed");
    EXPECT_FALSE(by_name["broken.adl"]["reason"].get<std::string>().empty());
    EXPECT_TRUE(by_name["broken.adl"]["output"].is_null());
    EXPECT_FALSE(fs::exists(dir / "out" / "broken.edl"));

    // Each output is a list that loads again.
    auto again = test::run_cli(dir, "info " + (dir / "out" / "scene1.adl").string() + " --fps 25 --volume " +
                                        test::shell_quote(audio_volume()) + " --json");
    ASSERT_EQ(again.code, 0) << again.err;
    // The example list has three tracks, and the converted copy must keep all of them.
    EXPECT_EQ(nlohmann::json::parse(again.out)["tracks"].size(), 3u);

    // The text form: one line per input and the summary.
    auto text = test::run_cli(dir, "batch " + (dir / "in" / "scene1.edl").string() + " --to samplitude -o " +
                                       (dir / "out2").string() + " --fps 25 --volume " + test::shell_quote(audio_volume()));
    EXPECT_EQ(text.code, 0) << text.err;
    // Text lines begin with the status padded to a fixed width, then input, arrow and output path.
    EXPECT_NE(text.out.find("done     " + (dir / "in" / "scene1.edl").string() + " -> " +
                            (dir / "out2" / "scene1.edl").string()),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("1 of 1 converted"), std::string::npos) << text.out;
}

// A failed conversion's reason names the step that stopped and, when status lines are shown,
// the last status text (what the reader met); with --quiet there is no status to name.
TEST(CliBatch, AFailureReasonNamesTheStepAndTheLastStatus) {
    test::TempDir dir;
    const auto broken = dir.write("in/broken.adl", "<ADL>\n<VERSION>\n");
    struct Case {
        const char* options;
        std::string reason;
    };
    const std::string refused = "load " + broken.string() + ": refused";
    // With status lines shown, the reason gains the last status text in parentheses; with --quiet
    // only the step and "refused" remain.
    for (const Case& c : {Case{"", refused + " (ERROR !  force samplerate.)"}, Case{"--quiet", refused}}) {
        auto r = test::run_cli(dir, "batch " + broken.string() + " --to samplitude -o " + (dir / "out").string() +
                                        " --fps 25 --json " + c.options);
        EXPECT_EQ(r.code, 1) << r.err;
        const auto results = nlohmann::json::parse(r.out);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0]["reason"], c.reason) << c.options;
    }
}

// Four inputs: two named take.edl in different folders, one whose target out/old.adl already
// exists, and one that does not exist.
TEST(CliBatch, OutputsNeverReplaceInputsOrEachOther) {
    test::TempDir dir;
    const auto a = dir.write("day1/take.edl", example_list());
    const auto b = dir.write("day2/take.edl", example_list());
    const auto existing = dir.write("out/old.adl", "keep me");
    const auto old_input = dir.write("old.edl", example_list());

    // Same names from two folders: the second gets "_2". An output that exists stays unless
    // --overwrite; a target in the input's own folder with its own extension is refused.
    auto r = test::run_cli(dir, "batch " + a.string() + " " + b.string() + " " + old_input.string() + " " +
                                    (dir / "missing.edl").string() + " --to aes31 -o " + (dir / "out").string() +
                                    " --fps 25 --volume " + test::shell_quote(audio_volume()) + " --json");
    EXPECT_EQ(r.code, 1);
    const auto results = nlohmann::json::parse(r.out);
    ASSERT_EQ(results.size(), 4u);
    // JSON results follow the order the inputs were given, so they can be checked by index.
    EXPECT_EQ(results[0]["output"], (dir / "out" / "take.adl").string());
    EXPECT_EQ(results[1]["output"], (dir / "out" / "take_2.adl").string());
    EXPECT_EQ(results[2]["status"], "failed");
    // Without --overwrite the existing output is refused and its content stays as it was.
    EXPECT_NE(results[2]["reason"].get<std::string>().find("exists"), std::string::npos) << results[2]["reason"];
    EXPECT_EQ(test::read_file_bytes(existing), "keep me");
    EXPECT_EQ(results[3]["status"], "failed");
    EXPECT_EQ(results[3]["reason"], "no such file");

    // Writing to Samplitude in day1 would give day1/take.edl, the input itself; this is refused
    // even with --overwrite.
    auto same = test::run_cli(dir, "batch " + a.string() + " --to samplitude -o " + (dir / "day1").string() +
                                       " --overwrite --fps 25 --volume " + test::shell_quote(audio_volume()));
    EXPECT_EQ(same.code, 1);
    EXPECT_NE(same.out.find("would replace an input"), std::string::npos) << same.out;
    // The refused input still has exactly its original bytes.
    EXPECT_EQ(test::read_file_bytes(a), example_list());
}

TEST(CliBatch, UsageErrorsAndEmptyBatches) {
    test::TempDir dir;
    // An unknown target and a missing --to are usage errors with exit 2, apart from the exit 1 of
    // a failed conversion.
    EXPECT_EQ(test::run_cli(dir, "batch x.edl --to nosuch -o out").code, 2);
    EXPECT_EQ(test::run_cli(dir, "batch x.edl -o out").code, 2);
    fs::create_directories(dir / "empty");
    // A folder holding no list files is an error with exit 1 and a message on stderr.
    auto r = test::run_cli(dir, "batch " + (dir / "empty").string() + " --to aes31 -o " + (dir / "out").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no list files found"), std::string::npos) << r.err;
}

TEST(CliBatch, CtrlCStartsNoFurtherConversion) {
    test::TempDir dir;
    // Points the settings at a file inside the temporary folder for this in-process run.
    setenv("RW_SETTINGS", (dir / "settings.ini").c_str(), 1);
    const auto a = dir.write("a.edl", example_list());
    const auto b = dir.write("b.edl", example_list());
    // The job runner is called in process rather than through the CLI, so the interrupt flag set
    // below is seen by the same process.
    cli::BatchArgs args;
    args.convert.to = "aes31";
    args.convert.load.fps = 25;
    args.convert.load.volumes = {audio_volume()};
    args.out_dir = (dir / "out").string();
    args.jobs = 1;
    fs::create_directories(args.out_dir);

    // The flag is raised before any job starts and cleared right after, so later tests in the same
    // process run normally.
    cli::set_interrupt_requested(true);
    std::ostringstream err;
    const auto results = cli::run_batch_jobs(args, {a.string(), b.string()}, err);
    cli::set_interrupt_requested(false);
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) {
        EXPECT_EQ(r.status, cli::BatchResult::Status::not_run);
        // A job that never ran reports its output path but leaves nothing at it.
        EXPECT_FALSE(fs::exists(r.output));
    }
}

}  // namespace
}  // namespace rw
