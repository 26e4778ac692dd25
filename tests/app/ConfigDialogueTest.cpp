// Configuration read and write end to end: the real tool core against the simulated device of
// each generation on a pseudo-terminal.
#include "ToolRig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// The parameter each generation's test changes: the device name.
struct Parameter {
    std::string section;
    std::string name;
};
// The two generations keep the device name under different sections and keys, so a test asks here
// instead of spelling out a pair. A value other than 1 gets the second generation's pair.
Parameter deviceName(int generation) {
    return generation == 1 ? Parameter{"Ostrel", "DevName"} : Parameter{"system", "name"};
}
constexpr const char* kFactoryName = "OSTREL";
constexpr const char* kNewName = "Lab 7";  // a value with a space goes out as it is

// Opened as binary so that "\r\n" survives and the checks can compare line ends exactly. A file
// that does not exist gives an empty string, not an error, so a wait can search a log before
// anything has been written to it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the entries of the autosave folder. The existence check has to come first: the folder may
// not be there before the first autosave, and a directory_iterator on a missing path throws.
int autosaveCount(const ToolRig& rig) {
    const fs::path folder = rig.file("QXF/AutoSave");
    if (!fs::exists(folder)) return 0;
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class ConfigDialogueTest : public ::testing::TestWithParam<int> {
protected:
    // Takes the generation from the test parameter, so a test names only what it changes: extra
    // arguments for the simulated device, or SQL run on the catalogue.
    ToolRigOptions options(std::vector<std::string> simArgs = {},
                           std::string catalogueEdit = {}) const {
        return ToolRigOptions{GetParam(), std::move(simArgs), std::move(catalogueEdit)};
    }
};

TEST_P(ConfigDialogueTest, ReadChangeOneValueWriteAndReadItBack) {
    ToolRig rig(options());
    const Parameter p = deviceName(GetParam());
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.read());
    // A parameter without a value shows up as "NULL" in the failure message, where reading the
    // empty optional directly would be undefined. After a read both columns hold the device's
    // name; only "value" is edited later.
    EXPECT_EQ(rig.column(p.section, p.name, "device_value").value_or("NULL"), kFactoryName);
    EXPECT_EQ(rig.column(p.section, p.name, "value").value_or("NULL"), kFactoryName);
    EXPECT_EQ(rig.shell.count("progress open read"), 1);
    EXPECT_EQ(autosaveCount(rig), 1);

    ASSERT_TRUE(rig.setValue(p.section, p.name, kNewName));
    rig.loop.advance(1000);  // autosave names tell seconds apart
    ASSERT_TRUE(rig.write());
    // The whole line is spelled out, "\r\n" included, so quotes added around the space would fail
    // the test. For generation 1 it is "set [Ostrel] DevName Lab 7\r\n".
    const std::string line = "set [" + p.section + "] " + p.name + " " + kNewName + "\r\n";
    EXPECT_EQ(rig.shell.sentStartingWith(line).size(), 1u);
    EXPECT_EQ(rig.shell.sentStartingWith("applyconfig").size(), 1u);
    // The lines sent must match the writer's own row count: a row skipped or sent twice would
    // break the equality even though the name itself arrived.
    EXPECT_EQ(rig.shell.writeLinesSent(), rig.core->transfer().writer().rowCount());
    EXPECT_EQ(rig.shell.sentStartingWith("reset").size(), 1u);
    // A completed write leaves no ostrel.ini behind. The canceled write further down is the
    // opposite case and keeps it.
    EXPECT_FALSE(fs::exists(rig.file("ostrel.ini")));
    EXPECT_FALSE(fs::exists(rig.file("getconfig.ini")));  // not in factory mode
    EXPECT_FALSE(rig.shell.progressOpen);
    EXPECT_EQ(rig.shell.progressPercent, 100);
    // No read has run since the write, so the new device_value can only come from the write
    // itself.
    EXPECT_EQ(rig.column(p.section, p.name, "device_value").value_or("NULL"),
              kNewName);  // mark written
    EXPECT_EQ(autosaveCount(rig), 2);
    EXPECT_NE(readFile(rig.dir.file("device.ini")).find(p.name + "=" + kNewName),
              std::string::npos);

    ASSERT_TRUE(rig.reconnect());
    rig.core->store().resetAtStartUp();  // forget everything the tool knew
    ASSERT_TRUE(rig.read());
    // The write had already put the new name in this column. With the store wiped first, the value
    // found here must have come from the device, which shows that it kept the name over its reset.
    EXPECT_EQ(rig.column(p.section, p.name, "device_value").value_or("NULL"), kNewName);
}

