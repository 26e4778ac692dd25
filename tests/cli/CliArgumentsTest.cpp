#include "cli/CliArguments.h"
#include "cli/CliCommands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::cli {
namespace {

TEST(CliArguments, OptionsStandBeforeOrAfterTheCommand) {
    CliOptions o;
    std::string error;
    ASSERT_TRUE(parseArguments({"--port", "/tmp/dev", "read", "-o", "a.qxf", "--plain=a.ini",
                                "--yes", "--timeout=5", "--password", "-"},
                               o, error))
        << error;
    EXPECT_EQ(o.command, "read");
    EXPECT_TRUE(o.arguments.empty());
    EXPECT_EQ(o.port, "/tmp/dev");
    EXPECT_EQ(o.output, "a.qxf");
    EXPECT_EQ(o.plain, "a.ini");
    EXPECT_TRUE(o.yes);
    EXPECT_EQ(o.timeoutSeconds, 5);
    EXPECT_EQ(o.password, "-");
    EXPECT_FALSE(o.filePassword);

    CliOptions q;
    ASSERT_TRUE(parseArguments({"qxf", "decode", "--", "-odd.qxf"}, q, error));
    EXPECT_EQ(q.arguments, (std::vector<std::string>{"decode", "-odd.qxf"}));
}

TEST(CliArguments, BadCommandLinesAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"read", "-o"},          {"read", "--bogus"}, {"read", "--timeout", "0"},
        {"read", "--timeout=x"}, {"read", "--yes=1"}, {"read", "--timeout", "99999"},
    };
    for (const auto& words : cases) {
        CliOptions o;
        std::string error;
        EXPECT_FALSE(parseArguments(words, o, error)) << words.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(CliArguments, HelpAndUsageExitCodes) {
    struct Case {
        std::vector<std::string> words;
        int code;
        const char* inOutput;  // in standard output, or in standard error when the code is not 0
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: ostrel-cli [OPTIONS] COMMAND"},
        {{"read", "--help"}, 0, "[-o FILE.qxf] [--plain FILE.ini]"},
        {{"write", "-h"}, 0, "Are you sure you are modifying the device?"},
        {{"help", "qxf"}, 0, "qxf encode FILE.ini -o FILE.qxf"},
        {{}, 2, "Usage: ostrel-cli"},
        {{"frobnicate"}, 2, "unknown command frobnicate"},
        {{"read", "--nope"}, 2, "unknown option --nope"},
        {{"qxf", "transmogrify"}, 2, "qxf decode FILE.qxf"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(runCli(c.words, out, err, false), c.code) << c.inOutput;
        EXPECT_NE((c.code == 0 ? out : err).str().find(c.inOutput), std::string::npos)
            << c.inOutput;
    }
}

}  // namespace
}  // namespace ostrel::cli
