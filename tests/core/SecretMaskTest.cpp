// The masking of secrets in texts that leave the program: settings lines that name a secret,
// and the known secrets (also as hexadecimal digits) wherever they stand.
#include "core/SecretMask.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(SecretMaskTest, SettingsLinesNamingASecretLoseTheirValue) {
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

TEST(SecretMaskTest, ScrubberMasksEveryFormLongestFirst) {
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

TEST(SecretMaskTest, OverlappingSecretsAreMaskedAsOneRun) {
    SecretScrubber secrets;
    secrets.add("abcd");
    secrets.add("cdef");
    // Masking one first must not leave the other's tail: both go as one run.
    EXPECT_EQ(secrets.scrub("xabcdefy"), "x********y");
    // Replacing one occurrence at a time would leave "*ab*" behind here: the second
    // occurrence shares its first star with the first one.
    SecretScrubber starred;
    starred.add("*ab*");
    EXPECT_EQ(starred.scrub("*ab*ab*"), "********");
}

}  // namespace
}  // namespace ostrel
