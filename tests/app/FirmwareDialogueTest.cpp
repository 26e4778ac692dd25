// The firmware upgrade of the whole tool against the simulated device: per generation and
// transfer (console blocks, or the copy onto the device drive through a fake disk tree), with
// the simulator's firmware faults, an unplug in the middle of the blocks, and the change from
// the first to the second main version with its read, autosave, conversion, restart and the
// write of the converted values.
#include "ToolRig.h"

#include "store/IniText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

enum class Transfer { Console, Drive };

// A value of the configuration the simulated device stored; "<none>" when it lacks it.
std::string storedValue(const std::string& path, const std::string& section,
                        const std::string& key) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    IniTextIndex index(all);
    std::string value;
    index.lookup(section, key, "<none>", value, 1001);
    return value;
}

// A firmware file: its identity, then a payload that is not text.
std::string firmwareBytes(const std::string& firstWord, std::size_t payload = 3000) {
    std::string bytes = firstWord + " build for tests\r\n";
    for (std::size_t i = 0; i < payload; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
    return bytes;
}

struct FirmwareRig {
    FirmwareRig(int generation, Transfer transfer, std::vector<std::string> faults = {})
        : rig(options(generation, transfer, std::move(faults))) {}

    ToolRigOptions options(int generation, Transfer transfer, std::vector<std::string> faults) {
        ToolRigOptions o;
        o.generation = generation;
        o.simArgs = std::move(faults);
        o.simArgs.insert(o.simArgs.end(),
                         {"--drive", disk.file("drive"), "--disk-root", disk.file("root")});
        o.extraInit = "[FW]\r\nCopyV2=" + std::string(transfer == Transfer::Drive ? "1" : "0") +
                      "\r\nDriveRoot=" + disk.file("root") + "\r\n";
        return o;
    }

    std::string file(const std::string& firstWord, std::size_t payload = 3000) {
        return disk.write(firstWord + ".xtf", firmwareBytes(firstWord, payload));
    }

    FirmwareUpgrader& firmware() { return rig.core->firmware(); }
    std::optional<JobOutcome> outcome() const { return rig.shell.outcomeOf(job::kFirmware); }
    const JobResult* result() const {
        for (auto it = rig.shell.results.rbegin(); it != rig.shell.results.rend(); ++it)
            if (it->job == job::kFirmware) return &*it;
        return nullptr;
    }

    // Starts the upgrade and runs it until its result; the session connects the device again
    // after its restart, whatever its generation, as on the command line.
    bool upgrade(const std::string& path) {
        const std::size_t before = rig.shell.results.size();
        Session& session = rig.core->session();
        ReconnectPolicy policy;
        policy.afterFirmwareEveryGeneration = true;
        session.setReconnectPolicy(policy);
        // "Are you sure you want to upgrade the firmware?", then the version comparison.
        rig.shell.answers.insert(rig.shell.answers.end(), {Answer::Yes, Answer::Yes});
        if (!session.startUpgrade(path, 1)) return false;
        const auto since = [&](std::initializer_list<int> jobs) {
            int n = 0;
            for (std::size_t i = before; i < rig.shell.results.size(); ++i)
                n += std::count(jobs.begin(), jobs.end(), rig.shell.results[i].job);
            return n;
        };
        if (!rig.pump([&] { return since({job::kFirmware}) > 0; }, 60000)) return false;
        // Each time the device came back it was identified again.
        rig.resets += since({job::kIdentify, job::kIdentifyAfterFirmware});
        return true;
    }

    TempDir disk;
    ToolRig rig;
};

struct UpgradeCase {
    const char* name;
    int generation;
    Transfer transfer;
    std::string firstWord;  // of the file
    std::string newFirmware;
};

const UpgradeCase kUpgradeCases[] = {
    {"Gen1Console", 1, Transfer::Console, "OSTREL_1.24_P701", "OSTREL 1.24 P701"},
    {"Gen2Console", 2, Transfer::Console, "OSTREL_2.06_bPA10", "OSTREL 2.06 PA10"},
    {"Gen2Drive", 2, Transfer::Drive, "OSTREL_2.06_PA10", "OSTREL 2.06 PA10"},
};

class FirmwareUpgradeDialogue : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(FirmwareUpgradeDialogue, InstallsTheFileAndChecksTheFirmware) {
    const UpgradeCase& c = GetParam();
    FirmwareRig f(c.generation, c.transfer);
    ASSERT_TRUE(f.rig.connectAndIdentify()) << f.rig.shell.console;
    const std::string before = f.rig.core->link().identity().firmwareVersion;
    ASSERT_TRUE(f.upgrade(f.file(c.firstWord, 20000))) << f.rig.shell.console;
    ASSERT_EQ(f.outcome(), JobOutcome::Succeeded) << f.result()->text << "\n"
                                                  << f.rig.shell.console;
    EXPECT_EQ(f.rig.core->link().identity().firmwareVersion, c.newFirmware);
    EXPECT_NE(before, c.newFirmware);
    // The comparison named the build dates; the check was armed and passed.
    EXPECT_FALSE(f.rig.shell
                     .callsStartingWith(
                         "message [Firmware Upgrade] The selected firmware newer than current:")
                     .empty());
    EXPECT_FALSE(f.rig.shell.hasCall(
        "message [Firmware Upgrade] The firmware has not changed, the upgarde failed!"));
    // Every step of the window ran, and it is closed.
    for (int step = 1; step <= 3; ++step)
        EXPECT_FALSE(f.rig.shell.callsStartingWith("firmware step " + std::to_string(step)).empty())
            << step;
    EXPECT_FALSE(f.firmware().upgradeInProgress());
    EXPECT_FALSE(f.firmware().file().loaded()) << "the file is released after the transfer";
    // The device is back and logged in: Read, Write and Reset work again without a reconnect.
    const std::vector<std::string>& calls = f.rig.shell.calls;
    const auto lastButtons = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& x) {
        return x.rfind("device buttons ", 0) == 0;
    });
    ASSERT_NE(lastButtons, calls.rend());
    EXPECT_EQ(*lastButtons, "device buttons on");
    if (c.transfer == Transfer::Drive) {
        EXPECT_FALSE(f.rig.shell.sentStartingWith("drive 1").empty());
        EXPECT_TRUE(f.rig.shell.sentStartingWith(":d ").empty());
        EXPECT_FALSE(std::filesystem::exists(f.disk.file("root/dev/disk/by-label/QX-7B03E5")));
    } else {
        EXPECT_GT(f.rig.shell.sentStartingWith(":d ").size(), 80u);
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, FirmwareUpgradeDialogue, ::testing::ValuesIn(kUpgradeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    int generation;
    std::vector<std::string> fault;
    JobOutcome outcome;
    const char* text;
    bool retrySucceeds;  // a second upgrade afterwards works
};

// Command lines the simulator counts: "status" 1, the identification "config" 2, "ident" 3,
// "exit" 4; the upgrade's "config" 5, "ident" 6, the format command 7, "download" 8 and the
// block lines from 9 on.
const FaultCase kFaultCases[] = {
    {"BadBlockGen1", 1, {"--fault", "block:3"}, JobOutcome::Failed, "Upgrade failed!", true},
    {"BadBlockGen2", 2, {"--fault", "block:3"}, JobOutcome::Failed, "Upgrade failed!", true},
    {"FailedDownloadGen1",
     1,
     {"--fault", "download"},
     JobOutcome::Failed,
     "Upgrade failed!",
     false},
    {"FailedDownloadGen2",
     2,
     {"--fault", "download"},
     JobOutcome::Failed,
     "Upgrade failed!",
     false},
    {"OldFirmwareGen1",
     1,
     {"--fault", "old-firmware"},
     JobOutcome::Failed,
     "The firmware has not changed, the upgarde failed!",
     false},
    {"OldFirmwareGen2",
     2,
     {"--fault", "old-firmware"},
     JobOutcome::Failed,
     "The firmware has not changed, the upgarde failed!",
     false},
    {"UnplugAtABlockGen2",
     2,
     {"--fault", "unplug:12", "--replug", "200"},
     JobOutcome::Failed,
     "went away during the firmware upgrade",
     true},
};

class FirmwareFaultDialogue : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FirmwareFaultDialogue, EndsTheUpgradeWithItsResult) {
    const FaultCase& c = GetParam();
    FirmwareRig f(c.generation, Transfer::Console, c.fault);
    ASSERT_TRUE(f.rig.connectAndIdentify()) << f.rig.shell.console;
    const std::string word = c.generation == 1 ? "OSTREL_1.24_P701" : "OSTREL_2.06_PA10";
    const std::string path = f.file(word);
    ASSERT_TRUE(f.upgrade(path)) << f.rig.shell.console;
    ASSERT_TRUE(f.result());
    EXPECT_EQ(f.result()->outcome, c.outcome) << f.result()->text;
    EXPECT_NE(f.result()->text.find(c.text), std::string::npos) << f.result()->text;
    EXPECT_FALSE(f.rig.shell.hasCall("bottom 2 Firmware upgrade is successful"));
    EXPECT_FALSE(f.firmware().upgradeInProgress());
    EXPECT_FALSE(f.firmware().running());
    if (!c.retrySucceeds) return;
    // The device can be upgraded again: reconnect when it went away, then the same file.
    if (!f.rig.core->link().isPortOpen()) {
        ++f.rig.resets;
        ASSERT_TRUE(f.rig.reconnect()) << f.rig.shell.console;
    } else {
        ASSERT_TRUE(f.rig.pump([&] {
            const LinkState& s = f.rig.core->link().state();
            return s.job() == job::kNone && !s.inConfigMode;
        }));
    }
    f.rig.shell.results.clear();
    ASSERT_TRUE(f.upgrade(path)) << f.rig.shell.console;
    EXPECT_EQ(f.outcome(), JobOutcome::Succeeded) << f.result()->text;
}

