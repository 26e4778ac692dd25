// The check of a verified write: the value forms of the catalogue compare as the device keeps
// them, and every written parameter that did not stick is named with what was sent and found.
#include "device/transfer/WriteVerification.h"
#include "store/ParameterEdit.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

namespace kind = editor_kind;

// Tests the comparison that decides whether a write to a device took. sameDeviceValue compares a
// sent value with a found one by the rules of its editor kind, and expectedDeviceValue settles
// what a written row should now hold. checkWrite matches the written rows with those read back and
// lists the ones that differ or are absent. A rule that is too strict would report a good write as
// failed; one that is too loose would hide a lost value.
struct FormCase {
    const char* what;
    // Picks the rule. Numbers compare by value, so "5000" equals "05000". Ports and periods
    // compare the number apart from its letter: "U5000" equals "u05000", but "30s" and "30" differ
    // because the unit is gone.
    int editorKind;
    // A pair of quotes around a text does not count, whichever side has it; a lone quote is part
    // of the value.
    const char* sent;
    // Hexadecimal codes and masks match with or without 0x and in either case. For a key the 0x is
    // part of the value; its 32 digits ignore case, but a text key such as "secret" does not.
    const char* found;
    bool same;
};

// Forms of the editors (the edit dialog's stored values) against what a device may print.
const FormCase kFormCases[] = {
    {"plain text", kind::kText, "abc", "abc", true},
    {"text differs", kind::kText, "abc", "abd", false},
    {"text case counts", kind::kText, "abc", "ABC", false},
    {"quoted text, printed unquoted", kind::kText, "\"two words\"", "two words", true},
    {"unquoted text, printed quoted", kind::kHostName, "host", "\"host\"", true},
    {"one quote is no pair", kind::kText, "\"abc", "abc", false},
    {"empty against empty", kind::kText, "", "", true},
    {"empty against a value", kind::kText, "", "0", false},
    {"number with leading zeros", kind::kNumber, "5000", "05000", true},
    {"other number", kind::kNumber, "5000", "5001", false},
    {"number against text", kind::kNumber, "10", "ten", false},
    {"negative zero", kind::kNumber, "0", "-0", true},
    {"check box", kind::kCheck, "1", "1", true},
    {"check box lost", kind::kCheck, "1", "0", false},
    {"event code", kind::kEventCode, "0", "0000", true},
    {"hex code case", kind::kHexCode, "00AF", "00af", true},
    {"hex code with 0x", kind::kHexCode, "00AF", "0xAF", true},
    {"hex code differs", kind::kHexCode, "00AF", "00AE", false},
    {"mask of version 1", kind::kBitMask, "0x0000ff01", "0x0000FF01", true},
    {"mask of version 2 printed with 0x", kind::kBitMask, "0000ff01", "0xff01", true},
    {"mask bit lost", kind::kBitMask, "0x0000ff01", "0x0000ff00", false},
    {"mask not hexadecimal", kind::kBitMask, "0000ff01", "zz", false},
    {"key of version 2, digits in lower case", kind::kKey, "0x00112233445566778899AABBCCDDEEFF",
     "0x00112233445566778899aabbccddeeff", true},
    {"key with 0X", kind::kKey, "0x00112233445566778899AABBCCDDEEFF",
     "0X00112233445566778899AABBCCDDEEFF", true},
    {"key without its 0x is another key", kind::kKey, "0x00112233445566778899AABBCCDDEEFF",
     "00112233445566778899AABBCCDDEEFF", false},
    {"key of version 1 (32 digits), lower case", kind::kKey, "00112233445566778899AABBCCDDEEFF",
     "00112233445566778899aabbccddeeff", true},
    {"text key of version 1 in quotes", kind::kKey, "\"secret\"", "secret", true},
    {"text key case counts", kind::kKey, "\"secret\"", "\"SECRET\"", false},
    {"key differs", kind::kKey, "0x00112233445566778899AABBCCDDEEFF",
     "0x00112233445566778899AABBCCDDEEF0", false},
    {"UDP port", kind::kPort, "U5000", "U5000", true},
    {"UDP port, lower-case flag", kind::kPort, "U5000", "u05000", true},
    {"UDP flag lost", kind::kPort, "U5000", "5000", false},
    {"UDP flag gained", kind::kPort, "5000", "U5000", false},
    {"TCP port", kind::kPort, "5000", "5000", true},
    {"port differs", kind::kPort, "U5000", "U5001", false},
    {"seconds", kind::kPeriod, "30s", "30S", true},
    {"hours with leading zero", kind::kPeriod, "2h", "02h", true},
    {"minutes", kind::kPeriod, "15", "15", true},
    {"unit changed", kind::kPeriod, "30s", "30", false},
    {"number changed", kind::kPeriod, "30s", "31s", false},
    {"address", kind::kIpAddress, "10.0.0.5", "10.0.0.5", true},
    {"address differs", kind::kIpAddress, "10.0.0.5", "192.168.1.50", false},
};

