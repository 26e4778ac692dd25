#pragma once
// The --json forms of the command outputs: one JSON object per command, UTF-8, keys in a fixed
// order.
#include "files/ConfigTextSections.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::cli {

// A JSON string literal of UTF-8 text (quotes, backslashes and control characters escaped).
std::string jsonString(std::string_view utf8);
// {"key": "value", ...} of text fields in order; a field with an empty value is left out when
// skipEmpty holds.
std::string jsonObject(const std::vector<std::pair<std::string, std::string>>& fields,
                       bool skipEmpty);
// One JSON object built field by field, keys in the order added: texts as strings, numbers
// as numbers, flags as true/false.
class JsonObject {
public:
    JsonObject& add(const std::string& key, std::string_view utf8);
    JsonObject& add(const std::string& key, const char* utf8) {
        return add(key, std::string_view(utf8));
    }
    JsonObject& add(const std::string& key, long long number);
    JsonObject& add(const std::string& key, int number) {
        return add(key, static_cast<long long>(number));
    }
    JsonObject& add(const std::string& key, bool flag);
    // A text field only when it is not empty.
    JsonObject& addText(const std::string& key, std::string_view utf8);
    // A value that is JSON already (an array, an object).
    JsonObject& addJson(const std::string& key, const std::string& json);
    std::string text() const { return "{" + m_fields + "}"; }

private:
    std::string m_fields;
};

// {"sections": [{"name": ..., "pairs": [[key, value], ...]}, ...]}
std::string jsonSections(const std::vector<ConfigTextSection>& sections);

}  // namespace ostrel::cli
