/*
 * Takes the credentials file through its life: defaults without a file, setting items, writing,
 * reading back, and reading files that are foreign, damaged or hand-made. The fixture keeps one
 * path, one key and one set of defaults, and make() builds a new Credentials over them, so a
 * second object can learn what the first one wrote only from the disk. read() also reports the
 * relay to use through a hook, which the fixture records. File contents are checked against
 * OpenSSL rather than by our own decryption.
 */
#include "CipherTestSupport.h"
#include "cloud/Credentials.h"
#include "cloud/Keys.h"
#include "core/CodePage.h"
#include "core/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel {
namespace {

// Turns each hook call into one line of text, so a test can compare the number, order and
// arguments of the calls in a single step.
class RecordingRelayChoice : public RelayChoiceHook {
public:
    void useCustomRelay(const std::string& host, const std::string& port,
                        const Key128& baseKey) override {
        calls.push_back("custom " + host + ":" + port + " " +
                        test::toHex(baseKey.data(), baseKey.size()));
    }
    void useBuiltInRelay() override { calls.push_back("built-in"); }
    std::vector<std::string> calls;
};

// Consecutive bytes from first on: keyOf(0x30) is 30 31 up to 3f, and keyOf(0x90) shares no byte
// with it.
Key128 keyOf(std::uint8_t first) {
    Key128 key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(first + i);
    return key;
}

class CredentialsTest : public testing::Test {
protected:
    // Must stay declared before m_path, whose initialiser calls it; members are initialised in the
    // order of declaration.
    test::TempDir m_dir;
    const std::string m_path = m_dir.file("system.def");
    const Key128 m_fileKey = keyOf(0x30);
    const CredentialDefaults m_defaults{"6817", "7F2F6BF6A74A3FE263116D60D08AC746"};
    const CodePage m_codePage{"WINDOWS-1250"};
    RecordingRelayChoice m_relay;

