// ostrel-cli set against the edit dialog's own rule function: for each input, the value the
// dialog would store from its controls and the value set stores from the typed text are the
// same; what the dialog's fields would not take is refused. Both generations, on the shipped
// catalogue.
#include "JsonReader.h"
#include "cli/CliCommands.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "store/EditDialogRules.h"
#include "store/SqlDatabase.h"
#include "support/QuietShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace ostrel::cli {
namespace {

using test::JsonValue;
using test::TempDir;

const std::string kFileV1 = "[Ostrel]\r\nDevName=Old\r\n[LOGIN]\r\nPassword=6817\r\n";
const std::string kFileV2 = "[system]\r\nname=New\r\n[LOGIN]\r\nPassword=6817\r\n";

class SetRulesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir.write("init.ini", "[DEBUG]\r\nSql=0\r\n");
        settings = std::make_unique<Settings>(SettingsFiles{dir.file("p.ini"), dir.file("init.ini"),
                                                            dir.file("gui.ini"),
                                                            dir.file("defaults.ini")});
        log = std::make_unique<DebugLog>(*settings, dir.str(), shell, clock);
        std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/data.db",
                                   dir.file("data.db"));
        db = std::make_unique<SqlDatabase>(shell, *log);
        ASSERT_TRUE(db->open(dir.file("data.db"), {}));
        const std::string ini = dir.write("f.ini", GetParam() == 1 ? kFileV1 : kFileV2);
        file = dir.file("f.qxf");
        ASSERT_EQ(run({"qxf", "encode", ini, "-o", file}), kExitSuccess) << err.str();
    }
    void TearDown() override { db.reset(); }

    int run(std::vector<std::string> words) {
        words.push_back("--documents=" + dir.file("docs"));
        out.str({});
        err.str({});
        return runCli(words, out, err, false);
    }
    ParameterRow row(std::int64_t id) {
        ParameterRow r;
        readParameterRow(*db, GetParam() == 1 ? "Ostrel" : "Ostrel_v2", KeyColumn::Id, id, r);
        return r;
    }
    // set with --json: the one outcome object, its fields typed.
    JsonValue setJson(const std::string& edit) {
        run({"set", file, edit, "--json"});
        const auto v = test::parseJson(out.str());
        EXPECT_TRUE(v && v->is(JsonValue::Kind::Object)) << out.str();
        return v ? *v : JsonValue{};
    }

    TempDir dir;
    test::QuietShell shell;
    SystemClock clock;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DebugLog> log;
    std::unique_ptr<SqlDatabase> db;
    std::string file;
    std::ostringstream out, err;
};

struct SameValueCase {
    int version;  // 0: both
    std::int64_t id;
    std::string typed;       // what set is given
    EditControls controls;   // what the dialog's controls hold for it
    std::string stored;      // what both store
    bool corrected = false;  // set names a correction
};

EditControls field(std::string text) {
    EditControls c;
    c.text = std::move(text);
    return c;
}
EditControls period(std::string number, PeriodUnit unit) {
    EditControls c = field(std::move(number));
    c.unit = unit;
    return c;
}
EditControls mask(std::uint32_t bits) {
    EditControls c;
    c.mask = bits;
    return c;
}
EditControls udp(std::string number) {
    EditControls c = field(std::move(number));
    c.udp = true;
    return c;
}