TEST_P(ConfigDialogueTest, ChecksumMismatchStoresNothingAndWaitsForCancel) {
    ToolRig rig(options({"--fault", "checksum"}));
    const Parameter p = deviceName(GetParam());
    ASSERT_TRUE(rig.connectAndIdentify());
    rig.core->jobs().startRead();
    // The generations report a bad checksum in different places: the first in the status line, the
    // second only in the memory log. Waiting on the status line for both would run into the time
    // limit for generation 2.
    const bool reported = rig.pump([&] {
        if (GetParam() == 1)
            return rig.shell.bottomText.rfind("Failed to read device (LEN:", 0) == 0;
        return readFile(rig.file("memdebug.log")).find("Wrong config CRC!") != std::string::npos;
    });
    ASSERT_TRUE(reported);
    if (GetParam() == 1) {
        EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
    }
    // Some more time passes before the checks that nothing happened, so a late store or autosave
    // would still be caught.
    rig.settle(100);
    EXPECT_FALSE(rig.column(p.section, p.name, "device_value").has_value());
    // A failed check does not end the read. The job stays open, with its progress window, until
    // the user cancels it.
    EXPECT_EQ(rig.core->link().state().job(), job::kRead);
    EXPECT_EQ(autosaveCount(rig), 0);
    ASSERT_TRUE(rig.shell.progressOpen);

    rig.shell.progressCancel();
    EXPECT_EQ(rig.shell.bottomText, "Device reading canceled");
    EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
    ASSERT_TRUE(rig.pump([&] { return !rig.core->link().state().inConfigMode; }));
    EXPECT_EQ(rig.core->link().state().job(), job::kNone);
}

TEST_P(ConfigDialogueTest, CancelDuringAWriteResetsTheDeviceAndKeepsTheRecord) {
    // Each reply comes 150 ms after the one before, so the cancel lands between two lines.
    ToolRig rig(options({"--delay", "150"}));
    const Parameter p = deviceName(GetParam());
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.read());
    ASSERT_TRUE(rig.setValue(p.section, p.name, kNewName));
    rig.shell.answers.push_back(Answer::Yes);  // the write question
    ASSERT_TRUE(rig.core->jobs().startWrite());
    // Both conditions matter: without the open window there is nothing to cancel, and without a
    // sent line the cancel would land before the write proper, in the read that precedes it.
    ASSERT_TRUE(
        rig.pump([&] { return rig.shell.progressOpen && rig.shell.writeLinesSent() >= 1; }));
    EXPECT_TRUE(rig.shell.hasCall("bottom 3 Writing parameters in progress..."));

    rig.shell.progressCancel();
    EXPECT_EQ(rig.shell.bottomText, "Device writing canceled");
    EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
    EXPECT_FALSE(rig.shell.progressOpen);
    ASSERT_TRUE(rig.pump([&] { return !rig.core->link().isPortOpen(); }));
    // This reset came from the cancel and not from a completed rig.write(), so the test adds it to
    // the rig's count itself before reconnecting.
    ++rig.resets;
    EXPECT_EQ(rig.shell.sentStartingWith("reset").size(), 1u);
    // Without "applyconfig" the device never takes over the lines it was sent. That is why the
    // factory name is back after the reconnect below.
    EXPECT_TRUE(rig.shell.sentStartingWith("applyconfig").empty());
    EXPECT_EQ(rig.core->link().state().writeLineIndex, 0);
    // The record of the interrupted write stays on disk, with the parameter directly below its
    // section line. For generation 2 the searched text is "[system]\r\nname=Lab 7\r\n".
    const std::string record = readFile(rig.file("ostrel.ini"));
    EXPECT_NE(record.find("[" + p.section + "]\r\n" + p.name + "=" + kNewName + "\r\n"),
              std::string::npos)
        << record;

    // The device went back to what it had stored.
    ASSERT_TRUE(rig.reconnect());
    ASSERT_TRUE(rig.read());
    EXPECT_EQ(rig.column(p.section, p.name, "device_value").value_or("NULL"), kFactoryName);
}

