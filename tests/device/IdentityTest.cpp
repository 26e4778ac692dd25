// The identification layouts of both generations and the device ID check byte.
#include "device/link/DeviceId.h"
#include "device/link/IdentityParser.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Whole identification replies go through the parser of each generation and serial numbers through
// deriveDeviceId, and each call fills or rewrites the DeviceIdentity it is given. The
// first-generation tests pin the order in which labels are searched and the fixed offset of the
// values, the second-generation one the line-end rule and the length limit. The last two tests
// cover the device ID derived from the serial number, and the message built from the mismatch that
// deriveDeviceId returns.
TEST(IdentityV1, LabelsInOrderValuesSevenCharactersOn) {
    DeviceIdentity id;
    parseIdentityV1(
        "Unit Identification\r\nS/N  : AB-81AB12\r\nFW   : OSTREL 1.05 V3ABtrailing\r\n"
        "BOOT : B1\r\nCPUID: C0FFEE\r\nMAC  : 00:11\r\nIMEI : 35\r\nCCID0: 89\r\n"
        "CCID1: 88\r\n> ",
        id);
    EXPECT_EQ(id.serialNumber, "AB-81AB12");
    EXPECT_EQ(id.firmwareVersion, "OSTREL 1.05 V3AB") << "exactly 16 characters";
    // Both parts are cut from the 16 characters kept above: here "1.05" stands at offsets 7 to 10
    // and "V3AB" at 12 to 15.
    EXPECT_EQ(id.version, "1.05");
    EXPECT_EQ(id.build, "V3AB");
    EXPECT_EQ(id.bootVersion, "B1");
    EXPECT_EQ(id.cpuId, "C0FFEE");
    EXPECT_EQ(id.ethernetMac, "00:11");
    EXPECT_EQ(id.imei, "35");
    EXPECT_EQ(id.ccid1, "89");
    EXPECT_EQ(id.ccid2, "88");
}

TEST(IdentityV1, SearchContinuesFromThePreviousLabel) {
    DeviceIdentity id;
    // A "MAC  :" before the firmware line is not the MAC address.
    parseIdentityV1("S/N  : 1\r\nMAC  : early\r\nFW   : 0123456789ABCDEF\r\nMAC  : late\r\n", id);
    EXPECT_EQ(id.ethernetMac, "late");
}

TEST(IdentityV1, TruncatedReplyDoesNotReadPastTheEnd) {
    DeviceIdentity id;
    // The text ends with the six-character label, while a value would start seven characters after
    // the label's start, so the offset already lies beyond the end.
    parseIdentityV1("S/N  :", id);
    parseIdentityV1("FW   : OSTREL", id);
    EXPECT_EQ(id.firmwareVersion, "OSTREL");
    EXPECT_EQ(id.version, "") << "a short firmware text gives no version";
}

TEST(IdentityV2, ValuesToTheLineEndCutAt100) {
    DeviceIdentity id;
    const std::string longValue(1200, 'x');
    parseIdentityV2("Serial No         :  HX-81AB12EF\r\nCPU ID            :  " + longValue +
                        "\r\nWifi MAC          :  00:00:00:00:00:00\r\n",
                    id);
    EXPECT_EQ(id.serialNumber, "HX-81AB12EF");
    EXPECT_EQ(id.cpuId, std::string(100, 'x'));
    EXPECT_EQ(id.wifiMac, "00:00:00:00:00:00");
    EXPECT_EQ(id.firmwareVersion, "");
}

TEST(DeviceIdRule, FromTheSerialNumber) {
    struct Case {
        const char* serial;
        const char* deviceId;
        const char* serialAfter;
        bool mismatch;
    } cases[] = {
        {"HX-81AB12", "QX-81AB12EF", "HX-81AB12EF", false},    // six digits: check byte added
        {"HX-81ab12", "QX-81ab12EF", "HX-81ab12EF", false},    // lower-case digits read alike
        {"HX-81AB12EF", "QX-81AB12EF", "HX-81AB12EF", false},  // eight digits, right byte
        {"HX-81AB1200", "QX-81AB1200", "HX-81AB1200", true},   // eight digits, wrong byte
        {"HX-810E20", "QX-810E201D", "HX-810E201D", false},
        {"NODASH", "QX-previous", "NODASH", false},       // no '-': ID unchanged
        {"A-B-12345", "QX-B-12345", "A-B-12345", false},  // first '-'; other lengths kept
    };
    for (const Case& c : cases) {
        DeviceIdentity id;
        // A preset ID makes the "NODASH" case meaningful: it shows that the old ID is kept, not
        // cleared.
        id.deviceId = "QX-previous";
        id.serialNumber = c.serial;
        const auto mismatch = deriveDeviceId(id);
        EXPECT_EQ(id.deviceId, c.deviceId) << c.serial;
        EXPECT_EQ(id.serialNumber, c.serialAfter) << c.serial;
        EXPECT_EQ(mismatch.has_value(), c.mismatch) << c.serial;
    }
}

TEST(DeviceIdRule, MismatchMessageGivesGivenThenComputed) {
    DeviceIdentity id;
    id.serialNumber = "X-81AB1207";
    // The last two of the eight digits are the given byte, 07; the first six, 81AB12, compute to
    // EF.
    const auto mismatch = deriveDeviceId(id);
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(checkByteMessage(*mismatch), "CRC error: 07 != EF");
}

}  // namespace
}  // namespace ostrel
