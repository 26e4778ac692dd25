// The configuration writer: the line each row becomes, one line per device answer, progress,
// "applyconfig" after the last line, and the life of ostrel.ini.
#include "LinkRig.h"
#include "core/CodePage.h"
#include "core/ProfileFile.h"
#include "device/transfer/ConfigWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel::test {
namespace {

// Checks the configuration writer at two levels: a table pairs single rows with their exact line,
// then fixture tests drive whole writes against a recording port. A test fills the rows of the
// source, sets writeLineIndex to 1 to begin, and calls sendNextWriteLine once for each answer a
// device would give. The calls share the link state, the port's record and ostrel.ini in the rig's
// directory, so both the lines sent and the file can be checked between steps.
TEST(WriteLineFor, FourFormsByWriteDefaultAndValue) {
    struct Case {
        // The row's values are section, key, device default, new value and the flag that forces a
        // "set" line even where "rem" would do.
        WriteRow row;
        const char* line;
    } cases[] = {
        {{"NET", "dhcp", "1", "", false}, "rem [NET] dhcp\r\n"},   // cleared: device default
        {{"NET", "dhcp", "1", "1", false}, "rem [NET] dhcp\r\n"},  // equals the default
        {{"NET", "dhcp", "1", "0", false}, "set [NET] dhcp 0\r\n"},
        {{"NET", "dhcp", "1", "0", true}, "set [NET] dhcp 0\r\n"},
        {{"NET", "dhcp", "1", "1", true}, "set [NET] dhcp 1\r\n"},  // always written
        {{"NET", "dhcp", "1", "", true}, "set [NET] dhcp 1\r\n"},   // default sent explicitly
        {{"SYS", "Name", "", "\"A B\"", false}, "set [SYS] Name \"A B\"\r\n"},  // no quoting added
    };
    for (const Case& c : cases) EXPECT_EQ(writeLineFor(c.row), c.line) << c.line;
}

// Stands in for the parameter selection: hands out whatever rows the test put in and reports false
// when there are none. The counter shows whether a write selects once or again for each line.
class ListSource final : public WriteSetSource {
public:
    std::vector<WriteRow> rows;
    int selections = 0;
    bool selectParametersToWrite(std::vector<WriteRow>& out) override {
        ++selections;
        out = rows;
        return !rows.empty();
    }
};

class ConfigWriterTest : public ::testing::Test {
protected:
    ConfigWriterTest() : writer(rig.ctx, source, codePage, rig.dir.file("ostrel.ini")) {
        rig.state.setJob(job::kWrite);
    }
    std::string writeSetFile() const { return TempDir::read(rig.dir.file("ostrel.ini")); }
    bool writeSetFileExists() const { return std::filesystem::exists(rig.dir.file("ostrel.ini")); }
    // Sends lines as a device answering every one would cause them.
    std::vector<std::string> runToEnd() {
        // Reading back() relies on a true return meaning that a line was written. The loop leaves
        // at "applyconfig", so the writer is not called again after its last line.
        while (writer.sendNextWriteLine()) {
            if (rig.port.written.back() == "applyconfig\r\n") break;
        }
        return rig.takeWritten();
    }