TEST_P(ConfigDialogueTest, EmptyWriteSetSendsNothing) {
    // A catalogue without always-written rows: an unchanged configuration has nothing to write.
    ToolRig rig(
        options({}, "UPDATE Ostrel SET write_default=0; UPDATE Ostrel_v2 SET write_default=0;"));
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.read());
    // The write reads the device's configuration again first; its end is the report that the
    // text was taken.
    const auto loaded = [&] {
        // Counts the reports instead of looking for one, because the plain read above may already
        // have left a FileLoaded report. Only a rise over readsBefore shows that the write's own
        // read is done.
        return std::count_if(
            rig.shell.reports.begin(), rig.shell.reports.end(),
            [](const StatusReport& r) { return r.event == StatusEvent::FileLoaded; });
    };
    const auto readsBefore = loaded();
    rig.shell.answers.push_back(Answer::Yes);  // the write question
    ASSERT_TRUE(rig.core->session().startWrite());
    ASSERT_TRUE(rig.pump([&] { return loaded() > readsBefore; }));
    // Leaves time for a stray "set" line to go out; checked at once, the zero below would prove
    // little.
    rig.settle(300);
    EXPECT_EQ(rig.shell.writeLinesSent(), 0);
    EXPECT_TRUE(rig.shell.sentStartingWith("applyconfig").empty());
    EXPECT_EQ(rig.core->link().state().job(), job::kWrite);  // open until the user cancels
    EXPECT_TRUE(rig.shell.progressOpen);
    rig.shell.progressCancel();
    EXPECT_EQ(rig.shell.bottomText, "Device writing canceled");
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, ConfigDialogueTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The suffix replaces the default index in the test name, and
                             // googletest accepts only letters, digits and underscores in it.
                             return "Generation" + std::to_string(info.param);
                         });

TEST(ConfigDialogueFirstGeneration, NotFoundSkipsTheLineAndTheWriteGoesOn) {
    // The device lacks its name parameter; the catalogue has it.
    TempDir defaults;
    std::string text = readFile(std::string(OSTREL_PROGRAM_DIR) + "/devsim/config-gen1.ini");
    const std::size_t line = text.find("DevName=");
    ASSERT_NE(line, std::string::npos);
    // Removes the line together with its newline. If "DevName=" starts at 40 and the newline is at
    // 54, the count is 54 + 1 - 40 = 15 characters, and the next line moves up to 40. On a last
    // line without a newline, npos + 1 wraps to 0 and the erase runs to the end of the text.
    text.erase(line, text.find('\n', line) + 1 - line);
    const std::string defaultsFile = defaults.write("config-gen1.ini", text);

    ToolRig rig(ToolRigOptions{1, {"--defaults", defaultsFile}, {}});
    ASSERT_TRUE(rig.connectAndIdentify());
    ASSERT_TRUE(rig.read());
    ASSERT_TRUE(rig.setValue("Ostrel", "DevName", kNewName));
    // A second change, to a parameter the device does have: its arrival shows that the refused
    // name did not end the write.
    ASSERT_TRUE(rig.setValue("Ostrel", "TestGroup", "3"));
    ASSERT_TRUE(rig.write());
    EXPECT_EQ(rig.shell.sentStartingWith("set [Ostrel] DevName").size(), 1u);
    EXPECT_EQ(rig.shell.sentStartingWith("set [Ostrel] TestGroup 3").size(), 1u);
    // The refused line counts as sent like the others, so the total still equals the number of
    // rows.
    EXPECT_EQ(rig.shell.writeLinesSent(), rig.core->transfer().writer().rowCount());
    // The write question is the one message allowed; a message about the refused parameter would
    // fail here.
    for (const std::string& message :
         rig.shell.callsStartingWith("message"))  // skipped without a word
        EXPECT_EQ(message, "message [Write device] Are you sure you are modifying the device?");

    ASSERT_TRUE(rig.reconnect());
    ASSERT_TRUE(rig.read());
    EXPECT_EQ(rig.column("Ostrel", "TestGroup", "device_value").value_or("NULL"), "3");
}

}  // namespace
}  // namespace ostrel::test