INSTANTIATE_TEST_SUITE_P(SimulatorFaults, FirmwareFaultDialogue, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareDialogue, RefusedFilesSendNothing) {
    FirmwareRig f(2, Transfer::Console);
    ASSERT_TRUE(f.rig.connectAndIdentify());
    const std::size_t shown = f.rig.shell.shown.size();
    for (const std::string& bytes :
         {std::string(), std::string("OSTREL"),
          std::string("\x7F"
                      "ELF\x02 binary"),
          std::string("OSTREL_2.06_PX10 bad month"), std::string("ANOTHER_2.0_PA10 x")}) {
        const std::string path = f.disk.write("bad.xtf", bytes);
        f.rig.shell.answers.push_back(Answer::Yes);  // the upgrade question
        EXPECT_FALSE(f.firmware().startUpgrade(1, path)) << bytes;
    }
    EXPECT_EQ(f.rig.shell.shown.size(), shown) << "nothing was sent";
    EXPECT_EQ(f.rig.shell.callsStartingWith("message [Firmware Upgrade] Wrong file").size(), 3u);
    EXPECT_EQ(f.rig.core->link().state().job(), job::kNone);
}

TEST(FirmwareDialogue, NoDowngradeWithoutTheFactorySection) {
    FirmwareRig f(2, Transfer::Console);
    ASSERT_TRUE(f.rig.connectAndIdentify());
    f.rig.shell.answers.push_back(Answer::Yes);  // the upgrade question
    EXPECT_FALSE(f.firmware().startUpgrade(1, f.file("OSTREL_1.24_P701")));
    EXPECT_TRUE(f.rig.shell.hasCall(
        "message [Firmware Upgrade] Can't downgrade from older v1 firmware to v2!"));
    // A first-generation device with a second port listed beside it is not changed either.
    FirmwareRig g(1, Transfer::Console);
    ASSERT_TRUE(g.rig.connectAndIdentify());
    g.rig.shell.answers.push_back(Answer::Yes);  // the upgrade question
    EXPECT_FALSE(g.firmware().startUpgrade(2, g.file("OSTREL_2.06_PA10")));
    EXPECT_TRUE(
        g.rig.shell.hasCall("message [Firmware Upgrade] When changing the device's main "
                            "version, only one device can connect!"));
    EXPECT_FALSE(g.rig.core->link().state().mainVersionChange);
}

