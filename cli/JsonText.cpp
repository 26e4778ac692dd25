#include "JsonText.h"

#include <cstdio>

namespace ostrel::cli {

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        // char may be signed; as unsigned, UTF-8 bytes from 0x80 up are not mistaken for control
        // characters and pass unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string jsonObject(const std::vector<std::pair<std::string, std::string>>& fields,
                       bool skipEmpty) {
    std::string out = "{";
    // Tracks fields written, not positions, so a skipped leading field leaves no stray comma.
    bool first = true;
    for (const auto& [key, value] : fields) {
        if (skipEmpty && value.empty()) continue;
        if (!first) out += ", ";
        first = false;
        out += jsonString(key) + ": " + jsonString(value);
    }
    return out + "}";
}

JsonObject& JsonObject::addJson(const std::string& key, const std::string& json) {
    if (!m_fields.empty()) m_fields += ", ";
    m_fields += jsonString(key) + ": " + json;
    return *this;
}

JsonObject& JsonObject::add(const std::string& key, std::string_view utf8) {
    return addJson(key, jsonString(utf8));
}

JsonObject& JsonObject::add(const std::string& key, long long number) {
    return addJson(key, std::to_string(number));
}

JsonObject& JsonObject::add(const std::string& key, bool flag) {
    return addJson(key, flag ? "true" : "false");
}

JsonObject& JsonObject::addText(const std::string& key, std::string_view utf8) {
    return utf8.empty() ? *this : add(key, utf8);
}

// Pairs are two-element arrays, which keep order and repeated keys.
std::string jsonSections(const std::vector<ConfigTextSection>& sections) {
    std::string out = "{\"sections\": [";
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (s) out += ", ";
        out += "{\"name\": " + jsonString(sections[s].name) + ", \"pairs\": [";
        const auto& pairs = sections[s].pairs;
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            if (p) out += ", ";
            out += "[" + jsonString(pairs[p].first) + ", " + jsonString(pairs[p].second) + "]";
        }
        out += "]}";
    }
    return out + "]}";
}

}  // namespace ostrel::cli
