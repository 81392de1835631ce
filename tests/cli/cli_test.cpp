/*
 * Tests the command-line front end both in process and as the installed program. run() wraps
 * run_cli with fresh string streams, so each check sees the exit code, stdout and stderr apart.
 * CliHost is driven directly with CliAnswers and flags to show how questions, rate requests and
 * status lines resolve without a user. One test reads the README beside the examples folder and
 * checks that its format paragraph names every format in the registry.
 */
#include "cli/cli.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/cli_host.hpp"
#include "cli/convert_command.hpp"
#include "formats/format_registry.hpp"
#include "platform/version.hpp"
#include "support/test_session.hpp"

namespace rw::cli {
namespace {

// Exit code plus all that run_cli wrote to each stream, kept whole so tests can compare complete
// outputs.
struct Run {
    int code;
    std::string out, err;
};

// Each call gets new streams, so output never carries over from one run to the next.
Run run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = run_cli(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(Cli, HelpVersionAndBadArguments) {
    auto help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("reelwrangler-cli"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);

    // No arguments must behave exactly like --help: exit 0 and byte-identical text.
    auto none = run({});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, help.out);

    auto version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    // The comparison is exact down to the trailing newline, so any extra output on stdout fails
    // it.
    EXPECT_EQ(version.out, "reelwrangler-cli " + version_text() + "\n");

    // An unknown option gives a nonzero code, and stderr must name the offending option.
    auto bad = run({"--no-such-option"});
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.err.find("--no-such-option"), std::string::npos);
}

TEST(Cli, TheInstalledProgramPrintsItsHelp) {
    // The path is shell-quoted so a build directory with spaces still runs; popen captures only
    // the child's stdout.
    FILE* p = popen((rw::test::shell_quote(RW_CLI_PATH) + " --help").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose returns the child's wait status, so 0 means the program ended normally with exit code
    // 0.
    EXPECT_EQ(pclose(p), 0);
    EXPECT_NE(out.find("Usage"), std::string::npos);
}

// The README's list of format names is the registry's: a format added or renamed there shows up
// here until the README says it too.
TEST(Cli, TheReadmeNamesEveryFormatOfTheRegistry) {
    // RW_EXAMPLES is the examples folder, and the README sits in its parent folder.
    const std::string readme = rw::test::read_file_bytes(std::filesystem::path(RW_EXAMPLES).parent_path() / "README.md");
    const auto start = readme.find("Formats (`--to`, `--from`):");
    ASSERT_NE(start, std::string::npos);
    // The paragraph runs from its heading to the first blank line; if none follows, find gives
    // npos and substr takes the rest of the file.
    const std::string paragraph = readme.substr(start, readme.find("\n\n", start) - start);
    std::set<std::string> named;
    // Each pair of backticks encloses one name, and the search resumes after the closing one; an
    // unmatched last backtick ends the loop.
    for (size_t at = paragraph.find('`'); at != std::string::npos; at = paragraph.find('`', at)) {
        const size_t end = paragraph.find('`', at + 1);
        if (end == std::string::npos) break;
        named.insert(paragraph.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    for (const std::string& name : format_cli_names()) EXPECT_TRUE(named.count(name)) << name;
    // The cycle-markers target is checked on its own, in addition to the registry's names.
    EXPECT_TRUE(named.count(kCmxCycleMarkers));
}

TEST(CliHost, QuestionsTakeThePreselectedButtonOrYes) {
    std::ostringstream err;
    // Without answers, the host picks the preselected button and writes the question and its
    // choice to err.
    CliHost quiet(err, {}, false, false);
    MessageBox q{"Attention", "Continue?", Icon::question, button_yes | button_no, button_no};
    // button_no is the preselected button here, so the host answers No even though Yes is offered.
    EXPECT_EQ(quiet.message(q), button_no);
    EXPECT_NE(err.str().find("Attention: Continue?"), std::string::npos);
    EXPECT_NE(err.str().find("-> No (preselected)"), std::string::npos);

    std::ostringstream err2;
    CliAnswers yes;
    yes.yes = true;
    // Setting yes in CliAnswers overrides the preselection, so the same question now returns
    // button_yes.
    CliHost agreeing(err2, yes, false, false);
    EXPECT_EQ(agreeing.message(q), button_yes);
}

TEST(CliHost, RatesFromArgumentsOrPreselection) {
    std::ostringstream err;
    RateRequest r{"Select samplerate and framerate:", true, 48000, 25};
    CliHost plain(err, {}, false, false);
    // With no rates given, the request's preselected 48000 Hz and 25 fps come back.
    auto a = plain.ask_rates(r);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->sample_rate, 48000);
    EXPECT_EQ(a->frame_rate, 25);

    CliAnswers given;
    given.sample_rate = 96000;
    given.frame_rate = 30;
    // Rates set in CliAnswers replace the preselected ones.
    CliHost chosen(err, given, false, false);
    a = chosen.ask_rates(r);
    EXPECT_EQ(a->sample_rate, 96000);
    EXPECT_EQ(a->frame_rate, 30);
}

TEST(CliHost, StatusOnATerminalIsOneRewrittenLineAndPrintsCodePageText) {
    std::ostringstream err;
    {
        // The inner scope destroys the host before the checks run, and the last character of err
        // is then expected to be a newline.
        CliHost host(err, {}, true, false);
        host.status(0, "loading \xC3\xA9t\xC3\xA9");  // "été"
    }
    // The status line starts with a carriage return and the erase-to-end-of-line escape, and its
    // UTF-8 bytes pass through unchanged.
    EXPECT_NE(err.str().find("\r\x1b[Kloading \xC3\xA9t\xC3\xA9"), std::string::npos);
    EXPECT_EQ(err.str().back(), '\n');

    std::ostringstream plain;
    // With the first flag false, status writes nothing at all.
    CliHost silent(plain, {}, false, false);
    silent.status(0, "loading");
    EXPECT_EQ(plain.str(), "");
}

}  // namespace
}  // namespace rw::cli
