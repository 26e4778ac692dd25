// What the configuration reader does with a frame: stores a good text and moves the job on by
// its code, stores nothing from a bad one, keeps the factory copy.
#include "ConfigFrames.h"
#include "LinkRig.h"
#include "device/transfer/ConfigReader.h"
#include "device/transfer/ProgressWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel::test {
namespace {

// Stands in for the tool's side of a read. It records what the reader hands over and asks for, and
// storeAccepts chooses the answer the reader gets, so a failing store can be played without a
// database.
class RecordingTarget final : public ConfigReadTarget {
public:
    std::vector<std::pair<std::string, int>> applied;  // text, job code
    int upgradeContinuations = 0;
    int autosaves = 0;
    bool storeAccepts = true;
    // Keeps a copy of the text, because the view points into a frame that is local to feedV1 or
    // feedV2 and gone when the test looks. A refused text is recorded too.
    bool applyDeviceConfiguration(std::string_view text, int jobCode) override {
        applied.emplace_back(std::string(text), jobCode);
        return storeAccepts;
    }
    void autosave() override { ++autosaves; }
    void continueUpgradeAfterConfigRead() override { ++upgradeContinuations; }
};

class ConfigReaderTest : public ::testing::Test {
protected:
    // The settings text is a parameter so that a derived fixture can start the same set-up in
    // another mode. The reader takes references to parts of the others, so the declaration order
    // rig, target, progress, reader must stay.
    explicit ConfigReaderTest(
        const std::string& initIni = "[DEBUG]\r\nMem=1\r\nSeparateLog=0\r\nFormat=16\r\n")
        : rig(initIni),
          progress(rig.ctx, rig.sequencer),
          reader(rig.ctx, target, progress, rig.dir.file("getconfig.ini")) {}

    // As the reply parsers hand a whole frame over.
    void feedV1(const std::string& reply, int job) {
        // Version and job are set before the frame is read, since the reader picks its next step
        // by the job code. A failed ASSERT in this helper leaves only the helper, so the test
        // itself would carry on and fail at its own checks.
        rig.state.setVersion(1);
        rig.state.setJob(job);
        const ConfigFrameV1 frame = parseConfigFrameV1(reply);
        ASSERT_TRUE(frame.complete);
        reader.readFrameV1(frame);
    }
    void feedV2(const std::string& reply, int job) {
        rig.state.setVersion(2);
        rig.state.setJob(job);
        const ConfigFrameV2 frame = parseConfigFrameV2(reply);
        ASSERT_TRUE(frame.complete);
        reader.readFrameV2(frame);
    }
    std::string memLog() const { return TempDir::read(rig.dir.file("memdebug.log")); }

