// The index lines of a device's history, autosave names and version references.
#include "files/history/ConfigHistory.h"
#include "files/history/HistoryIndex.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// These tests pin down the text forms the history relies on: the tab-separated index line, the
// autosave file name and the version reference such as QX-0012AB34@3. Valid text is taken apart
// and its pieces compared, and lists of near misses must be refused. No files are touched; strings
// go straight into the parsers. Index files and folders can be edited by hand, so the refusals
// matter as much as the round trips.
TEST(HistoryIndexTest, AnEntryRoundTripsThroughItsLine) {
    HistoryEntry e;
    e.stamp = "20250203_090507";
    e.kind = VersionKind::Write;
    e.mainVersion = 2;
    e.changed = 12;
    e.size = 18864;
    e.fileName = "QX-0012AB34_20250203_090507.qxf";
    const std::string line = historyLine(e);
    EXPECT_EQ(line, "20250203_090507\twrite\t2\t12\t18864\tQX-0012AB34_20250203_090507.qxf\n");
    HistoryEntry back;
    // The parser takes a line without its newline, so the one historyLine appends is cut off
    // first.
    ASSERT_TRUE(parseHistoryLine(line.substr(0, line.size() - 1), back));
    EXPECT_EQ(back.stamp, e.stamp);
    EXPECT_EQ(back.kind, e.kind);
    EXPECT_EQ(back.mainVersion, 2);
    EXPECT_EQ(back.changed, 12);
    EXPECT_EQ(back.size, 18864);
    EXPECT_EQ(back.fileName, e.fileName);

    // A changed count of -1 survives the round trip, whereas -5 is refused in the next test.
    e.changed = -1;
    ASSERT_TRUE(parseHistoryLine(historyLine(e).substr(0, historyLine(e).size() - 1), back));
    EXPECT_EQ(back.changed, -1);
}

TEST(HistoryIndexTest, LinesThatAreNoEntryAreRefused) {
    // Each non-empty line spoils one thing, so a failure points at one check. The misplaced
    // underscore keeps the stamp's length of 15, so length alone is not enough. The path cases
    // keep an index line from leading out of the autosave folder, and the last size, about 1e20,
    // does not fit in 64 bits.
    const char* const bad[] = {
        "",
        "20250203_090507\tread\t2\t1\t100",                          // a field short
        "20250203_090507\tread\t2\t1\t100\ta.qxf\textra",            // a field too many
        "20251303_090507\tread\t2\t1\t100\ta.qxf",                   // month 13
        "2025020_0905070\tread\t2\t1\t100\ta.qxf",                   // no stamp
        "20250203_090507\tsaved\t2\t1\t100\ta.qxf",                  // unknown kind
        "20250203_090507\tread\t3\t1\t100\ta.qxf",                   // main version 3
        "20250203_090507\tread\t2\t-5\t100\ta.qxf",                  // negative count
        "20250203_090507\tread\t2\t1\t1x0\ta.qxf",                   // size not a number
        "20250203_090507\tread\t2\t1\t100\t../../etc/passwd.qxf",    // a path
        "20250203_090507\tread\t2\t1\t100\tsub/a.qxf",               // a folder
        "20250203_090507\tread\t2\t1\t100\ta.txt",                   // not a configuration
        "20250203_090507\tread\t2\t1\t99999999999999999999\ta.qxf",  // size too large
    };
    for (const char* line : bad) {
        HistoryEntry e;
        EXPECT_FALSE(parseHistoryLine(line, e)) << line;
    }
}

TEST(HistoryIndexTest, AutosaveNamesGiveDeviceAndStamp) {
    std::string id, stamp;
    ASSERT_TRUE(parseAutosaveName("QX-0012AB34_20250203_090507.qxf", id, stamp));
    EXPECT_EQ(id, "QX-0012AB34");
    EXPECT_EQ(stamp, "20250203_090507");
    int counter = 0;
    // The counter is an optional output; the call above leaves it out.
    ASSERT_TRUE(parseAutosaveName("QX-0012AB34_20250203_090507_2.qxf", id, stamp, &counter));
    EXPECT_EQ(id, "QX-0012AB34");
    EXPECT_EQ(stamp, "20250203_090507");
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(withAutosaveCounter("QX-0012AB34_20250203_090507.qxf", 3),
              "QX-0012AB34_20250203_090507_3.qxf");
    // Counters 1 and 10 are both refused: the first file of a second carries none, and the next
    // one starts at 2. The other names lack a device, a complete or possible stamp, or the exact
    // ending.
    for (const char* name :
         {"_20250203_090507.qxf", "QX-0012AB34_20250203_0905.qxf",
          "QX-0012AB34_20250203_090507_1.qxf", "QX-0012AB34_20250203_090507_10.qxf",
          "QX-0012AB34_20250203_090507.qxf.bak", "QX-0012AB34 copy.qxf",
          "QX-0012AB34_20259999_090507.qxf", "..20250203_090507.qxf"})
        EXPECT_FALSE(parseAutosaveName(name, id, stamp)) << name;
}

TEST(HistoryIndexTest, VersionReferences) {
    std::string id;
    int number = -1;
    ASSERT_TRUE(parseVersionReference("QX-0012AB34@3", id, number));
    EXPECT_EQ(id, "QX-0012AB34");
    EXPECT_EQ(number, 3);
    ASSERT_TRUE(parseVersionReference("QX-0012AB34@latest", id, number));
    // Latest is reported as 0, which is why a written @0 must be refused below: it would otherwise
    // pass for the newest version.
    EXPECT_EQ(number, 0);
    for (const char* bad : {"QX-0012AB34", "@3", "QX-0012AB34@0", "QX-0012AB34@-1",
                            "QX-0012AB34@3x", "../x@1", "QX-0012AB34@"})
        EXPECT_FALSE(parseVersionReference(bad, id, number)) << bad;
}

}  // namespace
}  // namespace ostrel
