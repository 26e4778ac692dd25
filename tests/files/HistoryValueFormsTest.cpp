// Two spellings of a value compare as the device stores them, by editor kind and main version.
#include "files/history/ValueForms.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Each row gives an editor kind, a main version, two spellings and whether they count as the same
// stored value. One test feeds the rows to sameStoredValue in both orders. The kind decides what
// is ignored, such as leading zeros in numbers or letter case in hexadecimal codes and hosts,
// while plain text must match exactly.
struct FormCase {
    int kind;
    int version;
    const char* a;
    const char* b;
    bool same;
};

// Kinds: 1 number, 6 four hex digits, 8 address, 10 check box, 23 bit mask, 24 key, 25 host or
// address, 26 host, 27 event code, 28 period, 29 port, 0 text.
const FormCase kCases[] = {
    {0, 2, "abc", "abc", true},
    {0, 2, "abc", "ABC", false},
    {0, 2, "abc", "abc ", false},
    {1, 2, "007", "7", true},
    {1, 2, "+7", "7", true},
    {1, 2, "7", "8", false},
    {1, 2, "", "0", false},
    {6, 2, "00ff", "00FF", true},
    {6, 2, "FF", "00FF", true},
    {6, 2, "0FF0", "00FF", false},
    {8, 2, "010.000.000.001", "10.0.0.1", true},
    {8, 2, "10.0.0.1", "10.0.0.2", false},
    {8, 2, "10.0.0", "10.0.0.0", false},
    {10, 2, "0", "1", false},
    {23, 1, "0x0000000a", "0x0000000A", true},
    {23, 1, "0x0000000a", "0000000a", true},
    {23, 2, "80000001", "80000000", false},
    {24, 1, "\"secret\"", "secret", true},
    {24, 1, "\"secret\"", "\"Secret\"", false},
    {24, 2, "0x00112233445566778899AABBCCDDEEFF", "00112233445566778899aabbccddeeff", true},
    {24, 2, "0x00112233445566778899AABBCCDDEEFF", "0x00112233445566778899AABBCCDDEEF0", false},
    {25, 2, "Alarm.Example.NET", "alarm.example.net", true},
    {26, 2, "pool.ntp.org", "time.ntp.org", false},
    {27, 2, "", "0", true},
    {27, 2, "1110", "1130", false},
    {28, 2, "60s", "1", true},
    {28, 2, "1h", "60", true},
    {28, 2, "24h", "1440", true},
    {28, 2, "0s", "0h", true},
    {28, 2, "30s", "1", false},
    {29, 1, "U5000", "U05000", true},
    {29, 1, "U5000", "5000", false},
    {29, 2, "05000", "5000", true},
    {29, 2, "U5000", "5000", false},
};

// Periods are compared by length, with a bare number meaning minutes: 1h equals 60 and 60s equals
// 1, but 30s does not. Empty equals 0 for kind 27, yet not for kind 1. The U before a port counts
// in both generations, so U5000 is never 5000.
TEST(HistoryValueFormsTest, SpellingsCompareByKindAndGeneration) {
    for (const FormCase& c : kCases) {
        // The rows share the same two checks, so the trace is what identifies the failing one.
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " v" << c.version << ": \"" << c.a
                                        << "\" / \"" << c.b << "\"");
        EXPECT_EQ(sameStoredValue(c.kind, c.version, c.a, c.b), c.same);
        EXPECT_EQ(sameStoredValue(c.kind, c.version, c.b, c.a), c.same);  // symmetric
    }
}

}  // namespace
}  // namespace ostrel
