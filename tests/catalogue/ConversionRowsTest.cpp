// The rows the conversion from the first to the second generation reads and writes: every
// number it names is linked by v1_id, and the neighbours it sets (n + 1, n - 1, 1205/1206)
// are the rows it means.
#include "CatalogueDb.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

class ConversionRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.isOpen()) << db.error(); }

    // id of the second-generation row linked to a first-generation number, or -1.
    long long linkedId(int v1) {
        return db.number("SELECT id FROM Ostrel_v2 WHERE v1_id = " + std::to_string(v1));
    }
    // type and v1_id (empty when NULL) of a second-generation row, or an empty row.
    Row own(long long id) {
        const auto rows = db.rows(
            "SELECT type, ifnull(v1_id, ''), parameter FROM Ostrel_v2"
            " WHERE section IS NOT NULL AND id = " +
            std::to_string(id));
        return rows.size() == 1 ? rows.front() : Row{};
    }

    CatalogueDb db;
};

std::vector<int> numbersNamedByTheRules() {
    std::vector<int> numbers = {1105, 2702, 2802, 2902, 3002, 3101, 3201, 3105, 3205};
    for (int p = 1800; p <= 2100; p += 100) {
        numbers.push_back(p + 2);
        numbers.push_back(p + 5);
    }
    for (int k = 2201; k <= 2212; ++k) numbers.push_back(k);
    for (int k = 2301; k <= 2304; ++k) numbers.push_back(k);
    return numbers;
}

TEST_F(ConversionRowsTest, EveryRuleNumberIsLinked) {
    for (const int m : numbersNamedByTheRules()) {
        EXPECT_EQ(db.number("SELECT count(*) FROM Ostrel WHERE section IS NOT NULL AND id = " +
                            std::to_string(m)),
                  1)
            << m;
        EXPECT_GT(linkedId(m), 0) << m;
    }
}

struct ServerRows {
    int port;    // first-generation port number
    int portId;  // second-generation port row n; UDP is n + 1
    int key;     // first-generation key number
    int keyId;   // second-generation key row n; AES is n - 1
};

TEST_F(ConversionRowsTest, UdpFollowsThePortAndAesPrecedesTheKey) {
    const std::vector<ServerRows> servers = {{1802, 1802, 1805, 1807},
                                             {1902, 1822, 1905, 1827},
                                             {2002, 1842, 2005, 1847},
                                             {2102, 1862, 2105, 1867}};
    for (const auto& s : servers) {
        EXPECT_EQ(linkedId(s.port), s.portId);
        EXPECT_EQ(linkedId(s.key), s.keyId);
        EXPECT_EQ(own(s.portId + 1), (Row{"10", "", "udp"})) << s.portId + 1;
        EXPECT_EQ(own(s.keyId - 1), (Row{"10", "", "aes"})) << s.keyId - 1;
        EXPECT_EQ(own(s.keyId).at(0), "24");
    }
}

TEST_F(ConversionRowsTest, DnsPairLandsInRows1205And1206) {
    EXPECT_EQ(linkedId(1105), 1205);
    EXPECT_EQ(own(1205), (Row{"8", "1105", "primary"}));
    EXPECT_EQ(own(1206), (Row{"8", "", "secondary"}));
    EXPECT_EQ(db.value("SELECT section FROM Ostrel_v2 WHERE id = 1205"),
              db.value("SELECT section FROM Ostrel_v2 WHERE id = 1206"));
    // The first-generation default splits into the two second-generation defaults.
    EXPECT_EQ(db.value("SELECT default_value FROM Ostrel WHERE id = 1105"),
              *db.value("SELECT default_value FROM Ostrel_v2 WHERE id = 1205") + "," +
                  *db.value("SELECT default_value FROM Ostrel_v2 WHERE id = 1206"));
}

TEST_F(ConversionRowsTest, FollowRowsPairEventBeforeZone) {
    // An "E" follow goes to row n - 1 (the event code), any other to row n (the zone).
    const std::map<int, int> zoneRows = {{3105, 2705}, {3205, 2712}};
    for (const auto& [v1, zoneId] : zoneRows) {
        EXPECT_EQ(linkedId(v1), zoneId);
        EXPECT_EQ(own(zoneId).at(0), "1");
        EXPECT_EQ(own(zoneId - 1), (Row{"27", "", "follow_event"}));
        // No follow at all is the empty text in both rows.
        EXPECT_EQ(
            db.value("SELECT default_value FROM Ostrel_v2 WHERE id = " + std::to_string(zoneId)),
            "");
        EXPECT_EQ(db.value("SELECT default_value FROM Ostrel_v2 WHERE id = " +
                           std::to_string(zoneId - 1)),
                  "");
    }
    EXPECT_EQ(own(2801), (Row{"10", "", "enable"}));
}

TEST_F(ConversionRowsTest, LinksPointAtFirstGenerationParameterRows) {
    EXPECT_EQ(db.number("SELECT count(*) FROM Ostrel_v2 v WHERE v1_id IS NOT NULL AND NOT EXISTS"
                        " (SELECT 1 FROM Ostrel o WHERE o.id = v.v1_id AND o.section IS NOT NULL)"),
              0);
    EXPECT_EQ(
        db.number("SELECT count(*) FROM Ostrel_v2 WHERE v1_id IS NOT NULL AND section IS NULL"), 0);
    EXPECT_GE(db.number("SELECT count(*) FROM Ostrel_v2 WHERE v1_id IS NOT NULL"), 250);
}

TEST_F(ConversionRowsTest, CopiedRowsKeepTheirKindAndForm) {
    // Rows without a rule of their own are copied as they stand, so both generations must spell
    // their values alike: same kind, and none of the kinds whose form differs (bit masks,
    // quoted texts, ports) outside the rules.
    std::set<std::string> ruled;
    for (const int m : numbersNamedByTheRules()) ruled.insert(std::to_string(m));
    const auto links = db.rows(
        "SELECT v.v1_id, o.type, v.type, o.default_value, v.default_value FROM Ostrel_v2 v"
        " JOIN Ostrel o ON o.id = v.v1_id");
    for (const auto& link : links) {
        const std::string m = link[0].value_or("");
        if (ruled.count(m)) continue;
        EXPECT_EQ(link[1], link[2]) << "kind of " << m;
        EXPECT_TRUE(link[1] != "23" && link[1] != "24" && link[1] != "29") << m;
        EXPECT_EQ(link[3], link[4]) << "default of " << m;
    }
}

TEST_F(ConversionRowsTest, MappedCodesAreSecondGenerationChoices) {
    const auto inputs = db.value("SELECT choices FROM Ostrel_v2 WHERE v1_id = 2702").value_or("");
    for (const std::string code : {"21", "31", "22", "32", "23", "33", "24", "34"})
        EXPECT_NE(inputs.find(code + "="), std::string::npos) << code;
    const auto outputs = db.value("SELECT choices FROM Ostrel_v2 WHERE v1_id = 3101").value_or("");
    for (const std::string code : {"31", "32", "34", "21", "22"})
        EXPECT_NE(outputs.find(code + "="), std::string::npos) << code;
    // Unused channels are empty in the first generation, so the conversion clears them.
    EXPECT_EQ(db.number("SELECT count(*) FROM Ostrel WHERE id BETWEEN 2201 AND 2212"
                        " AND default_value = ''"),
              12);
}

}  // namespace
}  // namespace ostrel::test
