// The key-kind values in console text: masked in both forms that carry them, in either
// generation's spelling, however the text is cut into chunks; everything else passes as it is.
#include "device/link/KeyParameters.h"
#include "device/link/KeyValueMask.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

// Checks that masking hides key values without changing the length or line ends of the text, and
// that the list of key names agrees with the built catalogue. One table of input and expected text
// drives both the whole-text function and the stateful mask object, which gets the same text in
// pieces. The mask remembers the current section between calls, so a fresh object is used for each
// way of cutting. The last test reads the key rows from data.db and compares them as sets with the
// two built-in lists.
struct MaskCase {
    const char* text;
    const char* masked;
};

// Each character of a value becomes one star, so 0x0A0B gives six, and quotes count too. After the
// name one space is taken as the separator; a second one belongs to the value, which is why "key
// ab" ends in three stars.
const MaskCase kMaskCases[] = {
    // The write command of both generations.
    {"set [srv1] key 0x00112233445566778899AABBCCDDEEFF\r\n",
     "set [srv1] key **********************************\r\n"},
    {"set [SRV2] Key 00112233\r\n", "set [SRV2] Key ********\r\n"},
    {"set [mqtt] password \"a b\"\r\n", "set [mqtt] password *****\r\n"},
    {"set [MQTT] ClientId dev-7\r\n", "set [MQTT] ClientId *****\r\n"},
    {"set [srv1]  key  ab\r\n", "set [srv1]  key ***\r\n"},
    {"set [srv1] host receiver.example.com\r\n", "set [srv1] host receiver.example.com\r\n"},
    {"set [wifi] key 1\r\n", "set [wifi] key 1\r\n"},
    {"rem [srv1] key\r\n", "rem [srv1] key\r\n"},
    // Configuration text: the name counts under its section only.
    {"[srv1]\r\nhost=h\r\nkey=0x0A0B\r\nport=1\r\n",
     "[srv1]\r\nhost=h\r\nkey=******\r\nport=1\r\n"},
    {"[SRV4]\r\nKey=00FF\r\n[NET]\r\nKey=00FF\r\n", "[SRV4]\r\nKey=****\r\n[NET]\r\nKey=00FF\r\n"},
    {"[mqtt]\ntopic=site/7\nclient_id=x\nuser=u\n", "[mqtt]\ntopic=******\nclient_id=*\nuser=u\n"},
    {"key=0x0A0B\r\n", "key=0x0A0B\r\n"},
    {"status\r\nqx:>\r\n", "status\r\nqx:>\r\n"},
};

TEST(KeyValueMask, MasksKeyValuesInBothForms) {
    for (const MaskCase& c : kMaskCases) EXPECT_EQ(maskKeyValues(c.text), c.masked) << c.text;
}

// Every way of cutting each text in two, and byte by byte: the pieces masked one after the
// other give the whole text's mask.
TEST(KeyValueMask, AReplyCutIntoChunksIsMaskedAsAWholeOne) {
    for (const MaskCase& c : kMaskCases) {
        const std::string text = c.text;
        // The cut runs from 0 up to and including the size, so an empty first chunk and an empty
        // second chunk are covered as well.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            KeyValueMask mask;
            std::string out = mask.mask(text.substr(0, cut));
            // There is no closing call, so text still held back after the last chunk would be
            // missing from the result and fail the comparison.
            out += mask.mask(text.substr(cut));
            EXPECT_EQ(out, c.masked) << text << " cut at " << cut;
        }
        KeyValueMask mask;
        std::string out;
        for (const char ch : text) out += mask.mask(std::string(1, ch));
        EXPECT_EQ(out, c.masked) << text << " byte by byte";
    }
}

TEST(KeyValueMask, TheSectionCarriesOverToLaterChunks) {
    KeyValueMask mask;
    EXPECT_EQ(mask.mask("[srv3]\r\naccount=1\r\n"), "[srv3]\r\naccount=1\r\n");
    EXPECT_EQ(mask.mask("key=0xAB\r\n"), "key=****\r\n");
    // The new header ends the srv3 section, and srv3x must not match by its first four letters.
    EXPECT_EQ(mask.mask("[srv3x]\r\nkey=0xAB\r\n"), "[srv3x]\r\nkey=0xAB\r\n");
}

TEST(KeyValueMask, AVeryLongLinePassesAsItIs) {
    // The ten extra characters push the "=" past the limit on the start of a line. No text may be
    // lost or altered there.
    const std::string line = std::string(KeyValueMask::kLongestLineStart + 10, 'a') + "=x\r\n";
    KeyValueMask mask;
    EXPECT_EQ(mask.mask("[srv1]\r\n" + line), "[srv1]\r\n" + line);
}

TEST(KeyParameters, EitherGenerationsSpellingIsAKey) {
    for (const auto& list : {keyParametersV1(), keyParametersV2()})
        for (const KeyParameter& key : list)
            EXPECT_TRUE(isKeyParameter(key.section, key.parameter)) << key.section;
    // Neither spelling is taken from a list: section and parameter are compared without regard to
    // case.
    EXPECT_TRUE(isKeyParameter("Srv1", "KEY"));
    EXPECT_FALSE(isKeyParameter("srv1", "host"));
    EXPECT_FALSE(isKeyParameter("wifi", "password"));
    EXPECT_FALSE(isKeyParameter("", "key"));
}

using Pairs = std::set<std::pair<std::string, std::string>>;

// The section and parameter of every key-kind row (editor kind 24) of a table of the built
// catalogue.
Pairs keyRowsOf(const std::string& table) {
    Pairs out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(OSTREL_PROGRAM_DIR "/data.db", &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // A table name cannot be a bound parameter, so it is joined into the text. The NOT NULL
        // conditions matter because sqlite3_column_text gives a null pointer for NULL, which must
        // not reach a std::string.
        const std::string sql = "SELECT section, parameter FROM " + table +
                                " WHERE type=24 AND section IS NOT NULL AND parameter IS NOT NULL";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // branch; closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

Pairs pairsOf(std::span<const KeyParameter> list) {
    Pairs out;
    for (const KeyParameter& key : list) out.emplace(key.section, key.parameter);
    return out;
}

TEST(KeyParameters, TheListsAreTheCataloguesKeyRows) {
    const Pairs v1 = keyRowsOf("Ostrel");
    const Pairs v2 = keyRowsOf("Ostrel_v2");
    // keyRowsOf returns an empty set when the file or the query fails, so this stops with the
    // plain cause before the lists are compared. That comparison is exact in case, unlike
    // isKeyParameter.
    ASSERT_FALSE(v1.empty()) << "data.db has no key rows in Ostrel";
    ASSERT_FALSE(v2.empty()) << "data.db has no key rows in Ostrel_v2";
    EXPECT_EQ(pairsOf(keyParametersV1()), v1);
    EXPECT_EQ(pairsOf(keyParametersV2()), v2);
}

}  // namespace
}  // namespace ostrel
