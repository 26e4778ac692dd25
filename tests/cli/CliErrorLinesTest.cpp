// What ostrel-cli says on standard error, as a user runs it against ostrel-devsim: a failure is
// one "error: " line that names what failed and what to do; a default run shows the outcome,
// not the connection coming and going; --quiet shows only errors, --verbose every status line;
// "-" for a password reads it from standard input.
#include "ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel::test {
namespace {

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";

class CliErrorLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        link = dir.file("device");
        // A second-generation device without a drive: the upgrade by drive copy cannot work.
        device = std::make_unique<BackgroundProgram>(
            kDevsim,
            std::vector<std::string>{"--generation", "2", "--link", link, "--password", "4321",
                                     "--config", dir.file("devsim.ini"), "--reset-delay", "300"},
            dir.file("devsim.out"));
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link));
    }
    ProgramRun cli(std::vector<std::string> args) {
        for (std::string& a : args) {
            if (a == "%dev") a = link;
            if (a.rfind('@', 0) == 0) a = dir.file(a.substr(1));
        }
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "20"});
        return runProgram(kCli, args, {"HOME=" + dir.str()}, dir.str());
    }

    TempDir dir;
    std::string link;
    std::unique_ptr<BackgroundProgram> device;
};

TEST_F(CliErrorLinesTest, AFailureSaysWhatFailedAndWhatToDo) {
    std::string firmware = "OSTREL_2.06_PA10 no drive\r\n";
    for (int i = 0; i < 3000; ++i) firmware += static_cast<char>(i % 256);
    dir.write("fw.xtf", firmware);
    dir.write("hello.qxf", "hello\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;  // in the error lines
        const char* notSaid;
    };
    const std::vector<Case> cases{
        {{"identify", "--port", "%dev", "--password", "wrong"},
         {"error: Wrong device password! Give the device's password with --password-file FILE"},
         nullptr},
        {{"write", "@missing.qxf", "--port", "%dev", "--yes"},
         {"error: cannot read " + dir.file("missing.qxf") + ": there is no such file"},
         nullptr},
        {{"qxf", "decode", "@hello.qxf"},
         {"is not a configuration file: give a configuration file (.qxf)"},
         nullptr},
        // /dev/null opens, and every process holds it: it is still no serial port.
        {{"identify", "--port", "/dev/null"},
         {"error: /dev/null is not a serial port", "`ostrel-cli ports` lists them"},
         "held by another program"},
        {{"read", "--port", "%dev", "--password", "4321", "-o", "@no-folder/x.qxf"},
         {"error: The configuration was not saved to " + dir.file("no-folder/x.qxf") +
          ": the folder " + dir.file("no-folder") + " does not exist"},
         nullptr},
        {{"upgrade", "@fw.xtf", "--port", "%dev", "--password", "4321", "--yes"},
         {"error: Upgrade failed! No device drive labelled QX-",
          "/dev/disk/by-label and /proc/self/mountinfo",
          "set [FW] CopyV2=0 in init.ini to send the file over the console."},
         nullptr},
    };
    for (const Case& c : cases) {
        ProgramRun run = cli(c.args);
        SCOPED_TRACE(c.args[0] + "\n" + run.err);
        EXPECT_EQ(run.exitCode, 1);
        for (const std::string& text : c.says) EXPECT_NE(run.err.find(text), std::string::npos);
        if (c.notSaid) {
            EXPECT_EQ(run.err.find(c.notSaid), std::string::npos);
        }
        // The line that says it is one line: the reason is not on a line of its own.
        const std::size_t at = run.err.find(c.says.back());
        ASSERT_NE(at, std::string::npos);
        const std::size_t lineStart = run.err.rfind('\n', at);
        EXPECT_EQ(run.err.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 7, "error: "),
                  0);
    }
}

TEST_F(CliErrorLinesTest, DefaultQuietAndVerboseRuns) {
    struct Case {
        const char* flag;
        std::vector<std::string> shown, notShown;
    };
    const std::vector<Case> cases{
        {nullptr,
         {"Read device is successful", "Autosaved "},
         {"Device is connected", "Device is disconnected", "Reading device..."}},
        {"--quiet", {}, {"Read device is successful", "Autosaved ", "progress"}},
        {"--verbose",
         {"Device is connected", "Reading device...", "Read device is successful",
          "Device is disconnected"},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"read", "--port", "%dev", "--password", "4321"};
        if (c.flag) args.emplace_back(c.flag);
        ProgramRun run = cli(args);
        SCOPED_TRACE(std::string(c.flag ? c.flag : "default") + "\n" + run.err);
        ASSERT_EQ(run.exitCode, 0);
        for (const std::string& text : c.shown) EXPECT_NE(run.err.find(text), std::string::npos);
        for (const std::string& text : c.notShown)
            EXPECT_EQ(run.err.find(text), std::string::npos) << text;
        if (c.shown.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
    // Errors are shown however quiet the run.
    ProgramRun wrong = cli({"identify", "--port", "%dev", "--password", "wrong", "--quiet"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err.rfind("error: Wrong device password!", 0), 0u) << wrong.err;
}

// "-" reads the password as the first line of standard input, for both options.
TEST_F(CliErrorLinesTest, PasswordFromStandardInput) {
    struct Case {
        const char* option;
        const char* input;
        int exitCode;
    };
    const Case cases[] = {
        {"--password", "4321\n", 0},
        {"--password-file", "4321\r\nsecond line\n", 0},
        {"--password", "wrong\n", 1},
        {"--password-file", "", 1},  // no line at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.input);
        const std::string input = dir.write("stdin.txt", c.input);
        const std::string command = "exec '" + kCli + "' --documents '" + dir.file("Documents") +
                                    "' --timeout 20 --port '" + link + "' " + c.option +
                                    " - identify < '" + input + "'";
        ProgramRun run = runProgram("/bin/sh", {"-c", command}, {"HOME=" + dir.str()}, dir.str());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0) {
            EXPECT_NE(run.out.find("device_id: QX-"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.err.find("error: "), 0u) << run.err;
        }
    }
}

}  // namespace
}  // namespace ostrel::test
