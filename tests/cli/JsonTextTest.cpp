// The --json outputs: escaping, the field order, and a configuration text as its sections.
#include "cli/JsonText.h"

#include <gtest/gtest.h>

namespace ostrel::cli {
namespace {

// Compares the JSON helpers' results with exact texts, so a change of spacing, field order or
// escaping shows up here. Strings, objects and sections are tested apart, and the last test runs a
// configuration text through splitConfigText() and then jsonSections().
TEST(JsonText, StringsAreEscaped) {
    struct Case {
        std::string text;
        const char* json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\r\nend\t", "\"line\\r\\nend\\t\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        {"\xC3\xA9rt\xC3\xA9k", "\"\xC3\xA9rt\xC3\xA9k\""},  // UTF-8 stays as it is
    };
    // The case with the NUL gives its length, 5, because a string made from the bare literal would
    // end after "nul".
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.json;
}

TEST(JsonText, ObjectKeepsTheOrderAndMayLeaveEmptyFieldsOut) {
    // The values are finished JSON text, so 2 appears without quotes.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"b", "2"}, {"a", ""}, {"c", "3"}};
    EXPECT_EQ(jsonObject(fields, false), "{\"b\": \"2\", \"a\": \"\", \"c\": \"3\"}");
    EXPECT_EQ(jsonObject(fields, true), "{\"b\": \"2\", \"c\": \"3\"}");
}

TEST(JsonText, ConfigurationTextAsSections) {
    const auto sections = splitConfigText(
        "ignored=1\r\n[SYSTEM]\r\nname=Lab 7\r\nnot a "
        "pair\r\n\r\n[NET]\nport=6000\nkey=a=b\n[EMPTY]\r\n");
    // The pair before the first section is dropped, while the empty section counts.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "SYSTEM");
    EXPECT_EQ(sections[0].pairs,
              (std::vector<std::pair<std::string, std::string>>{{"name", "Lab 7"}}));
    // Only the first equals sign separates: key=a=b gives the value a=b.
    EXPECT_EQ(sections[1].pairs,
              (std::vector<std::pair<std::string, std::string>>{{"port", "6000"}, {"key", "a=b"}}));
    EXPECT_TRUE(sections[2].pairs.empty());
    EXPECT_EQ(jsonSections(sections),
              "{\"sections\": [{\"name\": \"SYSTEM\", \"pairs\": [[\"name\", \"Lab 7\"]]}, "
              "{\"name\": \"NET\", \"pairs\": [[\"port\", \"6000\"], [\"key\", \"a=b\"]]}, "
              "{\"name\": \"EMPTY\", \"pairs\": []}]}");
}

}  // namespace
}  // namespace ostrel::cli
