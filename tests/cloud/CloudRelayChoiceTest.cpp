#include "cloud/session/RelayChoice.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

const Key128 kHubx{1, 2, 3};
const Key128 kPlain{4, 5, 6};
const Key128 kCustom{7, 8, 9};

TEST(CloudRelayChoice, BuiltInRelayTakesThePortAndKeyOfTheMode) {
    RelayChoice choice("relay.example", DefaultRelayKeys{kHubx, kPlain});
    const RelayEndpoint hubx = choice.choose(true);
    EXPECT_EQ(hubx.address(), "relay.example:29199");
    EXPECT_EQ(hubx.baseKey, kHubx);
    EXPECT_TRUE(hubx.hubxMode);
    EXPECT_FALSE(hubx.custom);
    const RelayEndpoint plain = choice.choose(false);
    EXPECT_EQ(plain.address(), "relay.example:23244");
    EXPECT_EQ(plain.baseKey, kPlain);
}

TEST(CloudRelayChoice, CustomRelayOfTheCredentialsWinsUntilTheBuiltInIsChosenAgain) {
    RelayChoice choice("relay.example", DefaultRelayKeys{kHubx, kPlain});
    choice.useCustomRelay("10.1.2.3", "4000", kCustom);
    for (bool hubx : {true, false}) {
        const RelayEndpoint e = choice.choose(hubx);
        EXPECT_EQ(e.address(), "10.1.2.3:4000");
        EXPECT_EQ(e.baseKey, kCustom);
        EXPECT_TRUE(e.custom);
        EXPECT_EQ(e.hubxMode, hubx);
    }
    choice.useBuiltInRelay();
    EXPECT_EQ(choice.choose(true).address(), "relay.example:29199");
}

TEST(CloudRelayChoice, OverrideReplacesOnlyHostAndPort) {
    RelayChoice choice("relay.example", DefaultRelayKeys{kHubx, kPlain});
    choice.setOverride(parseRelayOverride("127.0.0.1:40123"));
    const RelayEndpoint e = choice.choose(true);
    EXPECT_EQ(e.address(), "127.0.0.1:40123");
    EXPECT_EQ(e.baseKey, kHubx);
    EXPECT_TRUE(e.hubxMode);
    choice.useCustomRelay("10.1.2.3", "4000", kCustom);
    EXPECT_EQ(choice.choose(false).address(), "127.0.0.1:40123");
    EXPECT_EQ(choice.choose(false).baseKey, kCustom);
}

TEST(CloudRelayChoice, OverrideTextMustBeHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {{"127.0.0.1:1", true}, {"host:65535", true}, {"host:65536", false},
                          {"host:0", false},     {"host:", false},     {":80", false},
                          {"host", false},       {"host:8x", false},   {"host:123456", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRelayOverride(c.text).has_value(), c.ok);
    }
}

TEST(CloudRelayChoice, UnknownHostIsNotAnEndpoint) {
    RelayChoice choice("", DefaultRelayKeys{kHubx, kPlain});
    EXPECT_FALSE(choice.choose(true).known());
}

}  // namespace
}  // namespace ostrel
