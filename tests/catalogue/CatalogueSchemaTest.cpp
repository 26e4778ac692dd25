// The shape of the parameter tables in the built data.db: column positions, group header rows,
// complete parameter rows, sections, and the expansion-module ranges the parameter list hides.
#include "CatalogueDb.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

const std::vector<std::string> kTables = {"Ostrel", "Ostrel_v2"};

class CatalogueSchemaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.isOpen()) << db.error(); }
    CatalogueDb db;
};

TEST_F(CatalogueSchemaTest, ColumnsStandAtTheirPositions) {
    // Positions 1-5, 9-12, 14 and 19 are read by position; the others are our documented choice.
    const std::vector<std::string> expected = {
        "id",         "section",       "parameter", "name",          "value",     "device_value",
        "file_value", "default_value", "type",      "max_length",    "min_value", "max_value",
        "enable",     "help",          "basic",     "write_default", "unit",      "choices",
        "v1_id"};
    for (const auto& table : kTables) {
        const auto columns = db.rows("PRAGMA table_info(" + table + ")");
        const std::size_t count = table == "Ostrel" ? 18 : 19;
        ASSERT_EQ(columns.size(), count) << table;
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(columns[i][0].value_or(""), std::to_string(i)) << table;
            EXPECT_EQ(columns[i][1].value_or(""), expected[i]) << table << " position " << i + 1;
        }
    }
}

TEST_F(CatalogueSchemaTest, GroupHeaderRowsAreTheMultiplesOfHundred) {
    for (const auto& table : kTables) {
        SCOPED_TRACE(table);
        // Section and parameter are NULL together: every row is a header or a parameter.
        EXPECT_EQ(db.number("SELECT count(*) FROM " + table +
                            " WHERE (section IS NULL) != (parameter IS NULL)"),
                  0);
        // A header row is a multiple of 100 from 1000, and every such id is a header (a click
        // on it is treated as a click on a header).
        EXPECT_EQ(db.number("SELECT count(*) FROM " + table +
                            " WHERE (section IS NULL) != (id % 100 = 0 AND id >= 1000)"),
                  0);
        EXPECT_EQ(db.number("SELECT count(*) FROM " + table +
                            " WHERE section IS NULL AND (name IS NULL OR name = '' OR"
                            " default_value IS NOT NULL OR value IS NOT NULL)"),
                  0);
        // Every parameter row belongs to a group and is editable in the list (id above 1000).
        EXPECT_EQ(db.number("SELECT min(id) FROM " + table), 1000);
        EXPECT_GE(db.number("SELECT count(*) FROM " + table + " WHERE section IS NULL"), 15);
        // The list finds a selected group's header by its title among all names of the table.
        EXPECT_EQ(db.number("SELECT count(*) FROM " + table +
                            " h WHERE h.section IS NULL AND"
                            " (SELECT count(*) FROM " +
                            table + " r WHERE r.name = h.name) != 1"),
                  0);
        EXPECT_EQ(db.number("SELECT count(*) FROM " + table + " WHERE name LIKE '%''%'"), 0);
        // The group selector lists only enabled headers: a group with enabled rows is enabled.
        EXPECT_EQ(db.number("SELECT count(*) FROM " + table +
                            " h WHERE h.section IS NULL"
                            " AND h.enable IS NOT 1 AND EXISTS (SELECT 1 FROM " +
                            table + " p WHERE p.enable = 1 AND p.id > h.id AND p.id < h.id + 100)"),
                  0);
    }
}

