// The second generation's side traffic (status lines, device log lines) and the event lists of
// both generations, in the positions the tool reads.
#include "SimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ostrel::sim;
using namespace ostrel::sim::test;

namespace {

// Checks what the device prints besides its replies, and the event lists. tick() runs one step of
// the status schedule and feed() takes typed input; the output of both comes in chunks, joined
// where the text matters and counted where the split matters. lines() breaks text at the end lines
// so that fields can be read at fixed positions. withoutLogLines() takes the log lines out so that
// a reply can be compared with that of a device without them. Steps and commands change the device
// they run on, so their order within a test matters.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            out.push_back(text.substr(pos));
            break;
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

// The tool's rule for a device log line starting at p.
bool isLogLineAt(const std::string& text, std::size_t p) {
    // The length test comes first so that the indexes after it stay inside the text. The shape is
    // a letter and a space, a time with colons at 4 and 7, a space at 10, eight characters that
    // are not looked at, then "::" at 19 and 20.
    return text.size() > p + 21 && (text[p] == 'D' || text[p] == 'I' || text[p] == 'E') &&
           text[p + 1] == ' ' && text[p + 4] == ':' && text[p + 7] == ':' && text[p + 10] == ' ' &&
           text[p + 19] == ':' && text[p + 20] == ':';
}

// Here p stands at the start of a line. After an erase it stays, because the text behind has moved
// up and may be another log line; otherwise it goes past the next end line. A log line is
// therefore recognised at a line start and not in the middle of a line.
std::string withoutLogLines(std::string text) {
    std::size_t p = 0;
    while (p < text.size()) {
        if (isLogLineAt(text, p)) {
            const std::size_t end = text.find("\r\n", p);
            // The log line goes together with its end line, or up to the end of the text if it has
            // none.
            text.erase(p, end == std::string::npos ? std::string::npos : end + 2 - p);
            continue;
        }
        const std::size_t next = text.find("\r\n", p);
        if (next == std::string::npos) break;
        p = next + 2;
    }
    return text;
}

TEST(SimDeviceChannelTest, LogLinesSitInsideRepliesAndLeaveThemWholeWhenRemoved) {
    SimOptions options = optionsFor(Generation::Second);
    // The two devices differ in logLines alone and get the same eight commands in the same order,
    // so mode and configuration stay alike and the replies can be compared pair by pair.
    SimDevice plain = makeDevice(options);
    options.logLines = true;
    SimDevice chatty = makeDevice(options);
    for (const char* command : {"status", "config 4321", "ident", "getconfig",
                                "set [ETH] Ip 1.2.3.4", "iostat", "events", "exit"}) {
        const std::string expected = send(plain, command);
        const std::string reply = send(chatty, command);
        // Without this check the next one would also pass if no log line had been printed.
        EXPECT_NE(reply, expected) << command;
        EXPECT_EQ(withoutLogLines(reply), expected) << command;
    }
}

TEST(SimDeviceChannelTest, FirstGenerationHasNoLogLinesOrStatusLines) {
    SimOptions options = optionsFor(Generation::First);
    options.logLines = true;
    options.statusLines = true;
    SimDevice device = makeDevice(options);
    EXPECT_EQ(send(device, "config 4321"), "< CONFIG ON >\r\n> ");
    EXPECT_TRUE(device.tick().chunks.empty());
}

TEST(SimDeviceChannelTest, StatusLineBatches) {
    SimOptions options = optionsFor(Generation::Second);
    options.statusLines = true;
    SimDevice device = makeDevice(options);
    std::vector<std::string> batches;
    for (int i = 0; i < 3; ++i) batches.push_back(device.tick().joined());

    for (const std::string& batch : batches) {
        // Text that ends with an end line gives at least one entry in lines(), which all.back()
        // below relies on.
        ASSERT_TRUE(batch.ends_with("\r\n"));
        const std::vector<std::string> all = lines(batch);
        for (const std::string& line : all) {
            // Nine characters are the prefix up to the bar, as in TOOL>PWR|. The ASSERT has to
            // come first because line[8] reads the ninth.
            ASSERT_GE(line.size(), 9u) << line;
            EXPECT_EQ(line.substr(0, 5), "TOOL>") << line;
            EXPECT_EQ(line[8], '|') << line;
        }
        EXPECT_EQ(all.back(), "TOOL>HBT|_10:11:12,05-10-2025");  // the tool then pushes its clock
    }
    EXPECT_NE(batches[0].find("TOOL>ETH|Link:1 Net:1 DHCP:1\r\n"), std::string::npos);
    EXPECT_NE(batches[0].find("TOOL>CHN|1---1-------\r\n"), std::string::npos);
    EXPECT_NE(batches[0].find("TOOL>IOS|0000/00/0\r\n"), std::string::npos);
    EXPECT_NE(batches[0].find("TOOL>CLD|Con:1,ETH\r\n"), std::string::npos);
    EXPECT_NE(batches[0].find("TOOL>EXT|11111111/0000\r\n"), std::string::npos);
    EXPECT_NE(batches[0].find("TOOL>MOD|SIM1,LTE,23\r\n"), std::string::npos);
    // The state lines went out with the first batch; the second carries just the power and the
    // heartbeat.
    EXPECT_EQ(batches[1], "TOOL>PWR|12.1\r\nTOOL>HBT|_10:11:12,05-10-2025\r\n");

    // The third batch brings a new event and its acknowledgement.
    std::string event, report;
    for (const std::string& line : lines(batches[2])) {
        if (line.starts_with("TOOL>EVT|")) event = line.substr(9);
        if (line.starts_with("TOOL>REP|")) report = line.substr(9);
    }
    // Checked first, since substr throws when its start lies past the end. In 000006 20 CID: 1602
    // 00 000 1759659072 the fields start at 0, 7, 15, 20, 23 and 27, and the whole has 37
    // characters.
    ASSERT_GE(event.size(), 37u) << event;
    EXPECT_EQ(event.substr(0, 6), "000006");
    EXPECT_EQ(event.substr(7, 2), "20");
    EXPECT_EQ(event.substr(15, 4), "1602");
    EXPECT_EQ(event.substr(20, 2), "00");
    EXPECT_EQ(event.substr(23, 3), "000");
    EXPECT_EQ(event.substr(27), "1759659072");
    ASSERT_EQ(report.size(), 23u) << report;
    EXPECT_EQ(report.substr(0, 6), "000006");
    EXPECT_EQ(report.substr(7, 5), "P1Ack");
    // Two seconds after the event's own time, 1759659072.
    EXPECT_EQ(report.substr(13), "1759659074");
    EXPECT_NE(batches[2].find("TOOL>POI|000006\r\n"), std::string::npos);
    // The scheduled event is entered in the log too, after the 5 that were there at the start, so
    // the log and the status lines agree on number 6.
    EXPECT_EQ(device.events().newestNumber(), 6u);
}

TEST(SimDeviceChannelTest, HeartbeatStopsAskingForTheClockOnceItWasPushed) {
    SimOptions options = optionsFor(Generation::Second);
    options.statusLines = true;
    SimDevice device = makeDevice(options);
    EXPECT_TRUE(device.tick().joined().ends_with("TOOL>HBT|_10:11:12,05-10-2025\r\n"));
    send(device, "TOH _09:00:00;05-10-2025");  // the reported time follows the pushed one
    EXPECT_TRUE(device.clockPushed());
    // HBT turns into HBX once the push was taken. The time stays at 09:00:00 because the test's
    // clock stands still.
    EXPECT_TRUE(device.tick().joined().ends_with("TOOL>HBX|_09:00:00,05-10-2025\r\n"));
    send(device, "TOH _9:00;05-10-2025");  // not a clock push: nothing changes
    EXPECT_TRUE(device.tick().joined().ends_with("TOOL>HBX|_09:00:00,05-10-2025\r\n"));

    // After a reset the device tells its whole state again and asks for the clock.
    EXPECT_EQ(device.feed("reset\r\n").action, SimAction::Reset);
    const std::string afterReset = device.tick().joined();
    EXPECT_TRUE(afterReset.starts_with("TOOL>ETH|Link:1 Net:1 DHCP:1\r\n")) << afterReset;
    // The reset forgets that the clock was pushed, hence HBT again, but not the time itself, which
    // still follows the pushed 09:00:00.
    EXPECT_TRUE(afterReset.ends_with("TOOL>HBT|_09:00:00,05-10-2025\r\n")) << afterReset;
}

TEST(SimDeviceChannelTest, FirstGenerationLogGrowsEveryThirdStep) {
    SimOptions options = optionsFor(Generation::First);
    options.statusLines = true;
    SimDevice device = makeDevice(options);
    for (int step = 1; step <= 6; ++step) EXPECT_TRUE(device.tick().chunks.empty());
    // Six steps at one event in three add 2 to the 5 logged at the start. Nothing is printed for
    // them, so the log and the status block are where they show.
    EXPECT_EQ(device.events().newestNumber(), 7u);
    EXPECT_NE(send(device, "status").find("XEvPoi  :7\r\n"), std::string::npos);
}

TEST(SimDeviceChannelTest, ShortStatusCutsEveryScheduledLineInHalf) {
    SimOptions options = optionsFor(Generation::Second);
    options.statusLines = true;
    options.faults.shortStatus = true;
    SimDevice device = makeDevice(options);
    const std::vector<std::string> all = lines(device.tick().joined());
    ASSERT_FALSE(all.empty());
    // The full line has 28 characters and keeps 14. The heartbeat has 29 and also keeps 14, as the
    // half is rounded down.
    EXPECT_EQ(all.front(), "TOOL>ETH|Link:");
    EXPECT_EQ(all.back(), "TOOL>HBT|_10:1");
    for (const std::string& line : all) EXPECT_LT(line.size(), 23u) << line;
}

// The command word and the typed line are separate because the fault goes by the word alone: a
// fault set for eread also acts on eread 0 10.
struct StrayCase {
    Generation generation;
    const char* command;  // the fault's command word
    const char* line;
    const char* reply;  // the reply itself, first
    const char* stray;  // part of the status answer that follows on its own
};

const StrayCase kStrayCases[] = {
    {Generation::Second, "mstat", "mstat", "RAT         :  LTE\r\n", "- GENERAL STATUS -"},
    {Generation::Second, "events", "events", "0001   01  CID:  1305", "- GENERAL STATUS -"},
    {Generation::First, "eread", "eread 0 10", "#5|48|0|", "-------- Status End --------\r\n"},
};

TEST(SimDeviceChannelTest, StrayStatusFollowsTheNamedCommandInAChunkOfItsOwn) {
    for (const StrayCase& c : kStrayCases) {
        SimOptions options = optionsFor(c.generation);
        options.faults.strayStatusAfter = c.command;
        SimDevice device = makeDevice(options);
        send(device, "config 4321");
        // feed() instead of send(), since the test needs the separate chunks and the list of
        // paused ones, which a joined string would lose.
        const SimOutput other = device.feed("ident\r\n");
        EXPECT_TRUE(other.pausedChunks.empty()) << "only after the named command";
        const SimOutput output = device.feed(std::string(c.line) + "\r\n");
        // ASSERT, because the checks below index both chunks. pausedChunks holds positions in
        // chunks, so {1} marks the stray answer and not the reply before it.
        ASSERT_EQ(output.chunks.size(), 2u) << c.command;
        EXPECT_EQ(output.pausedChunks, std::vector<std::size_t>{1});
        EXPECT_TRUE(output.chunks[0].starts_with(c.reply)) << output.chunks[0];
        EXPECT_TRUE(output.chunks[0].ends_with(prompt(c.generation))) << output.chunks[0];
        EXPECT_NE(output.chunks[1].find(c.stray), std::string::npos) << output.chunks[1];
        EXPECT_TRUE(device.inConfigMode()) << "the stray answer changes nothing";
    }
}

TEST(SimDeviceChannelTest, HeartbeatOfAnUnsetClockIsEmpty) {
    SimOptions options = optionsFor(Generation::Second);
    options.statusLines = true;
    options.unsetClock = true;
    SimDevice device = makeDevice(options);
    // With the clock unset nothing follows the '_', not even a date in 2000.
    EXPECT_TRUE(device.tick().joined().ends_with("TOOL>HBT|_\r\n"));
}

TEST(SimDeviceChannelTest, FirstGenerationEventReadInFormatA) {
    SimDevice device = makeDevice(optionsFor(Generation::First));
    send(device, "config 4321");
    const std::string reply = send(device, "eread 0 10");
    ASSERT_TRUE(reply.ends_with("\r\n\r\n> "));
    // One carriage return more than there are event lines.
    const std::size_t returns = std::count(reply.begin(), reply.end(), '\r');
    // Taking off 4 characters, the blank line's end line and the prompt "> ", leaves the event
    // lines with their own end lines. Five of them and the blank one make 6 returns, and 6 - 1
    // gives the 5 lines.
    const std::vector<std::string> all = lines(reply.substr(0, reply.size() - 4));
    EXPECT_EQ(returns - 1, all.size());
    EXPECT_EQ(all.size(), 5u);
    // Newest first; zeros of the code written as 'A'.
    EXPECT_EQ(all[0], "#5|48|0|14A101012|1759658472|1759658474");
    // 113A01005 is the code 1130, then 01 and 005, without gaps: the zero in the code becomes 'A'
    // while the zeros after it stay.
    EXPECT_EQ(all[2], "#3|32|0|113A01005|1759657272|1759657274");
}

TEST(SimDeviceChannelTest, EreadReadsAPageOfTheLogNewestFirst) {
    SimDevice device = makeDevice(optionsFor(Generation::First));
    send(device, "config 4321");
    std::string error;
    for (int i = 0; i < 10; ++i) {
        SimOutput ignored;
        // Ten events on top of the five at the start make 15, enough for more than one page of
        // ten.
        ASSERT_TRUE(device.control("evt", ignored, error)) << error;
    }
    // Collects the text between '#' and the first '|': with the bar at index 3, as in "#15|", 3 -
    // 1 = 2 characters are taken. The blank line and the prompt do not start with '#' and drop
    // out.
    const auto numbers = [&](const std::string& command) {
        std::string out;
        for (const std::string& line : lines(send(device, command)))
            if (line.starts_with("#")) out += line.substr(1, line.find('|') - 1) + " ";
        return out;
    };
    // The first argument skips that many of the newest events and the second limits the count. So
    // 2 3 passes over 15 and 14 and gives 13 to 11, while 10 10 finds just 5 left. Without
    // arguments eread acts like 0 10.
    EXPECT_EQ(numbers("eread 0 10"), "15 14 13 12 11 10 9 8 7 6 ");
    EXPECT_EQ(numbers("eread 10 10"), "5 4 3 2 1 ");
    EXPECT_EQ(numbers("eread 2 3"), "13 12 11 ");
    EXPECT_EQ(numbers("eread 0 15"), "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 ");
    EXPECT_EQ(numbers("eread"), "15 14 13 12 11 10 9 8 7 6 ");
}

TEST(SimDeviceChannelTest, TheLogKeepsItsNewestEvents) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    std::string error;
    for (int i = 0; i < 150; ++i) {
        SimOutput ignored;
        ASSERT_TRUE(device.control("evt", ignored, error)) << error;
    }
    EXPECT_EQ(device.events().events().size(), SimEventLog::kMaxEvents);
    // 5 + 150 = 155 events were logged. The oldest are dropped and the rest keep their numbers: 56
    // to 155 are 100 events.
    EXPECT_EQ(device.events().events().front().number, 56u);
    EXPECT_EQ(device.events().newestNumber(), 155u);
}

TEST(SimDeviceChannelTest, SecondGenerationEventsInFormatB) {
    SimDevice device = makeDevice(optionsFor(Generation::Second));
    send(device, "config 4321");
    const std::string reply = send(device, "events");
    ASSERT_TRUE(reply.ends_with("\r\nqx:>\r\n"));
    // Takes off the 6 characters of the prompt with its end line; the event lines keep theirs.
    const std::vector<std::string> all = lines(reply.substr(0, reply.size() - 6));
    ASSERT_EQ(all.size(), 5u);
    const std::string& line = all[2];  // oldest first
    EXPECT_EQ(line.substr(0, 4), "0003");
    EXPECT_EQ(line.substr(7, 2), "03");
    EXPECT_EQ(line.substr(17, 4), "1130");
    EXPECT_EQ(line.substr(22, 2), "01");
    EXPECT_EQ(line.substr(25, 3), "005");
    EXPECT_NE(line.find("(1759657272)"), std::string::npos);
    // The first acknowledgement came 2 seconds after the event; the other three slots hold 0.
    EXPECT_NE(line.find(" 1:1759657274 2:0 3:0 4:0"), std::string::npos);
}

}  // namespace
