// The live device on a fake link: event formats A to D in the event list, the status round
// and its steps, the clock push, SIM switching, the page timers and answers that arrive
// during another job.
#include "LiveRig.h"

#include "core/CalendarMath.h"
#include "device/link/Commands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::test {
namespace {

using namespace live_state;
// Drives the live-device logic with scripted device text and virtual time, and checks the commands
// it sends, the status record and the event list. The event tests hand blocks straight to
// addEvents, while the others mostly feed raw device text and let the link route it. A dialogue is
// played step by step: read what was sent, feed the answer with its prompt, then look at the next
// command. Taking the sent commands also clears them, so each expectation covers just what went
// out since the previous one. Pauses pass only when a test advances the loop, which lets it check
// the last millisecond before a timer fires.
constexpr const char* kPrompt = "qx:>\r\n";

// Builds one format A line without its line end: lineA(7, "1A3A01005", 1766088000, 1766088002)
// gives "#7|64|0|1A3A01005|1766088000|1766088002". The nine characters are four of code, two of
// group and three of zone, with "A" standing for the digit 0.
std::string lineA(unsigned n, const std::string& cid, long long received, long long pathA,
                  int source = 64) {
    return "#" + std::to_string(n) + "|" + std::to_string(source) + "|0|" + cid + "|" +
           std::to_string(received) + "|" + std::to_string(pathA);
}

// A format A block as an "eread" answer ends: each line with "\r\n", then the prompt.
std::string blockA(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text + "\r\n> ";
}

struct Events : ::testing::Test {
    // The lookup notes each code it is asked for, so a test can check the order of the attempts.
    // The nine-character and four-character forms of 1602 have different texts to show which one
    // was found; an unknown code gives an empty text.
    Events() {
        rig.live.setContactIdLookup([this](const std::string& cid) {
            looked.push_back(cid);
            if (cid == "1030") return std::string("Fire alarm");
            if (cid == "160200000") return std::string("Periodic test report (nine)");
            if (cid == "1602") return std::string("Periodic test report");
            return std::string();
        });
    }
    const EventList& list() const { return rig.live.eventList(); }
    // The row must exist, since nothing checks the index; the tests assert the size of the list
    // first.
    std::string cell(std::size_t row, int column) const { return list().rows()[row].cell(column); }
    LiveRig rig{1};
    std::vector<std::string> looked;
};

TEST_F(Events, FormatAFillsARowWithTheCodeInDigits) {
    // The code 1A3A is shown as 1030, and it is this digit form that the lookup receives. Group 01
    // and zone 005 lose their leading zeros.
    rig.live.addEvents(EventFormat::A, blockA({lineA(7, "1A3A01005", 1766088000, 1766088002)}));
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(cell(0, event_column::kNumber), "7");
    EXPECT_EQ(cell(0, event_column::kSource), "Ethernet");
    EXPECT_EQ(cell(0, event_column::kText), "Fire alarm");
    EXPECT_EQ(cell(0, event_column::kCode), "1030");
    EXPECT_EQ(cell(0, event_column::kGroup), "1");
    EXPECT_EQ(cell(0, event_column::kZone), "5");
    // The receive time is shown with its date and a path time without it: 1766088000 is 20:00:00
    // UTC on 2025-12-18, and the path's two seconds more give 20:00:02.
    EXPECT_EQ(cell(0, event_column::kReceiveTime), "2025-12-18 20:00:00");
    EXPECT_EQ(cell(0, event_column::kPathA), "20:00:02");
    EXPECT_EQ(rig.live.highestEventSeen(), 7u);
    EXPECT_GE(rig.heard.events, 1);
}

TEST_F(Events, FormatATakesTenLinesPerBlockAndListsNewOnesOnTop) {
    std::vector<std::string> fifteen;
    // The block runs from 15 down to 1, and ten lines are taken, so 15 to 6 are listed and the
    // remaining five are dropped until they are sent again.
    for (unsigned n = 15; n >= 1; --n) fifteen.push_back(lineA(n, "1602AA000", 1766088000, 0));
    rig.live.addEvents(EventFormat::A, blockA(fifteen));
    ASSERT_EQ(list().size(), 10u);
    EXPECT_EQ(list().rows().front().number, 15u);
    EXPECT_EQ(list().rows().back().number, 6u);
    // The next read: the rest, again on top in the order they came.
    std::vector<std::string> rest(fifteen.begin() + 10, fifteen.end());
    rig.live.addEvents(EventFormat::A, blockA(rest));
    ASSERT_EQ(list().size(), 15u);
    // The second block goes above the first as a whole and keeps its own order: 5 to 1 fill rows 0
    // to 4, and 15 moves down to row 5. The highest number seen stays 15 because a lower one does
    // not replace it.
    EXPECT_EQ(list().rows()[0].number, 5u);
    EXPECT_EQ(list().rows()[4].number, 1u);
    EXPECT_EQ(list().rows()[5].number, 15u);
    EXPECT_EQ(rig.live.highestEventSeen(), 15u);
}

TEST_F(Events, FormatAOnAListedEventChangesOnlyTheTimes) {
    rig.live.addEvents(EventFormat::A, blockA({lineA(3, "1A3A01005", 1766088000, 0)}));
    EXPECT_EQ(cell(0, event_column::kPathA), "");
    // The same number comes with another code and another source. Both are ignored, while the
    // receive time moves on by ten seconds and the empty path A gets its time.
    rig.live.addEvents(EventFormat::A, blockA({lineA(3, "1602AA000", 1766088010, 1766088002, 16)}));
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(cell(0, event_column::kCode), "1030");
    EXPECT_EQ(cell(0, event_column::kSource), "Ethernet");
    EXPECT_EQ(cell(0, event_column::kReceiveTime), "2025-12-18 20:00:10");
    EXPECT_EQ(cell(0, event_column::kPathA), "20:00:02");
    // "0" clears a time; a time in 2020 leaves the cell as it was.
    rig.live.addEvents(EventFormat::A, blockA({lineA(3, "1602AA000", 1600000000, 0)}));
    EXPECT_EQ(cell(0, event_column::kReceiveTime), "2025-12-18 20:00:10");
    EXPECT_EQ(cell(0, event_column::kPathA), "");
}

TEST_F(Events, FormatALinesThatAreNotEvents) {
    // The first five lines are refused: empty, without "#", without a number, with a letter as
    // number, and with an eleven-digit number. The last two have a usable number and are listed
    // even though their later fields are missing or cut short.
    rig.live.addEvents(EventFormat::A, blockA({"", "7|64|0|1602AA000|1|1", "#|1", "#x|1",
                                               "#12345678901|1", "#4", "#5|64|0|16"}));
    ASSERT_EQ(list().size(), 2u);  // #4 and #5: short lines give no value, not garbage
    EXPECT_EQ(list().rows()[0].number, 4u);
    EXPECT_EQ(cell(0, event_column::kReceiveTime), "");
    EXPECT_EQ(cell(1, event_column::kCode), "16");
    EXPECT_EQ(cell(1, event_column::kGroup), "");
    rig.live.addEvents(EventFormat::A, "#9|64|0|1602AA000|1|1");  // no line end: no line
    EXPECT_EQ(list().size(), 2u);
}

TEST_F(Events, FormatBPutsEachEventOnTopAndLooksUpNineCharactersFirst) {
    const std::string answer =
        "0001   20  CID:  1602 00 000 (1766088000) 1:1766088002 2:0 3:0 4:1766088010\r\n"
        "\r\n"
        "0002   03  CID:  1030 01 005 (1766088010) 1:0 2:0 3:0 4:0\r\n"
        "0003   03  CID:  1030\r\n";  // too short: no value
    rig.live.addEvents(EventFormat::B, answer);
    // Each event is put on top by itself, so the later event 2 is row 0 and event 1 moves to row
    // 1. This differs from format A, where a block keeps its order.
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list().rows()[0].number, 2u);
    EXPECT_EQ(cell(0, event_column::kSource), "telco");
    EXPECT_EQ(cell(0, event_column::kText), "Fire alarm");
    EXPECT_EQ(cell(0, event_column::kZone), "5");
    EXPECT_EQ(cell(0, event_column::kPathA), "");
    EXPECT_EQ(cell(1, event_column::kSource), "network");
    EXPECT_EQ(cell(1, event_column::kText), "Periodic test report (nine)");
    EXPECT_EQ(cell(1, event_column::kPathA), "20:00:02");
    EXPECT_EQ(cell(1, event_column::kPathA + 1), "");
    EXPECT_EQ(cell(1, event_column::kPathA + 3), "20:00:10");
    // The first event is found by its nine characters, so 1602 is never asked for. The second has
    // no nine-character entry and falls back to 1030. The line that was too short causes no lookup
    // at all.
    EXPECT_EQ(looked, (std::vector<std::string>{"160200000", "103001005", "1030"}));
}

