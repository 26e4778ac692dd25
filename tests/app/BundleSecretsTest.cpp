// The masking rules of the support bundle: which parameters are secret, which settings lines
// lose their value, and the scrubbing of known secrets from free text.
#include "app/BundleSecrets.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(BundleSecretsTest, SecretParametersOfBothGenerations) {
    const struct {
        const char* section;
        const char* parameter;
        int editorKind;
        bool secret;
    } cases[] = {
        {"srv1", "key", 24, true},        // key kind
        {"SRV3", "Key", 24, true},        // first-generation spelling
        {"mqtt", "password", 24, true},   // key kind, also a password
        {"wifi", "password", 0, true},    // a password that is no key kind
        {"SIM1", "Password", 0, true},    // APN password
        {"sim2", "pin", 0, true},         // SIM PIN
        {"fota", "password", 0, true},    // update server
        {"eth", "ping_host", 25, false},  // "pin" inside a word names no PIN
        {"srv1", "port", 0, false},      {"srv1", "aes", 10, false}, {"wifi", "ssid", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSecretParameter(c.section, c.parameter, c.editorKind), c.secret)
            << c.section << " " << c.parameter;
    EXPECT_EQ(lengthInPlaceOf("0x00112233445566778899AABBCCDDEEFF"), "<34 characters>");
    EXPECT_EQ(lengthInPlaceOf(""), "<0 characters>");
}

TEST(BundleSecretsTest, SettingsLinesNamingASecretLoseTheirValue) {
    const struct {
        const char* line;
        const char* masked;
    } cases[] = {
        {"Password=abc123", "Password=********"},
        {"SmtpPassword = x y", "SmtpPassword =********"},
        {"RelayKey=0011", "RelayKey=********"},
        {"ApiToken=t", "ApiToken=********"},
        {"PIN=1234", "PIN=********"},
        {"Secret=", "Secret=********"},
        {"Port=5", "Port=5"},
        {"PingHost=h", "PingHost=h"},
        {"; Password=in a comment", "; Password=in a comment"},
        {"[PASSWORD]", "[PASSWORD]"},
        {"HeartBeatTimer=30", "HeartBeatTimer=30"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskedSettingsText(c.line), c.masked) << c.line;
    // Line ends and the other lines stay as they are.
    EXPECT_EQ(maskedSettingsText("[A]\r\nPassword=p\r\nPort=1\r\n"),
              "[A]\r\nPassword=********\r\nPort=1\r\n");
    EXPECT_EQ(maskedSettingsText("Key=k\nX=1"), "Key=********\nX=1");
}

TEST(BundleSecretsTest, ScrubberMasksEveryFormLongestFirst) {
    SecretScrubber secrets;
    secrets.add("6817");
    secrets.add("68170000");  // contains the shorter one: masked whole, not in parts
    secrets.add("ab");        // too short to look for
    secrets.addWithParts("0x1111AAAA,0x2222BBBB");
    EXPECT_EQ(secrets.scrub("pw 6817, 68170000, ab"), "pw ********, ********, ab");
    EXPECT_EQ(secrets.scrub("hex 36383137 / 36383137"), "hex ******** / ********");
    EXPECT_EQ(secrets.scrub("words 0x2222BBBB"), "words ********");
    EXPECT_EQ(secrets.scrub("nothing here"), "nothing here");
}

}  // namespace
}  // namespace ostrel
