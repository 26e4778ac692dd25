// Every parameter the Settings page reads and writes exists in both tables with the editor kind
// the page expects, flagged `basic`, and nothing else is flagged.
#include "CatalogueDb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

constexpr int kNone = -1;  // the parameter has no row in that generation
// These numbers are the values of the type column. The rows come back as text, so the tests turn a
// kind into text before comparing: kPort is matched as "29".
constexpr int kText = 0, kNumber = 1, kHex = 6, kIp = 8, kCheck = 10, kQuoted = 24, kHostOrIp = 25,
              kEventCode = 27, kPeriod = 28, kPort = 29;

struct PageParameter {
    int number;  // first-generation number: id in Ostrel, v1_id in Ostrel_v2
    int kindV1;
    int kindV2;
};

// The tests for both generations and the test of the basic flag all draw on this one list. A
// parameter added to the page has to be added here and flagged basic in each table that has a row
// for it, or the set comparison fails.
std::vector<PageParameter> pageParameters() {
    std::vector<PageParameter> list = {
        {1002, kEventCode, kEventCode},
        {1003, kPeriod, kPeriod},
        {1101, kCheck, kCheck},
        {1102, kIp, kIp},
        {1103, kIp, kIp},
        {1104, kIp, kIp},
        {1105, kText, kIp},  // version 1: "primary,secondary"; version 2: the primary row 1205
        {1201, kCheck, kCheck},
        {1202, kText, kText},
        {1203, kText, kText},
        {1301, kText, kText},
        {1401, kText, kText},
        {2401, kText, kText},
        {2601, kNumber, kNumber},
    };
    // Four servers, one per block of 100: p = 1900 adds 1901, 1902, 1903 and 1905. Number p + 4 is
    // not on the page, so its row must not be flagged basic.
    for (int p = 1800; p <= 2100; p += 100) {
        list.push_back({p + 1, kHostOrIp, kHostOrIp});
        list.push_back({p + 2, kPort, kPort});
        list.push_back({p + 3, kHex, kHex});
        list.push_back({p + 5, kQuoted, kQuoted});
    }
    // Channels: version 1 holds the server number (empty when unused), version 2 a check box.
    for (int k = 1; k <= 12; ++k) list.push_back({2200 + k, kNumber, kCheck});
    for (int k = 1; k <= 4; ++k) list.push_back({2300 + k, kText, kText});
    // Four inputs, again 100 apart: q = 2800 adds 2801, 2802, 2804, 2805, 2808 and 2809, of which
    // 2801 must have no linked row in version 2.
    for (int q = 2700; q <= 3000; q += 100) {
        list.push_back({q + 1, kCheck, kNone});  // version 2 has no input enable row
        list.push_back({q + 2, kNumber, kNumber});
        list.push_back({q + 4, kNumber, kNumber});
        list.push_back({q + 5, kEventCode, kEventCode});
        list.push_back({q + 8, kNumber, kNumber});
        list.push_back({q + 9, kEventCode, kEventCode});
    }
    for (int o = 3100; o <= 3200; o += 100) {
        list.push_back({o + 1, kNumber, kNumber});
        list.push_back({o + 2, kNumber, kNumber});
        list.push_back({o + 3, kNumber, kNumber});
        list.push_back({o + 4, kText, kText});
        // The kinds differ because version 1 keeps the whole follow setting in one text, while
        // version 2 spreads it over this row and the follow event row before it, listed in
        // kVersion2OwnRows.
        list.push_back({o + 5, kText, kNumber});  // version 2: the follow zone row
    }
    return list;
}

struct OwnRow {
    int id;  // second-generation rows the page addresses by their own id
    int kind;
};

// These ids belong to Ostrel_v2 alone and must not be mixed up with first-generation numbers: 1803
// is a check box here but a hex field in Ostrel, and 2801 is the Telco enable here but an input
// enable there.
const std::vector<OwnRow> kVersion2OwnRows = {
    {1803, kCheck},     {1823, kCheck},     {1843, kCheck}, {1863, kCheck},  // UDP
    {1806, kCheck},     {1826, kCheck},     {1846, kCheck}, {1866, kCheck},  // AES
    {1206, kIp},                                                             // secondary DNS
    {2704, kEventCode}, {2711, kEventCode},                                  // follow event
    {2801, kCheck},                                                          // Telco enable
};

class SettingsPageRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.isOpen()) << db.error(); }

    // type, basic, enable of the parameter row matching the condition, or an empty row.
    Row row(const std::string& table, const std::string& condition) {
        // The id is selected as a fourth field, which is why callers expect a size of 4 for a row
        // that was found. Rows without a section are left out.
        const auto rows = db.rows("SELECT type, basic, enable, id FROM " + table + " WHERE " +
                                  condition + " AND section IS NOT NULL");
        // Two matches give the same empty row as no match, so a number linked twice fails the size
        // check of its caller.
        return rows.size() == 1 ? rows.front() : Row{};
    }

    CatalogueDb db;
};

TEST_F(SettingsPageRowsTest, FirstGenerationRowsHaveThePageKinds) {
    for (const auto& p : pageParameters()) {
        const Row r = row("Ostrel", "id = " + std::to_string(p.number));
        // This has to be an assertion, since indexing the empty row of a missing parameter would
        // read past its end.
        ASSERT_EQ(r.size(), 4u) << p.number;
        EXPECT_EQ(r[0], std::to_string(p.kindV1)) << p.number;
        EXPECT_EQ(r[1], "1") << p.number;
        EXPECT_EQ(r[2], "1") << p.number;
    }
}

TEST_F(SettingsPageRowsTest, SecondGenerationRowsHaveThePageKinds) {
    for (const auto& p : pageParameters()) {
        const Row r = row("Ostrel_v2", "v1_id = " + std::to_string(p.number));
        // A parameter without a counterpart must stay unlinked. The loop moves on here because the
        // size check below would fail for the empty row.
        if (p.kindV2 == kNone) {
            EXPECT_TRUE(r.empty()) << p.number;
            continue;
        }
        ASSERT_EQ(r.size(), 4u) << p.number;
        EXPECT_EQ(r[0], std::to_string(p.kindV2)) << p.number;
        EXPECT_EQ(r[1], "1") << p.number;
        EXPECT_EQ(r[2], "1") << p.number;
    }
    for (const auto& own : kVersion2OwnRows) {
        // The condition on v1_id also proves that the row carries no first-generation number; a
        // linked row would come back empty.
        const Row r = row("Ostrel_v2", "id = " + std::to_string(own.id) + " AND v1_id IS NULL");
        ASSERT_EQ(r.size(), 4u) << own.id;
        EXPECT_EQ(r[0], std::to_string(own.kind)) << own.id;
        EXPECT_EQ(r[1], "1") << own.id;
    }
    // The primary DNS server is row 1205 and carries the first-generation DNS number.
    EXPECT_EQ(db.value("SELECT id FROM Ostrel_v2 WHERE v1_id = 1105"), "1205");
}

// Comparing whole sets works in both directions: a page row without the flag fails, and so does a
// flagged row the page does not know.
TEST_F(SettingsPageRowsTest, OnlyThePageRowsAreBasic) {
    std::set<std::string> v1, v2;
    for (const auto& p : pageParameters()) {
        v1.insert(std::to_string(p.number));
        // The second set holds Ostrel_v2 ids, not first-generation numbers, so 1105 enters it as
        // 1205. Numbers without a version 2 row are skipped because they have no id to look up.
        if (p.kindV2 != kNone)
            v2.insert(
                *db.value("SELECT id FROM Ostrel_v2 WHERE v1_id = " + std::to_string(p.number)));
    }
    for (const auto& own : kVersion2OwnRows) v2.insert(std::to_string(own.id));

    const auto basicV1 = db.column("SELECT id FROM Ostrel WHERE basic = 1");
    const auto basicV2 = db.column("SELECT id FROM Ostrel_v2 WHERE basic = 1");
    EXPECT_EQ(std::set<std::string>(basicV1.begin(), basicV1.end()), v1);
    EXPECT_EQ(std::set<std::string>(basicV2.begin(), basicV2.end()), v2);
}

