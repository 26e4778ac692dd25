#include "IniWriter.h"

namespace ostrel {
namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kLineEnd = "\r\n";

// Position just after the "]" of the section's header: the first "[" whose text up to and
// including the next "]" is "[" + section + "]" (the reader's rule, so both see one header).
std::size_t findHeaderEnd(std::string_view text, std::string_view section) {
    for (std::size_t open = text.find('['); open != npos; open = text.find('[', open + 1)) {
        const std::size_t close = text.find(']', open + 1);
        if (close == npos) return npos;
        if (close - open - 1 == section.size() &&
            text.compare(open + 1, section.size(), section) == 0) {
            return close + 1;
        }
    }
    return npos;
}

std::string oneLine(std::string_view value) {
    std::string kept;
    kept.reserve(value.size());
    for (const char c : value) {
        if (c != '\r' && c != '\n' && c != '\0') kept += c;
    }
    return kept;
}

void appendLine(std::string& text, std::string_view line) {
    if (!text.empty() && text.back() != '\n') text += kLineEnd;
    text += line;
    text += kLineEnd;
}

}  // namespace

void setIniValue(std::string& text, std::string_view section, std::string_view key,
                 std::string_view value) {
    const std::string line = std::string(key) + "=" + oneLine(value);
    const std::size_t headerEnd = findHeaderEnd(text, section);
    if (headerEnd == npos) {
        appendLine(text, "[" + std::string(section) + "]");
        appendLine(text, line);
        return;
    }
    const std::size_t headerLf = text.find('\n', headerEnd);
    if (headerLf == npos) {  // the header is the last line
        appendLine(text, line);
        return;
    }
    std::size_t lineStart = headerLf + 1;
    while (lineStart < text.size() && text[lineStart] != '[') {
        const std::size_t lf = text.find('\n', lineStart);
        const std::size_t lineEnd = lf == npos ? text.size() : lf;
        const std::string_view current =
            std::string_view(text).substr(lineStart, lineEnd - lineStart);
        if (current.size() > key.size() && current.compare(0, key.size(), key) == 0 &&
            current[key.size()] == '=') {
            const std::size_t valueStart = lineStart + key.size() + 1;
            std::size_t valueEnd = text.find('\r', valueStart);
            if (valueEnd == npos || valueEnd > lineEnd) valueEnd = lineEnd;
            text.replace(valueStart, valueEnd - valueStart, oneLine(value));
            return;
        }
        if (lf == npos) {  // the section runs to the end of a text without a final line end
            appendLine(text, line);
            return;
        }
        lineStart = lf + 1;
    }
    text.insert(lineStart, line + std::string(kLineEnd));
}

}  // namespace ostrel