// Equal build codes ask with " equal" and do not arm the check: the upgrade succeeds without
// comparing texts after the restart.
TEST(FirmwareDialogue, EqualBuildCodesDoNotArmTheCheck) {
    FirmwareRig f(2, Transfer::Console, {"--fault", "old-firmware"});
    ASSERT_TRUE(f.rig.connectAndIdentify());
    ASSERT_TRUE(f.upgrade(f.file("OSTREL_2.05_PA03")));
    EXPECT_FALSE(f.rig.shell
                     .callsStartingWith(
                         "message [Firmware Upgrade] The selected firmware equal than current:")
                     .empty());
    EXPECT_EQ(f.outcome(), JobOutcome::Succeeded);
}

TEST(FirmwareDialogue, DecliningTheComparisonLogsOutWithoutAFailure) {
    FirmwareRig f(1, Transfer::Console);
    ASSERT_TRUE(f.rig.connectAndIdentify());
    f.rig.shell.answers = {Answer::Yes, Answer::No};  // the upgrade question, the comparison
    ASSERT_TRUE(f.firmware().startUpgrade(1, f.file("OSTREL_1.24_P701")));
    ASSERT_TRUE(f.rig.pump([&] { return f.outcome().has_value(); }));
    EXPECT_EQ(f.outcome(), JobOutcome::Cancelled);
    ASSERT_TRUE(f.rig.pump([&] { return !f.rig.core->link().state().inConfigMode; }));
    EXPECT_FALSE(f.rig.shell.hasCall("message [Firmware Upgrade] Upgrade failed!"));
    EXPECT_TRUE(f.rig.shell.sentStartingWith("sstformat").empty());
}

