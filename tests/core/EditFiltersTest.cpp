#include "core/EditFilters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ostrel {
void PrintTo(const FilterResult& r, std::ostream* os) {
    *os << "{\"" << r.text << "\", caret " << r.caret << (r.changed ? ", changed}" : "}");
}
}  // namespace ostrel

namespace {

using namespace ostrel;

struct Case {
    const char* input;
    int caret;
    FilterResult expected;
};

TEST(EditFiltersTest, Digits) {
    const Case cases[] = {
        {"12345", 5, {"12345", 5, false}},
        {"12a45", 3, {"1245", 2, true}},  // typed "a" at 2: caret back one place
        {"", 0, {"", 0, false}},
        {"x", 1, {"", 0, true}},
        {"x12", 0, {"12", 0, true}},  // the caret never goes below 0
        {"1é2", 2, {"12", 1, true}},  // the caret counts characters, not bytes
        {"１2", 1, {"2", 0, true}},   // full-width digit is not a digit
        {"12", 9, {"12", 2, false}},  // a caret past the end is put at the end
    };
    for (const Case& c : cases) EXPECT_EQ(filterDigits(c.input, c.caret), c.expected) << c.input;
}

TEST(EditFiltersTest, Hexadecimal) {
    const Case cases[] = {
        {"09afAF", 6, {"09afAF", 6, false}},
        {"0xFF", 2, {"0FF", 1, true}},
        {"G1", 1, {"1", 0, true}},
        {"ab cd", 3, {"abcd", 2, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(filterHex(c.input, c.caret), c.expected) << c.input;
}

TEST(EditFiltersTest, EventCodeStartsWithOneOrThree) {
    const Case cases[] = {
        {"1130", 4, {"1130", 4, false}},   {"3401", 4, {"3401", 4, false}},
        {"0130", 4, {"1130", 4, true}},  // below 1000
        {"0999", 1, {"1999", 1, true}},  // the caret stays where it was
        {"2999", 4, {"1999", 4, true}},    {"2000", 4, {"1000", 4, true}},
        {"1999", 4, {"1999", 4, false}},   {"3999", 4, {"3999", 4, false}},
        {"4000", 4, {"1000", 4, true}},    {"9999", 2, {"1999", 2, true}},
        {"299", 3, {"299", 3, false}},    // only a complete code is corrected
        {"29x99", 3, {"1999", 2, true}},  // both rules at once
        {"12345", 5, {"12345", 5, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(filterEventCode(c.input, c.caret), c.expected) << c.input;
}

struct AddressCase {
    const char* input;
    int caret;
    int flags;
    FilterResult expected;
};

TEST(EditFiltersTest, Address) {
    using namespace address_flag;
    const int host = kIp | kHostName;
    const int mail = kIp | kHostName | kEmail;
    const AddressCase cases[] = {
        {"192.168.0.1", 11, kIp, {"192.168.0.1", 11, false}},
        {"192.168.0a", 10, kIp, {"192.168.0", 9, true}},  // no letters without the host flag
        {"192..", 5, kIp, {"192.", 4, true}},             // no two dots in a row
        {"1.2.3.4.", 8, kIp, {"1.2.3.4", 7, true}},       // at most three dots
        {"1.2.3.", 6, kIp, {"1.2.3.", 6, false}},
        {"host-1.example.org", 18, host, {"host-1.example.org", 18, false}},
        {"a.b.c.d.e", 9, host, {"a.b.c.d.e", 9, false}},  // a host name has no dot limit
        {"1.2.3.4.x", 9, host, {"1.2.3.4.x", 9, false}},
        {"a--b", 2, host, {"a-b", 1, true}},
        {"ab@c", 3, host, {"abc", 2, true}},  // "@" only with the e-mail flag
        {"me@@x.org", 3, mail, {"me@x.org", 2, true}},
        {"me@x.org", 8, mail, {"me@x.org", 8, false}},
        {"1.2.3.4/24", 8, kIp, {"1.2.3.424", 7, true}},
        // Numbers above 255 of an otherwise unchanged four-part address.
        {"300.1.1.1", 3, kIp, {"255.1.1.1", 3, true}},
        {"1.2.3.999", 9, kIp, {"1.2.3.255", 9, true}},
        {"1000.1.1.1", 4, kIp, {"255.1.1.1", 4, true}},  // caret kept within the text
        {"256.256.256.256", 15, kIp, {"255.255.255.255", 15, true}},
        {"0255.1.1.1", 4, kIp, {"0255.1.1.1", 4, false}},  // leading zero, value 255
        {"1.2.3.256", 9, host, {"1.2.3.255", 9, true}},
        {"300.1.1.", 8, kIp, {"300.1.1.", 8, false}},          // ends with a dot: still typing
        {"300.1.1", 7, kIp, {"300.1.1", 7, false}},            // only two dots
        {"300.1.1.1x", 10, kIp, {"300.1.1.1", 9, true}},       // changed in this pass
        {"300.1.1.x", 9, host, {"300.1.1.x", 9, false}},       // a host name is not clamped
        {"300.1.1.1", 9, kHostName, {"300.1.1.1", 9, false}},  // nor a field without the IP flag
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(filterAddress(c.input, c.caret, c.flags), c.expected) << c.input;
}

TEST(EditFiltersTest, Range) {
    EXPECT_EQ(applyRange(5, 10, 20), (RangeResult{10, true}));
    EXPECT_EQ(applyRange(25, 10, 20), (RangeResult{20, true}));
    EXPECT_EQ(applyRange(10, 10, 20), (RangeResult{10, false}));
    EXPECT_EQ(applyRange(20, 10, 20), (RangeResult{20, false}));
    EXPECT_EQ(applyRange(-5, -3, 3), (RangeResult{-3, true}));

    const std::tuple<const char*, FilterResult> cases[] = {
        {"5", {"10", 2, true}},
        {"15", {"15", 2, false}},
        {"65536", {"20", 2, true}},
        {"99999999999999999999999", {"20", 2, true}},
        {"-99999999999999999999999", {"10", 2, true}},
        {"", {"", 0, false}},  // an empty field is left alone
        {"1x", {"1x", 2, false}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(filterRange(text, 10, 20), expected) << text;
}

}  // namespace
