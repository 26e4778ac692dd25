// --help and --version of the programs that had neither: each prints and ends with exit code 0,
// without a display and without starting anything (no window, no simulated device), and
// every program prints the same version as ostrel-cli.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

// Runs a program of the build with the environment given before it ("env -u DISPLAY ..."),
// standard output captured, standard error dropped. timeout guards against a window that opens
// after all: the run would never end by itself.
ProgramRun run(const std::string& program, const std::string& arguments,
               const std::string& environment) {
    ProgramRun r;
    const std::string command = "timeout 20 env " + environment + " " +
                                std::string(OSTREL_PROGRAM_DIR) + "/" + program + " " + arguments +
                                " 2>/dev/null </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// "v26.0901" from "ostrel-cli v26.0901\n".
std::string versionOf(const std::string& line, const std::string& program) {
    if (line.rfind(program + " v", 0) != 0 || line.empty() || line.back() != '\n') return {};
    return line.substr(program.size() + 1, line.size() - program.size() - 2);
}

constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
constexpr const char* kOffscreen = "QT_QPA_PLATFORM=offscreen";

struct OptionCase {
    const char* name;
    const char* program;
    const char* arguments;
    const char* environment;
    const char* startsWith;  // the first bytes of standard output
};

const OptionCase kCases[] = {
    {"ToolHelp", "ostrel-tool", "--help", kNoDisplay, "Usage: ostrel-tool"},
    {"ToolShortHelp", "ostrel-tool", "-h", kNoDisplay, "Usage: ostrel-tool"},
    {"ToolHelpWithADisplay", "ostrel-tool", "--help", kOffscreen, "Usage: ostrel-tool"},
    {"ToolVersion", "ostrel-tool", "--version", kNoDisplay, "ostrel-tool v"},
    {"ToolVersionWithADisplay", "ostrel-tool", "--version", kOffscreen, "ostrel-tool v"},
    {"DiscsimVersion", "ostrel-discsim", "--version", kNoDisplay, "ostrel-discsim v"},
    {"DiscsimHelp", "ostrel-discsim", "--help", kNoDisplay, "usage: ostrel-discsim"},
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptionsTest, PrintsAndEndsWithExitCodeZero) {
    const OptionCase& c = GetParam();
    const ProgramRun r = run(c.program, c.arguments, c.environment);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.rfind(c.startsWith, 0), 0u) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptionsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramOptions, EveryProgramPrintsTheVersionOfTheCommandLine) {
    const std::string version =
        versionOf(run("ostrel-cli", "--version", kNoDisplay).out, "ostrel-cli");
    ASSERT_FALSE(version.empty());
    for (const char* program : {"ostrel-tool", "ostrel-discsim", "ostrel-devsim"})
        EXPECT_EQ(versionOf(run(program, "--version", kNoDisplay).out, program), version)
            << program;
}

TEST(ProgramOptions, TheToolsHelpNamesBothOptionsAndTheSingleInstanceRule) {
    const std::string help = run("ostrel-tool", "--help", kNoDisplay).out;
    for (const char* part : {"  --help", "  --version", "One window per user and version"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    // The discsim's help lists its new option too.
    EXPECT_NE(run("ostrel-discsim", "--help", kNoDisplay).out.find("  --version"),
              std::string::npos);
}

// Without a display and without an information option, the window still refuses in one line.
TEST(ProgramOptions, WithoutAnOptionTheToolStillNeedsADisplay) {
    EXPECT_EQ(run("ostrel-tool", "", kNoDisplay).exitCode, 1);
}

}  // namespace