TEST_F(Events, LiveEventsAndTheirAcknowledgements) {
    const std::string c = "000012 20 CID: 1602 00 000 1766088000";
    // Ties the sample to the limit: it is exactly the shortest accepted length, so cutting off one
    // character below must make it invalid.
    ASSERT_EQ(c.size(), kLiveEventMinLength);
    rig.live.addEvents(EventFormat::C, c.substr(0, 36));  // one short: ignored
    EXPECT_TRUE(list().empty());
    rig.live.addEvents(EventFormat::C, c);
    // Text after the time is ignored, and the source 09 has no name, so its cell shows "-".
    rig.live.addEvents(EventFormat::C, "000013 09 CID: 1030 01 005 1766088010 and more");
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list().rows()[1].number, 13u);  // appended at the bottom
    EXPECT_EQ(cell(1, event_column::kSource), "-");
    EXPECT_EQ(cell(0, event_column::kReceiveTime), "2025-12-18 20:00:00");

    struct Case {
        const char* text;
        int column;
        const char* cell;
    } cases[] = {
        {"000012 P1Ack 1766088002", event_column::kPathA, "20:00:02"},
        {"000012 P1Ack 1766088010", event_column::kPathA, "20:00:02"},  // the first one stays
        {"000012 P2Ack 0", event_column::kPathA + 1, "-"},
        {"000012 P3Ack 176608800", event_column::kPathA + 2, ""},   // 22 characters
        {"000012 P5Ack 1766088002", event_column::kPathA + 3, ""},  // no such path
        {"000012 PxAck 1766088002", event_column::kPathA + 3, ""},
        {"000012 P4Nak 1766088002", event_column::kPathA + 3, ""},
        {"000099 P4Ack 1766088002", event_column::kPathA + 3, ""},  // not listed: dropped
    };
    // The cases share one row and run in order, so the second P1Ack meets a cell that is already
    // filled. The refused ones check the path 4 cell, which has to stay empty to the end.
    for (const Case& k : cases) {
        rig.live.addEvents(EventFormat::D, k.text);
        EXPECT_EQ(cell(0, k.column), k.cell) << k.text;
    }
}

