// The conversion of first-generation values into the second-generation table: the rules by
// first-generation number as one table, a run over the shipped catalogue in which every linked
// row gets its rule, the value columns the flags choose, and a failure that keeps nothing.
#include "ParameterFixture.h"
#include "store/ParameterConversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace ostrel::test {
namespace {

struct RuleCase {
    const char* name;
    long m;  // first-generation number
    long n;  // the linked second-generation row
    std::string v;
    std::string d;
    std::vector<RowValue> updates;
};

const RuleCase kRuleCases[] = {
    {"DnsPairSplitsAtTheFirstComma", 1105, 1205, "a,b,c", "x", {{1205, "a"}, {1206, "b,c"}}},
    {"DnsWithoutCommaSetsNothing", 1105, 1205, "8.8.8.8", "x", {}},
    {"UdpPortDropsTheUAndSetsUdp", 1802, 1802, "U5000", "0", {{1802, "5000"}, {1803, "1"}}},
    {"TcpPortKeepsUdpDefault", 1902, 1822, "5000", "0", {{1822, "5000"}}},
    {"EmptyPortIsSetEmpty", 2102, 1862, "", "0", {{1862, ""}}},
    {"QuotedKeyLosesItsQuotes", 1805, 1807, "\"abc\"", "", {{1807, "abc"}, {1806, "1"}}},
    {"HexKeyGets0x", 2005, 1847, "12AB", "", {{1847, "0x12AB"}, {1846, "1"}}},
    {"NoKeySwitchesAesOff", 2105, 1867, "", "", {{1866, "0"}}},
    {"UsedChannel", 2201, 2001, "1", "0", {{2001, "1"}}},
    {"UnusedChannel", 2212, 2012, "", "0", {{2012, "0"}}},
    {"PathWithOneChannel", 2301, 2101, "3", "0", {{2101, "13"}}},
    {"PathChannelsInOrder", 2302, 2102, "1,5,9", "0", {{2102, "11+31+21"}}},
    {"UnknownPathItemGives0", 2303, 2103, "1,13", "0", {{2103, "11+0"}}},
    {"UnusedPath", 2304, 2104, "0", "x", {{2104, "0"}}},
    {"EmptyPathSetsNothing", 2301, 2101, "", "0", {}},
    {"InputType8", 2702, 2401, "8", "0", {{2401, "34"}}},
    {"InputType9IsUnknown", 2802, 2411, "9", "0", {{2411, "0"}}},
    {"EmptyInputType", 3002, 2431, "", "21", {{2431, "0"}}},
    {"OutputType4", 3101, 2702, "4", "0", {{2702, "21"}}},
    {"OutputType6IsUnknown", 3201, 2709, "6", "0", {{2709, "0"}}},
    {"FollowEventGoesToTheRowBefore", 3105, 2705, "E130", "", {{2704, "1130"}}},
    {"FollowZone", 3205, 2712, "12", "", {{2712, "12"}}},
    {"FollowExpansionInput", 3105, 2705, "X12", "", {{2705, "12"}}},
    {"FollowExpansionInputWithoutNumber", 3105, 2705, "X", "", {{2705, "0"}}},
    {"FollowExpansionInputDigitsOnly", 3205, 2712, "X7a9", "", {{2712, "7"}}},
    {"NoFollow", 3205, 2712, "", "", {}},
    {"CopyDiffers", 1001, 1001, "Office", "OSTREL", {{1001, "Office"}}},
    {"CopyEqualToDefaultSetsNothing", 1001, 1001, "OSTREL", "OSTREL", {}},
    {"CopyIsCaseSensitive", 1001, 1001, "ostrel", "OSTREL", {{1001, "ostrel"}}},
    {"CopyEmptyOverDefault", 1001, 1001, "", "OSTREL", {{1001, ""}}},
};

class ConversionRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ConversionRules, GiveTheirUpdates) {
    const RuleCase& c = GetParam();
    EXPECT_EQ(conversionUpdates(c.m, c.n, c.v, c.d), c.updates);
}

INSTANTIATE_TEST_SUITE_P(ByFirstGenerationNumber, ConversionRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped catalogue, copied, with the store around it.
class CatalogueConversion : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string copy = fixture.dir.file("catalogue.db");
        std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/data.db", copy);
        fixture.db->close();
        ASSERT_TRUE(fixture.db->open(copy, ""));
        store = std::make_unique<ParameterStore>(*fixture.db, fixture.shell, fixture.codePage, 1);
        ASSERT_TRUE(store->resetAtStartUp());
        check = std::make_unique<SqlDatabase>(fixture.shell, *fixture.log);
        ASSERT_TRUE(check->open(copy, ""));
    }
    std::string value(const std::string& sql) {
        ResultSet rows;
        StatementPieces q;
        q.id = sql_stmt::kCallerQuery;
        q.a = sql;
        EXPECT_TRUE(check->selectRows(rows, q)) << sql;
        return rows.cellText(1, 1);
    }
    bool isNull(const std::string& sql) { return value("SELECT " + sql + " IS NULL") == "1"; }
    void setV1(long id, const std::string& v) {
        ASSERT_TRUE(fixture.db->updateRows("Ostrel", "value=?1", "id=?2",
                                           {v, static_cast<std::int64_t>(id)}));
    }

    StoreFixture fixture;
    std::unique_ptr<ParameterStore> store;
    std::unique_ptr<SqlDatabase> check;
};

