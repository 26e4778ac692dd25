// Which parameters of either generation the support bundle shows only by their length.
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

}  // namespace
}  // namespace ostrel