TEST_F(Events, ConnectingEmptiesTheListAndBothNumbers) {
    rig.live.addEvents(EventFormat::A, blockA({lineA(7, "1602AA000", 1766088000, 0)}));
    // The newest number reported by the device is set by hand here, since adding events raises
    // just the highest number seen.
    rig.live.editableRecord().newestDeviceEvent = 9;
    rig.live.resetEventPage();
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(rig.live.highestEventSeen(), 0u);
    EXPECT_EQ(rig.record().newestDeviceEvent, 0u);
}

// ---- Second generation: rounds ---------------------------------------------------------------

struct Rounds : ::testing::Test {
    // Answers the command last sent with the text and the prompt.
    void answer(const std::string& text) { rig.feed(text + kPrompt); }
    LiveRig rig{2};
};

TEST_F(Rounds, AFullRoundFillsTheRecordAndEndsWithAClockPush) {
    rig.state().statusRoundCounter = 3;
    // The round starts by timer after 1 ms with the login, and starting it raises the counter from
    // 3 to 4.
    rig.live.startStatusRoundsAfter(1);
    rig.base.loop.advance(1);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
    EXPECT_TRUE(rig.state().statusRoundRunning);
    EXPECT_EQ(rig.state().statusRoundCounter, 4);
    answer("CONFIG MODE\r\n");
    const std::vector<std::string> answers = {
        "DHCP: OK\r\nIP: 192.168.1.60\r\n",
        "Link: 1\r\nNet: 1\r\n",
        "Local IP: -\r\nRSSI: 0\r\n",
        "Connection  :  Ethernet\r\n",
        std::string("RAT         :  LTE\r\nLocal IP    :  10.64.12.7\r\n") +
            "Operator    :  SimNet\r\nWorking SIM :  1\r\nLast SQ     :  23\r\n",
        std::string("SIM1 Status :  READY\r\nSIM1 IMSI   :  216701234567890\r\n") +
            "SIM1 CCID   :  89367\r\nSIM1 APN    :  internet\r\nSIM2 Status :  NO SIM\r\n",
        "Path      : 1---\r\nServers   : 1---\r\nChannels  : 1---1-------\r\n",
        "0000/00/0\r\n",
        "00000000/0000\r\n",
        "Line: OK\r\n",
    };
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // The next command goes out only when the answer to the previous one has ended with the
        // prompt. Exactly one must be waiting, which also protects the access to sent[0], and the
        // job number moves on in step with the command's index.
        const std::vector<std::string> sent = rig.sent();
        ASSERT_EQ(sent.size(), 1u) << i;
        EXPECT_EQ(sent[0], cmd::kStatusRound[i]);
        EXPECT_EQ(rig.state().job(), job::kStatusRoundFirst + static_cast<int>(i));
        answer(answers[i]);
    }
    // After the tenth answer the general status is asked for, still in configuration mode. The
    // log-out and then the clock push follow, each within 200 ms of the answer before it.
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"status\r\n"}));
    answer(
        "------------ GENERAL STATUS ------------\r\nUTC time          :  20:00:01,18-12-2026\r\n"
        "Power             :  OK (12.1V)\r\n");
    rig.base.loop.advance(200);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"exit\r\n"}));
    answer("NORMAL MODE\r\n");
    rig.base.loop.advance(200);
    // The time pushed is the rig's own, not the 20:00:01 the device has just reported. That one
    // second of difference still leaves the clock state at kOk below.
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"TOH _20:00:00;18-12-2026\r\n"}));
    EXPECT_FALSE(rig.state().statusRoundRunning);
    EXPECT_EQ(rig.heard.rounds, 1);

    const LiveStatusRecord& r = rig.record();
    EXPECT_EQ(r.ethernetIp, "192.168.1.60");
    EXPECT_EQ(r.lanTestState, kOk);
    EXPECT_EQ(r.cloudLink(CloudMedium::Ethernet), kOk);
    // The SIM index counts from 0 while the device counts from 1, so "Working SIM : 1" becomes 0.
    EXPECT_EQ(r.activeSim, 0);
    EXPECT_EQ(r.simApns[0], "internet");
    EXPECT_EQ(rig.link.identity().ccid1, "89367");
    EXPECT_EQ(r.channels[8], kOk);
    EXPECT_EQ(r.tamperState, kOk);
    EXPECT_EQ(r.powerText, "12.1V");
    EXPECT_EQ(r.clockState, kOk);
    // The next round follows 5 seconds after the end (200 ms ago) while the counter is below 12.
    rig.base.loop.advance(4799);
    EXPECT_TRUE(rig.sent().empty());
    rig.base.loop.advance(1);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
}