TEST_F(SettingsPageRowsTest, PeriodAndPortKindsAreUsedOnlyByTheirControls) {
    // The page treats every basic kind-28 row as the test period and every basic kind-29 row
    // as a server port.
    for (const std::string table : {"Ostrel", "Ostrel_v2"}) {
        // Selecting v1_id in the second table turns its rows back into first-generation numbers,
        // so one expected list serves both tables. The lists are compared in order, hence the
        // sorting by id in the port query.
        const std::string key = table == "Ostrel" ? "id" : "v1_id";
        EXPECT_EQ(db.column("SELECT " + key + " FROM " + table + " WHERE basic = 1 AND type = 28"),
                  std::vector<std::string>{"1003"})
            << table;
        EXPECT_EQ(db.column("SELECT " + key + " FROM " + table +
                            " WHERE basic = 1 AND type = 29 ORDER BY id"),
                  (std::vector<std::string>{"1802", "1902", "2002", "2102"}))
            << table;
    }
}

TEST_F(SettingsPageRowsTest, ChannelNamesServeAsTooltips) {
    for (const std::string table : {"Ostrel", "Ostrel_v2"}) {
        const std::string key = table == "Ostrel" ? "id" : "v1_id";
        // Sorted by number, the twelve channels form groups of four servers: index 0 is 2201,
        // index 4 is 2205, where the WiFi group starts, and the last is 2212.
        const auto names = db.column("SELECT name FROM " + table + " WHERE " + key +
                                     " BETWEEN 2201 AND 2212 ORDER BY " + key);
        // Stops the test before front(), names[4] and back() are used on a list that is too short.
        ASSERT_EQ(names.size(), 12u) << table;
        EXPECT_EQ(names.front(), "Server #1 via Ethernet");
        EXPECT_EQ(names[4], "Server #1 via WiFi");
        EXPECT_EQ(names.back(), "Server #4 via Modem");
        // Only three names are compared literally; the set size adds that no two of the twelve are
        // alike.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 12u);
    }
}

struct ListChoices {
    std::string table;
    std::string condition;
    std::string choices;  // the page's list entries, position or version 2 code, in list order
};

TEST_F(SettingsPageRowsTest, ListRowsNameThePageEntries) {
    // In version 1 the code is also the position in the list, in version 2 it is not: entry 3, "NC
    // (EOL)", is code 3 in the first and 22 in the second. The texts are compared whole, so the
    // order of the entries counts too.
    const std::string inputsV1 =
        "0=Disabled;1=NC;2=NO;3=NC (EOL);4=NO (EOL);5=NC (2 EOL);6=NO (2 EOL);"
        "7=NC (zone doubling);8=NO (zone doubling)";
    const std::string inputsV2 =
        "0=Disabled;21=NC;31=NO;22=NC (EOL);32=NO (EOL);23=NC (2 EOL);33=NO (2 EOL);"
        "24=NC (zone doubling);34=NO (zone doubling)";
    const std::string outputsV1 =
        "0=Disabled;1=NO (bistable);2=NO (monostable);3=Toggle;4=NC (bistable);5=NC (monostable)";
    const std::string outputsV2 =
        "10=Disabled;31=NO (bistable);32=NO (monostable);34=Toggle;"
        "21=NC (bistable);22=NC (monostable)";
    const std::vector<ListChoices> lists = {
        {"Ostrel", "id IN (2702, 2802, 2902, 3002)", inputsV1},
        {"Ostrel_v2", "v1_id IN (2702, 2802, 2902, 3002)", inputsV2},
        {"Ostrel", "id IN (3101, 3201)", outputsV1},
        {"Ostrel_v2", "v1_id IN (3101, 3201)", outputsV2},
        {"Ostrel", "id = 2601", "0=Disabled;1=QX-31"},
        {"Ostrel_v2", "v1_id = 2601", "0=Disabled;1=QX-31"},
    };
    for (const auto& list : lists) {
        const auto found =
            db.column("SELECT choices FROM " + list.table + " WHERE " + list.condition);
        // Without this an unmatched condition would leave the loop below with nothing to compare,
        // and the test would pass.
        ASSERT_FALSE(found.empty()) << list.condition;
        for (const auto& choices : found) EXPECT_EQ(choices, list.choices) << list.condition;
    }
}

}  // namespace
}  // namespace ostrel::test
