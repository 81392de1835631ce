// reelwrangler-cli convert to and from AES31 ADL, run as a user would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using Output = test::CliOutput;

// Every run in this file goes through this wrapper with the same trailing flag, so the tests
// differ only in the argument string.
Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

// Loads a list with the example volume mapping at 25 fps and returns the parsed JSON from stdout;
// a non-zero exit only records a failure with stderr.txt attached, and output that is not JSON
// makes the parse throw.
nlohmann::json project(const test::TempDir& dir, const std::string& list) {
    auto r = cli(dir, "info " + list + " --volume E:=examples/audio --fps 25 --json");
    EXPECT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    return nlohmann::json::parse(r.out);
}

TEST(CliAes31, ExampleGoesToAes31AndBack) {
    test::TempDir dir;
    // The automatic fades of the first save are in the model that every later save starts from,
    // so the comparison is between the ADL and the list written from it.
    const std::string adl = (dir / "dialog.adl").string();
    auto r = cli(dir, "convert examples/dialog.edl --volume E:=examples/audio --fps 25 --to aes31 -o " + adl);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    // On success convert prints only the written path and a newline.
    EXPECT_EQ(r.out, adl + "\n");
    const auto original = project(dir, "examples/dialog.edl");
    const auto written = project(dir, adl);
    EXPECT_EQ(written["state"]["edl_version"], "AES31 01.01.00.00.03");
    // All three audio files of the example resolve through the E: volume mapping.
    EXPECT_EQ(written["state"]["online_file_count"], 3);
    ASSERT_EQ(written["tracks"].size(), original["tracks"].size());
    for (size_t t = 0; t < original["tracks"].size(); ++t) {
        const auto& a = original["tracks"][t];
        const auto& b = written["tracks"][t];
        EXPECT_EQ(a["name"], b["name"]);
        ASSERT_EQ(a["clips"].size(), b["clips"].size());
        // Only names and source paths are compared per clip, not timing, since the written ADL
        // carries the added fades.
        for (size_t c = 0; c < a["clips"].size(); ++c)
            for (const char* field : {"name", "source_path"})
                EXPECT_EQ(a["clips"][c][field], b["clips"][c][field]) << field;
    }

    const std::string back = (dir / "back.adl").string();
    // An ADL to ADL round trip: tracks and markers must come back identical, so the writer
    // reproduces its own output exactly.
    r = cli(dir, "convert " + adl + " --volume E:=examples/audio --from aes31 --to aes31 -o " + back);
    ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    const auto again = project(dir, back);
    EXPECT_EQ(again["tracks"], written["tracks"]);
    EXPECT_EQ(again["markers"], written["markers"]);
}

TEST(CliAes31, AnUnknownRateIsRefusedWithItsMessage) {
    test::TempDir dir;
    // A minimal ADL whose sample rate of 22050 is not one the reader accepts.
    const auto bad = dir.write("bad.adl", "<ADL> <VERSION> (VER_ADL_VERSION) 1 (PROJ_TITLE) \"x\"\r\n"
                                          "(SEQ_SAMPLE_RATE) S22050 (SEQ_FRAME_RATE) 25\r\n</ADL>\r\n");
    auto r = cli(dir, "convert " + bad.string() + " --to aes31 -o " + (dir / "y.adl").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("force Samplerate."), std::string::npos);
    // A refused load writes nothing, not even a partial output file.
    EXPECT_FALSE(std::filesystem::exists(dir / "y.adl"));
}

}  // namespace
}  // namespace rw