TEST_F(Rounds, PauseBetweenRoundsFollowsTheCounter) {
    // The two counters lie on either side of the limit: 11 still gives the short pause, 12 already
    // the long one.
    for (const auto& [counter, pause] : {std::pair{11, 5000}, std::pair{12, 60000}}) {
        rig.state().statusRoundRunning = true;
        rig.state().statusRoundCounter = counter;
        rig.live.endStatusRound();
        // Throws away what ending the round has sent, so that the check below sees only what the
        // pause timer sends.
        rig.sent();
        rig.base.loop.advance(pause - 1);
        EXPECT_TRUE(rig.sent().empty()) << counter;
        rig.base.loop.advance(1);
        EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"})) << counter;
        // The round that the timer has just started is put away by hand; otherwise it would still
        // be running when the second pair is tried.
        rig.state().statusRoundRunning = false;
        rig.state().setJob(job::kNone);
    }
}

TEST_F(Rounds, NoRoundWhileAnotherJobRunsOrTheVersionChanges) {
    rig.state().setJob(job::kRead);
    rig.live.startStatusRound();
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_FALSE(rig.state().statusRoundRunning);
    rig.state().setJob(job::kNone);
    rig.state().mainVersionChange = true;
    // With a main version change pending, the request becomes a plain status job: "status" goes
    // out without a login, and no round is marked as running.
    rig.live.startStatusRound();
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"status\r\n"}));
    EXPECT_EQ(rig.state().job(), job::kStatus);
    EXPECT_FALSE(rig.state().statusRoundRunning);
}