    LinkRig rig;
    RecordingTarget target;
    ProgressWindow progress;
    ConfigReader reader;
};

TEST_F(ConfigReaderTest, ReadOfFirstGenerationFinishesWithLogAndAutosave) {
    feedV1(frameV1(kTextV1), job::kRead);
    ASSERT_EQ(target.applied.size(), 1u);
    EXPECT_EQ(target.applied[0].first, kTextV1);
    EXPECT_EQ(target.applied[0].second, job::kRead);
    EXPECT_TRUE(rig.shell.hasCall("progress close"));
    EXPECT_EQ(rig.shell.bottomText, "Read device is successful");
    EXPECT_EQ(rig.shell.bottomColour, status_colour::kSuccess);
    EXPECT_EQ(target.autosaves, 1);
    // The first generation moves on to a job code of its own and asks for the log, while the
    // second keeps kRead and sends "exit". A change to one ending should not be copied to the
    // other.
    EXPECT_EQ(rig.state.job(), job::kReadFinished);
    EXPECT_EQ(rig.takeWritten(), std::vector<std::string>{"log\r\n"});
    EXPECT_TRUE(rig.shell.hasCall("refresh page 2"));
}

TEST_F(ConfigReaderTest, ReadOfSecondGenerationFinishesWithExit) {
    feedV2(frameV2(kTextV2), job::kRead);
    ASSERT_EQ(target.applied.size(), 1u);
    EXPECT_EQ(target.applied[0].first, kTextV2);
    EXPECT_EQ(rig.shell.bottomText, "Read device is successful");
    EXPECT_EQ(target.autosaves, 1);
    EXPECT_EQ(rig.state.job(), job::kRead);  // "NORMAL MODE" ends it
    EXPECT_EQ(rig.takeWritten(), std::vector<std::string>{"exit\r\n"});
}

// A good frame whose text the store could not take (a failed statement): the read fails and
// no success is shown before the failure, nothing is autosaved.
TEST_F(ConfigReaderTest, TextTheStoreRefusesFailsTheReadWithoutASuccessFirst) {
    target.storeAccepts = false;
    // Calls and results are cleared for each round so that the second generation is not judged by
    // what the first one left. The autosave count is not cleared, so its 0 covers both rounds.
    for (const int generation : {1, 2}) {
        rig.shell.calls.clear();
        rig.shell.results.clear();
        if (generation == 1)
            feedV1(frameV1(kTextV1), job::kRead);
        else
            feedV2(frameV2(kTextV2), job::kRead);
        EXPECT_EQ(rig.shell.bottomText, ConfigReader::kNotStoredText);
        EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
        // Looks through each status line call, because bottomText holds only the last one and a
        // success shown briefly before the failure would go unnoticed there.
        for (const std::string& call : rig.shell.callsStartingWith("bottom"))
            EXPECT_EQ(call.find(ConfigReader::kSuccessText), std::string::npos) << call;
        EXPECT_EQ(rig.shell.outcomeOf(job::kRead), JobOutcome::Failed);
        EXPECT_EQ(target.autosaves, 0);
    }
}

TEST_F(ConfigReaderTest, ReadBeforeAWriteSendsTheFirstLineInstead) {
    feedV1(frameV1(kTextV1), job::kWrite);
    feedV2(frameV2(kTextV2), job::kWrite);
    ASSERT_EQ(target.applied.size(), 2u);
    EXPECT_EQ(target.applied[1].second, job::kWrite);
    // One request for each of the two frames: the reader asks for the first line through the hook
    // and sends nothing itself. The window stays open too, as the write has yet to begin.
    EXPECT_EQ(rig.hooks.writeLineRequests, 2);
    EXPECT_EQ(target.autosaves, 0);
    EXPECT_TRUE(rig.takeWritten().empty());
    EXPECT_FALSE(rig.shell.hasCall("progress close"));
}

TEST_F(ConfigReaderTest, FirmwareJobAutosavesAndHandsOverOnlyWithTheVersionChange) {
    feedV1(frameV1(kTextV1), job::kFirmware);
    EXPECT_EQ(target.upgradeContinuations, 0);
    // The first frame, without this flag, caused no hand-over; the same frame and job with it set
    // must cause one.
    rig.state.mainVersionChange = true;
    feedV1(frameV1(kTextV1), job::kFirmware);
    EXPECT_EQ(target.upgradeContinuations, 1);
    // The count runs over both frames, so 1 means that just one of them led to an autosave.
    EXPECT_EQ(target.autosaves, 1);
    EXPECT_TRUE(rig.takeWritten().empty());
}

TEST_F(ConfigReaderTest, BadFirstGenerationFrameStoresNothingAndKeepsTheJob) {
    // One frame has a single checksum bit flipped, the other announces 50 bytes for a text of 49.
    // Either fault alone must keep the text from the store.
    for (const std::string& reply : {frameV1(kTextV1, kTextV1.size(), configCrc16(kTextV1) ^ 4u),
                                     frameV1(kTextV1, kTextV1.size() + 1, configCrc16(kTextV1))}) {
        feedV1(reply, job::kRead);
        EXPECT_TRUE(target.applied.empty());
        EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
        EXPECT_EQ(rig.shell.bottomText.rfind("Failed to read device (LEN:", 0), 0u)
            << rig.shell.bottomText;
        // The job stays open and no line goes out, so a bad frame does not leave the configuration
        // mode; ending the read is left to the user's cancel.
        EXPECT_EQ(rig.state.job(), job::kRead);
        EXPECT_TRUE(rig.takeWritten().empty());
        EXPECT_EQ(target.autosaves, 0);
    }
}

TEST_F(ConfigReaderTest, BadSecondGenerationFrameOnlyReachesTheMemoryLog) {
    feedV2(frameV2(kTextV2, kTextV2.size() + 1, configCrc16(kTextV2)), job::kRead);
    feedV2(frameV2(kTextV2, kTextV2.size(), configCrc16(kTextV2) ^ 1u), job::kRead);
    EXPECT_TRUE(target.applied.empty());
    // One line for each frame, in the order they were fed: a wrong length with a good checksum
    // logs only the length, and the reverse only the checksum.
    EXPECT_EQ(memLog(), "Wrong config length!\r\nWrong config CRC!\r\n");
    EXPECT_TRUE(rig.shell.callsStartingWith("bottom").empty());
    EXPECT_EQ(rig.state.job(), job::kRead);
}

TEST_F(ConfigReaderTest, NoFactoryModeNoGetconfigFile) {
    feedV1(frameV1(kTextV1), job::kRead);
    // The reader was given this path by the fixture all the same, so it is the mode, not a missing
    // path, that keeps the file from being written.
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("getconfig.ini")));
}

