// The real link against every fault switch of the scripted device, as the whole tool is run
// against the simulated device program's: one row per fault and generation, each naming the
// job it hits, the command it hit, and the result the link must end that job with. Nothing is
// stored from a bad frame, and a device that goes away ends the job as failed.
#include "device/transfer/ConfigReader.h"
#include "device/transfer/ProgressWindow.h"
#include "support/ScriptedLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

constexpr int kWriteLines = 2;

// The configuration transfer on the real reader (frames checked, texts applied to a record
// instead of a parameter table) and a write of two lines and "applyconfig".
class CheckedTransfer final : public ConfigTransfer, private ConfigReadTarget {
public:
    CheckedTransfer(DeviceLink& link, const std::string& getConfigPath)
        : m_link(link),
          m_progress(link.context(), link.sequencer()),
          m_reader(link.context(), *this, m_progress, getConfigPath) {}

    std::vector<std::string> applied;  // the configuration texts that were stored

    void useParameterTable(int) override {}
    void configFrameV1(const ConfigFrameV1& frame) override { m_reader.readFrameV1(frame); }
    void configFrameV2(const ConfigFrameV2& frame) override { m_reader.readFrameV2(frame); }
    void frameArriving(std::string_view) override {}
    void transferStarting(ProgressKind) override {}
    bool sendNextWriteLine() override {
        if (m_next > kWriteLines + 1) return false;
        m_link.sender().send(m_next <= kWriteLines ? "set [L] n " + std::to_string(m_next) + "\r\n"
                                                   : std::string("applyconfig\r\n"));
        ++m_next;
        return true;
    }
    void writeConfirmed() override {}

private:
    bool applyDeviceConfiguration(std::string_view text, int) override {
        applied.emplace_back(text);
        return true;
    }
    void autosave() override {}
    void continueUpgradeAfterConfigRead() override {}

    DeviceLink& m_link;
    ProgressWindow m_progress;
    ConfigReader m_reader;
    int m_next = 1;
};

enum class Step { Identify, Read, Write, EventLog };

