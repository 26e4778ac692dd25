#include "cloud/session/RelayTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> tokens;
};

TEST(RelayTokens, SplitsAtTheBracketPairs) {
    const SplitCase cases[] = {
        {"[:00A0B15A0E93][#|3]", {":00A0B15A0E93", "#|3"}},
        {"", {}},
        {"no brackets", {}},
        {"[]", {""}},
        {"junk[a]junk[b]", {"a", "b"}},
        {"[a][b", {"a"}},      // an opening bracket without its pair ends the splitting
        {"[a]b]", {"a"}},      // a closing bracket without an opening one is text
        {"[a[b]c]", {"a[b"}},  // the token reaches the first "]" after its "["
        {"]][x]", {"x"}},
        {std::string("[a\0b][c]", 8), {std::string("a\0b", 3), "c"}},  // binary stays binary
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitRelayTokens(c.text), c.tokens);
    }
}

TEST(RelayTokens, StayWithinTheirLimitsOnHostileText) {
    std::string many;
    for (std::size_t i = 0; i < kMaxRelayTokens + 10; ++i) many += "[x]";
    EXPECT_EQ(splitRelayTokens(many).size(), kMaxRelayTokens);

    const std::string longToken = "[" + std::string(kMaxRelayTokenLength + 100, 'v') + "]";
    const auto tokens = splitRelayTokens(longToken);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].size(), kMaxRelayTokenLength);

    EXPECT_TRUE(splitRelayTokens(std::string(100000, '[')).empty());
}

}  // namespace
}  // namespace ostrel
