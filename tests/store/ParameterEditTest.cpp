// The edit rules by kind: the key rule, the time rule, the bit mask and the port of each
// generation as tables; the row the dialog reads; storing typed values exactly; and the command
// line's strict check.
#include "CatalogueStore.h"

#include "store/ContactIdList.h"
#include "store/ParameterEdit.h"

#include <gtest/gtest.h>

namespace ostrel {
// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// StoredValue. A failed comparison prints <default> whenever useDefault is set, whatever the text
// holds.
void PrintTo(const StoredValue& v, std::ostream* os) {
    *os << (v.useDefault ? "<default>" : "\"" + v.text + "\"");
}
}  // namespace ostrel

namespace ostrel::test {
namespace {

// Exactly 32 hex digits are taken as a hex key and stored in upper case, bare in version 1 and
// behind 0x in version 2. Other text is cut to 16 characters and gets double quotes in version 1
// only. Empty input sets useDefault.
TEST(ParameterEditRules, KeyRule) {
    const std::string hex32 = "00112233445566778899aabbccddeeff";
    const std::string upper32 = "00112233445566778899AABBCCDDEEFF";
    struct Case {
        int version;
        std::string typed;
        StoredValue stored;
    };
    // In version 1 a typed 0x with 32 digits is ordinary text of 34 characters and keeps its first
    // 16: 0x and 14 digits. The accented row types 17 characters of two UTF-8 bytes each and keeps
    // 16, so the cut counts characters, not bytes.
    const Case cases[] = {
        {1, hex32, {false, upper32}},
        {2, hex32, {false, "0x" + upper32}},
        {2, "0x" + hex32, {false, "0x" + upper32}},
        {2, "0X" + hex32, {false, "0x" + upper32}},
        {1, "0x" + hex32, {false, "\"0x00112233445566\""}},  // no prefixed form in version 1
        {1, "abcdefghijklmnopqrst", {false, "\"abcdefghijklmnop\""}},
        {2, "abcdefghijklmnopqrst", {false, "abcdefghijklmnop"}},
        {1, "it's", {false, "\"it's\""}},
        {2,
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9\u00e9\u00e9",
         {false,
          "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
          "\u00e9\u00e9\u00e9"}},
        {1, "", {true, ""}},
        {2, "", {true, ""}},
        {2, hex32.substr(1), {false, hex32.substr(1, 16)}},  // 31 digits: a text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.typed);
        EXPECT_EQ(keyRuleValue(c.typed, c.version), c.stored);
    }
    // The quotes come off only when both ends have one and they are separate characters. An
    // opening quote alone, or a text of one quote sign, stays as it is.
    EXPECT_EQ(keyFieldText("\"secret\""), "secret");
    EXPECT_EQ(keyFieldText("\"x"), "\"x");
    EXPECT_EQ(keyFieldText("\""), "\"");
}

// Seconds from 1 to 59 are raised to 60, while 0 and 90 stay. Hours get the suffix h, minutes get
// none. An empty number gives 0 without a suffix, yet an empty stored value is shown as an empty
// number in minutes.
TEST(ParameterEditRules, TimeRule) {
    struct Case {
        const char* number;
        PeriodUnit unit;
        const char* stored;
    };
    const Case cases[] = {
        {"30", PeriodUnit::Seconds, "60s"}, {"0", PeriodUnit::Seconds, "0s"},
        {"1", PeriodUnit::Seconds, "60s"},  {"59", PeriodUnit::Seconds, "60s"},
        {"60", PeriodUnit::Seconds, "60s"}, {"90", PeriodUnit::Seconds, "90s"},
        {"2", PeriodUnit::Hours, "2h"},     {"15", PeriodUnit::Minutes, "15"},
        {"", PeriodUnit::Seconds, "0"},     {"", PeriodUnit::Hours, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(periodValue(c.number, c.unit), c.stored) << c.number;
    struct Shown {
        const char* value;
        const char* number;
        PeriodUnit unit;
    };
    const Shown shown[] = {{"60s", "60", PeriodUnit::Seconds},
                           {"24h", "24", PeriodUnit::Hours},
                           {"15", "15", PeriodUnit::Minutes},
                           {"", "", PeriodUnit::Minutes}};
    for (const Shown& s : shown) {
        const PeriodField f = periodFieldOf(s.value);
        EXPECT_EQ(f.number, s.number) << s.value;
        EXPECT_EQ(f.unit, s.unit) << s.value;
    }
}

TEST(ParameterEditRules, BitMask) {
    struct Case {
        int version;
        std::uint32_t mask;
        const char* stored;
    };
    const Case cases[] = {
        {2, 0x80000001u, "80000001"},
        {1, 0x80000001u, "0x80000001"},
        {2, 0, "00000000"},
        {1, 0x00ff00ffu, "0x00ff00ff"},
    };
    // Each row is checked both ways: the mask becomes eight lower-case hex digits, and that text
    // must parse to the same mask.
    for (const Case& c : cases) {
        EXPECT_EQ(maskValueText(c.mask, c.version), c.stored);
        EXPECT_EQ(maskOfValue(c.stored, c.version), c.mask) << c.stored;
    }
    // Parsing is lenient: the prefix may be in upper case, empty text is 0, and reading stops at
    // the first character that is no hex digit. Digits after the eighth are ignored, so 123456789
    // gives 0x12345678.
    EXPECT_EQ(maskOfValue("0XFF", 1), 0xffu);
    EXPECT_EQ(maskOfValue("", 2), 0u);
    EXPECT_EQ(maskOfValue("12zz", 2), 0x12u);
    EXPECT_EQ(maskOfValue("123456789", 2), 0x12345678u);
    // A bit inside the mask that has no name gives a dash, while bit 32 lies outside it and gives
    // an empty string.
    EXPECT_EQ(maskBitName(0, 1), "System");
    EXPECT_EQ(maskBitName(31, 1), "-");
    EXPECT_EQ(maskBitName(0, 2), "-");
    EXPECT_EQ(maskBitName(5, 2), "EVENTS");
    EXPECT_EQ(maskBitName(31, 2), "APP");
    EXPECT_EQ(maskBitName(32, 2), "");
}

// A leading U in the stored value sets udp and is left out of the shown number; only version 1
// writes it back. A lone U leaves no number, so it is saved as empty text, not as U.
TEST(ParameterEditRules, PortByGeneration) {
    struct Case {
        int version;
        const char* value;
        const char* shown;
        bool udp;
        const char* savedBack;
    };
    const Case cases[] = {
        {1, "U5000", "5000", true, "U5000"},
        {1, "5000", "5000", false, "5000"},
        {1, "U", "", true, ""},
        {2, "U5000", "5000", true, "5000"},  // no protocol choice: saved as the number
        {2, "5000", "5000", false, "5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.value);
        const PortField f = portFieldOf(c.value);
        EXPECT_EQ(f.number, c.shown);
        EXPECT_EQ(f.udp, c.udp);
        EXPECT_EQ(portValue(f.number, f.udp, c.version), c.savedBack);
    }
    EXPECT_EQ(editLayoutFor(editor_kind::kPort, 1), EditLayout::Port);
    EXPECT_EQ(editLayoutFor(editor_kind::kPort, 2), EditLayout::ShortText);
}

TEST(ParameterEditRules, HexCodesAndEventCodes) {
    EXPECT_EQ(hexCodeOnLeave("a"), "000A");
    EXPECT_EQ(hexCodeOnLeave("1f3"), "01F3");
    EXPECT_EQ(hexCodeOnLeave("1234"), "1234");
    EXPECT_EQ(hexCodeOnLeave("12345"), "12345");
    EXPECT_EQ(hexCodeOnLeave(""), "");

    // A stored 0 means no event code: the field shows it as empty, and an empty field or pick is
    // stored as 0. A longer pick keeps its first four characters, so 113099 gives 1130.
    EXPECT_EQ(eventCodeFieldText("0"), "");
    EXPECT_EQ(eventCodeFieldText("1130"), "1130");
    EXPECT_EQ(eventCodeValue(""), "0");
    EXPECT_EQ(pickedCodeText(""), "0");
    EXPECT_EQ(pickedCodeText("113099"), "1130");
    struct Incomplete {
        const char* field;
        bool threeDigit;
        bool incomplete;
    };
    // A code is incomplete below four digits, or below three with threeDigit set. Empty text and 0
    // are exempt, since they mean no code.
    const Incomplete cases[] = {{"1", false, true},   {"113", false, true}, {"1130", false, false},
                                {"0", false, false},  {"", false, false},   {"11", true, true},
                                {"110", true, false}, {"0", true, false}};
    for (const Incomplete& c : cases)
        EXPECT_EQ(isIncompleteEventCode(c.field, c.threeDigit), c.incomplete) << c.field;
    const ContactIdEntry fire{"1110", "Fire Alarm"};
    EXPECT_EQ(pickerEntryText(fire, false), "1110 - Fire Alarm");
    EXPECT_EQ(pickerEntryText(fire, true), "110 - Fire Alarm");
}

TEST(ParameterEditRules, LayoutsByKind) {
    const std::pair<int, EditLayout> cases[] = {
        {editor_kind::kNumber, EditLayout::ShortText},
        {editor_kind::kHexCode, EditLayout::Text},
        {editor_kind::kIpAddress, EditLayout::Text},
        {editor_kind::kCheck, EditLayout::Check},
        {editor_kind::kBitMask, EditLayout::BitMask},
        {editor_kind::kKey, EditLayout::Text},
        {editor_kind::kHostOrIp, EditLayout::Text},
        {editor_kind::kHostName, EditLayout::Text},
        {editor_kind::kEventCode, EditLayout::EventCode},
        {editor_kind::kPeriod, EditLayout::Period},
        {editor_kind::kText, EditLayout::Text},
        {77, EditLayout::Text},
    };
    for (const auto& [kind, layout] : cases) EXPECT_EQ(editLayoutFor(kind, 2), layout) << kind;
}

class ParameterEditStore : public ::testing::TestWithParam<int> {
protected:
    CatalogueStore s{GetParam()};
};

TEST_P(ParameterEditStore, ReadsTheRowByPosition) {
    ParameterRow row;
    ASSERT_TRUE(readParameterRow(*s.db, s.table(), KeyColumn::Id, 1002, row));
    EXPECT_TRUE(row.found);
    EXPECT_EQ(row.id, 1002);
    EXPECT_EQ(row.name, "Test report event code");
    EXPECT_EQ(row.value, "1602");
    EXPECT_EQ(row.kind, editor_kind::kEventCode);
    EXPECT_EQ(row.maxLength, 4);
    EXPECT_TRUE(row.enabled);
    EXPECT_FALSE(row.help.empty());
    // The row object still holds the data of the read before, so a read that finds nothing must
    // clear found as well as return false.
    EXPECT_FALSE(readParameterRow(*s.db, s.table(), KeyColumn::Id, 999999, row));
    EXPECT_FALSE(row.found);
}

TEST_P(ParameterEditStore, TypedValuesAreStoredExactly) {
    // Quotes in different places, SQL-like text, 1200 characters and a four-byte UTF-8 character
    // must come back unchanged. Text pasted unescaped into the statement, or cut on the way, would
    // fail here.
    const std::string values[] = {
        "it's",
        "'start",
        "end'",
        "say \"hi\"",
        "a -- b",
        "'; DROP TABLE Ostrel; --",
        std::string(1200, 'k'),
        "\u20ac \u6f22 \xf0\x9f\x98\x80",
    };
    for (const std::string& v : values) {
        ASSERT_TRUE(storeParameterValue(*s.store, *s.db, KeyColumn::Id, 1001, {false, v}));
        EXPECT_EQ(s.column("value", 1001), v);
    }
    ASSERT_TRUE(storeParameterValue(*s.store, *s.db, KeyColumn::Id, 1001, {true, {}}));
    EXPECT_EQ(s.column("value", 1001), s.column("default_value", 1001));
}

TEST_P(ParameterEditStore, TheSettingsPageKeyIsTheFirstGenerationNumberInVersion2) {
    if (GetParam() != 2) GTEST_SKIP() << "v1_id exists in the second generation only";
    // Row 1704 (cloud heartbeat) is linked to first-generation row 1604.
    ParameterRow row;
    // Key and id are different numbers here: 1604 in v1_id finds the row with id 1704, and the
    // write by the same key must reach that row.
    ASSERT_TRUE(readParameterRow(*s.db, s.table(), KeyColumn::V1Id, 1604, row));
    EXPECT_EQ(row.id, 1704);
    ASSERT_TRUE(storeParameterValue(*s.store, *s.db, KeyColumn::V1Id, 1604, {false, "90s"}));
    EXPECT_EQ(s.column("value", 1704), "90s");
}

// The loop stores nothing, so the cases do not affect each other. The check is stricter than
// keyRuleValue: a key text of 17 characters is refused, not cut to 16.
TEST_P(ParameterEditStore, CommandLineCheck) {
    const int v = GetParam();
    struct Case {
        long long id;
        const char* typed;
        bool ok;
        std::string stored;  // for accepted values; "<default>" for the default
    };
    const std::string key = "00112233445566778899aabbccddeeff";
    const long long keyRow = v == 1 ? 1805 : 1807;
    const long long portRow = 1802;
    const long long maskRow = v == 1 ? 5101 : 3001;
    // Empty input depends on the kind: 0 for a time or an event code, the default for a key. A
    // port above 65535 is refused. Row 999999 does not exist and row 1000 is a group header, so
    // neither takes a value. The entries point into key, which must outlive them.
    std::vector<Case> cases = {
        {1003, "30s", true, "60s"},
        {1003, "2 hour", true, "2h"},
        {1003, "15", true, "15"},
        {1003, "", true, "0"},
        {1003, "5 days", false, ""},
        {1002, "1130", true, "1130"},
        {1002, "", true, "0"},
        {1002, "113", false, ""},
        {1002, "2130", false, ""},
        {1002, "11a0", false, ""},
        {keyRow, key.c_str(), true,
         v == 1 ? "00112233445566778899AABBCCDDEEFF" : "0x00112233445566778899AABBCCDDEEFF"},
        {keyRow, "short", true, v == 1 ? "\"short\"" : "short"},
        {keyRow, "seventeen chars!!", false, ""},
        {keyRow, "", true, "<default>"},
        {portRow, "5000", true, "5000"},
        {portRow, "70000", false, ""},
        {portRow, "50a0", false, ""},
        {portRow, "U5000", v == 1, v == 1 ? "U5000" : ""},
        {999999, "1", false, ""},
        {1000, "x", false, ""},
    };
    if (v == 2) {
        cases.push_back({maskRow, "80000001", true, "80000001"});
        // Names joined by a plus sign are combined: EVENTS is bit 5 (0x20) and APP is bit 31
        // (0x80000000), which gives 80000020. An unknown name is refused.
        cases.push_back({maskRow, "EVENTS+APP", true, "80000020"});
        cases.push_back({maskRow, "NOPE", false, ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        ParameterRow row;
        // The result is not checked here, as a missing row is one of the cases: found is then
        // unset and checkTypedValue must refuse. A new row object for each case keeps old data
        // out.
        readParameterRow(*s.db, s.table(), KeyColumn::Id, c.id, row);
        const TypedValueCheck check = checkTypedValue(row, c.typed, v);
        EXPECT_EQ(check.ok, c.ok) << check.error;
        if (!c.ok) {
            EXPECT_FALSE(check.error.empty());
            continue;
        }
        if (c.stored == "<default>") {
            EXPECT_TRUE(check.value.useDefault);
        } else {
            EXPECT_FALSE(check.value.useDefault);
            EXPECT_EQ(check.value.text, c.stored);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, ParameterEditStore, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::test
