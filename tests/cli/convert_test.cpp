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

Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

nlohmann::json project(const test::TempDir& dir, const std::string& list) {
    auto r = cli(dir, "info " + list + " --volume E:=examples/audio --fps 25 --json");
    EXPECT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
    return nlohmann::json::parse(r.out);
}

TEST(CliConvert, ExampleRoundTripsThroughBothVersions) {
    test::TempDir dir;
    const auto original = project(dir, "examples/dialog.edl");
    EXPECT_EQ(original["state"]["track_count"], 3);
    EXPECT_EQ(original["state"]["online_file_count"], 3);

    for (const char* version : {"samplitude", "samplitude15"}) {
        SCOPED_TRACE(version);
        const std::string out = (dir / (std::string(version) + ".edl")).string();
        auto r = cli(dir, "convert examples/dialog.edl --volume E:=examples/audio --fps 25 --to " +
                              std::string(version) + " -o " + out);
        ASSERT_EQ(r.code, 0) << test::read_file_bytes(dir / "stderr.txt");
        EXPECT_EQ(r.out, out + "\n");
        const auto again = project(dir, out);
        EXPECT_EQ(again["tracks"].size(), original["tracks"].size());
        for (size_t t = 0; t < original["tracks"].size(); ++t) {
            const auto& a = original["tracks"][t];
            const auto& b = again["tracks"][t];
            EXPECT_EQ(a["name"], b["name"]);
            ASSERT_EQ(a["clips"].size(), b["clips"].size());
            for (size_t c = 0; c < a["clips"].size(); ++c)
                for (const char* field : {"name", "play_in", "play_out", "rec_in", "rec_out", "fade_in", "fade_out",
                                          "fade_in_curve", "fade_out_curve", "gain_db", "locked", "source_path"})
                    EXPECT_EQ(a["clips"][c][field], b["clips"][c][field]) << field;
            EXPECT_EQ(a["gain_points"], b["gain_points"]);
            EXPECT_EQ(a["pan_points"], b["pan_points"]);
        }
        EXPECT_EQ(original["markers"], again["markers"]);
        EXPECT_EQ(again["state"]["edl_version"],
                  std::string("Samplitude EDL version ") + (std::string(version) == "samplitude" ? "1.7" : "1.5"));
    }
}

TEST(CliConvert, RefusalsAndUsageErrorsHaveTheirExitCodes) {
    test::TempDir dir;
    const auto existing = dir.write("exists.edl", "x");
    auto r = cli(dir, "convert examples/dialog.edl --to samplitude -o " + existing.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("give --overwrite"), std::string::npos);
    EXPECT_EQ(test::read_file_bytes(existing), "x");

    r = cli(dir, "convert examples/dialog.edl --to nothing -o " + (dir / "x.edl").string());
    EXPECT_EQ(r.code, 2);

    r = cli(dir, "convert examples/dialog.edl --set no_such_option=1 --to samplitude -o " + (dir / "x.edl").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("no option named"), std::string::npos);

    const auto bad = dir.write("bad.edl", "Samplitude EDL File Format Version 1.7\r\nSample Rate: 22050\r\n");
    r = cli(dir, "convert " + bad.string() + " --fps 25 --to samplitude -o " + (dir / "y.edl").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(test::read_file_bytes(dir / "stderr.txt").find("force Samplerate."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "y.edl"));
}

}  // namespace
}  // namespace rw
