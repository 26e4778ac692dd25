// The inputs of a fleet run: the fleet file (comments, blank lines, duplicates in any case,
// invalid codes by line number, very long files), the passwords file and the shards of
// --shard K/N, which together take every device exactly once.
#include "cloud/session/FleetList.h"

#include <gtest/gtest.h>

#include <set>

namespace ostrel {
namespace {

// Valid codes: 8 digits with their check byte, and the 6-digit 8100/8101 form.
constexpr const char* kA = "5A0E93EC";
constexpr const char* kB = "7B03E56D";

struct ListCase {
    const char* name;
    std::string text;
    std::vector<std::string> codes;
    std::vector<std::size_t> badLines;
    std::size_t duplicates = 0;
};

class FleetListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(FleetListCases, ReadsTheCodesAndReportsTheRest) {
    const ListCase& c = GetParam();
    const FleetList list = readFleetList(c.text);
    EXPECT_EQ(list.codes, c.codes);
    std::vector<std::size_t> lines;
    for (const FleetLineProblem& p : list.problems) {
        lines.push_back(p.line);
        EXPECT_FALSE(p.reason.empty());
    }
    EXPECT_EQ(lines, c.badLines);
    EXPECT_EQ(list.duplicates, c.duplicates);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FleetListCases,
    ::testing::Values(
        ListCase{"Empty", "", {}, {}, 0},
        ListCase{"CommentsAndBlanks",
                 "# site 1\n\n   \n" + std::string(kA) + "  # the shop\n\t" + kB + "\n",
                 {kA, kB},
                 {},
                 0},
        ListCase{"CrLfAndNoLastLineEnd", std::string(kA) + "\r\n" + kB, {kA, kB}, {}, 0},
        ListCase{"DuplicatesInAnyCaseRunOnce",
                 std::string(kA) + "\n5a0e93ec\n" + kB + "\n" + kA + "\n",
                 {kA, kB},
                 {},
                 2},
        ListCase{"InvalidCodesByLineNumber",
                 std::string(kA) + "\nXYZ12345\n5A0E93ED\n12345\n\n8100AB\n",
                 {kA, "8100AB"},
                 {2, 3, 4},
                 0},
        ListCase{"TwoCodesOnOneLine", std::string(kA) + " " + kB + "\n" + kB, {kB}, {1}, 0},
        ListCase{"TooLong", "5A0E93EC00000000000\n", {}, {1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FleetList, AHundredThousandLinesKeepTheirLineNumbers) {
    std::string text;
    std::set<std::string> expected;
    for (int i = 0; i < 100000; ++i) {
        if (i % 997 == 0) {
            text += "bad line " + std::to_string(i) + "\n";
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "810%d%02X", (i / 256) % 2, i % 256);
        expected.insert(code);
        text += code;
        text += "\n";
    }
    const FleetList list = readFleetList(text);
    EXPECT_EQ(list.codes.size(), expected.size());
    ASSERT_EQ(list.problems.size(), 101u);
    EXPECT_EQ(list.problems[0].line, 1u);
    EXPECT_EQ(list.problems[1].line, 998u);
    EXPECT_EQ(list.codes.size() + list.duplicates + list.problems.size(), 100000u);
}

TEST(FleetList, PasswordsByCodeAndNoPasswordInAReason) {
    const FleetPasswords p = readFleetPasswords("# code password\n" + std::string(kA) +
                                                " s3cret with spaces\r\n5a0e93ec  again\n" + kB +
                                                "\nZZ hidden-word\n\n");
    ASSERT_EQ(p.byCode.count(kA), 1u);
    EXPECT_EQ(p.byCode.at(kA), "again");  // the last line of a code wins
    EXPECT_EQ(p.byCode.count(kB), 0u);
    ASSERT_EQ(p.problems.size(), 2u);
    EXPECT_EQ(p.problems[0].line, 4u);
    EXPECT_EQ(p.problems[1].line, 5u);
    for (const FleetLineProblem& problem : p.problems)
        EXPECT_EQ(problem.reason.find("hidden-word"), std::string::npos) << problem.reason;
}

TEST(FleetShard, ParsesOnlyKOfN) {
    struct Case {
        const char* text;
        bool ok;
        int index, count;
    };
    for (const Case& c :
         {Case{"1/1", true, 1, 1}, Case{"2/4", true, 2, 4}, Case{"4/4", true, 4, 4},
          Case{"0/4", false, 0, 0}, Case{"5/4", false, 0, 0}, Case{"1/0", false, 0, 0},
          Case{"2", false, 0, 0}, Case{"1/2/3", false, 0, 0}, Case{"a/b", false, 0, 0},
          Case{"-1/2", false, 0, 0}, Case{" 1/2", false, 0, 0}, Case{"", false, 0, 0}}) {
        FleetShard shard;
        EXPECT_EQ(parseFleetShard(c.text, shard), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(shard.index, c.index) << c.text;
        EXPECT_EQ(shard.count, c.count) << c.text;
    }
}

TEST(FleetShard, TheShardsTakeEveryDeviceOnce) {
    std::vector<std::string> codes;
    for (int i = 0; i < 23; ++i) codes.push_back("D" + std::to_string(i));
    EXPECT_EQ(shardOf(codes, FleetShard{2, 5}),
              (std::vector<std::string>{"D1", "D6", "D11", "D16", "D21"}));
    std::multiset<std::string> all;
    for (int k = 1; k <= 5; ++k)
        for (const std::string& code : shardOf(codes, FleetShard{k, 5})) all.insert(code);
    EXPECT_EQ(all, std::multiset<std::string>(codes.begin(), codes.end()));
    EXPECT_TRUE(shardOf(codes, FleetShard{24, 30}).empty());
}

}  // namespace
}  // namespace ostrel
