// Column layouts in a real gui.ini: the default section written once, load and save round
// trips, the all-zero save, restoring the defaults, and hostile sections that still give a
// usable list.
#include "core/ProfileFile.h"
#include "store/GridLayout.h"
#include "store/ParameterList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace ostrel::test {
namespace {

class GridLayoutTest : public ::testing::Test {
protected:
    std::string guiText() const { return TempDir::read(dir.file("gui.ini")); }

    TempDir dir;
    ProfileFile gui{dir.file("gui.ini")};
    GridLayout layout{gui, std::string(kExpertLayoutSection)};
    const GridColumns builtIn = expertColumns();
};

// Every visible column has its own position 0..k-1, the required ID column is shown and every
// width is one the settings dialog could have set.
void expectUsable(const GridColumns& columns) {
    std::set<int> positions;
    int visible = 0;
    for (const GridColumn& c : columns) {
        EXPECT_GE(c.width, kMinColumnWidth);
        EXPECT_LE(c.width, kMaxColumnWidth);
        EXPECT_GE(c.alignment, 0);
        EXPECT_LE(c.alignment, 2);
        if (c.isVisible()) {
            ++visible;
            positions.insert(c.position);
        }
        if (c.required) {
            EXPECT_TRUE(c.isVisible()) << c.key;
        }
    }
    EXPECT_GT(visible, 0);
    EXPECT_EQ(static_cast<int>(positions.size()), visible);
    if (!positions.empty()) {
        EXPECT_EQ(*positions.rbegin(), visible - 1);
    }
}

TEST_F(GridLayoutTest, DefaultSectionIsWrittenOnceWithTheBuiltInLayout) {
    ASSERT_TRUE(layout.writeDefault(builtIn));
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE_DEFAULT", "0"), "50,0,0");
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE_DEFAULT", "1"), "100,0,-1");
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE_DEFAULT", "3"), "250,0,1");
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE_DEFAULT", "7"), "120,0,-1");
    // A second start with another table in memory leaves the section as it is.
    GridColumns changed = builtIn;
    changed[0].width = 77;
    const std::string before = guiText();
    ASSERT_TRUE(layout.writeDefault(changed));
    EXPECT_EQ(guiText(), before);
}

TEST_F(GridLayoutTest, SaveAndLoadRoundTrip) {
    GridColumns columns = builtIn;
    columns[expert_column::kName].width = 300;
    columns[expert_column::kValue].alignment = grid_align::kRight;
    columns[expert_column::kFile].position = 0;  // File first, then the rest
    columns[expert_column::kId].position = 1;
    columns[expert_column::kName].position = 2;
    columns[expert_column::kValue].position = 3;
    columns[expert_column::kDevice].position = kHiddenPosition;
    columns[expert_column::kDefault].position = 4;
    ASSERT_TRUE(layout.save(columns));
    EXPECT_EQ(gui.read("LISTVIEW_ADVANCE", "4"), "120,1,3");
    GridColumns loaded = builtIn;
    layout.load(loaded, builtIn);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(loaded[i].width, columns[i].width) << i;
        EXPECT_EQ(loaded[i].alignment, columns[i].alignment) << i;
        EXPECT_EQ(loaded[i].position, columns[i].position) << i;
    }
}

TEST_F(GridLayoutTest, SavingOnlyZeroWidthsWritesNothing) {
    GridColumns columns = builtIn;
    for (GridColumn& c : columns) c.width = 0;
    EXPECT_FALSE(layout.save(columns));
    EXPECT_EQ(guiText(), "");
}

