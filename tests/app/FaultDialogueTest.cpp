// The whole tool against every fault switch of the simulated device: one row per fault and
// generation, each naming the job it hits and the result the tool must end that job with.
// Nothing is stored from a bad frame, and a device that goes away ends the job as failed.
#include "ToolRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::test {
namespace {

enum class Step { Identify, Read, Write };

struct FaultCase {
    const char* name;
    int generation;
    std::vector<std::string> simArgs;
    Step step;             // the job the fault hits
    JobOutcome outcome;    // how that job must end
    const char* textPart;  // a part of the result's text
};

// Command lines the simulator counts (non-empty ones): "status" 1, then the identification
// "config" 2, "ident" 3, "exit" 4; a read logs in again with "config" 5 and asks for the frame
// with "getconfig" (6 on the second generation; the first sends "ident" 6 before it, 7) and
// leaves with "exit" 7. A second-generation write logs in (8), identifies (9), reads the frame
// again (10) and sends its first "set" line (11).
const FaultCase kCases[] = {
    {"ChecksumGen1",
     1,
     {"--fault", "checksum"},
     Step::Read,
     JobOutcome::Failed,
     "Failed to read device (LEN:"},
    {"ChecksumGen2",
     2,
     {"--fault", "checksum"},
     Step::Read,
     JobOutcome::Failed,
     "Wrong config CRC!"},
    {"LengthGen1",
     1,
     {"--fault", "length"},
     Step::Read,
     JobOutcome::Failed,
     "Failed to read device (LEN:"},
    {"LengthGen2",
     2,
     {"--fault", "length"},
     Step::Read,
     JobOutcome::Failed,
     "Wrong config length!"},
    {"UnplugAtIdentifyGen2",
     2,
     {"--fault", "unplug:3"},
     Step::Identify,
     JobOutcome::Failed,
     "went away"},
    {"UnplugAtReadGen1",
     1,
     {"--fault", "unplug:7"},
     Step::Read,
     JobOutcome::Failed,
     "nothing was stored"},
    {"UnplugAtReadGen2",
     2,
     {"--fault", "unplug:6"},
     Step::Read,
     JobOutcome::Failed,
     "nothing was stored"},
    {"UnplugAtWriteGen2",
     2,
     {"--fault", "unplug:11"},
     Step::Write,
     JobOutcome::Failed,
     "during the write"},
    // The answer to "status" is lost: the status guard starts the link again and the
    // identification succeeds on the second try.
    {"DropStatusAnswerGen2", 2, {"--fault", "drop:1"}, Step::Identify, JobOutcome::Succeeded, ""},
};

class FaultDialogue : public ::testing::TestWithParam<FaultCase> {};

int jobOf(Step step) {
    switch (step) {
        case Step::Identify:
            return job::kIdentify;
        case Step::Read:
            return job::kRead;
        case Step::Write:
            return job::kWrite;
    }
    return job::kNone;
}

TEST_P(FaultDialogue, EndsTheJobWithItsResult) {
    const FaultCase& c = GetParam();
    ToolRig rig(ToolRigOptions{c.generation, c.simArgs, {}});
    const int code = jobOf(c.step);
    if (c.step != Step::Identify) {
        ASSERT_TRUE(rig.connectAndIdentify()) << rig.shell.console;
        if (c.step == Step::Write) {
            // One changed value, so that the write has a line to send.
            ASSERT_TRUE(rig.read());
            ASSERT_TRUE(c.generation == 1 ? rig.setValue("Ostrel", "DevName", "Fault test")
                                          : rig.setValue("system", "name", "Fault test"));
            rig.shell.answers.push_back(Answer::Yes);  // the write question
            ASSERT_TRUE(rig.core->jobs().startWrite());
        } else {
            rig.core->jobs().startRead();
        }
    } else {
        ASSERT_TRUE(rig.core->connection().connect());
    }
    ASSERT_TRUE(rig.pump([&] { return rig.shell.outcomeOf(code).has_value(); }, 30000))
        << "no result for job " << code << "\n"
        << rig.shell.console;
    const JobResult& result = rig.shell.results.back();
    EXPECT_EQ(result.job, code);
    EXPECT_EQ(result.outcome, c.outcome) << result.text;
    EXPECT_NE(result.text.find(c.textPart), std::string::npos) << result.text;
    if (c.step == Step::Read) {
        EXPECT_EQ(rig.shell.outcomeOf(job::kRead), c.outcome);
        EXPECT_EQ(rig.core->configFiles().lastSavedPath(), "") << "no autosave after a failed read";
    }
}

INSTANTIATE_TEST_SUITE_P(SimulatorFaults, FaultDialogue, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
