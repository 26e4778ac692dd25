// The live device against the simulated device of each generation on a pseudo-terminal:
// after connecting, status rounds (or status reports) fill the record, a SIM switch restarts
// the rounds, events reach the list with their path acknowledgements.
#include "ToolRig.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

using namespace live_state;

// Counts the complete pictures of the record.
struct Rounds final : LiveListener {
    int ended = 0;
    void statusRoundEnded() override { ++ended; }
};

struct LiveDialogue : ::testing::Test {
    void start(int generation, std::vector<std::string> simArgs = {}) {
        ToolRigOptions options;
        options.generation = generation;
        options.simArgs = std::move(simArgs);
        rig = std::make_unique<ToolRig>(options);
        rig->core->useContactIdTexts();
        ASSERT_TRUE(rig->connectAndIdentify());
        live().addListener(&rounds);
    }
    void TearDown() override {
        if (rig) live().removeListener(&rounds);
    }
    LiveDevice& live() { return rig->core->live(); }
    const LiveStatusRecord& record() { return live().record(); }
    bool roundsReach(int n) {
        return rig->pump([&] { return rounds.ended >= n; });
    }
    bool acknowledgedEvent() {
        for (const EventRow& row : live().eventList().rows())
            if (!row.pathCell(0).empty()) return true;
        return false;
    }

    std::unique_ptr<ToolRig> rig;
    Rounds rounds;
};

TEST_F(LiveDialogue, SecondGeneration) {
    start(2, {"--status-lines", "--status-interval", "100"});
    ASSERT_TRUE(roundsReach(1));
    EXPECT_EQ(record().powerState, kOk);
    EXPECT_EQ(record().ethernetIp, "192.168.1.60");
    EXPECT_EQ(record().clockState, kOk);
    EXPECT_EQ(record().simNetworkCodes[0], 21670);
    EXPECT_EQ(record().servers[0], kOk);
    EXPECT_EQ(record().tamperState, kOk);
    EXPECT_EQ(record().activeSim, 0);
    EXPECT_FALSE(rig->core->link().identity().ccid1.empty());
    // The clock push follows the round's "exit" after the pause the device needs.
    EXPECT_TRUE(rig->pump([&] { return !rig->shell.sentStartingWith("TOH _").empty(); }));

    // The switch restarts the rounds from the counter's start, at once.
    const int before = rounds.ended;
    live().selectSim(2);
    ASSERT_TRUE(rig->pump([&] { return rig->core->link().state().statusRoundRunning; }));
    EXPECT_EQ(rig->core->link().state().statusRoundCounter, 1);
    ASSERT_TRUE(roundsReach(before + 1));
    EXPECT_EQ(record().activeSim, 1);
    EXPECT_EQ(rig->shell.sentStartingWith("simsel 2").size(), 1u);

    // Live events and their acknowledgements arrive on the status channel.
    ASSERT_TRUE(rig->pump([&] { return acknowledgedEvent(); })) << rig->shell.console;
    const EventRow& row = live().eventList().rows().back();
    EXPECT_EQ(row.cell(event_column::kCode), "1602");
    EXPECT_FALSE(row.cell(event_column::kText).empty());  // from the ContactID table
    EXPECT_FALSE(row.cell(event_column::kReceiveTime).empty());

    // Selecting the Event page with a list that is not empty reads nothing.
    live().setEventPageCurrent(true);
    EXPECT_NE(rig->core->link().state().job(), job::kEventLog);
}

TEST_F(LiveDialogue, FirstGeneration) {
    start(1);
    live().statusPageCreated();
    live().setStatusPageCurrent(true);
    ASSERT_TRUE(roundsReach(1));
    EXPECT_EQ(record().powerState, kOk);
    EXPECT_FALSE(record().ethernetIp.empty());
    EXPECT_EQ(record().networkText, "SimNet");
    EXPECT_EQ(record().channels[8], kOk);
    EXPECT_FALSE(live().statusList().empty());
    // The device's newest event is above any read: the log is read ("eread 0 10").
    ASSERT_TRUE(rig->pump([&] { return acknowledgedEvent(); }));
    EXPECT_EQ(rig->shell.sentStartingWith("eread 0 10").size(), 1u);
    const std::size_t listed = live().eventList().size();
    EXPECT_GE(listed, 5u);

    // The Event page polls while current; events already listed are not listed again.
    live().eventPageCreated();
    live().setStatusPageCurrent(false);
    live().setEventPageCurrent(true);
    ASSERT_TRUE(rig->pump([&] { return rig->shell.sentStartingWith("eread 0 10").size() >= 2; }));
    ASSERT_TRUE(rig->pump([&] {
        const LinkState& s = rig->core->link().state();
        return s.job() == job::kNone && !s.inConfigMode;
    }));
    EXPECT_EQ(live().eventList().size(), listed);

    // A SIM switch logs in, selects and logs out again.
    live().setEventPageCurrent(false);
    live().selectSim(2);
    ASSERT_TRUE(rig->pump([&] { return rig->shell.sentStartingWith("simsel 2").size() == 1; }));
    ASSERT_TRUE(rig->pump([&] {
        const LinkState& s = rig->core->link().state();
        return s.job() == job::kNone && !s.inConfigMode;
    }));
}

// The live view's fault switches of the simulated device.
TEST_F(LiveDialogue, SecondGenerationShortStatusGivesNoValues) {
    start(2, {"--fault", "short-status", "--status-lines", "--status-interval", "100"});
    ASSERT_TRUE(roundsReach(2));
    EXPECT_EQ(record().ethernetIp, "");
    EXPECT_EQ(record().networkText, "");
    EXPECT_EQ(record().powerText, "");
    EXPECT_EQ(record().simNetworkCodes[0], 0);
    EXPECT_FALSE(record().hasDeviceClock);
    EXPECT_EQ(record().paths[0], kNone);
    EXPECT_EQ(record().inputs[0], kNone);     // "0000" is not an input/output string
    EXPECT_TRUE(live().eventList().empty());  // cut live events are no events
}

TEST_F(LiveDialogue, FirstGenerationShortStatusGivesNoClock) {
    start(1, {"--fault", "short-status"});
    live().statusPageCreated();
    live().setStatusPageCurrent(true);
    ASSERT_TRUE(roundsReach(2));
    EXPECT_FALSE(record().hasDeviceClock);
    EXPECT_FALSE(live().statusList().empty());
}

TEST_F(LiveDialogue, AStatusAnswerDuringARoundStepIsDropped) {
    start(2, {"--fault", "stray-status:mstat"});
    ASSERT_TRUE(roundsReach(2));
    // The round went on past the stray answer: the steps after "mstat" were read.
    EXPECT_EQ(record().simNetworkCodes[0], 21670);
    EXPECT_EQ(record().servers[0], kOk);
    EXPECT_EQ(record().tamperState, kOk);
    EXPECT_EQ(rig->shell.sentStartingWith("telstat").size(), 2u);
}

TEST_F(LiveDialogue, AStatusBlockDuringTheEventLogIsDropped) {
    start(1, {"--fault", "stray-status:eread"});
    live().eventPageCreated();
    live().setEventPageCurrent(true);
    ASSERT_TRUE(rig->pump([&] { return !live().eventList().empty(); }));
    ASSERT_TRUE(rig->pump([&] {
        const LinkState& s = rig->core->link().state();
        return s.job() == job::kNone && !s.inConfigMode;
    }));
    rig->settle(200);  // the stray block arrives 100 ms after the list
    EXPECT_TRUE(live().statusList().empty());
    EXPECT_EQ(record().powerState, kNotYet);
}

}  // namespace
}  // namespace ostrel::test
