// The defaults are spelled as each generation's configuration text spells values of their kind.
#include "CatalogueDb.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace ostrel::test {
namespace {

// Each part is 250-255, 200-249 or up to 199, so 255 fits and 256 does not. The last alternative
// also takes short numbers with a leading zero, such as 05.
const std::string kIpv4 = R"(((25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(25[0-5]|2[0-4]\d|1?\d?\d))";
// Labels joined by dots; each must start and end with a letter or digit, so a hyphen is accepted
// only inside a label.
const std::string kHost =
    R"([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*)";

// Accepted forms of a default by editor kind; "" stands for the empty text.
std::map<int, std::string> formsOf(int generation) {
    // A leading "|" is an empty alternative that lets the empty text through. Kinds 10, 26 and 28
    // have none, so a default of these kinds must hold a value.
    std::map<int, std::string> forms = {
        {0, "[^\r\n]*"},  {1, "|-?\\d+"},         {6, "|[0-9A-F]{4,6}"},
        {8, "|" + kIpv4}, {10, "[01]"},           {25, "|" + kHost + "|" + kIpv4},
        {26, kHost},      {27, "|0|[136]\\d{3}"}, {28, "\\d+[sh]?"},
    };
    // Only kinds 23, 24 and 29 differ. A 32-digit key stands bare in version 1, where plain texts
    // are quoted; in version 2 the key takes the "0x" and the text loses its quotes.
    if (generation == 1) {
        forms[23] = "0x[0-9a-f]{8}";
        forms[24] = R"(|"[^"]{0,16}"|[0-9A-F]{32})";
        forms[29] = "U?\\d{1,5}";
    } else {
        forms[23] = "[0-9a-f]{8}";
        forms[24] = R"(|0x[0-9A-F]{32}|[^"]{1,16})";
        forms[29] = "\\d{1,5}";
    }
    return forms;
}

struct Generation {
    std::string table;
    int number;
};

class ValueFormsTest : public ::testing::TestWithParam<Generation> {
protected:
    void SetUp() override { ASSERT_TRUE(db.isOpen()) << db.error(); }
    CatalogueDb db;
};

TEST_P(ValueFormsTest, DefaultsHaveTheFormOfTheirKind) {
    const auto forms = formsOf(GetParam().number);
    const auto rows =
        db.rows("SELECT id, type, default_value, min_value, max_value, max_length FROM " +
                GetParam().table + " WHERE section IS NOT NULL");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const std::string id = row[0].value_or("");
        // A NULL type becomes -1, which has no form, so the assertion below reports the row
        // instead of forms.at() throwing.
        const int kind = std::stoi(row[1].value_or("-1"));
        const std::string value = row[2].value_or("");
        ASSERT_TRUE(forms.count(kind)) << id;
        EXPECT_TRUE(std::regex_match(value, std::regex(forms.at(kind)))) << id << ": " << value;
        // A NULL max_length counts as 0, which only an empty default satisfies.
        EXPECT_LE(value.size(), std::stoul(row[5].value_or("0"))) << id;
        // An empty number is a valid form but std::stoll would throw on it, so the range is
        // checked only when there is a value. A NULL bound counts as 0.
        if (kind == 1 && !value.empty()) {
            EXPECT_GE(std::stoll(value), std::stoll(row[3].value_or("0"))) << id;
            EXPECT_LE(std::stoll(value), std::stoll(row[4].value_or("0"))) << id;
        }
    }
}

TEST_P(ValueFormsTest, EventCodeDefaultsAreKnownContactIdCodes) {
    // The empty text and "0" are accepted forms of kind 27 but name no event, so they are not
    // looked up in ContactID.
    const auto codes = db.column("SELECT default_value FROM " + GetParam().table +
                                 " WHERE type = 27 AND default_value NOT IN ('', '0')");
    ASSERT_FALSE(codes.empty());
    for (const auto& code : codes)
        EXPECT_EQ(db.number("SELECT count(*) FROM ContactID WHERE cid = '" + code + "'"), 1)
            << code;
}

// Shows that the data exercises each spelling: "90s" would meet the first count, "24h" the second
// and a bare "30" the third. A lone "0" meets none, since the third pattern wants a first digit
// from 1 to 9.
TEST_P(ValueFormsTest, PeriodsUseEveryUnit) {
    const std::string periods = " FROM " + GetParam().table + " WHERE type = 28 AND default_value ";
    EXPECT_GT(db.number("SELECT count(*)" + periods + "LIKE '%s'"), 0);
    EXPECT_GT(db.number("SELECT count(*)" + periods + "LIKE '%h'"), 0);
    EXPECT_GT(
        db.number("SELECT count(*)" + periods + "GLOB '[1-9]*' AND default_value GLOB '*[0-9]'"),
        0);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, ValueFormsTest,
                         ::testing::Values(Generation{"Ostrel", 1}, Generation{"Ostrel_v2", 2}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs them unique; the generation number gives
                             // MainVersion1 and MainVersion2.
                             return "MainVersion" + std::to_string(info.param.number);
                         });

// A fixture without a parameter, because its test queries both tables in one run.
class GenerationFormsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.isOpen()) << db.error(); }
    CatalogueDb db;
};

TEST_F(GenerationFormsTest, EachGenerationShowsItsOwnSpelling) {
    // First generation: UDP ports with "U", quoted texts, masks with "0x".
    EXPECT_GT(db.number("SELECT count(*) FROM Ostrel WHERE type = 29 AND default_value LIKE 'U%'"),
              0);
    EXPECT_GT(
        db.number("SELECT count(*) FROM Ostrel WHERE type = 24 AND default_value LIKE '\"%\"'"), 0);
    EXPECT_GT(db.number("SELECT count(*) FROM Ostrel WHERE type = 23 AND default_value LIKE '0x%'"),
              0);
    // Second generation: none of these; texts plain, masks bare, keys take up to "0x" + 32.
    EXPECT_EQ(
        db.number("SELECT count(*) FROM Ostrel_v2 WHERE type = 29 AND default_value LIKE 'U%'"), 0);
    EXPECT_GT(db.number("SELECT count(*) FROM Ostrel_v2 WHERE type = 24 AND default_value != ''"),
              0);
    EXPECT_EQ(db.number("SELECT count(*) FROM Ostrel_v2 WHERE type = 24 AND parameter = 'key'"
                        " AND max_length = 34"),
              4);
    // The limit is 32 here because a first-generation key is written without the "0x" that takes
    // two more characters in the second.
    EXPECT_EQ(db.number("SELECT count(*) FROM Ostrel WHERE type = 24 AND parameter = 'Key'"
                        " AND max_length = 32"),
              4);
}

}  // namespace
}  // namespace ostrel::test
