// The diff compares values by the value form of their editor kind (the verified write's
// comparison): spellings the device stores alike are no difference, others are.
#include "files/history/ConfigDiff.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

struct FormCase {
    int kind;
    int version;
    const char* a;
    const char* b;
    bool same;
};

// Kinds: 0 text, 1 number, 6 hexadecimal code, 10 check box, 23 bit mask, 24 key, 27 event code,
// 28 period, 29 port.
const FormCase kCases[] = {
    {0, 2, "abc", "abc", true},
    {0, 2, "\"abc\"", "abc", true},
    {0, 2, "abc", "ABC", false},
    {1, 2, "007", "7", true},
    {1, 2, "+7", "7", true},
    {1, 2, "7", "8", false},
    {6, 2, "00ff", "00FF", true},
    {6, 2, "FF", "00FF", true},
    {6, 2, "0FF0", "00FF", false},
    {10, 2, "1", "01", true},
    {10, 2, "0", "1", false},
    {23, 1, "0x0000000a", "0x0000000A", true},
    {23, 1, "0x0000000a", "0000000a", true},
    {23, 2, "80000001", "80000000", false},
    {24, 1, "\"secret\"", "secret", true},
    {24, 1, "\"secret\"", "\"Secret\"", false},
    {24, 2, "0x00112233445566778899AABBCCDDEEFF", "0x00112233445566778899aabbccddeeff", true},
    {24, 2, "0x00112233445566778899AABBCCDDEEFF", "0x00112233445566778899AABBCCDDEEF0", false},
    {27, 2, "1110", "1130", false},
    {27, 2, "01110", "1110", true},
    {28, 2, "24h", "024h", true},
    {28, 2, "60s", "1", false},  // another unit is another value
    {28, 2, "30s", "31s", false},
    {29, 1, "U5000", "U05000", true},
    {29, 1, "U5000", "5000", false},
    {29, 2, "05000", "5000", true},
};

TEST(DiffValueFormsTest, SpellingsCompareByTheFormOfTheirKind) {
    for (const FormCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " v" << c.version << ": \"" << c.a
                                        << "\" / \"" << c.b << "\"");
        ParameterCatalogue catalogue;
        CatalogueRow row{1001, "s", "p", "Value", "Group", c.kind, "default", 0};
        catalogue.first = {row};
        row.v1Id = 1001;
        catalogue.second = {row};
        for (const auto& [x, y] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
            ParameterSet older, newer;
            older.mainVersion = newer.mainVersion = c.version;
            older.values[{"s", "p"}] = x;
            newer.values[{"s", "p"}] = y;
            EXPECT_EQ(compareConfigurations(older, newer, catalogue).equal(), c.same);
        }
    }
}

}  // namespace
}  // namespace ostrel