    // The writer is constructed from the three members above it, and members are initialised in
    // declaration order, so it has to stay last.
    LinkRig rig;
    ListSource source;
    CodePage codePage;
    ConfigWriter writer;
};

TEST_F(ConfigWriterTest, NothingRunsWhileTheIndexIsZero) {
    source.rows = {{"NET", "dhcp", "1", "0", false}};
    rig.state.writeLineIndex = 0;
    EXPECT_FALSE(writer.sendNextWriteLine());
    EXPECT_EQ(source.selections, 0);
    EXPECT_TRUE(rig.port.written.empty());
}

TEST_F(ConfigWriterTest, EmptyWriteSetSendsNothingAndKeepsTheJob) {
    rig.dir.write("ostrel.ini", "[OLD]\r\nx=1\r\n");
    rig.state.writeLineIndex = 1;
    EXPECT_FALSE(writer.sendNextWriteLine());
    EXPECT_FALSE(writer.sendNextWriteLine());  // a later answer changes nothing
    EXPECT_TRUE(rig.port.written.empty());
    EXPECT_EQ(rig.state.job(), job::kWrite);
    EXPECT_TRUE(writeSetFileExists());  // only a write that sends deletes the old record
}

TEST_F(ConfigWriterTest, OneLinePerAnswerWithProgressThenApplyconfig) {
    source.rows = {{"SERVER", "ip", "10.0.0.1", "10.9.9.9", false},
                   {"SERVER", "port", "5000", "", false},
                   {"NET", "dhcp", "1", "", true}};
    rig.state.writeLineIndex = 1;
    EXPECT_EQ(runToEnd(),
              (std::vector<std::string>{"set [SERVER] ip 10.9.9.9\r\n", "rem [SERVER] port\r\n",
                                        "set [NET] dhcp 1\r\n", "applyconfig\r\n"}));
    // Percentages are cut, not rounded: 1 of 3 gives 33, 2 of 3 gives 66. "applyconfig" adds no
    // entry of its own.
    EXPECT_EQ(rig.shell.percents, (std::vector<int>{33, 66, 100}));
    // Four lines went out, but the index only moved from 1 to 4, one past the last row.
    EXPECT_EQ(rig.state.writeLineIndex, 4);
    EXPECT_EQ(source.selections, 1);
}

TEST_F(ConfigWriterTest, WriteSetFileIsReplacedAtTheStartAndDeletedAfterTheLastLine) {
    rig.dir.write("ostrel.ini", "[OLD]\r\nx=1\r\n");
    source.rows = {{"SERVER", "ip", "10.0.0.1", "10.9.9.9", false}, {"NET", "dhcp", "1", "", true}};
    rig.state.writeLineIndex = 1;
    ASSERT_TRUE(writer.sendNextWriteLine());
    EXPECT_EQ(writeSetFile(), "[SERVER]\r\nip=10.9.9.9\r\n");
    ASSERT_TRUE(writer.sendNextWriteLine());
    // The file records the row's own value, here empty, although the line sent carried the default
    // 1.
    EXPECT_EQ(writeSetFile(), "[SERVER]\r\nip=10.9.9.9\r\n[NET]\r\ndhcp=\r\n");
    ASSERT_TRUE(writer.sendNextWriteLine());  // applyconfig
    EXPECT_FALSE(writeSetFileExists());
}

TEST_F(ConfigWriterTest, InterruptedWriteLeavesTheRecordOfTheLinesSent) {
    source.rows = {
        {"A", "one", "", "1", false}, {"B", "two", "", "2", false}, {"A", "three", "", "3", false}};
    rig.state.writeLineIndex = 1;
    // Three calls send the three rows but stop short of "applyconfig", the step after which the
    // file would be deleted.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.sendNextWriteLine());
    rig.state.writeLineIndex = 0;  // AbortJob
    EXPECT_FALSE(writer.sendNextWriteLine());
    ProfileFile file(rig.dir.file("ostrel.ini"));
    EXPECT_EQ(file.read("A", "one").value_or("-"), "1");
    EXPECT_EQ(file.read("B", "two").value_or("-"), "2");
    EXPECT_EQ(file.read("A", "three").value_or("-"), "3");  // a section met again stays one section
    const std::string text = writeSetFile();
    // Equal first and last positions mean a single "[A]" header; the reads above already prove
    // that the section exists.
    EXPECT_EQ(text.find("[A]"), text.rfind("[A]"));
}

TEST_F(ConfigWriterTest, ANewWriteSelectsAgainFromTheFirstLine) {
    source.rows = {{"A", "one", "", "1", false}};
    rig.state.writeLineIndex = 1;
    runToEnd();
    source.rows = {{"B", "two", "", "2", false}};
    // The finished write left the index past its rows, so it must go back to 1 to begin another.
    rig.state.writeLineIndex = 1;
    EXPECT_EQ(runToEnd(), (std::vector<std::string>{"set [B] two 2\r\n", "applyconfig\r\n"}));
    EXPECT_EQ(source.selections, 2);
}

TEST_F(ConfigWriterTest, LinesGoOutInTheDeviceCodePage) {
    // A hex escape swallows any hex digits after it; the "r" and "z" here end each one.
    source.rows = {{"SYS", "Name", "", "\xC3\xA1rv\xC3\xADz", false}};  // "árvíz" in UTF-8
    rig.state.writeLineIndex = 1;
    ASSERT_TRUE(writer.sendNextWriteLine());
    EXPECT_EQ(rig.port.written.at(0), "set [SYS] Name \xE1rv\xEDz\r\n");  // Windows-1250
    EXPECT_EQ(writeSetFile(), "[SYS]\r\nName=\xE1rv\xEDz\r\n");
}

}  // namespace
}  // namespace ostrel::test