    Credentials make(const Key128& key) {
        Credentials credentials(m_path, key, m_defaults, m_codePage);
        // The hook is passed as a pointer to the fixture's member, which outlives the objects made
        // in a test body.
        credentials.setRelayChoiceHook(&m_relay);
        return credentials;
    }
    Credentials make() { return make(m_fileKey); }
};

TEST_F(CredentialsTest, WithoutAFileThePasswordsAreTheDefaultsAndTheBuiltInRelayIsChosen) {
    Credentials credentials = make();
    credentials.setCustomRelay(true, "10.1.2.3", "5000", "00112233445566778899AABBCCDDEEFF");
    // Moves the password away from its default, so that read() putting the default back can be
    // seen.
    credentials.setProgramPassword("changed");
    EXPECT_FALSE(credentials.read());
    EXPECT_EQ(credentials.items().programPassword, "6817");
    EXPECT_EQ(credentials.items().devicePassword, "6817");
    EXPECT_TRUE(credentials.programPasswordIsDefault());
    // The custom relay keeps what it had in memory, but the built-in relay is used.
    EXPECT_TRUE(credentials.items().customRelayEnabled);
    EXPECT_EQ(credentials.items().customRelayIp, "10.1.2.3");
    // A single entry also shows that the setters do not call the hook; read() does, even when it
    // returns false.
    EXPECT_EQ(m_relay.calls, std::vector<std::string>{"built-in"});
}

TEST_F(CredentialsTest, StartsWithTheDefaultsAndTheCustomRelayOff) {
    const Credentials credentials = make();
    EXPECT_EQ(credentials.plainText(),
              "[LOGIN]\r\nPassword=6817\r\n[DEVICE]\r\nPassword=6817\r\n[CLOUD]\r\nEnable=0\r\nIP="
              "\r\nPort=\r\n"
              "Key=7F2F6BF6A74A3FE263116D60D08AC746\r\n");
}

TEST_F(CredentialsTest, AWrittenFileIsWholeBlocksOfTheEncipheredTextAndReadsBackTheSameItems) {
    Credentials written = make();
    written.setProgramPassword("Jelszó1");  // one byte in the file's code page
    written.setDevicePassword("9999");
    written.setCustomRelay(true, "192.168.10.20", "29199", "00112233445566778899AABBCCDDEEFF");
    ASSERT_TRUE(written.write());

    const std::string file = test::TempDir::read(m_path);
    EXPECT_EQ(file.size() % 16, 0u);
    // Independently: AES-128-CBC with a zero initialisation vector over the zero-padded text.
    std::string text = written.plainText();
    // The literal is split because a hexadecimal escape takes every digit that follows, and
    // "\xF31" would be one character too large for a byte. Position 9 is right after "[LOGIN]" and
    // its line end.
    EXPECT_EQ(text.find("Password=Jelsz\xF3"
                        "1\r\n"),
              9u);
    test::Bytes padded(text.begin(), text.end());
    padded.resize((padded.size() + 15) / 16 * 16, 0);
    const test::Bytes key(m_fileKey.begin(), m_fileKey.end());
    EXPECT_EQ(test::Bytes(file.begin(), file.end()), test::opensslCbc(true, key, padded));

    // A new object, so the values below can only come from the file.
    Credentials read = make();
    ASSERT_TRUE(read.read());
    EXPECT_EQ(read.items().programPassword, "Jelszó1");
    EXPECT_EQ(read.items().devicePassword, "9999");
    EXPECT_TRUE(read.items().customRelayEnabled);
    EXPECT_EQ(read.items().customRelayIp, "192.168.10.20");
    EXPECT_EQ(read.items().customRelayPort, "29199");
    EXPECT_EQ(read.items().customRelayKey, "00112233445566778899AABBCCDDEEFF");
    // One call, from read(): neither the setters nor write() reported a relay. The hook gets the
    // key as 16 decoded bytes, which toHex prints in lower case.
    EXPECT_EQ(m_relay.calls, std::vector<std::string>{
                                 "custom 192.168.10.20:29199 00112233445566778899aabbccddeeff"});
}

TEST_F(CredentialsTest, WritingReplacesTheFileAndLeavesNoTemporaryFileBehind) {
    // The old file is longer than the new one, so writing over it in place without truncating
    // would leave a tail of x.
    m_dir.write("system.def", std::string(1000, 'x'));
    Credentials credentials = make();
    credentials.setDevicePassword("1234");
    ASSERT_TRUE(credentials.write());
    // 118 bytes round up to eight blocks of 16.
    EXPECT_EQ(test::TempDir::read(m_path).size(), 128u);  // 118 bytes of text
    std::size_t files = 0;
    // The iterator also lists names that begin with a dot, so a hidden temporary would be counted.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(CredentialsTest, AFileThatCannotBeCreatedIsNotWritten) {
    // The parent folder does not exist, and write() must fail rather than create it.
    Credentials credentials(m_dir.file("missing/system.def"), m_fileKey, m_defaults, m_codePage);
    EXPECT_FALSE(credentials.write());
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("missing")));
}

TEST_F(CredentialsTest, AFileOfAnotherKeyOrNoCipherTextGivesTheDefaultsOfEveryItem) {
    Credentials other = make(keyOf(0x90));
    other.setProgramPassword("secret");
    other.setCustomRelay(true, "10.0.0.1", "1", "FFFF");
    ASSERT_TRUE(other.write());

    const std::string plainFile = "[LOGIN]\r\nPassword=plain\r\n";
    // The list is built in full before the first pass, so the file of the other key is read before
    // the loop overwrites it. The last text is longer than the 65536 bytes that can be deciphered.
    for (const std::string& contents :
         {test::TempDir::read(m_path), std::string(), plainFile, std::string(70000, 'z')}) {
        SCOPED_TRACE(contents.size());
        m_dir.write("system.def", contents);
        // The record belongs to the fixture and would otherwise grow with each pass.
        m_relay.calls.clear();
        Credentials credentials = make();
        // The result is true because a file was there, not because it was usable; false is what a
        // missing file gives above.
        EXPECT_TRUE(credentials.read());
        EXPECT_EQ(credentials.items().programPassword, "6817");
        EXPECT_FALSE(credentials.items().customRelayEnabled);
        EXPECT_EQ(credentials.items().customRelayIp, "");
        EXPECT_EQ(credentials.items().customRelayKey, m_defaults.relayKey);
        EXPECT_EQ(m_relay.calls, std::vector<std::string>{"built-in"});
    }
}

