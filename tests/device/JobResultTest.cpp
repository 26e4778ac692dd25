// The jobs that end at the device's log-out (event log, SIM switch, password change, factory
// write) report exactly one result on every path: done, refused by the device, wrong password,
// cancelled, and the device going away. The real link, sequencer and live device run on the
// scripted device; the loop runs in virtual time.
#include "LiveRig.h"
#include "support/ScriptedLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::test {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kNewPassword = "4242";
constexpr const char* kManufacture = "T6A8A01";
constexpr const char* kMac = "81:0A:0B";

// How the dialogue goes after the job is started.
enum class Path {
    Done,           // every command answered
    Refused,        // the job's own command answered with an error
    WrongPassword,  // the login is rejected
    Cancelled,      // the job's own command gets no answer; the user cancels
    GoneAtLogout,   // the device goes away instead of answering "exit"
};

// The real link, its connection control and the live device on the scripted device; the
// link's state is set as after an identification, without one.
struct JobRig : ScriptedLink {
    explicit JobRig(int generation)
        : ScriptedLink(generation,
                       "[SYSTEM]\r\nAutoRead=0\r\n[ELESZTES]\r\nEnable=1\r\n"
                       "[DEBUG]\r\nSerial=1\r\nSeparateLog=0\r\nFormat=16\r\n",
                       LinkFeatures::None) {
        link.state().setVersion(generation);
        features.setLiveStatus(&live);
        features.setEventLog(&live);
    }

    void start(int code) {
        switch (code) {
            case job::kEventLog:
                link.sequencer().startJob(job::kEventLog);
                break;
            case job::kSelectSim1:
            case job::kSelectSim2:
                live.selectSim(code == job::kSelectSim1 ? 1 : 2);
                break;
            case job::kDevicePassword:
                shell.passwords.push_back(std::string(kNewPassword));
                ASSERT_TRUE(link.sequencer().startSetDevicePassword());
                break;
            case job::kFactoryMac:
                link.sequencer().startFactoryWrite(kManufacture, kMac);
                break;
            default:
                FAIL() << "no start for job " << code;
        }
    }

    const std::vector<JobResult>& results() const { return shell.results; }

    SettableClock clock;
    LiveDevice live{link, clock, &log};
};

struct JobPathCase {
    const char* name;
    int generation;
    int job;  // the job the user starts (13 for the whole factory write)
    Path path;
    const char* command;  // the job's own command: refused or left unanswered
    int results;          // results expected in all
    JobOutcome outcome;   // of the one result, when there is one
};

void PrintTo(const JobPathCase& c, std::ostream* os) {
    *os << c.name;
}

class JobPaths : public ::testing::TestWithParam<JobPathCase> {};

TEST_P(JobPaths, EndWithOneResult) {
    const JobPathCase& c = GetParam();
    JobRig rig(c.generation);
    if (c.path == Path::Refused) rig.device.faults.refuse = c.command;
    if (c.path == Path::WrongPassword) rig.device.faults.rejectLogin = true;
    if (c.path == Path::Cancelled) rig.device.ignore(c.command);
    if (c.path == Path::GoneAtLogout) rig.device.ignore("exit");

    rig.start(c.job);
    rig.runUntilQuiet();
    if (c.path == Path::Cancelled) {
        rig.link.sequencer().cancelJob();
        rig.runUntilQuiet();
    }
    if (c.path == Path::GoneAtLogout) {
        rig.device.unplug();
        rig.runUntilQuiet();
    }

    ASSERT_EQ(rig.results().size(), static_cast<std::size_t>(c.results));
    if (c.results == 0) return;
    EXPECT_EQ(rig.results().front().job, c.job);
    EXPECT_EQ(rig.results().front().outcome, c.outcome) << rig.results().front().text;
    EXPECT_FALSE(rig.results().front().text.empty());
}

constexpr JobOutcome kDone = JobOutcome::Succeeded;
constexpr JobOutcome kFailed = JobOutcome::Failed;
constexpr JobOutcome kCancelled = JobOutcome::Cancelled;

