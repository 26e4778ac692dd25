#include "cli/CliArguments.h"
#include "cli/CliCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ostrel::cli {
namespace {

TEST(CliArguments, OptionsStandBeforeOrAfterTheCommand) {
    CliOptions o;
    std::string error;
    // The words mix both ways of giving a value, "-o a.qxf" and "--plain=a.ini", with options on
    // both sides of the command "read".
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
    // A lone "-" is accepted as the value of --password and not mistaken for an option.
    EXPECT_EQ(o.password, "-");
    EXPECT_FALSE(o.filePassword);

    CliOptions q;
    ASSERT_TRUE(parseArguments({"qxf", "decode", "--", "-odd.qxf"}, q, error));
    // After "--" a word that starts with a dash is an ordinary argument. The first word, "qxf", is
    // not among the arguments.
    EXPECT_EQ(q.arguments, (std::vector<std::string>{"decode", "-odd.qxf"}));
}

TEST(CliArguments, BadCommandLinesAreRefused) {
    // In order: a value missing at the end, an unknown option, a timeout of 0, a timeout that is
    // no number, a value given to a plain switch, and a timeout that is too large.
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
        {{"--version"}, 0, "ostrel-cli v26.0901"},
        {{"identify", "extra"}, 2, "identify takes no argument extra"},
        {{"read", "--nope"}, 2, "Try 'ostrel-cli --help'"},
        {{"-yz", "read"}, 2, "error: unknown option -yz"},
        {{"diff", "--help"}, 0, "exit code is 0 when they are equal, 1 when they differ and 2"},
        {{"diff", "a.qxf"}, 2, "Usage: ostrel-cli diff A B"},
        {{"diff", "a", "b", "c"}, 2, "diff takes no argument c"},
        {{"history", "QX-1", "QX-2"}, 2, "history takes no argument QX-2"},
        {{"restore", "QX-0012AB34@1", "--yes"}, 2, "Usage: ostrel-cli restore VERSION --port"},
        {{"restore", "--force", "-h"}, 0, "refused unless --force is given"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(runCli(c.words, out, err, false), c.code) << c.inOutput;
        EXPECT_NE((c.code == 0 ? out : err).str().find(c.inOutput), std::string::npos)
            << c.inOutput;
    }
    // A wrong command line gets one usage line, not the whole help.
    std::ostringstream out, err;
    runCli({"read", "--nope"}, out, err, false);
    EXPECT_EQ(err.str().find("Commands:"), std::string::npos) << err.str();
}

TEST(CliArguments, ShortFlagsBundle) {
    CliOptions o;
    std::string error;
    // "-yh" is taken apart into -y and -h, while "-yq" in the table above is refused as a whole
    // because one letter is unknown.
    ASSERT_TRUE(parseArguments({"read", "-yh"}, o, error)) << error;
    EXPECT_TRUE(o.yes);
    EXPECT_TRUE(o.help);
}

TEST(CliArguments, PasswordsFromAFileAndTheEnvironment) {
    const std::string file = ::testing::TempDir() + "/ostrel-password.txt";
    {
        std::ofstream out(file);
        // The expected password is "4711", so the carriage return, the line feed and the second
        // line must all be dropped.
        out << "4711\r\nsecond line\n";
    }
    ::setenv("OSTREL_PASSWORD", "from-env", 1);
    ::setenv("OSTREL_FILE_PASSWORD", "file-env", 1);
    // Both variables stay set through all the cases, which makes the order of precedence visible:
    // --password beats --password-file, and the file beats OSTREL_PASSWORD.
    struct Case {
        std::vector<std::string> words;
        const char* password;
    } cases[] = {
        {{"identify", "--password-file", file}, "4711"},
        {{"identify"}, "from-env"},
        {{"identify", "--password", "given", "--password-file", file}, "given"},
    };
    for (const Case& c : cases) {
        CliOptions o;
        std::string error;
        ASSERT_TRUE(parseArguments(c.words, o, error)) << error;
        ASSERT_TRUE(takePasswordSources(o, error)) << error;
        EXPECT_EQ(o.password.value_or("none"), c.password);
        EXPECT_EQ(o.filePassword.value_or("none"), "file-env");
    }
    CliOptions missing;
    std::string error;
    // Parsing accepts the name without opening the file. OSTREL_PASSWORD is still set here, so the
    // failure below also shows that an unreadable file does not fall back to the environment.
    ASSERT_TRUE(parseArguments({"identify", "--password-file", file + ".gone"}, missing, error));
    EXPECT_FALSE(takePasswordSources(missing, error));
    EXPECT_NE(error.find("cannot read the password file"), std::string::npos);
    ::unsetenv("OSTREL_PASSWORD");
    ::unsetenv("OSTREL_FILE_PASSWORD");
}

}  // namespace
}  // namespace ostrel::cli