TEST_F(GridLayoutTest, RestoreDefaultDeletesTheSectionAndTakesTheDefaults) {
    dir.write("gui.ini",
              "[DATE_TIME_FORMAT]\r\nTime=%H:%M\r\n[LISTVIEW_ADVANCE]\r\n0=90,2,3\r\n3=400,0,0\r\n"
              "[LISTVIEW_ADVANCE_DEFAULT]\r\n0=60,1,0\r\n3=260,0,1\r\n"
              "[UNICODE]\r\nOK=65\r\n");
    GridColumns columns = builtIn;
    layout.load(columns, builtIn);
    EXPECT_EQ(columns[expert_column::kName].width, 400);
    ASSERT_TRUE(layout.restoreDefault(columns, builtIn));
    EXPECT_FALSE(gui.read("LISTVIEW_ADVANCE", "0"));
    EXPECT_EQ(gui.read("DATE_TIME_FORMAT", "Time"), "%H:%M");
    EXPECT_EQ(gui.read("UNICODE", "OK"), "65");
    EXPECT_EQ(columns[expert_column::kId].width, 60);
    EXPECT_EQ(columns[expert_column::kId].alignment, grid_align::kRight);
    EXPECT_EQ(columns[expert_column::kName].width, 260);
    // Keys missing from the default section keep the current values (here those loaded).
    EXPECT_EQ(columns[expert_column::kValue].width, 120);
    expectUsable(columns);
}

TEST(GridLayoutEntry, ParsesThreeNumbers) {
    struct Case {
        const char* text;
        std::optional<LayoutEntry> entry;
    };
    const Case cases[] = {
        {"120,1,2", LayoutEntry{120, 1, 2}},
        {" 120 , 1 , -1 ", LayoutEntry{120, 1, -1}},
        {"120", LayoutEntry{120, 0, 0}},
        {"120,1", LayoutEntry{120, 1, 0}},
        {"120,,3", LayoutEntry{120, 0, 3}},
        {"1,2,3,4", LayoutEntry{1, 2, 3}},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12x,1,2", std::nullopt},
        {"1,2,-", std::nullopt},
        {"99999999999999999999,0,0", LayoutEntry{INT32_MAX, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<LayoutEntry> e = parseLayoutEntry(c.text);
        ASSERT_EQ(e.has_value(), c.entry.has_value());
        if (!e) continue;
        EXPECT_EQ(e->width, c.entry->width);
        EXPECT_EQ(e->alignment, c.entry->alignment);
        EXPECT_EQ(e->position, c.entry->position);
    }
}

TEST_F(GridLayoutTest, HostileSectionsGiveAUsableLayout) {
    const std::string sections[] = {
        // missing fields: every column at position 0
        "0=50\r\n1=100\r\n2=100\r\n3=250\r\n4=120\r\n5=120\r\n6=120\r\n7=120\r\n",
        // negative and huge widths
        "0=-50,0,0\r\n3=100000,0,1\r\n4=0,0,2\r\n",
        // duplicate positions
        "0=50,0,2\r\n3=250,0,2\r\n4=120,0,2\r\n5=120,0,0\r\n",
        // letters, alignment and position out of range
        "0=wide,left,first\r\n3=250,7,1\r\n4=120,-3,99\r\n5=1e3,0,3\r\n",
        // everything hidden, the required column too
        std::string("0=50,0,-1\r\n1=50,0,-1\r\n2=50,0,-1\r\n3=50,0,-1\r\n") +
            "4=50,0,-1\r\n5=50,0,-1\r\n6=50,0,-1\r\n7=50,0,-1\r\n",
        // positions far below hidden
        "0=50,0,-7\r\n3=250,0,-2147483648\r\n",
        // keys twice, blank values, a section twice
        "3=\r\n3=200,0,0\r\n[LISTVIEW_ADVANCE]\r\n4=,,\r\n",
    };
    for (const std::string& section : sections) {
        SCOPED_TRACE(section);
        dir.write("gui.ini", "[LISTVIEW_ADVANCE]\r\n" + section);
        GridColumns columns = builtIn;
        layout.load(columns, builtIn);
        expectUsable(columns);
    }
}

TEST_F(GridLayoutTest, AllHiddenButTheRequiredColumnShowsIt) {
    dir.write("gui.ini",
              "[LISTVIEW_ADVANCE]\r\n0=50,0,-1\r\n3=250,0,-1\r\n4=120,0,-1\r\n5=120,0,-1\r\n"
              "6=120,0,-1\r\n");
    GridColumns columns = builtIn;
    layout.load(columns, builtIn);
    EXPECT_EQ(columns[expert_column::kId].position, 0);
    EXPECT_FALSE(columns[expert_column::kName].isVisible());
}

}  // namespace
}  // namespace ostrel::test