struct FaultCase {
    const char* name;
    int generation;
    DeviceFaults faults;
    Step step;             // the job the fault hits
    const char* hit;       // the last command the device received
    JobOutcome outcome;    // how that job must end
    const char* textPart;  // a part of the result's text
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

DeviceFaults checksum() {
    DeviceFaults f;
    f.wrongChecksum = true;
    return f;
}
DeviceFaults length() {
    DeviceFaults f;
    f.wrongLength = true;
    return f;
}
DeviceFaults unplugAt(int line) {
    DeviceFaults f;
    f.unplugAt = line;
    return f;
}
DeviceFaults dropReplyAt(int line) {
    DeviceFaults f;
    f.dropReplyAt = line;
    return f;
}
DeviceFaults refuse(const char* command) {
    DeviceFaults f;
    f.refuse = command;
    return f;
}
DeviceFaults rejectLogin() {
    DeviceFaults f;
    f.rejectLogin = true;
    return f;
}

// Command lines as the device counts them: "status" 1, the identification's "config" 2,
// "ident" 3, "exit" 4; a read logs in again with "config" 5 and asks for the frame with
// "getconfig" (6 on the second generation; the first sends "ident" 6 before it, 7). A
// second-generation write logs in (5), identifies (6), reads the frame again (7) and sends its
// first "set" line (8).
const FaultCase kCases[] = {
    {"ChecksumGen1", 1, checksum(), Step::Read, "exit", JobOutcome::Failed,
     "Failed to read device (LEN:"},
    {"ChecksumGen2", 2, checksum(), Step::Read, "exit", JobOutcome::Failed, "Wrong config CRC!"},
    {"LengthGen1", 1, length(), Step::Read, "exit", JobOutcome::Failed,
     "Failed to read device (LEN:"},
    {"LengthGen2", 2, length(), Step::Read, "exit", JobOutcome::Failed, "Wrong config length!"},
    {"UnplugAtIdentifyGen2", 2, unplugAt(3), Step::Identify, "ident", JobOutcome::Failed,
     "went away"},
    {"UnplugAtReadGen1", 1, unplugAt(7), Step::Read, "getconfig", JobOutcome::Failed,
     "nothing was stored"},
    {"UnplugAtReadGen2", 2, unplugAt(6), Step::Read, "getconfig", JobOutcome::Failed,
     "nothing was stored"},
    {"UnplugAtWriteGen2", 2, unplugAt(8), Step::Write, "set [L] n 1", JobOutcome::Failed,
     "during the write"},
    // The answer to "status" is lost: the status guard starts the link again and the
    // identification succeeds on the second try.
    {"DropStatusAnswerGen2", 2, dropReplyAt(1), Step::Identify, "exit", JobOutcome::Succeeded, ""},
    {"RefusedEventLogGen1", 1, refuse("eread"), Step::EventLog, "exit", JobOutcome::Failed, ""},
    {"RefusedConfigurationGen1", 1, refuse("getconfig"), Step::Read, "exit", JobOutcome::Failed,
     "refused to send its configuration"},
    {"RefusedConfigurationGen2", 2, refuse("getconfig"), Step::Read, "exit", JobOutcome::Failed,
     "refused to send its configuration"},
    {"RejectedLoginAtIdentifyGen1", 1, rejectLogin(), Step::Identify, "config 6817",
     JobOutcome::Failed, ""},
    {"RejectedLoginAtIdentifyGen2", 2, rejectLogin(), Step::Identify, "config 6817",
     JobOutcome::Failed, ""},
};

int jobOf(Step step) {
    switch (step) {
        case Step::Identify:
            return job::kIdentify;
        case Step::Read:
            return job::kRead;
        case Step::Write:
            return job::kWrite;
        case Step::EventLog:
            return job::kEventLog;
    }
    return job::kNone;
}

class ScriptedFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScriptedFaults, EndTheJobWithItsResult) {
    const FaultCase& c = GetParam();
    ScriptedLink rig(c.generation);
    CheckedTransfer transfer(rig.link, rig.dir.file("getconfig.ini"));
    rig.features.setConfigTransfer(&transfer);
    rig.device.serialNumber = "HX-81AB12EF";
    const int code = jobOf(c.step);
    if (c.step == Step::Identify) {
        rig.device.faults = c.faults;
        ASSERT_TRUE(rig.control.connect());
    } else {
        ASSERT_TRUE(rig.connectAndIdentify()) << rig.shell.console;
        rig.device.faults = c.faults;
        if (c.step == Step::Write) {
            rig.shell.answers.push_back(Answer::Yes);  // "Are you sure you are modifying ...?"
            ASSERT_TRUE(rig.link.sequencer().startWrite());
        } else if (c.step == Step::EventLog) {
            rig.link.sequencer().startJob(job::kEventLog);
        } else {
            rig.link.sequencer().startRead();
        }
    }
    ASSERT_TRUE(rig.runUntilResult(code)) << "no result for job " << code << "\n"
                                          << ::testing::PrintToString(rig.commands()) << "\n"
                                          << rig.shell.console;
    rig.runUntilQuiet();

    const JobResult& result = rig.shell.results.back();
    EXPECT_EQ(result.job, code);
    EXPECT_EQ(result.outcome, c.outcome) << result.text;
    EXPECT_NE(result.text.find(c.textPart), std::string::npos) << result.text;
    EXPECT_EQ(rig.shell.outcomeOf(code), c.outcome) << "one result for the job";
    ASSERT_FALSE(rig.commands().empty());
    const std::vector<std::string> commands = rig.commands();
    if (c.faults.unplugAt != 0 || c.faults.rejectLogin) {
        EXPECT_EQ(commands.back(), c.hit)
            << "the fault hit another command " << ::testing::PrintToString(commands);
    } else {
        EXPECT_NE(std::find(commands.begin(), commands.end(), c.hit), commands.end())
            << c.hit << " never went out";
    }
    if (c.step == Step::Read && c.outcome == JobOutcome::Failed) {
        EXPECT_TRUE(transfer.applied.empty()) << "stored from a bad frame";
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceFaults, ScriptedFaults, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