TEST_F(CatalogueSchemaTest, ParameterRowsAreComplete) {
    for (const auto& table : kTables) {
        SCOPED_TRACE(table);
        const std::string rows = " FROM " + table + " WHERE section IS NOT NULL";
        EXPECT_GE(db.number("SELECT count(*)" + rows), 300);
        EXPECT_EQ(db.number("SELECT count(*)" + rows +
                            " AND (name IS NULL OR name = '' OR help IS NULL OR length(help) < 10"
                            " OR type IS NULL OR max_length IS NULL OR max_length < 1"
                            " OR default_value IS NULL OR value IS NOT default_value"
                            " OR device_value IS NOT NULL OR file_value IS NOT NULL)"),
                  0);
        EXPECT_EQ(db.number("SELECT count(*) FROM " + table +
                            " WHERE enable NOT IN (0, 1) OR basic NOT IN (0, 1)"
                            " OR write_default NOT IN (0, 1)"),
                  0);
        EXPECT_EQ(db.number("SELECT count(*)" + rows +
                            " AND type NOT IN (0, 1, 6, 8, 10, 23, 24, 25, 26, 27, 28, 29)"),
                  0);
        // Number editors clamp to their limits.
        EXPECT_EQ(db.number("SELECT count(*)" + rows +
                            " AND type = 1 AND (min_value IS NULL"
                            " OR max_value IS NULL OR min_value > max_value)"),
                  0);
        // Help texts are English: plain printable ASCII.
        for (const auto& help : db.column("SELECT help" + rows)) {
            for (const unsigned char c : help) {
                ASSERT_TRUE(c >= 0x20 && c < 0x7f) << help;
            }
        }
        // Every editor kind of the list occurs.
        for (const int kind : {0, 1, 6, 8, 10, 23, 24, 25, 26, 27, 28, 29}) {
            EXPECT_GT(db.number("SELECT count(*)" + rows + " AND type = " + std::to_string(kind)),
                      0)
                << "kind " << kind;
        }
        EXPECT_GT(db.number("SELECT count(*)" + rows + " AND write_default = 1"), 0);
        EXPECT_GT(db.number("SELECT count(*)" + rows + " AND enable = 0"), 0);
    }
}

TEST_F(CatalogueSchemaTest, SectionsAreConsecutiveAndNameTheGeneration) {
    // A configuration file writes a section header whenever the section changes in table
    // order, so each section must be one run of rows.
    for (const auto& table : kTables) {
        std::set<std::string> seen;
        std::string previous;
        for (const auto& section :
             db.column("SELECT section FROM " + table + " WHERE section IS NOT NULL ORDER BY id")) {
            if (section != previous) {
                EXPECT_TRUE(seen.insert(section).second) << table << " section " << section;
                previous = section;
            }
        }
        // The file's own sections must not be parameter sections.
        EXPECT_EQ(seen.count("LOGIN") + seen.count("DEVICE"), 0u) << table;
    }
    // A file holding section "Ostrel" is taken for a first-generation file.
    EXPECT_GT(db.number("SELECT count(*) FROM Ostrel WHERE section = 'Ostrel'"), 0);
    EXPECT_EQ(db.number("SELECT count(*) FROM Ostrel_v2 WHERE section = 'Ostrel'"), 0);
}

struct HiddenRange {
    std::string table;
    std::string hidden;  // the rows the list hides unless "Expansion module" is ticked
};

TEST_F(CatalogueSchemaTest, ExpansionModuleRowsLieInTheHiddenRanges) {
    const std::vector<HiddenRange> ranges = {{"Ostrel", "NOT (id < 3300 OR id >= 4900)"},
                                             {"Ostrel_v2", "NOT (id < 4100)"}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.table);
        const std::string from = " FROM " + range.table + " WHERE ";
        EXPECT_GE(db.number("SELECT count(*)" + from + "section IS NOT NULL AND enable = 1 AND " +
                            range.hidden),
                  100);
        // The hidden groups are the expansion groups, and only they.
        for (const auto& title :
             db.column("SELECT name" + from + "section IS NULL AND " + range.hidden))
            EXPECT_EQ(title.rfind("Expansion ", 0), 0u) << title;
        for (const auto& title :
             db.column("SELECT name" + from + "section IS NULL AND NOT (" + range.hidden + ")"))
            EXPECT_EQ(title.find("Expansion"), std::string::npos) << title;
        // Some groups stay visible after the hidden range is left out.
        EXPECT_GE(db.number("SELECT count(*)" + from + "section IS NULL AND enable = 1 AND NOT (" +
                            range.hidden + ")"),
                  15);
    }
    // The conversion keeps expansion rows among expansion rows.
    EXPECT_EQ(db.number("SELECT count(*) FROM Ostrel_v2 WHERE v1_id IS NOT NULL AND"
                        " ((v1_id >= 3300 AND v1_id < 4900) != (id >= 4100))"),
              0);
}

}  // namespace
}  // namespace ostrel::test
