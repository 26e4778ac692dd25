#include "cloud/session/DeviceCode.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

struct CodeCase {
    const char* field;
    DeviceCodeCheck check;
    const char* sessionId;  // with the vendor prefix 00A0B1; empty when invalid
    bool newDevice;
};

// The check bytes: CRC-8/OPENSAFETY of 5A 0E 93 is EC, of 81 0E 20 is 1D, of 81 0E 1F is 5A.
const CodeCase kCodes[] = {
    {"5A0E93EC", DeviceCodeCheck::Valid, "00A0B15A0E93", false},
    {"5a0e93ec", DeviceCodeCheck::Valid, "00A0B15A0E93", false},  // either case
    {"5A0E93ED", DeviceCodeCheck::BadCheck, "", false},
    {"5A0E93EC1", DeviceCodeCheck::Valid, "00A0B15A0E93", false},   // 9 characters are read
    {"5A0E93EC1Z", DeviceCodeCheck::Valid, "00A0B15A0E93", false},  // the 10th is not read
    {"810E201D", DeviceCodeCheck::Valid, "00A0B1810E20", true},     // the first newer device
    {"810E1F5A", DeviceCodeCheck::Valid, "00A0B1810E1F", false},    // the last older one
    {"810012", DeviceCodeCheck::Valid, "00A0B1810012", false},      // six digits from 8100
    {"8101FF", DeviceCodeCheck::Valid, "00A0B18101FF", false},
    {"810212", DeviceCodeCheck::BadLength, "", false},
    {"8100", DeviceCodeCheck::BadLength, "", false},     // the prefix alone is not a code
    {"8100123", DeviceCodeCheck::BadLength, "", false},  // nor is it with a seventh digit
    {"5A0E93E", DeviceCodeCheck::BadLength, "", false},
    {"", DeviceCodeCheck::BadLength, "", false},
    {"5A0E9G", DeviceCodeCheck::NotHex, "", false},
    {"5A0E 3EC", DeviceCodeCheck::NotHex, "", false},
    {"QX-5A0E93EC", DeviceCodeCheck::NotHex, "", false},
};

TEST(CloudDeviceCode, FollowsTheRuleTable) {
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.field);
        const DeviceCode code = readDeviceCode(c.field, "00a0b1");
        EXPECT_EQ(code.check, c.check);
        EXPECT_EQ(code.valid(), c.check == DeviceCodeCheck::Valid);
        EXPECT_EQ(code.sessionId, c.sessionId);
        EXPECT_EQ(code.newDevice, c.newDevice);
    }
}

}  // namespace
}  // namespace ostrel