// Every linked row with a rule of its own is covered by the table above; every other one is
// copied: a value unlike its default arrives in value and file_value, and a value equal to the
// default leaves file_value NULL.
TEST_F(CatalogueConversion, EveryLinkedRowGetsItsRule) {
    ResultSet links;
    StatementPieces q;
    q.id = sql_stmt::kCallerQuery;
    q.a = "SELECT id, v1_id FROM Ostrel_v2 WHERE v1_id IS NOT NULL ORDER BY id";
    ASSERT_TRUE(check->selectRows(links, q));
    ASSERT_GT(links.rowCount(), 250);
    std::map<long, long> copied;  // v2 id -> v1 id
    int ruled = 0;
    for (int r = 1; r <= links.rowCount(); ++r) {
        const long n = static_cast<long>(links.cellNumber(r, 1));
        const long m = static_cast<long>(links.cellNumber(r, 2));
        if (conversionRuleFor(m) != ConversionRule::Copy) {
            ++ruled;
            continue;
        }
        copied[n] = m;
        if (copied.size() % 2 == 0) setV1(m, "converted " + std::to_string(m));
    }
    EXPECT_EQ(ruled, 1 + 4 + 4 + 12 + 4 + 4 + 2 + 2);
    ASSERT_TRUE(store->convertToMainVersion2(false, true));
    int index = 0;
    for (const auto& [n, m] : copied) {
        const std::string where = " FROM Ostrel_v2 WHERE id=" + std::to_string(n);
        if (++index % 2 == 0) {
            EXPECT_EQ(value("SELECT value" + where), "converted " + std::to_string(m)) << n;
            EXPECT_EQ(value("SELECT file_value" + where), "converted " + std::to_string(m)) << n;
        } else {
            EXPECT_EQ(value("SELECT value IS default_value" + where), "1") << n;
            EXPECT_TRUE(isNull("(SELECT file_value" + where + ")")) << n;
        }
    }
    EXPECT_EQ(value("SELECT count(*) FROM Ostrel WHERE value LIKE 'converted %'"),
              std::to_string(copied.size() / 2))
        << "Ostrel is only read";
}

TEST_F(CatalogueConversion, TheFlagsChooseTheColumns) {
    setV1(1105, "1.1.1.1,9.9.9.9");
    setV1(1802, "U7000");
    ASSERT_TRUE(
        fixture.db->updateRows("Ostrel_v2", "device_value='old', file_value='old'", "rowid"));

    ASSERT_TRUE(store->convertToMainVersion2(true, true));
    EXPECT_EQ(value("SELECT value || device_value || file_value FROM Ostrel_v2 WHERE id=1205"),
              "1.1.1.11.1.1.11.1.1.1");
    EXPECT_EQ(value("SELECT value || device_value || file_value FROM Ostrel_v2 WHERE id=1803"),
              "111");
    // A row the conversion leaves: its default, with the device flag in device_value too.
    EXPECT_EQ(value("SELECT device_value IS default_value FROM Ostrel_v2 WHERE id=1004"), "1");
    EXPECT_TRUE(isNull("(SELECT file_value FROM Ostrel_v2 WHERE id=1004)"));

    ASSERT_TRUE(fixture.db->updateRows("Ostrel_v2", "device_value='old'", "rowid"));
    ASSERT_TRUE(store->convertToMainVersion2(false, false));
    EXPECT_EQ(value("SELECT device_value FROM Ostrel_v2 WHERE id=1205"), "old");
    EXPECT_EQ(value("SELECT value FROM Ostrel_v2 WHERE id=1206"), "9.9.9.9");
}

// A row update that fails leaves the table as it was and reports the failure, so the caller
// never writes half a conversion to a device.
TEST_F(CatalogueConversion, AFailedRowKeepsNothing) {
    setV1(1802, "U7000");
    ASSERT_TRUE(fixture.db->updateRows("Ostrel_v2", "value='before'", "rowid"));
    ASSERT_TRUE(check->executeStatement(
        "CREATE TRIGGER refuse BEFORE UPDATE OF value ON Ostrel_v2 WHEN NEW.id = 1803 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(store->convertToMainVersion2(false, true));
    EXPECT_EQ(value("SELECT count(*) FROM Ostrel_v2 WHERE value IS NOT 'before'"), "0");
}

}  // namespace
}  // namespace ostrel::test