// A device that goes away before the log-out ends the job through the link's table of lost jobs
// (ConnectionControl).
const JobPathCase kJobPaths[] = {
    {"V1EventLogDone", 1, job::kEventLog, Path::Done, "", 1, kDone},
    {"V1EventLogRefused", 1, job::kEventLog, Path::Refused, "eread", 1, kFailed},
    {"V1EventLogWrongPassword", 1, job::kEventLog, Path::WrongPassword, "", 1, kFailed},
    {"V1EventLogCancelled", 1, job::kEventLog, Path::Cancelled, "eread", 1, kCancelled},
    {"V1EventLogGoneAtLogout", 1, job::kEventLog, Path::GoneAtLogout, "", 1, kFailed},
    {"V2EventLogDone", 2, job::kEventLog, Path::Done, "", 1, kDone},
    {"V2EventLogWrongPassword", 2, job::kEventLog, Path::WrongPassword, "", 1, kFailed},
    {"V2EventLogCancelled", 2, job::kEventLog, Path::Cancelled, "events", 1, kCancelled},
    {"V2EventLogGoneAtLogout", 2, job::kEventLog, Path::GoneAtLogout, "", 1, kFailed},

    {"V1Sim1Done", 1, job::kSelectSim1, Path::Done, "", 1, kDone},
    {"V1Sim1Refused", 1, job::kSelectSim1, Path::Refused, "simsel", 1, kFailed},
    {"V1Sim1WrongPassword", 1, job::kSelectSim1, Path::WrongPassword, "", 1, kFailed},
    {"V1Sim1Cancelled", 1, job::kSelectSim1, Path::Cancelled, "simsel", 1, kCancelled},
    {"V1Sim1GoneAtLogout", 1, job::kSelectSim1, Path::GoneAtLogout, "", 1, kFailed},
    {"V2Sim2Done", 2, job::kSelectSim2, Path::Done, "", 1, kDone},
    {"V2Sim2WrongPassword", 2, job::kSelectSim2, Path::WrongPassword, "", 1, kFailed},
    {"V2Sim2Cancelled", 2, job::kSelectSim2, Path::Cancelled, "simsel", 1, kCancelled},
    // The second generation's switch has ended at "simsel"'s answer; the round follows.
    {"V2Sim2GoneInTheRound", 2, job::kSelectSim2, Path::GoneAtLogout, "", 1, kDone},

    {"V1PasswordDone", 1, job::kDevicePassword, Path::Done, "", 1, kDone},
    {"V1PasswordRefused", 1, job::kDevicePassword, Path::Refused, "passwd", 1, kFailed},
    {"V1PasswordWrongPassword", 1, job::kDevicePassword, Path::WrongPassword, "", 1, kFailed},
    {"V1PasswordCancelled", 1, job::kDevicePassword, Path::Cancelled, "passwd", 1, kCancelled},
    {"V1PasswordGoneAtLogout", 1, job::kDevicePassword, Path::GoneAtLogout, "", 1, kFailed},
    {"V2PasswordDone", 2, job::kDevicePassword, Path::Done, "", 1, kDone},
    {"V2PasswordWrongPassword", 2, job::kDevicePassword, Path::WrongPassword, "", 1, kFailed},
    {"V2PasswordCancelled", 2, job::kDevicePassword, Path::Cancelled, "setident AdminPass", 1,
     kCancelled},
    {"V2PasswordGoneAtLogout", 2, job::kDevicePassword, Path::GoneAtLogout, "", 1, kFailed},

    {"V1FactoryDone", 1, job::kFactoryMac, Path::Done, "", 1, kDone},
    {"V1FactoryMacRefused", 1, job::kFactoryMac, Path::Refused, "setmac", 1, kFailed},
    {"V1FactoryWrongPassword", 1, job::kFactoryMac, Path::WrongPassword, "", 1, kFailed},
    {"V1FactoryCancelledInTheFormat", 1, job::kFactoryMac, Path::Cancelled, "sstformat", 1,
     kCancelled},
    {"V1FactoryGoneAtLogout", 1, job::kFactoryMac, Path::GoneAtLogout, "", 1, kFailed},
    {"V2FactoryDone", 2, job::kFactoryMac, Path::Done, "", 1, kDone},
    {"V2FactoryMacRefused", 2, job::kFactoryMac, Path::Refused, "setident EMAC", 1, kFailed},
    {"V2FactoryDateRefused", 2, job::kFactoryMac, Path::Refused, "setident Manufact", 1, kFailed},
    {"V2FactoryWrongPassword", 2, job::kFactoryMac, Path::WrongPassword, "", 1, kFailed},
    {"V2FactoryCancelledInTheDate", 2, job::kFactoryMac, Path::Cancelled, "setident Manufact", 1,
     kCancelled},
    {"V2FactoryGoneAtLogout", 2, job::kFactoryMac, Path::GoneAtLogout, "", 1, kFailed},
};

INSTANTIATE_TEST_SUITE_P(Jobs, JobPaths, ::testing::ValuesIn(kJobPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// The factory write's commands, in order, and the device identified again at its end; the
// identification is the write's, not a job of its own.
TEST(FactoryWrite, SendsItsStepsThenIdentifiesTheDeviceAgain) {
    const std::vector<std::pair<int, Strings>> generations = {
        {1,
         {"config 6817\r\n", "setmac 81:0A:0B\r\n", "setmfdate #T6A8A01\r\n", "sstformat\r\n",
          "ident\r\n", "exit\r\n"}},
        {2,
         {"config 6817\r\n", "setident EMAC 81:0A:0B\r\n", "setident Manufact T6A8A01\r\n",
          "format\r\n", "ident\r\n", "exit\r\n"}},
    };
    for (const auto& [generation, expected] : generations) {
        SCOPED_TRACE(generation);
        JobRig rig(generation);
        rig.start(job::kFactoryMac);
        rig.runUntilQuiet();
        EXPECT_EQ(rig.port.written, expected);
        ASSERT_EQ(rig.results().size(), 1u);
        EXPECT_EQ(rig.results()[0].job, job::kFactoryMac);
        EXPECT_EQ(rig.results()[0].text, "QX-81AB12EF");
        EXPECT_EQ(rig.link.identity().deviceId, "QX-81AB12EF");
        EXPECT_EQ(rig.link.state().job(), job::kNone);
    }
}

// The firmware feature is not needed for the factory write: a program without it formats and
// identifies all the same.
TEST(FactoryWrite, NeedsNoFirmwareFeature) {
    for (int generation : {1, 2}) {
        SCOPED_TRACE(generation);
        JobRig rig(generation);
        ASSERT_FALSE(rig.features.hasFirmwareUpgrade());
        rig.start(job::kFactoryMac);
        rig.runUntilQuiet();
        ASSERT_EQ(rig.results().size(), 1u);
        EXPECT_EQ(rig.results()[0].outcome, JobOutcome::Succeeded);
        EXPECT_EQ(TempDir::read(rig.log.fileName(LogKind::Serial))
                      .find("firmware upgrade is not part of this program"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace ostrel::test