class FactoryReaderTest : public ConfigReaderTest {
protected:
    // Changes only the settings text; reader, target and path stay as in the base fixture, so a
    // difference in the file comes from this section.
    FactoryReaderTest() : ConfigReaderTest("[ELESZTES]\r\nEnable=1\r\n") {}
};

TEST_F(FactoryReaderTest, GetconfigHoldsExactlyTheCheckedTextOfEachGeneration) {
    // Starts from a file that already has content, which shows that a read replaces the copy and
    // does not append to it.
    rig.dir.write("getconfig.ini", "an earlier read\r\n");
    feedV1(frameV1(kTextV1), job::kRead);
    EXPECT_EQ(TempDir::read(rig.dir.file("getconfig.ini")), kTextV1);
    feedV2(frameV2(kTextV2), job::kRead);
    EXPECT_EQ(TempDir::read(rig.dir.file("getconfig.ini")), kTextV2);
    // A bad frame leaves the last good copy.
    feedV2(frameV2("[X]\r\n[END]\r\n", 3, 0), job::kRead);
    // The bad frame announces 3 bytes for a text of 12, so it fails the length check before
    // anything may touch the file.
    EXPECT_EQ(TempDir::read(rig.dir.file("getconfig.ini")), kTextV2);
}

// The read's progress follows the bytes of the frame once its length is announced.
TEST(ConfigReaderProgress, PercentOfAPartialFrame) {
    // The percentage is the bytes of text so far over the announced length: 10 of 20 gives 50, and
    // 10 of 40 gives 25. While no length can be read, and for a length of 0, which cannot be
    // divided by, the result is -1. All 20 of 20 give 99, as the end line with the checksum is
    // still to come. For the second generation, 0 means the length is known but no text has
    // arrived.
    struct Case {
        const char* name;
        std::string reply;
        int percent;
    } cases[] = {
        {"NothingYet", "ident\r\n", -1},
        {"V1StartLineNotWhole", "*** START (LEN:20", -1},
        {"V1Half", "*** START (LEN:20)\r\n" + std::string(10, 'x'), 50},
        {"V1AllTextIs99", "*** START (LEN:20)\r\n" + std::string(20, 'x'), 99},
        {"V1ZeroLength", "*** START (LEN:0)\r\nabc", -1},
        {"V2Quarter",
         "SYSTEM CONFIGURATION FILE\r\nLength:00040, CRC:1234\r\n" + std::string(10, '['), 25},
        {"V2BeforeText", "SYSTEM CONFIGURATION FILE\r\nLength:00040, CRC:1234\r\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigReader::framePercent(c.reply), c.percent) << c.name;
}

TEST(ConfigReaderProgress, ChunksOfARead) {
    LinkRig rig;
    RecordingTarget target;
    ProgressWindow progress(rig.ctx, rig.sequencer);
    ConfigReader reader(rig.ctx, target, progress, {});
    rig.state.setJob(job::kRead);
    std::string partial;
    // The reader gets the whole reply so far each time, not just the new piece, so the pieces are
    // joined first. Against a length of 10 they give 0, then 5 of 10 as 50, then 10 of 10 held at
    // 99.
    for (const char* piece : {"*** START (LEN:10)\r\n", "abcde", "fghij"}) {
        partial += piece;
        reader.showFrameProgress(partial);
    }
    EXPECT_EQ(rig.shell.percents, (std::vector<int>{0, 50, 99}));
    // The same kind of partial reply under a write job must add no percentage, or the read that
    // precedes a write would move a bar meant for lines.
    rig.state.setJob(job::kWrite);
    partial += "x";
    reader.showFrameProgress(partial);
    EXPECT_EQ(rig.shell.percents.size(), 3u) << "a write's window counts lines, not bytes";
}

}  // namespace
}  // namespace ostrel::test
