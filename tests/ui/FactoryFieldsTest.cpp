#include "ui/pages/FactoryFields.h"

#include <gtest/gtest.h>

namespace ostrel::ui {
namespace {

TEST(FactoryFields, DateCode) {
    EXPECT_EQ(factoryDateCode(2026, 9, 1), "Q901");  // 2026 - 1945 = 81 = 'Q'
    // 2025 - 1945 = 80 gives 'P'; the month is one hex digit, so 12 becomes 'C'.
    EXPECT_EQ(factoryDateCode(2025, 12, 31), "PC31");
    EXPECT_EQ(factoryDateCode(2025, 10, 5), "PA05");
}

// Lowercase hex is accepted, and FF:FF wraps to 00:00.
TEST(FactoryFields, MacIncrementCarriesIntoTheFirstOctet) {
    struct Case {
        const char *first, *second, *nextFirst, *nextSecond;
    } cases[] = {
        {"00", "FF", "01", "00"},
        {"12", "0a", "12", "0B"},
        {"FF", "FF", "00", "00"},
    };
    for (const Case& c : cases) {
        std::string first = c.first, second = c.second;
        incrementMacOctets(first, second);
        EXPECT_EQ(first, c.nextFirst);
        EXPECT_EQ(second, c.nextSecond);
    }
}

TEST(FactoryFields, MacTextByMainVersion) {
    EXPECT_EQ(factoryMacText(1, "0004A3", "12", "34"), "81:12:34");
    EXPECT_EQ(factoryMacText(2, "0004A3", "12", "34"), "00:04:A3:81:12:34");
}

}  // namespace
}  // namespace ostrel::ui