TEST(WriteVerificationTest, ValueFormsCompareAsTheDeviceKeepsThem) {
    for (const FormCase& c : kFormCases) {
        EXPECT_EQ(sameDeviceValue(c.sent, c.found, c.editorKind), c.same)
            << c.what << ": sent \"" << c.sent << "\", found \"" << c.found << "\"";
    }
}

TEST(WriteVerificationTest, ARemovedParameterIsToHoldItsDefault) {
    // The third field is the default and the fourth the value set. An empty value stands for the
    // default, whether the last field is true or false, so three of the four rows expect
    // 192.168.1.50.
    const WriteRow removed{"ETH", "Ip", "192.168.1.50", "", false};
    const WriteRow atDefault{"ETH", "Ip", "192.168.1.50", "192.168.1.50", false};
    const WriteRow set{"ETH", "Ip", "192.168.1.50", "10.0.0.5", false};
    const WriteRow alwaysWritten{"ETH", "Ip", "192.168.1.50", "", true};
    EXPECT_EQ(expectedDeviceValue(removed), "192.168.1.50");
    EXPECT_EQ(expectedDeviceValue(atDefault), "192.168.1.50");
    EXPECT_EQ(expectedDeviceValue(set), "10.0.0.5");
    EXPECT_EQ(expectedDeviceValue(alwaysWritten), "192.168.1.50");
}

TEST(WriteVerificationTest, EveryWrittenParameterThatDidNotStickIsNamed) {
    const std::vector<WriteRow> written = {
        {"ETH", "Ip", "192.168.1.50", "10.0.0.5", false},  // dropped by the device
        {"ETH", "Dhcp", "1", "0", false},                  // taken
        {"SRV1", "Port", "5000", "U6000", false},          // taken, printed another way
        {"SRV1", "Key", "", "\"secret\"", false},          // taken, printed without quotes
        {"SRV2", "Host", "", "", false},                   // removed: the default is empty
        {"GONE", "Thing", "", "1", false},                 // not in the read-back at all
    };
    // Label and editor kind come from these rows: "u6000" matches "U6000" because its row says
    // port. Gateway was not written, so its value is not reported.
    const std::vector<ReadBackRow> readBack = {
        {"ETH", "Ip", "IP address", kind::kIpAddress, "192.168.1.50"},
        {"ETH", "Dhcp", "DHCP", kind::kCheck, "0"},
        {"SRV1", "Port", "Port", kind::kPort, "u6000"},
        {"SRV1", "Key", "Key", kind::kKey, "secret"},
        {"SRV2", "Host", "Host", kind::kHostOrIp, ""},
        {"ETH", "Gateway", "Gateway", kind::kIpAddress, "not written"},
    };
    const WriteCheck check = checkWrite(written, readBack);
    // The absent GONE row counts too: six written rows, of which four match and two do not.
    EXPECT_EQ(check.checked, 6);
    EXPECT_FALSE(check.verified());
    // A parameter absent from the read-back has no label and no found value, and the true in its
    // last field sets it apart from one that came back empty.
    const std::vector<ParameterMismatch> expected = {
        {"ETH", "Ip", "IP address", "10.0.0.5", "192.168.1.50", false},
        {"GONE", "Thing", "", "1", "", true},
    };
    EXPECT_EQ(check.mismatches, expected);
}

TEST(WriteVerificationTest, AWriteWhoseParametersAllStuckIsVerified) {
    const std::vector<WriteRow> written = {{"ETH", "Dhcp", "1", "0", false}};
    // The found 0 is measured against the value set, 0, and not against the default, 1, which
    // would give a mismatch.
    const WriteCheck check = checkWrite(written, {{"ETH", "Dhcp", "DHCP", kind::kCheck, "0"}});
    EXPECT_TRUE(check.verified());
    EXPECT_EQ(check.checked, 1);
}

}  // namespace
}  // namespace ostrel