// Cancel while the blocks stream: the device is reset (which ends its download), nothing is
// installed, and the job ends cancelled.
TEST(FirmwareDialogue, CancelDuringTheTransferResetsTheDevice) {
    FirmwareRig f(2, Transfer::Console);
    ASSERT_TRUE(f.rig.connectAndIdentify());
    const std::string before = f.rig.core->link().identity().firmwareVersion;
    f.rig.shell.answers = {Answer::Yes, Answer::Yes};  // the upgrade question, the comparison
    ASSERT_TRUE(f.firmware().startUpgrade(1, f.file("OSTREL_2.06_PA10", 200000)));
    ASSERT_TRUE(f.rig.pump([&] { return f.rig.shell.sentStartingWith(":d ").size() > 20; }));
    ASSERT_TRUE(f.rig.shell.firmwareCancel);
    f.rig.shell.firmwareCancel();
    EXPECT_EQ(f.outcome(), JobOutcome::Cancelled);
    EXPECT_FALSE(f.rig.shell.sentStartingWith("reset").empty());
    EXPECT_FALSE(f.firmware().running());
    EXPECT_FALSE(f.firmware().file().loaded());
    ASSERT_TRUE(f.rig.pump([&] { return !f.rig.core->link().isPortOpen(); }));
    ++f.rig.resets;
    ASSERT_TRUE(f.rig.reconnect()) << f.rig.shell.console;
    EXPECT_EQ(f.rig.core->link().identity().firmwareVersion, before);
    EXPECT_EQ(
        f.rig.shell.callsStartingWith("message [Firmware Upgrade] The firmware has not").size(), 1u)
        << "the armed check still tells that nothing changed";
}

// An earlier copy cut short left its temporary file on the drive: the next copy removes it,
// and only it, before it writes.
TEST(FirmwareDialogue, TheCopyRemovesWhatAnInterruptedCopyLeft) {
    FirmwareRig f(2, Transfer::Drive);
    const std::string stale = f.disk.write("drive/ostrel.xtf.Q7x2Lm", std::string(50000, '\x5A'));
    const std::string foreign = f.disk.write("drive/ostrel.xtf.old", "the user's own copy");
    ASSERT_TRUE(f.rig.connectAndIdentify()) << f.rig.shell.console;
    ASSERT_TRUE(f.upgrade(f.file("OSTREL_2.06_PA10"))) << f.rig.shell.console;
    EXPECT_EQ(f.outcome(), JobOutcome::Succeeded) << f.result()->text;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(foreign));
}

// A device that cannot show its drive answers "Drive not ready": the upgrade fails, and its
// result names the drive looked for, where, and the transfer over the console.
TEST(FirmwareDialogue, ADriveTheDeviceCannotShowIsNamedInTheResult) {
    TempDir disk;
    ToolRigOptions o;
    o.generation = 2;
    o.extraInit = "[FW]\r\nCopyV2=1\r\nDriveRoot=" + disk.file("root") + "\r\n";
    ToolRig rig(o);
    ASSERT_TRUE(rig.connectAndIdentify()) << rig.shell.console;
    rig.shell.answers = {Answer::Yes, Answer::Yes};  // the upgrade question, the comparison
    const std::string file = disk.write("fw.xtf", firmwareBytes("OSTREL_2.06_PA10"));
    ASSERT_TRUE(rig.core->session().startUpgrade(file, 1));
    ASSERT_TRUE(rig.pump([&] { return rig.shell.outcomeOf(job::kFirmware).has_value(); }))
        << rig.shell.console;
    const JobResult* result = rig.core->session().resultOf({job::kFirmware});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->outcome, JobOutcome::Failed);
    EXPECT_EQ(result->text, "Upgrade failed!");
    EXPECT_EQ(result->detail,
              "the device did not show its drive QX-7B03E5 (the volume label "
              "looked for in " +
                  disk.file("root") + "/dev/disk/by-label and " + disk.file("root") +
                  "/proc/self/mountinfo); with [FW] CopyV2=0 the file is sent "
                  "over the console instead");
}

