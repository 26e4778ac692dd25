// Fleet backups on disk and the check's comparison, and the timer ranges that let many
// sessions share one loop.
#include "app/FleetBackup.h"
#include "app/FleetScheduler.h"
#include "files/ConfigFileText.h"
#include "platform/LoopScheduler.h"
#include "platform/OwnedTimer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel {
namespace {

Key128 testKey() {
    Key128 key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return key;
}

const CalendarTime kNoon{2027, 1, 4, 12, 0, 5, 0, 1};

TEST(FleetBackup, FilesOfOneDeviceNeverReplaceEachOther) {
    test::TempDir dir;
    const Key128 key = testKey();
    FleetBackupFile first, second;
    std::string error;
    ASSERT_TRUE(
        writeFleetBackup(dir.str(), "QX-5A0E93EC", "[a]\r\nx=1\r\n", key, kNoon, first, error))
        << error;
    EXPECT_EQ(first.path, dir.file("QX-5A0E93EC/20270104_120005.qxf"));
    EXPECT_EQ(first.previous, "");
    // The same second again: a name of its own, and the first is its previous backup.
    ASSERT_TRUE(
        writeFleetBackup(dir.str(), "QX-5A0E93EC", "[a]\r\nx=2\r\n", key, kNoon, second, error));
    EXPECT_NE(second.path, first.path);
    EXPECT_EQ(second.previous, first.path);

    std::string plain;
    ASSERT_TRUE(readFleetBackup(second.path, key, plain, error)) << error;
    EXPECT_EQ(plain, "[a]\r\nx=2\r\n");
    // Enciphered on disk, never the plain text.
    EXPECT_EQ(test::TempDir::read(second.path).find("x=2"), std::string::npos);
}

TEST(FleetBackup, ADeviceIdThatIsNoFileNameIsRefused) {
    test::TempDir dir;
    for (const char* id : {"", "..", "../x", "QX/12", "a/../../b"}) {
        FleetBackupFile file;
        std::string error;
        EXPECT_FALSE(
            writeFleetBackup(dir.str(), id, "[a]\r\nx=1\r\n", testKey(), kNoon, file, error))
            << id;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.str()));
}

TEST(FleetBackup, ABackupOfAnotherKeyIsNoConfiguration) {
    test::TempDir dir;
    FleetBackupFile file;
    std::string error, plain;
    ASSERT_TRUE(
        writeFleetBackup(dir.str(), "QX-1", "[a]\r\nx=1\r\n", testKey(), kNoon, file, error));
    Key128 other = testKey();
    other[0] ^= 0xFF;
    EXPECT_FALSE(readFleetBackup(file.path, other, plain, error));
    EXPECT_FALSE(error.empty());
}

TEST(FleetBackup, ChangedParametersLeaveTheFileKeysOut) {
    struct Case {
        const char* name;
        const char* older;
        const char* newer;
        std::vector<std::string> changed;
    };
    for (const Case& c : {
             Case{"Same",
                  "[a]\r\nx=1\r\n[LOGIN]\r\nPassword=p\r\n",
                  "[a]\r\nx=1\r\n[LOGIN]\r\nPassword=q\r\n",
                  {}},
             Case{"ValueChanged", "[a]\r\nx=1\r\ny=2\r\n", "[a]\r\nx=1\r\ny=3\r\n", {"[a] y"}},
             Case{"NewAndGone",
                  "[a]\r\nx=1\r\n[b]\r\nz=0\r\n",
                  "[a]\r\nx=1\r\nw=5\r\n",
                  {"[a] w", "[b] z"}},
             Case{"DeviceKeysAreNotTheConfiguration",
                  "[DEVICE]\r\nfw=PA03\r\n",
                  "[DEVICE]\r\nfw=PB10\r\n",
                  {}},
             Case{"FirstValueOfARepeatedKey", "[a]\r\nx=1\r\nx=9\r\n", "[a]\r\nx=1\r\nx=8\r\n", {}},
         })
        EXPECT_EQ(changedParameters(c.older, c.newer), c.changed) << c.name;
}

// Two sessions on one loop with the same fixed timer identifier: each fires its own handler,
// and stopping one leaves the other running.
TEST(FleetScheduler, SessionsOnOneLoopHaveTimersOfTheirOwn) {
    LoopScheduler loop(LoopScheduler::Time::Virtual);
    FleetScheduler one(loop, 1), two(loop, 2);
    int firedOne = 0, firedTwo = 0;
    OwnedTimer a(one, timer::kRelayHeartbeat, [&] { ++firedOne; });
    OwnedTimer b(two, timer::kRelayHeartbeat, [&] { ++firedTwo; });
    a.start(100);
    b.start(100);
    loop.advance(100);
    EXPECT_EQ(firedOne, 1);
    EXPECT_EQ(firedTwo, 1);
    a.stop();
    EXPECT_FALSE(a.isRunning());
    EXPECT_TRUE(b.isRunning());
    loop.advance(100);
    EXPECT_EQ(firedOne, 1);
    EXPECT_EQ(firedTwo, 2);
}

}  // namespace
}  // namespace ostrel
