// ostrel-devsim --version: one line with the tool's version, as ostrel-cli and linkscout print
// theirs, and no device started (no terminal path, exit 0).
#include "core/VersionText.h"
#include "sim/SimCommandLine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

ProgramRun runDevSim(const std::string& arguments) {
    ProgramRun r;
    const std::string command =
        std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(DevSimVersion, PrintsTheToolsVersionAndStartsNoDevice) {
    const std::string line = "ostrel-devsim " + std::string(ostrel::kVersionText) + "\n";
    for (const char* arguments : {"--version", "--generation 1 --version"}) {
        const ProgramRun r = runDevSim(arguments);
        EXPECT_EQ(r.exitCode, 0) << arguments;
        EXPECT_EQ(r.out, line) << arguments;
    }
}

TEST(DevSimVersion, IsParsedAndInTheHelp) {
    ostrel::sim::DevSimArguments args;
    std::string error;
    ASSERT_TRUE(ostrel::sim::parseDevSimArguments({"--version"}, args, error)) << error;
    EXPECT_TRUE(args.version);
    EXPECT_NE(ostrel::sim::devSimUsage().find("  --version "), std::string::npos);
    // A wrong option is still refused, whatever else is asked for.
    EXPECT_EQ(runDevSim("--version --frobnicate").exitCode, 2);
}

}  // namespace
