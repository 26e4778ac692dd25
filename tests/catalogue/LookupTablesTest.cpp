// The two lookup tables of data.db: Contact ID event codes and mobile network operators.
#include "CatalogueDb.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

class LookupTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.isOpen()) << db.error(); }
    // SQLite lists the columns in the order the table declares them, with the name in the second
    // field, so the tests compare order as well as names. An unknown table gives no rows and
    // therefore an empty list, which fails the comparison.
    std::vector<std::string> columnNames(const std::string& table) {
        std::vector<std::string> names;
        for (const auto& row : db.rows("PRAGMA table_info(" + table + ")"))
            names.push_back(row[1].value_or(""));
        return names;
    }
    CatalogueDb db;
};

TEST_F(LookupTablesTest, ContactIdHasCodeClassZoneUserAndLanguages) {
    EXPECT_EQ(columnNames("ContactID"),
              (std::vector<std::string>{"cid", "type", "zu", "en", "de"}));
    // Both counts look for offending rows and must be zero. SQL substr counts from 1, so cid 1301
    // gives "3" at position 2 and its row must have type 3.
    EXPECT_EQ(db.number("SELECT count(*) FROM ContactID WHERE en IS NULL OR en = '' OR de IS NULL"
                        " OR de = '' OR zu NOT IN ('Z', 'U')"),
              0);
    // The class is the hundreds digit of the event code.
    EXPECT_EQ(db.number("SELECT count(*) FROM ContactID WHERE length(cid) = 4"
                        " AND type != CAST(substr(cid, 2, 1) AS INTEGER)"),
              0);
}

// A row such as 6110 needs three companions: 1110, 3110 and the bare 110. The regular expression
// is asserted first because the later checks cut off the leading qualifier and trust the rest to
// be three digits.
TEST_F(LookupTablesTest, FourCharacterRowsAreQualifierAndEventCode) {
    const auto codes = db.column("SELECT cid FROM ContactID WHERE length(cid) = 4");
    EXPECT_GE(codes.size(), 400u);
    const std::set<std::string> all(codes.begin(), codes.end());
    for (const auto& code : codes) {
        ASSERT_TRUE(std::regex_match(code, std::regex("[136][0-9]{3}"))) << code;
        // Every event and restore pair is complete, and the bare event code is listed.
        EXPECT_TRUE(all.count("1" + code.substr(1)) && all.count("3" + code.substr(1))) << code;
        // Exactly one bare row is wanted, so a duplicate fails just like a missing one.
        EXPECT_EQ(db.number("SELECT count(*) FROM ContactID WHERE cid = '" + code.substr(1) + "'"),
                  1);
    }
}

struct KnownEvent {
    std::string cid;
    std::string en;
    std::string zu;
};

TEST_F(LookupTablesTest, StandardEventsReadAsExpected) {
    // The last entry has nine characters, so the checks on four-character codes do not cover it;
    // this list does.
    const std::vector<KnownEvent> events = {
        {"1110", "Fire Alarm", "Z"},
        {"3110", "Fire Alarm Restore", "Z"},
        {"1130", "Burglary", "Z"},
        {"1137", "Tamper", "Z"},
        {"1121", "Duress", "U"},
        {"1301", "AC Loss", "Z"},
        {"3301", "AC Loss Restore", "Z"},
        {"1401", "Open by User", "U"},
        {"3401", "Close by User", "U"},
        {"1602", "Periodic Test Report", "Z"},
        {"1333", "Expansion Module Trouble", "Z"},
        {"6110", "Fire Alarm (still present)", "Z"},
        {"135400001", "Failure to Communicate - Path #A", "Z"},
    };
    for (const auto& e : events) {
        const auto rows = db.rows("SELECT en, zu FROM ContactID WHERE cid = '" + e.cid + "'");
        // Asserted, because the next two lines index the first row.
        ASSERT_EQ(rows.size(), 1u) << e.cid;
        EXPECT_EQ(rows[0][0], e.en) << e.cid;
        EXPECT_EQ(rows[0][1], e.zu) << e.cid;
    }
    EXPECT_EQ(db.value("SELECT de FROM ContactID WHERE cid = '1110'"), "Feueralarm");
}

TEST_F(LookupTablesTest, MccMncHoldsTheOperators) {
    EXPECT_EQ(columnNames("MCCMNC"), (std::vector<std::string>{"mccmnc", "network", "country"}));
    EXPECT_GE(db.number("SELECT count(*) FROM MCCMNC"), 500);
    // The range admits five- and six-digit numbers: 21630 is country 216 with network 30, and
    // 310410 is country 310 with network 410.
    EXPECT_EQ(db.number("SELECT count(*) FROM MCCMNC WHERE typeof(mccmnc) != 'integer'"
                        " OR mccmnc < 10000 OR mccmnc > 999999 OR network IS NULL OR network = ''"),
              0);
    EXPECT_EQ(db.value("SELECT network FROM MCCMNC WHERE mccmnc = 21630"), "T-Mobile");
    EXPECT_EQ(db.value("SELECT country FROM MCCMNC WHERE mccmnc = 26201"), "de");
    // A three-digit network code stays three digits.
    EXPECT_EQ(db.value("SELECT substr(network, 1, 4) FROM MCCMNC WHERE mccmnc = 310410"), "AT&T");
}

}  // namespace
}  // namespace ostrel::test