// Texts as another copy of the program may have written them.
TEST_F(CredentialsTest, ItemsAreTakenByTheirSectionKeyAndLengthLimit) {
    // Each row gives a text and the items expected from it. An item that is absent, empty or
    // misspelt falls back to its default, which for the port is empty; Enable=1 still counts when
    // no port is given. Values over the limit are cut, not refused: port 123456789 becomes 12345.
    const struct {
        const char* what;
        std::string text;
        std::string programPassword;
        bool enabled;
        std::string port;
    } cases[] = {
        {"empty values take the defaults",
         "[LOGIN]\r\nPassword=\r\n[CLOUD]\r\nEnable=1\r\nPort=\r\n", "6817", true, ""},
        {"keys are case-sensitive", "[LOGIN]\r\npassword=x\r\n[CLOUD]\r\nENABLE=1\r\n", "6817",
         false, ""},
        {"only 1 enables the relay", "[CLOUD]\r\nEnable=2\r\nPort=123456789\r\n", "6817", false,
         "12345"},
        {"password of 101 characters is cut",
         "[LOGIN]\r\nPassword=" + std::string(101, 'p') + "\r\n", std::string(100, 'p'), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Enciphering the text directly bypasses the setters, which would have cut or cleaned the
        // values before they reached the file.
        m_dir.write("system.def", encryptText(m_fileKey, c.text));
        Credentials credentials = make();
        ASSERT_TRUE(credentials.read());
        EXPECT_EQ(credentials.items().programPassword, c.programPassword);
        // None of the texts has a [DEVICE] section, so a password under [LOGIN] must not be taken
        // for the device's.
        EXPECT_EQ(credentials.items().devicePassword, "6817");
        EXPECT_EQ(credentials.items().customRelayEnabled, c.enabled);
        EXPECT_EQ(credentials.items().customRelayPort, c.port);
    }
}

TEST_F(CredentialsTest, SettersKeepTheLineLayoutAndTheLimits) {
    Credentials credentials = make();
    // If the line breaks were kept, the rest of this password would be written as a [CLOUD]
    // section of its own. Dropping them leaves one harmless line.
    credentials.setProgramPassword("ab\r\n[CLOUD]\r\nEnable=1");
    // The address, port and key are each longer than their limits of 100, 5 and 32 characters.
    credentials.setCustomRelay(false, std::string(120, '1'), "1234567", std::string(40, 'A'));
    EXPECT_EQ(credentials.items().programPassword, "ab[CLOUD]Enable=1");
    EXPECT_EQ(credentials.items().customRelayIp, std::string(100, '1'));
    EXPECT_EQ(credentials.items().customRelayPort, "12345");
    EXPECT_EQ(credentials.items().customRelayKey, std::string(32, 'A'));
    ASSERT_TRUE(credentials.write());
    Credentials read = make();
    ASSERT_TRUE(read.read());
    // The relay is still off after a round trip, so the text inside the password was not read as a
    // setting.
    EXPECT_FALSE(read.items().customRelayEnabled);
    EXPECT_EQ(read.items().programPassword, "ab[CLOUD]Enable=1");
}

TEST(CredentialDefaults, ComeFromTheDeliveredSettingsFile) {
    const Settings shipped(
        SettingsFiles{"", "", "", std::string(OSTREL_PROGRAM_DIR) + "/defaults.ini"});
    CredentialDefaults defaults;
    ASSERT_TRUE(loadCredentialDefaults(shipped, defaults));
    EXPECT_EQ(defaults.password, "6817");
    EXPECT_EQ(defaults.relayKey, "7F2F6BF6A74A3FE263116D60D08AC746");
    test::TempDir dir;
    // none.ini is never created; without it the load must report failure instead of making up
    // defaults.
    EXPECT_FALSE(loadCredentialDefaults(Settings(SettingsFiles{"", "", "", dir.file("none.ini")}),
                                        defaults));
}

}  // namespace
}  // namespace ostrel