// A drive whose label is there but that nobody mounted: UDisks is asked; when it refuses, the
// user hears why and the upgrade keeps looking; once the drive is mounted the copy goes on.
TEST(FirmwareDialogue, AnUnmountedDriveIsMountedThroughUdisks) {
    FirmwareRig f(2, Transfer::Drive, {"--fault", "drive-unmounted"});
    ASSERT_TRUE(f.rig.connectAndIdentify());
    std::atomic<int> asked{0};
    f.firmware().setDriveAccess({{}, [&](const std::string&, std::string&, std::string& error) {
                                     ++asked;
                                     error = "Not authorized to perform operation";
                                     return false;
                                 }});
    f.rig.shell.answers = {Answer::Yes, Answer::Yes};  // the upgrade question, the comparison
    ASSERT_TRUE(f.firmware().startUpgrade(1, f.file("OSTREL_2.06_PA10")));
    ASSERT_TRUE(f.rig.pump([&] {
        return !f.rig.shell
                    .callsStartingWith(
                        "message [Firmware Upgrade] The device drive QX-7B03E5 is "
                        "present but could not be mounted (Not authorized")
                    .empty();
    })) << f.rig.shell.console;
    f.rig.settle(200);
    EXPECT_TRUE(f.firmware().running());
    EXPECT_FALSE(f.firmware().awaitingRestart());
    // The user mounts it from the desktop: the next look finds it and the copy goes on.
    std::ofstream(f.disk.file("root/proc/self/mountinfo"), std::ios::app)
        << "901 1 0:901 / " << f.disk.file("drive") << " rw - vfat " << f.disk.file("root")
        << "/dev/ostrel-drive rw\n";
    ASSERT_TRUE(f.rig.pump([&] { return f.firmware().awaitingRestart(); })) << f.rig.shell.console;
    EXPECT_EQ(asked.load(), 1);
}

// A first-generation device given second-generation firmware: its configuration is read,
// autosaved and converted, the device restarts as a second-generation one, is asked until its
// configuration is ready, and gets the converted values with the normal write.
TEST(FirmwareDialogue, MainVersionChangeCarriesTheConfigurationOver) {
    FirmwareRig f(1, Transfer::Console);
    ASSERT_TRUE(f.rig.connectAndIdentify()) << f.rig.shell.console;
    // The device holds its own DNS servers and a UDP port.
    ASSERT_TRUE(f.rig.read());
    ASSERT_TRUE(f.rig.setValue("ETH", "DNS", "1.1.1.1,9.9.9.9"));
    ASSERT_TRUE(f.rig.setValue("SRV1", "Port", "U7000"));
    ASSERT_TRUE(f.rig.write()) << f.rig.shell.console;
    ASSERT_TRUE(f.rig.reconnect());
    // Edited values that were never written do not travel: the device's own values do.
    ASSERT_TRUE(f.rig.setValue("Ostrel", "DevName", "Not written"));
    f.rig.shell.results.clear();
    // After the upgrade question, the write of the converted values asks its own.
    f.rig.shell.answers.push_back(Answer::Yes);

    ASSERT_TRUE(f.upgrade(f.file("OSTREL_2.06_PA10"))) << f.rig.shell.console;
    ASSERT_EQ(f.outcome(), JobOutcome::Succeeded) << f.result()->text << f.rig.shell.console;
    EXPECT_TRUE(f.rig.shell.hasCall(std::string("message [Firmware Upgrade] ") +
                                    FirmwareUpgrader::kVersionChangeText));
    EXPECT_NE(f.rig.core->configFiles().lastSavedPath(), "") << "autosaved before the conversion";
    EXPECT_EQ(f.rig.core->mainVersion(), 2);
    EXPECT_EQ(f.rig.core->link().identity().firmwareVersion, "OSTREL 2.06 PA10");
    EXPECT_FALSE(f.rig.shell.sentStartingWith("status").empty());

    // The write of the converted values follows and resets the device.
    ASSERT_TRUE(f.rig.pump([&] { return f.rig.shell.outcomeOf(job::kWrite).has_value(); }, 60000))
        << f.rig.shell.console;
    EXPECT_EQ(f.rig.shell.outcomeOf(job::kWrite), JobOutcome::Succeeded);
    ASSERT_TRUE(f.rig.pump([&] { return !f.rig.core->link().isPortOpen(); }));
    const std::string stored = f.rig.dir.file("device.ini");
    EXPECT_EQ(storedValue(stored, "dns", "primary"), "1.1.1.1");
    EXPECT_EQ(storedValue(stored, "dns", "secondary"), "9.9.9.9");
    EXPECT_EQ(storedValue(stored, "srv1", "port"), "7000");
    EXPECT_EQ(storedValue(stored, "srv1", "udp"), "1");
    EXPECT_NE(storedValue(stored, "system", "name"), "Not written");
}

}  // namespace
}  // namespace ostrel::test
