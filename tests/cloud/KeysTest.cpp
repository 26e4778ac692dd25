/*
 * Checks how the 16-byte keys are derived and how their material is read from settings. The first
 * tests call the forming functions directly with small values whose result can be worked out by
 * hand: the file key, the relay keys, a key typed as text and the session key. The ShippedKeysTest
 * cases then go through Settings, with the delivered defaults.ini and with texts written for the
 * test, and expect the same rules to hold on that path.
 */
#include "CipherTestSupport.h"
#include "cloud/Keys.h"
#include "core/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

std::string hexOf(const Key128& key) {
    return test::toHex(key.data(), key.size());
}

TEST(FileKey, TakesFourWordsChosenByTheSelectorsBytesMostSignificantFirst) {
    const std::vector<std::uint32_t> words{0x00000000, 0x11111111, 0x0000ABCD, 0xDEADBEEF,
                                           0x12345678};
    Key128 key{};
    // The selector's bytes 03, 01, 04 and 02 are indexes from 0 into words, and each chosen word
    // fills four bytes of the key.
    ASSERT_TRUE(formFileKey(words, 0x03010402, key));
    EXPECT_EQ(hexOf(key), "deadbeef11111111123456780000abcd");  // "%08X" keeps leading zeros
}

TEST(FileKey, ASelectorBytePastTheTableIsRefused) {
    const std::vector<std::uint32_t> words{1, 2, 3, 4};
    Key128 key{};
    key.fill(7);
    // Indexes 0, 1 and 2 exist, but 4 is one past the last of four words; a single bad index
    // refuses the whole key.
    EXPECT_FALSE(formFileKey(words, 0x00010204, key));
    // With an empty table even index 0 is out of range.
    EXPECT_FALSE(formFileKey({}, 0, key));
}

TEST(RelayKey, JoinsTheEvenLengthHexadecimalFormsOfItsConstants) {
    // 0xABC is "0ABC" (two bytes): the text is shorter than 32 digits and the rest stays 0.
    EXPECT_EQ(hexOf(relayKeyFromConstants({0xABC, 0x12345678, 0xABCD, 0x1})),
              "0abc12345678abcd0100000000000000");
    EXPECT_EQ(hexOf(relayKeyFromConstants({0xA1B2C3D4, 0x0F0E0D0C, 0x10203040, 0xFFFFFFFF})),
              "a1b2c3d40f0e0d0c10203040ffffffff");
}

TEST(CustomRelayKey, DecodesHexadecimalDigitsLeniently) {
    EXPECT_EQ(hexOf(keyFromHexText("7F3A9C51E2B84D06A1C9573E8B2F4D61")),
              "7f3a9c51e2b84d06a1c9573e8b2f4d61");
    EXPECT_EQ(hexOf(keyFromHexText("7f3a")), "7f3a0000000000000000000000000000");
    // A character that is no digit counts as 0 and keeps its place: "zz" gives the byte 00, so
    // "11" stays the second byte.
    EXPECT_EQ(hexOf(keyFromHexText("zz11")), "00110000000000000000000000000000");
}

TEST(SessionKey, IsTheBaseKeyExclusiveOredWithTheTimestampDigitsAndZeros) {
    Key128 base{};
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(0xF0 + i);
    const Key128 session = deriveSessionKey(base, "250203090507");
    for (std::size_t i = 0; i < 12; ++i) {
        // For the first byte, F0 with the character '2' (32) gives C2. The characters themselves
        // are used, not their numeric values.
        EXPECT_EQ(session[i], static_cast<std::uint8_t>(base[i] ^ "250203090507"[i])) << i;
    }
    // The timestamp has 12 characters, so the last four bytes meet zeros and stay as in the base
    // key.
    for (std::size_t i = 12; i < 16; ++i) EXPECT_EQ(session[i], base[i]) << i;
}

TEST(WordList, AcceptsHexadecimalWordsAndRefusesAnythingElse) {
    std::vector<std::uint32_t> words;
    // Spaces around an item, either case of the prefix and no prefix at all are accepted.
    ASSERT_TRUE(parseWordList("0x1, 0XfFfFfFfF ,ABC", words));
    EXPECT_EQ(words, (std::vector<std::uint32_t>{1, 0xFFFFFFFF, 0xABC}));
    // In turn: no item, no digits after the prefix, an empty item, nine digits where 32 bits hold
    // eight, a letter past F, and a wrong separator.
    for (const char* bad : {"", "0x", "1,,2", "123456789", "0x12G4", "1;2"}) {
        EXPECT_FALSE(parseWordList(bad, words)) << bad;
    }
}

class ShippedKeysTest : public testing::Test {
protected:
    test::TempDir m_dir;
    // Each call overwrites the same defaults.ini, so use the returned Settings before calling this
    // again.
    Settings settingsWith(const std::string& shipped) {
        return Settings(SettingsFiles{"", "", "", m_dir.write("defaults.ini", shipped)});
    }
};

TEST_F(ShippedKeysTest, TheDeliveredSettingsFileHoldsEveryKey) {
    const Settings shipped(
        SettingsFiles{"", "", "", std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini"});
    Key128 fileKey{};
    DefaultRelayKeys relayKeys;
    EXPECT_TRUE(loadFileKey(shipped, fileKey));
    EXPECT_NE(fileKey, Key128{});
    ASSERT_TRUE(loadDefaultRelayKeys(shipped, relayKeys));
    EXPECT_NE(relayKeys.hubx, relayKeys.plain);
}

TEST_F(ShippedKeysTest, KeysAreFormedFromTheShippedMaterial) {
    // The selector picks words 2, 0, 1 and 2; a word may be used more than once.
    const Settings settings = settingsWith(
        "[KEYS]\nFileKeyWords=0x11111111,0x22222222,0x33333333\nFileKeySelector=0x02000102\n"
        "RelayHubx=0xABC,0x12345678,0xABCD,0x1\nRelayPlain=1,2,3,4\n");
    Key128 fileKey{};
    ASSERT_TRUE(loadFileKey(settings, fileKey));
    EXPECT_EQ(hexOf(fileKey), "33333333111111112222222233333333");
    DefaultRelayKeys relayKeys;
    ASSERT_TRUE(loadDefaultRelayKeys(settings, relayKeys));
    EXPECT_EQ(hexOf(relayKeys.hubx), "0abc12345678abcd0100000000000000");
    EXPECT_EQ(hexOf(relayKeys.plain), "01020304000000000000000000000000");
}

TEST_F(ShippedKeysTest, MissingOrMalformedMaterialIsRefused) {
    Key128 key{};
    DefaultRelayKeys relayKeys;
    EXPECT_FALSE(loadFileKey(settingsWith(""), key));
    // Index 2 lies past a table of two words. The next case has enough words but no selector, and
    // the one after it has three relay constants instead of four.
    EXPECT_FALSE(
        loadFileKey(settingsWith("[KEYS]\nFileKeyWords=1,2\nFileKeySelector=0x00000002\n"), key));
    EXPECT_FALSE(loadFileKey(settingsWith("[KEYS]\nFileKeyWords=1,2,3\n"), key));
    EXPECT_FALSE(loadDefaultRelayKeys(settingsWith("[KEYS]\nRelayHubx=1,2,3\nRelayPlain=1,2,3,4\n"),
                                      relayKeys));
    // None of the refused loads left part of a key behind.
    EXPECT_EQ(key, Key128{});
}

}  // namespace
}  // namespace ostrel
