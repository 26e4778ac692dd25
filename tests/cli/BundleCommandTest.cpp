// ostrel-cli bundle against ostrel-devsim: from the device and then from what the working
// directory holds (the newest autosave that is a configuration file); GNU tar reads both, and
// neither holds the passwords of the run.
#include "ChildProcess.h"
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kCli = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli";
const std::string kDevsim = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-devsim";
constexpr const char* kDevicePassword = "Cli-Pw-6620";
constexpr const char* kFilePassword = "Cli-File-4471";

std::string shellOutput(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
    status = pclose(pipe);
    return out;
}

class BundleCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        link = dir.file("device");
        device = std::make_unique<BackgroundProgram>(
            kDevsim,
            std::vector<std::string>{"--generation", "2", "--link", link, "--password",
                                     kDevicePassword, "--config", dir.file("devsim.ini")},
            dir.file("devsim.out"));
        ASSERT_TRUE(device->started());
        ASSERT_TRUE(waitForPath(link));
        dir.write("password.txt", std::string(kDevicePassword) + "\n");
    }
    ProgramRun cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--documents", dir.file("Documents"), "--timeout", "30"});
        return runProgram(
            kCli, args, {"HOME=" + dir.str(), "XDG_CONFIG_HOME=" + dir.file(".config")}, dir.str());
    }
    // The archive's bytes as tar holds them; status: gzip's exit status.
    std::string archive(const std::string& path, int& status) {
        return shellOutput("gzip -dc " + path, status);
    }
    std::string workDir() const { return dir.file("Documents/OSTREL"); }

    TempDir dir;
    std::string link;
    std::unique_ptr<BackgroundProgram> device;
};

TEST_F(BundleCommandTest, FromTheDeviceThenFromTheWorkingDirectory) {
    const std::string live = dir.file("live.tar.gz");
    ProgramRun run = cli({"bundle", "--port", link, "--password-file", dir.file("password.txt"),
                          "--file-password", kFilePassword, "-o", live});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int status = -1;
    const std::string listed = shellOutput("tar -tzf " + live, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(listed.find("/identity.txt\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("/status.txt\n"), std::string::npos);
    EXPECT_NE(listed.find("/events.txt\n"), std::string::npos);
    EXPECT_NE(listed.find("/config-diff.txt\n"), std::string::npos);
    std::string tar = archive(live, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(tar.find("device_id: QX-7B03E56D"), std::string::npos);
    EXPECT_NE(tar.find("power_state: 1"), std::string::npos);
    EXPECT_NE(tar.find("srv1\tkey\t<34 characters>"), std::string::npos);
    EXPECT_NE(tar.find("origin: the device over USB"), std::string::npos);
    for (const char* secret :
         {kDevicePassword, kFilePassword, "0x00112233445566778899AABBCCDDEEFF"})
        EXPECT_EQ(tar.find(secret), std::string::npos) << secret;

    // The read autosaved the configuration. A newer autosave that is no configuration, and a
    // link to one outside, are passed over.
    const std::string autosaves = workDir() + "/QXF/AutoSave";
    ASSERT_TRUE(fs::is_directory(autosaves));
    dir.write("Documents/OSTREL/QXF/AutoSave/QX-7B03E56D_29990101_000000.qxf", "not enciphered");
    fs::create_symlink(dir.write("elsewhere.qxf", "OUTSIDE"), autosaves + "/zz-link.qxf");
    const std::string offline = dir.file("offline.tar.gz");
    run = cli({"bundle", "-o", offline, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"origin\": \"the working directory\""), std::string::npos) << run.out;
    tar = archive(offline, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(tar.find("device_id: QX-7B03E56D"), std::string::npos);
    EXPECT_NE(tar.find("srv1\tport\t9999\t0"), std::string::npos);
    EXPECT_NE(tar.find("no status record"), std::string::npos);
    EXPECT_NE(tar.find("skipped the autosave " + autosaves + "/QX-7B03E56D_29990101_000000.qxf"),
              std::string::npos);
    EXPECT_EQ(tar.find("OUTSIDE"), std::string::npos);
    EXPECT_EQ(tar.find("srv1\tkey\t0x"), std::string::npos);

    // An autosave folder that is a link out of the working directory is not looked into.
    fs::rename(autosaves, dir.file("moved-autosaves"));
    fs::create_symlink(dir.file("moved-autosaves"), autosaves);
    run = cli({"bundle", "-o", offline});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    tar = archive(offline, status);
    EXPECT_EQ(tar.find("device_id: QX-7B03E56D"), std::string::npos);
    EXPECT_NE(tar.find("no autosave found"), std::string::npos);
}

TEST_F(BundleCommandTest, WrongCommandLines) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"bundle"}, 2},                                       // no -o
        {{"bundle", "extra", "-o", dir.file("b.tar.gz")}, 2},  // an argument
        {{"bundle", "--port", link, "--cloud", "7B03E56D", "-o", dir.file("b.tar.gz")}, 2},
    };
    for (const auto& c : cases) {
        const ProgramRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_FALSE(fs::exists(dir.file("b.tar.gz")));
    }
}

// Through the cloud relay the same pages come from the relay's replies.
TEST(BundleThroughTheRelay, TakesTheDeviceBehindTheRelay) {
    TempDir dir;
    RelaySimProcess relay({"--port", "0", "--reset-delay", "100", "--device",
                           std::string("5A0E93EC,gen=2,password=") + kDevicePassword});
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    const std::string path = dir.file("cloud.tar.gz");
    const ProgramRun run =
        runProgram(kCli,
                   {"--documents", dir.file("Documents"), "--timeout", "20", "--cloud", "5A0E93EC",
                    "--relay", "127.0.0.1:" + std::to_string(relay.port()), "--password",
                    kDevicePassword, "bundle", "-o", path, "--json"},
                   {"HOME=" + dir.str(), "TZ=UTC"}, dir.str());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"origin\": \"the device through the cloud relay\""), std::string::npos)
        << run.out;
    int status = -1;
    const std::string tar = shellOutput("gzip -dc " + path, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(tar.find("device_id: QX-5A0E93EC"), std::string::npos);
    EXPECT_NE(tar.find("power_state: 1"), std::string::npos);
    EXPECT_NE(tar.find("\t1130\t"), std::string::npos);  // an event of the relay's device
    EXPECT_NE(tar.find("srv1\tkey\t<34 characters>"), std::string::npos);
    EXPECT_EQ(tar.find(kDevicePassword), std::string::npos);
}

}  // namespace
}  // namespace ostrel::test
