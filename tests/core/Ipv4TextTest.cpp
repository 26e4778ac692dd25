#include "core/Ipv4Text.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

TEST(Ipv4TextTest, ValueToDottedTextMostSignificantFirst) {
    EXPECT_EQ(ipv4ToText(0xC0A80001), "192.168.0.1");
    EXPECT_EQ(ipv4ToText(0), "0.0.0.0");
    EXPECT_EQ(ipv4ToText(0xFFFFFFFF), "255.255.255.255");
    EXPECT_EQ(ipv4ToText(0x7F000001), "127.0.0.1");
}

TEST(Ipv4TextTest, DottedTextToValue) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"192.168.0.1", 0xC0A80001},
        {"127.0.0.1", 0x7F000001},
        {"10.1", 0x0A010000},       // missing parts are 0
        {"1.2.3.4.5", 0x01020304},  // a fifth part is not read
        {"", 0},
        {"a.b.c.d", 0},             // malformed parts read as 0
        {"1.2.3.256", 0x01020400},  // no range check: 256 spills into the byte above
        {" 9.8.7.6", 0x00080706},
        {"1.2.3.4x", 0x01020304},
    };
    for (auto [text, value] : cases) EXPECT_EQ(ipv4FromText(text), value) << text;
}

TEST(Ipv4TextTest, RoundTrip) {
    for (std::uint32_t value : {0x01020304u, 0xFFFFFFFEu, 0x80000000u, 0x000000FFu})
        EXPECT_EQ(ipv4FromText(ipv4ToText(value)), value);
}

}  // namespace