TEST_F(Rounds, AStatusAnswerDuringAnotherJobIsDiscarded) {
    rig.state().setJob(job::kRead);
    rig.state().inConfigMode = true;
    answer("------------ GENERAL STATUS ------------\r\nPower             :  OK (12.1V)\r\n");
    EXPECT_EQ(rig.record().powerState, kNotYet);
    // The discarded answer must also leave the buffer, or its text would stand in front of the
    // next answer of the running read.
    EXPECT_TRUE(rig.link.replyBuffer().empty());
}

TEST_F(Rounds, AJobStartedDuringARoundWaitsForItsEnd) {
    rig.live.startStatusRound();
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
    rig.link.sequencer().startJob(job::kEventLog);
    EXPECT_TRUE(rig.sent().empty());  // the round's "CONFIG MODE" would drive it as well
    EXPECT_EQ(rig.state().job(), job::kStatusRoundFirst);
    // Ending the round starts the waiting job. Its login must go out exactly once, but other
    // commands may be sent around it, so the logins are counted instead of comparing the whole
    // list.
    rig.live.endStatusRound();
    EXPECT_EQ(rig.state().job(), job::kEventLog);
    rig.base.loop.advance(200);
    const std::vector<std::string> sent = rig.sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "config 6817\r\n"), 1) << sent.size();
    // A disconnection forgets a job that still waits.
    rig.state().setJob(job::kNone);
    rig.live.startStatusRound();
    rig.link.sequencer().startJob(job::kEventLog);
    rig.port.isOpenNow = false;
    rig.live.resetStatusPage();
    EXPECT_FALSE(rig.link.sequencer().hasWaitingJob());
}

TEST_F(Rounds, AStatusAnswerDuringARoundStepIsDiscarded) {
    rig.state().statusRoundRunning = true;
    rig.state().inConfigMode = true;
    // Puts the link in the fifth step of a round by hand. A general status is not the answer to
    // that step, so the step has to stay current and go on waiting for its own.
    rig.state().setJob(job::kStatusRoundFirst + 4);
    answer("------------ GENERAL STATUS ------------\r\nPower             :  OK (12.1V)\r\n");
    rig.base.loop.advance(200);
    EXPECT_TRUE(rig.sent().empty());  // no "exit" in the middle of the round
    EXPECT_EQ(rig.record().powerState, kNotYet);
    EXPECT_EQ(rig.state().job(), job::kStatusRoundFirst + 4);
}

TEST_F(Rounds, ToolLinesPushTheClockUnlessTheLastIsAHeartbeatExt) {
    // Both lines arrive in one piece, and the last one decides: HBX holds back the push, although
    // the power line before it is still recorded. With HBT last, the push goes out.
    rig.feed("TOOL>PWR|12.4\r\nTOOL>HBX|_20:00:00,18-12-2026\r\n");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.record().powerText, "12.4V");
    rig.feed("TOOL>HBT|_20:00:00,18-12-2026\r\n");
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"TOH _20:00:00;18-12-2026\r\n"}));
}

TEST_F(Rounds, HeartbeatStartsTheClockTickAnEmptyOneStopsIt) {
    // One second before the end of the year, so that a single tick has to carry through day, month
    // and year.
    rig.feed("TOOL>HBX|_23:59:59,31-12-2026\r\n");
    rig.base.loop.advance(1000);
    EXPECT_EQ(rig.heard.ticks, 1);
    EXPECT_EQ(dateTimeText(rig.record().deviceClock), "2027-01-01 00:00:00");
    // The empty value stops the timer and sets the clock state to kError; three more seconds bring
    // no further tick.
    rig.feed("TOOL>HBX|\r\n");
    rig.base.loop.advance(3000);
    EXPECT_EQ(rig.heard.ticks, 1);
    EXPECT_EQ(rig.record().clockState, kError);
}