TEST_P(SetRulesTest, SetStoresWhatTheDialogStores) {
    const int v = GetParam();
    const std::int64_t key = v == 1 ? 1805 : 1807;
    const std::int64_t debugMask = v == 1 ? 5101 : 3001;
    const std::string hex = "00112233445566778899aabbccddeeff";
    const std::vector<SameValueCase> cases = {
        // The key rule: a pass phrase of more than 16 characters is cut, and quoted in the
        // first generation; 32 hexadecimal digits are a key.
        {1, key, "abcdefghijklmnopqrstu", field("abcdefghijklmnopqrstu"), "\"abcdefghijklmnop\"",
         true},
        {2, key, "abcdefghijklmnopqrstu", field("abcdefghijklmnopqrstu"), "abcdefghijklmnop", true},
        {1, key, "short", field("short"), "\"short\""},
        {1, key, hex, field(hex), "00112233445566778899AABBCCDDEEFF"},
        {2, key, hex, field(hex), "0x00112233445566778899AABBCCDDEEFF"},
        {2, key, "0x" + hex, field("0x" + hex), "0x00112233445566778899AABBCCDDEEFF"},
        // A value in its stored form is shown in the field without its quotes: not quoted again.
        {1, key, "\"abc\"", field("abc"), "\"abc\""},
        {2, key, "\"abc\"", field("abc"), "abc"},
        // Event codes: the field's filter makes the first digit 1 (codes start with 1 or 3).
        {0, 1002, "2110", field("1110"), "1110", true},
        {0, 1002, "4130", field("1130"), "1130", true},
        {0, 1002, "0999", field("1999"), "1999", true},
        {0, 1002, "3130", field("3130"), "3130"},
        {0, 1002, "", field(""), "0"},
        // Kind 1: brought into its range on leaving the field.
        {1, 2201, "7", field("7"), "4", true},
        {1, 2201, "0", field("0"), "1", true},
        {2, 2401, "50", field("50"), "34", true},
        {0, 1004, "7", field("7"), "7"},
        // Time rule.
        {0, 1003, "30s", period("30", PeriodUnit::Seconds), "60s", true},
        {0, 1003, "90 sec", period("90", PeriodUnit::Seconds), "90s"},
        {0, 1003, "2h", period("2", PeriodUnit::Hours), "2h"},
        {0, 1003, "15", period("15", PeriodUnit::Minutes), "15"},
        {0, 1003, "", period("", PeriodUnit::Minutes), "0"},
        // Bit masks: hexadecimal (a stored "0x" form too) or bit names, without regard to case.
        {1, debugMask, "0x12AB", mask(0x12AB), "0x000012ab"},
        {2, debugMask, "0x12AB", mask(0x12AB), "000012ab"},
        {2, debugMask, "events+app", mask(0x80000020), "80000020"},
        // Ports: a leading U is UDP in the first generation.
        {1, 1802, "U6000", udp("6000"), "U6000"},
        {0, 1802, "6000", field("6000"), "6000"},
    };
    for (const SameValueCase& c : cases) {
        if (c.version != 0 && c.version != v) continue;
        SCOPED_TRACE(std::to_string(c.id) + "=" + c.typed);
        const ParameterRow r = row(c.id);
        ASSERT_TRUE(r.found);
        const StoredValue dialog = dialogStoredValue(r, r.kind, c.controls, v);
        EXPECT_FALSE(dialog.useDefault);
        EXPECT_EQ(dialog.text, c.stored);

        const JsonValue set = setJson(std::to_string(c.id) + "=" + c.typed);
        ASSERT_TRUE(set.has("ok") && set["ok"].is(JsonValue::Kind::Bool)) << out.str();
        ASSERT_TRUE(set["ok"].boolean) << out.str() << err.str();
        ASSERT_TRUE(set["file"].is(JsonValue::Kind::String));
        EXPECT_EQ(set["file"].text, file);
        ASSERT_TRUE(set["set"].is(JsonValue::Kind::Array));
        ASSERT_EQ(set["set"].items.size(), 1u);
        const JsonValue& stored = set["set"].items[0];
        ASSERT_TRUE(stored["id"].is(JsonValue::Kind::Number));
        EXPECT_EQ(stored["id"].number, static_cast<double>(c.id));
        ASSERT_TRUE(stored["stored"].is(JsonValue::Kind::String));
        EXPECT_EQ(stored["stored"].text, dialog.text);
        ASSERT_TRUE(stored["default"].is(JsonValue::Kind::Bool));
        EXPECT_FALSE(stored["default"].boolean);
        EXPECT_EQ(stored.has("correction"), c.corrected) << out.str();
        if (c.corrected) {
            EXPECT_TRUE(stored["correction"].is(JsonValue::Kind::String));
        }
    }
}

TEST_P(SetRulesTest, AnEmptyKeyIsTheDefault) {
    const std::int64_t key = GetParam() == 1 ? 1805 : 1807;
    const ParameterRow r = row(key);
    EXPECT_TRUE(dialogStoredValue(r, r.kind, field(""), GetParam()).useDefault);
    const JsonValue set = setJson(std::to_string(key) + "=");
    ASSERT_TRUE(set["ok"].boolean) << out.str();
    EXPECT_TRUE(set["set"].items[0]["default"].boolean);
    EXPECT_EQ(set["set"].items[0]["stored"].text, "");  // the catalogue's default is empty
}

// What the dialog's field would not take: refused, with "error:" and the reason, and in JSON
// the outcome object with ok false.
TEST_P(SetRulesTest, WhatTheFieldWouldNotTakeIsRefused) {
    struct Case {
        std::string edit;
        const char* words;
    };
    const Case cases[] = {
        {"1004=1a", "digits only"},
        {"1002=11a0", "digits only"},
        {"1802=50a0", "digits only"},
        {"1002=113", "Set 4 digit Contact ID code"},
        {"1008=yes", "takes 0 or 1"},
        {"1003=5 days", "takes a number with s, min or h"},
        {"1004=150", "takes at most 2 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        const JsonValue set = setJson(c.edit);
        ASSERT_TRUE(set.has("ok"));
        EXPECT_FALSE(set["ok"].boolean);
        ASSERT_TRUE(set["error"].is(JsonValue::Kind::String));
        EXPECT_NE(set["error"].text.find(c.words), std::string::npos) << set["error"].text;
        EXPECT_NE(err.str().find("error: set: "), std::string::npos) << err.str();
    }
}

// The text output: one line per parameter with the stored value and the correction, then the
// file; nothing with --quiet.
TEST_P(SetRulesTest, TextOutputNamesWhatWasStored) {
    const std::int64_t key = GetParam() == 1 ? 1805 : 1807;
    ASSERT_EQ(run({"set", file, std::to_string(key) + "=abcdefghijklmnopqrstu", "1002=2110"}),
              kExitSuccess)
        << err.str();
    const std::string phrase = GetParam() == 1 ? "\"abcdefghijklmnop\"" : "abcdefghijklmnop";
    EXPECT_NE(out.str().find(std::to_string(key) + " (Server #1 encryption key) = " + phrase +
                             " (a pass phrase is cut to 16 characters)\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("1002 (Test report event code) = 1110 (first digit set to 1"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("saved " + file + "\n"), std::string::npos) << out.str();
    ASSERT_EQ(run({"set", file, "1002=1130", "--quiet"}), kExitSuccess) << err.str();
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Generations, SetRulesTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Gen" + std::to_string(info.param); });

}  // namespace
}  // namespace ostrel::cli
