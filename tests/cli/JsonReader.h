#pragma once
// A small JSON reader for the tests of the --json output: the text parsed into values whose
// kind (number, string, ...) a test can check. Strict: anything after the value but blanks, or
// any syntax error, gives no value.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    bool has(const std::string& key) const { return members.count(key) != 0; }
    const JsonValue& operator[](const std::string& key) const { return members.at(key); }
    bool is(Kind k) const { return kind == k; }
};

std::optional<JsonValue> parseJson(const std::string& text);
// One value per line (blank lines are skipped); nullopt when any line is not one value.
std::optional<std::vector<JsonValue>> parseJsonLines(const std::string& text);

}  // namespace ostrel::test
