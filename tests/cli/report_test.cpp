// reelwrangler-cli report on the example list, run as a user would.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/cli_runner.hpp"
#include "support/test_session.hpp"

namespace rw {
namespace {

using Output = test::CliOutput;

Output cli(const test::TempDir& dir, const std::string& args) { return test::run_cli(dir, args, true); }

// run_cli sends stderr to this file, so each call overwrites what the previous run wrote.
std::string err_text(const test::TempDir& dir) { return test::read_file_bytes(dir / "stderr.txt"); }

// The trailing space lets each test append its report option directly.
const std::string example = "report examples/dialog.edl --volume E:=examples/audio --fps 25 ";

TEST(CliReport, WritesEachReport) {
    test::TempDir dir;
    // Each case gives the report option, the file to write, and one line that must appear in the
    // written file.
    struct Case { const char* option; const char* file; const char* line; };
    const Case cases[] = {
        {"--markers-csv", "m.csv", "1;0;Marker;00:00:01:00;;;Scene 12 take 3;\r\n"},
        {"--edits-csv", "e.csv", "Track:;Lav\r\n"},
        {"--log", "t.log", "playin w/ offset: 00:00:01:00  "},
        {"--log", "s_sample.log", "playin w/o offset: ;48000;  "},
        {"--samples --log", "s.log", "playin w/o offset: ;48000;  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = (dir / c.file).string();
        const auto r = cli(dir, example + c.option + " " + out);
        ASSERT_EQ(r.code, 0) << err_text(dir);
        // On success the program prints the path of the report it wrote.
        EXPECT_EQ(r.out, out + "\n");
        EXPECT_NE(test::read_file_bytes(out).find(c.line), std::string::npos) << test::read_file_bytes(out);
    }
}

// A report that cannot be written says which file and why.
TEST(CliReport, AReportThatCannotBeWrittenNamesTheFileAndTheReason) {
    test::TempDir dir;
    for (const char* option : {"--markers-csv", "--edits-csv", "--log"}) {
        SCOPED_TRACE(option);
        const std::string out = (dir / "no such folder" / "r.txt").string();
        // Single quotes keep the path with spaces as one argument; the folder does not exist, so
        // the write fails.
        const auto r = cli(dir, example + option + " '" + out + "'");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(err_text(dir).find("cannot write " + out + ": not found"), std::string::npos)
            << err_text(dir);
    }
}

TEST(CliReport, KeepsExistingFilesUnlessAskedAndRefusesTwoReports) {
    test::TempDir dir;
    const auto csv = dir.write("m.csv", "x");
    // Without --overwrite an existing CSV is refused with exit 1 and left as it was.
    auto r = cli(dir, example + "--markers-csv " + csv.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(err_text(dir).find("give --overwrite"), std::string::npos);
    EXPECT_EQ(test::read_file_bytes(csv), "x");
    r = cli(dir, example + "--overwrite --markers-csv " + csv.string());
    EXPECT_EQ(r.code, 0) << err_text(dir);
    EXPECT_NE(test::read_file_bytes(csv), "x");

    // The log file asks before it replaces a file; without --overwrite the answer is No.
    const auto log = dir.write("old.log", "keep");
    // With no answer given, the overwrite question counts as No: exit 1 and the old log stays.
    r = cli(dir, example + "--log " + log.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(err_text(dir).find("Do you want overwrite this file?"), std::string::npos) << err_text(dir);
    EXPECT_EQ(test::read_file_bytes(log), "keep");
    r = cli(dir, example + "--overwrite --log " + log.string());
    EXPECT_EQ(r.code, 0) << err_text(dir);
    EXPECT_NE(test::read_file_bytes(log), "keep");

    // Asking for two reports at once, or for none, is a usage error with exit 2.
    r = cli(dir, example + "--log a.log --edits-csv b.csv");
    EXPECT_EQ(r.code, 2);
    r = cli(dir, example);
    EXPECT_EQ(r.code, 2);
}

TEST(CliReport, VegasListsConvertBothWays) {
    test::TempDir dir;
    const std::string txt = (dir / "dialog.txt").string();
    auto r = cli(dir, "convert examples/dialog.edl --volume E:=examples/audio --fps 25 --to vegas -o " + txt);
    ASSERT_EQ(r.code, 0) << err_text(dir);
    const std::string text = test::read_file_bytes(txt);
    // rfind at position 0 checks that the text starts with the header line.
    EXPECT_EQ(text.rfind("\"ID\";\"Track\";\"StartTime\";\"Length\";", 0), 0u);
    EXPECT_NE(text.find("\r\n4; 2;  500.0000; 2000.0000; 1.0000; FALSE; FALSE; 0; FALSE; FALSE; AUDIO; "), std::string::npos)
        << text;

    // And back, read from the extension; both rates come from the command line.
    const std::string edl = (dir / "back.edl").string();
    // The input format is taken from the .txt extension. The Vegas list gives no rates, so both
    // come from the options.
    r = cli(dir, "convert " + txt + " --volume E:=examples/audio --rate 48000 --fps 25 --to samplitude -o " + edl);
    ASSERT_EQ(r.code, 0) << err_text(dir);
    const std::string back = test::read_file_bytes(edl);
    EXPECT_NE(back.find("Track 3: \"Track 2 AUDIO\""), std::string::npos) << back;
    // At 48000 Hz, the Vegas row's 500.0000 and 2000.0000 become 24000 and 96000 samples, and
    // 24000 + 96000 = 120000.
    EXPECT_NE(back.find("24000      120000           0       96000"), std::string::npos) << back;
}

}  // namespace
}  // namespace rw
