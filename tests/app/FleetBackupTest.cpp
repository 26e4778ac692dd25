// Fleet backups on disk and the check's comparison by the catalogue, and the timer ranges that let
// many sessions share one loop.
#include "app/FleetBackup.h"
#include "app/FleetScheduler.h"
#include "core/CodePage.h"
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

// A catalogue of three second-generation rows: a text, a hexadecimal code and a port.
ParameterCatalogue threeRows() {
    ParameterCatalogue catalogue;
    catalogue.second = {
        {1001, "system", "name", "Name", "System", 0, "", 0},
        {2001, "alarm", "mask", "Alarm mask", "Alarm", 6, "00", 0},
        {3001, "server", "port", "Server port", "Server", 29, "5000", 0},
    };
    return catalogue;
}

// The check compares as the history's diff does: by the value forms of the editor kinds, with
// the default for a parameter the text lacks, and without the file's own keys.
TEST(FleetBackup, TheCheckComparesByTheCatalogue) {
    struct Case {
        const char* name;
        const char* older;
        const char* newer;
        std::vector<std::string> changed;  // "group/name: old -> new"
    };
    const ParameterCatalogue catalogue = threeRows();
    const CodePage codePage;
    const Key128 key = testKey();
    for (const Case& c : {
             Case{"FileKeysAreNotTheConfiguration",
                  "[system]\r\nname=Depot\r\n[LOGIN]\r\nPassword=p\r\n[DEVICE]\r\nfw=PA03\r\n",
                  "[system]\r\nname=Depot\r\n[LOGIN]\r\nPassword=q\r\n[DEVICE]\r\nfw=PB10\r\n",
                  {}},
             Case{"ValueChanged",
                  "[system]\r\nname=Depot\r\n",
                  "[system]\r\nname=Depot 9\r\n",
                  {"System/Name: Depot -> Depot 9"}},
             Case{"HexSpellingsOfOneValue",
                  "[alarm]\r\nmask=0x00FF\r\n",
                  "[alarm]\r\nmask=ff\r\n",
                  {}},
             Case{"TheUdpMarkOfAPort",
                  "[server]\r\nport=U5000\r\n",
                  "[server]\r\nport=5000\r\n",
                  {"Server/Server port: U5000 -> 5000"}},
             Case{"AMissingValueIsItsDefault",
                  "[server]\r\nport=5000\r\n",
                  "[system]\r\nname=\r\n",
                  {}},
             Case{"GoneFromTheNewerText",
                  "[system]\r\nname=Depot\r\n",
                  "[alarm]\r\nmask=00\r\n",
                  {"System/Name: Depot -> "}},
         }) {
        test::TempDir dir;
        FleetBackupFile previous;
        std::string error;
        ASSERT_TRUE(
            writeFleetBackup(dir.str(), "QX-5A0E93EC", c.older, key, kNoon, previous, error))
            << error;
        std::vector<ParameterDifference> differences;
        ASSERT_TRUE(compareWithPreviousBackup(previous.path, c.newer, key, codePage, catalogue,
                                              differences, error))
            << c.name << ": " << error;
        std::vector<std::string> changed;
        for (const ParameterDifference& d : differences)
            changed.push_back(d.group + "/" + d.name + ": " + d.oldValue + " -> " + d.newValue);
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

TEST(FleetBackup, APreviousBackupThatCannotBeReadFailsTheCheck) {
    test::TempDir dir;
    const std::string path = dir.write("broken.qxf", std::string(40, 'x'));
    std::vector<ParameterDifference> differences;
    std::string error;
    EXPECT_FALSE(compareWithPreviousBackup(path, "[system]\r\nname=x\r\n", testKey(), CodePage(),
                                           threeRows(), differences, error));
    EXPECT_NE(error.find("broken.qxf"), std::string::npos) << error;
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
