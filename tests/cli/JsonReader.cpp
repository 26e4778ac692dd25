/*
 * A recursive-descent parser that turns JSON text into a JsonValue tree. value() picks the kind
 * from the next character, and array() and object() call it again for their contents. They share
 * one cursor that only moves forward; a failure passes up as false and ends as nullopt, so a
 * partly filled value never reaches the caller.
 */
#include "JsonReader.h"

#include <cstdlib>
#include <sstream>

namespace ostrel::test {
namespace {

// Meant for one document() call per instance, since the cursor is not reset.
class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    std::optional<JsonValue> document() {
        JsonValue v;
        if (!value(v)) return std::nullopt;
        blanks();
        // Rejects leftovers: in "1 2" the value ends at 1, the blank is skipped, and the 2
        // remains.
        if (m_pos != m_text.size()) return std::nullopt;
        return v;
    }

private:
    void blanks() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    // Leading blanks are consumed even when the character does not match, which is harmless
    // because they may precede any token.
    bool take(char c) {
        blanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool word(const char* w, JsonValue& v, JsonValue::Kind kind, bool b) {
        const std::string s(w);
        // A text that ends early compares unequal, so "tru" fails. Characters directly after the
        // word are left for the caller, which rejects "nullx" at the x.
        if (m_text.compare(m_pos, s.size(), s) != 0) return false;
        m_pos += s.size();
        v.kind = kind;
        v.boolean = b;
        return true;
    }
    // Appends to out, so callers pass an empty string. Text that ends before the closing quote is
    // a failure.
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') return true;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;  // must be escaped
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) return false;
            const char e = m_text[m_pos++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (m_pos + 4 > m_text.size()) return false;
                    const unsigned code = static_cast<unsigned>(
                        std::strtoul(m_text.substr(m_pos, 4).c_str(), nullptr, 16));
                    m_pos += 4;
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    bool number(JsonValue& v) {
        const char* start = m_text.c_str() + m_pos;
        char* end = nullptr;
        v.number = std::strtod(start, &end);
        // Characters that start no value end up here too, so the trailing comma in "[1,]" fails:
        // value() is called on the ] and strtod consumes nothing.
        if (end == start) return false;
        m_pos += static_cast<std::size_t>(end - start);
        v.kind = JsonValue::Kind::Number;
        return true;
    }
    bool value(JsonValue& v) {
        blanks();
        if (m_pos >= m_text.size()) return false;
        const char c = m_text[m_pos];
        if (c == '{') return object(v);
        if (c == '[') return array(v);
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            return string(v.text);
        }
        if (c == 't') return word("true", v, JsonValue::Kind::Bool, true);
        if (c == 'f') return word("false", v, JsonValue::Kind::Bool, false);
        if (c == 'n') return word("null", v, JsonValue::Kind::Null, false);
        return number(v);
    }
    bool array(JsonValue& v) {
        v.kind = JsonValue::Kind::Array;
        // Cannot fail, as value() has already seen the bracket; the same holds for the brace in
        // object().
        take('[');
        if (take(']')) return true;
        do {
            JsonValue item;
            if (!value(item)) return false;
            v.items.push_back(std::move(item));
        } while (take(','));
        return take(']');
    }
    bool object(JsonValue& v) {
        v.kind = JsonValue::Kind::Object;
        take('{');
        if (take('}')) return true;
        do {
            std::string key;
            JsonValue member;
            blanks();
            // The order of the operands is the grammar: key, colon, value, stopping at the first
            // that fails.
            if (!string(key) || !take(':') || !value(member)) return false;
            if (v.members.count(key)) return false;  // a key twice
            v.members.emplace(std::move(key), std::move(member));
        } while (take(','));
        return take('}');
    }

    // A reference, so the text must outlive the Reader; in parseJson the temporary ends within the
    // return statement.
    const std::string& m_text;
    std::size_t m_pos = 0;
};

}  // namespace

std::optional<JsonValue> parseJson(const std::string& text) {
    return Reader(text).document();
}

std::optional<std::vector<JsonValue>> parseJsonLines(const std::string& text) {
    std::vector<JsonValue> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the newline, so a line from CRLF text still ends in \r and must
        // count as blank here.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::optional<JsonValue> v = parseJson(line);
        // One bad line discards the values already read. Empty text is no failure and gives an
        // empty vector.
        if (!v) return std::nullopt;
        values.push_back(std::move(*v));
    }
    return values;
}

}  // namespace ostrel::test