TEST_F(Rounds, EthernetLinkUpReadsTheAddressInOneStep) {
    rig.feed("TOOL>ETH|Link:1\r\n");
    EXPECT_EQ(rig.sent(),
              (std::vector<std::string>{"config 6817\r\n", "TOH _20:00:00;18-12-2026\r\n"}));
    // The job is the first step of a round, but it stands alone: after the answer to "ethstat"
    // comes "exit" instead of the round's second command, and the job is cleared.
    EXPECT_EQ(rig.state().job(), job::kStatusRoundFirst);
    answer("CONFIG MODE\r\n");
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"ethstat\r\n"}));
    answer("DHCP: OK\r\nIP: 10.0.0.9\r\n");
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"exit\r\n"}));
    EXPECT_EQ(rig.state().job(), job::kNone);
    EXPECT_EQ(rig.record().ethernetIp, "10.0.0.9");
}

TEST_F(Rounds, LiveEventsArriveInTheList) {
    // The word after "TOOL>" picks the way: EVT adds a format C event, REP applies a format D
    // acknowledgement to it, and PTH sets the path states. The event must come before its
    // acknowledgement, because one for an unlisted number is dropped.
    rig.feed("TOOL>EVT|000012 20 CID: 1602 00 000 1766088000\r\nTOOL>PTH|1---\r\n");
    rig.feed("TOOL>REP|000012 P1Ack 1766088002\r\n");
    ASSERT_EQ(rig.live.eventList().size(), 1u);
    EXPECT_EQ(rig.live.eventList().rows()[0].pathCell(0), "20:00:02");
    EXPECT_EQ(rig.record().paths[0], kOk);
    EXPECT_EQ(rig.heard.paths, 1);
}

TEST_F(Rounds, SimSwitchLogsInSelectsAndStartsARoundAtOnce) {
    // A counter of 20 would mean the long pause between rounds. After the switch it reads 1, so
    // the rounds that follow come at the short pause again.
    rig.state().statusRoundCounter = 20;
    rig.live.selectSim(2);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
    EXPECT_EQ(rig.state().job(), job::kSelectSim2);
    answer("CONFIG MODE\r\n");
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"simsel 2\r\n"}));
    // The bare prompt is enough to confirm the selection, and the new round logs in at once
    // without waiting for a timer.
    answer("");
    EXPECT_EQ(rig.state().statusRoundCounter, 1);
    EXPECT_TRUE(rig.state().statusRoundRunning);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
}

TEST_F(Rounds, EventPageSelectedWithAnEmptyListReadsEvents) {
    rig.live.setEventPageCurrent(true);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
    answer("CONFIG MODE\r\n");
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"events\r\n"}));
    answer("0001   20  CID:  1602 00 000 (1766088000) 1:0 2:0 3:0 4:0\r\n");
    EXPECT_EQ(rig.live.eventList().size(), 1u);
    rig.base.loop.advance(200);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"exit\r\n"}));
    answer("NORMAL MODE\r\n");
    rig.live.setEventPageCurrent(true);  // the list holds events now
    EXPECT_TRUE(rig.sent().empty());
}

