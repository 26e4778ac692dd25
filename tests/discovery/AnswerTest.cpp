// A device's answer becomes a device list entry by position: the type code at byte 2, the
// firmware at the end of the field from byte 6, the MAC after the first CR LF.
#include "discovery/protocol/DeviceTypes.h"
#include "discovery/protocol/DiscoveryAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::scout {
namespace {

// Feeds literal datagrams to the type lookup, the text cut and the answer parser, and compares the
// resulting entry or refusal. The parameterised suite runs one row at a time and looks at the
// entry's fields only when an entry is expected. Every parse is given this one source address,
// with the first octet in the highest byte, and the entry must carry it unchanged.
constexpr std::uint32_t kSource = 0x0A000205;  // 10.0.2.5

TEST(DeviceTypes, FirstMatchingCodeAtByteTwoOnlySevenAndUpListed) {
    struct Case {
        const char* answer;
        int type;
        const char* name;
    };
    // "hzOSTRE" is one character short of its code, and "TMNB" lacks the two leading bytes, so
    // both give -1. Codes 0, 3 and 6 are recognised but have no name and are not listed.
    const std::vector<Case> cases{
        {"hzKRD", 0, ""},         {"hzNLQ", 3, ""},           {"hzTMXA", 6, ""},
        {"hzTMNB", 7, "TMNB"},    {"hzTMPC", 8, "TMNB-C"},    {"hzTMRD", 9, "TMNB-D"},
        {"hzTMRE", 10, "TMNB-E"}, {"hzOSTREL", 11, "OSTREL"}, {"hzOSTRE", -1, ""},
        {"TMNB", -1, ""},         {"hzXYZ", -1, ""},          {"h", -1, ""},
    };
    for (const Case& c : cases) {
        const int type = deviceTypeOf(c.answer);
        EXPECT_EQ(type, c.type) << c.answer;
        EXPECT_EQ(deviceTypeName(type), c.name) << c.answer;
        EXPECT_EQ(isListedType(type), type >= kFirstListedType) << c.answer;
    }
}

// The datagram is a std::string because some rows contain zero bytes, which a plain C string could
// not carry.
struct AnswerCase {
    const char* what;
    std::string datagram;
    bool listed;
    std::string mac;
    std::string firmware;
};

class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, ListedByTheRules) {
    const AnswerCase& c = GetParam();
    const auto entry = parseAnswer(c.datagram, kSource);
    // A mismatch must stop the case here, since the lines below dereference the entry.
    ASSERT_EQ(entry.has_value(), c.listed);
    if (!entry) return;
    EXPECT_EQ(entry->address, kSource);
    EXPECT_EQ(entry->mac, c.mac);
    EXPECT_EQ(entry->firmware, c.firmware);
}

// The zero is appended as a single character, because building a string from a literal would stop
// at it.
std::string withZero(std::string text, const std::string& after) {
    text += '\0';
    return text + after;
}

// For "hzOSTREL_LAN V2.15-01," the field from byte 6 is "EL_LAN V2.15-01"; its last seven
// characters are "2.15-01", and the first four of those give "2.15". The zero-byte row keeps only
// 13 characters, below the minimum of 17.
INSTANTIATE_TEST_SUITE_P(
    Discovery, Answers,
    testing::Values(
        AnswerCase{"ostrel: firmware 7 before the field end",
                   "hzOSTREL_LAN V2.15-01,IP=x\r\n02-1A-34-56-78-9C,LAN", true, "021A3456789C",
                   "2.15"},
        AnswerCase{"other types: the field's last 4", "hzTMRE_LAN V3.02,x\r\n02:1a:34:56:78:9d,",
                   true, "021A3456789D", "3.02"},
        AnswerCase{"16 characters are too short", "hzTMNB_LAN1.00,\r", false, "", ""},
        AnswerCase{"17 characters are enough", "hzTMNB_LAN1.00,\r\n", true, "", "1.00"},
        AnswerCase{"TMXA is not listed", "hzTMXA_LAN V1.00,x\r\n02-1A-34-56-78-9C,", false, "", ""},
        AnswerCase{"the text ends at the first zero byte",
                   withZero("hzTMNB_LAN V1", "00,x\r\n021A3456789C,"), false, "", ""},
        AnswerCase{"the MAC stops at 12 digits", "hzTMNB_LAN V1.00,x\r\n0123456789ABCDEF0123,",
                   true, "0123456789AB", "1.00"},
        AnswerCase{"no CR LF: no MAC", "hzTMNB_LAN V1.00,IP=10.0.2.5,DHCP=0", true, "", "1.00"},
        AnswerCase{"no comma: fields run to the end", "hzTMPC_LAN V4.01\r\n021A3456789C", true,
                   "021A3456789C", "789C"},
        AnswerCase{"a CR LF in bytes 0 and 1 is not the MAC's",
                   "\r\nTMRD_LAN V2.00,\r\n02-1A-34-56-78-9C", true, "021A3456789C", "2.00"},
        AnswerCase{"a short ostrel field from its start", "hzOSTREL,\r\nAABBCCDDEEFF,xxxxxx", true,
                   "AABBCCDDEEFF", "EL"},
        AnswerCase{"binary bytes", std::string("\x01\x02\xFF\xFE\x80TMNB") + std::string(11, '\0'),
                   false, "", ""}));

TEST(AnswerLimits, SixtyFiveThousandBytes) {
    std::string big = "hzOSTREL_LAN V";
    // The 11 characters kept back are the tail added next, so 14 + 65510 + 11 gives exactly 65535.
    big += std::string(65535 - big.size() - 11, 'x');
    big += "2.15-01\r\n12";  // no comma anywhere: the field is the whole text up to the CR LF
    ASSERT_EQ(big.size(), 65535u);
    const auto entry = parseAnswer(big, kSource);
    ASSERT_TRUE(entry);
    // A MAC with fewer than twelve digits is kept as it is, neither padded nor refused.
    EXPECT_EQ(entry->mac, "12");
    EXPECT_EQ(entry->firmware.size(), 4u);
}

TEST(AnswerLimits, AnswerTextIsCutWithinTheBytesReceivedOnly) {
    // The explicit lengths matter: without the 5 below, the string would already end at "ab" and
    // the cut would go untested.
    const std::string datagram("hzTMNB", 6);  // no zero byte at all
    EXPECT_EQ(answerText(datagram), "hzTMNB");
    EXPECT_EQ(answerText(std::string("ab\0cd", 5)), "ab");
}

}  // namespace
}  // namespace ostrel::scout