// Live events that came first leave the stored log to be read; the log is merged into them by
// number: no event twice, the log's order, a live acknowledgement kept.
TEST_F(Rounds, ALiveEventFirstStillReadsTheStoredLogAndMergesIt) {
    rig.live.addEvents(EventFormat::C, "000002 03 CID: 1130 01 005 1766088010");
    rig.live.addEvents(EventFormat::D, "000002 P2Ack 0");
    // Event 3 is not in the log fed below, so it shows what happens to an event that came live
    // only.
    rig.live.addEvents(EventFormat::C, "000003 01 CID: 3401 02 012 1766088020");
    rig.live.setEventPageCurrent(true);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
    answer("CONFIG MODE\r\n");
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"events\r\n"}));
    answer(
        "0001   20  CID:  1602 00 000 (1766088000) 1:1766088002 2:0 3:0 4:0\r\n"
        "0002   03  CID:  1130 01 005 (1766088010) 1:1766088012 2:0 3:0 4:0\r\n");
    const EventList& list = rig.live.eventList();
    std::vector<unsigned long> numbers;
    for (const EventRow& row : list.rows()) numbers.push_back(row.number);
    // The log brings 1 and then 2, each placed on top, which gives 2, 1; event 3 keeps its place
    // below them.
    EXPECT_EQ(numbers, (std::vector<unsigned long>{2, 1, 3}));
    const EventRow& merged = *list.find(2);
    EXPECT_EQ(merged.pathCell(0), "20:00:12");  // from the log
    // The log carries 0 for path 2, which would leave a new row's cell blank. The "-" shows that a
    // 0 in the log does not overwrite what the acknowledgement has set.
    EXPECT_EQ(merged.pathCell(1), "-");         // from the live acknowledgement
    EXPECT_EQ(merged.cell(event_column::kZone), "5");
    rig.base.loop.advance(200);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"exit\r\n"}));
    answer("NORMAL MODE\r\n");
    rig.live.setEventPageCurrent(true);  // read once
    EXPECT_TRUE(rig.sent().empty());
    // A new connection reads the log again.
    rig.live.resetEventPage();
    rig.live.addEvents(EventFormat::C, "000004 01 CID: 3401 02 012 1766088030");
    rig.live.setEventPageCurrent(true);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
}

// ---- First generation: the page timers ------------------------------------------------------

TEST(FirstGeneration, StatusEverySecondWhileTheStatusPageIsCurrent) {
    LiveRig rig(1);
    // Creating the page starts the timer, but a tick sends nothing until the page is the current
    // one.
    rig.live.statusPageCreated();
    rig.base.loop.advance(1000);
    EXPECT_TRUE(rig.sent().empty());  // not the current page
    rig.live.setStatusPageCurrent(true);
    rig.base.loop.advance(1000);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"status\r\n"}));
    EXPECT_EQ(rig.state().job(), job::kStatus);
    rig.feed(
        "\r\n-------- Status Information --------\r\nPower   :12.1V OK\r\n"
        "XEvPoi  :3\r\n-------- Status End --------\r\n");
    EXPECT_EQ(rig.record().powerState, kOk);
    // Both value lines of the block are listed; the heading and the end line are not.
    EXPECT_EQ(rig.live.statusList().size(), 2u);
    EXPECT_EQ(rig.heard.list, 1);
    // Newer events than were read: the event log is read.
    EXPECT_EQ(rig.state().job(), job::kEventLog);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
}

TEST(FirstGeneration, AStatusBlockDuringAnotherJobIsDiscarded) {
    LiveRig rig(1);
    rig.state().setJob(job::kRead);
    rig.feed(
        "\r\n-------- Status Information --------\r\nPower   :12.1V OK\r\n"
        "-------- Status End --------\r\n");
    EXPECT_EQ(rig.record().powerState, kNotYet);
    EXPECT_TRUE(rig.live.statusList().empty());
    EXPECT_EQ(rig.state().job(), job::kRead);
}

TEST(FirstGeneration, EventPagePollsEreadWhileCurrent) {
    LiveRig rig(1);
    rig.live.eventPageCreated();
    rig.live.setEventPageCurrent(true);
    // Within this time the poll logs in once; "eread" has to wait until the device confirms
    // configuration mode.
    rig.base.loop.advance(2500);
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"config 6817\r\n"}));
    rig.feed("\r\n< CONFIG ON >\r\n> ");
    EXPECT_EQ(rig.sent(), (std::vector<std::string>{"eread 0 10\r\n"}));
    rig.feed(blockA({lineA(1, "1602AA000", 1766088000, 0)}));
    EXPECT_EQ(rig.live.eventList().size(), 1u);
}

TEST(FirstGeneration, OutputClickOnlyWritesTheDebugLog) {
    LiveRig rig(1);
    // The check covers the link alone: a click must send no command to the device.
    rig.live.outputClicked(1);
    EXPECT_TRUE(rig.sent().empty());
}

}  // namespace
}  // namespace ostrel::test
