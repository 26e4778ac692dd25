/*
 * Searches, cuts and reshapes texts. Inside, a miss is npos, while callers see -1; fromPosition
 * and toPosition translate between the two, so a result of -1 can be passed straight into the next
 * search and gives -1 again. textBetween and Tokenizer carry a position from call to call, and the
 * other functions keep nothing between calls.
 */
#include "StringHelpers.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr auto kNotFound = std::string_view::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int toPosition(std::size_t index) {
    return index == kNotFound ? -1 : static_cast<int>(index);
}

std::size_t fromPosition(int position) {
    return position < 0 ? kNotFound : static_cast<std::size_t>(position);
}

// A space goes in where the digits still to come number a multiple of three: for 1234567 at i = 1
// (6 left) and i = 4 (3 left). The i > 0 test keeps 123456 from starting with a space.
std::string groupRun(std::string_view digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

bool startsEqual(std::string_view a, std::string_view b, std::size_t n) {
    return a.substr(0, std::min(n, a.size())) == b.substr(0, std::min(n, b.size()));
}

int findText(std::string_view text, std::string_view what, int from) {
    const std::size_t start = fromPosition(from);
    return start == kNotFound ? -1 : toPosition(text.find(what, start));
}

int findChar(std::string_view text, char c, int from) {
    const std::size_t start = fromPosition(from);
    return start == kNotFound ? -1 : toPosition(text.find(c, start));
}

int findLastChar(std::string_view text, char c) {
    return toPosition(text.rfind(c));
}

// In "a<b><c>" with "<" and ">", position 0 gives "b" and becomes 2; the next call from 2 gives
// "c" and sets 5. As position stays before the closing text, a pair nested inside this one can
// still be found.
std::string textBetween(std::string_view text, int& position, std::string_view open,
                        std::string_view close) {
    const std::size_t start = fromPosition(position);
    const std::size_t openAt = start == kNotFound ? kNotFound : text.find(open, start);
    const std::size_t inside = openAt == kNotFound ? kNotFound : openAt + open.size();
    const std::size_t closeAt = inside == kNotFound ? kNotFound : text.find(close, inside);
    if (closeAt == kNotFound) {
        position = -1;
        return {};
    }
    position = static_cast<int>(inside);
    return std::string(text.substr(inside, std::min(closeAt - inside, kTextBetweenLimit)));
}

std::string fieldOf(std::string_view text, char separator, int n) {
    // A field that crosses this limit comes back shortened, and one that starts beyond it counts
    // as missing.
    text = text.substr(0, std::min(text.size(), kFieldScanLimit));
    for (int field = 1; field < n; ++field) {
        const std::size_t at = text.find(separator);
        if (at == kNotFound) return {};
        text.remove_prefix(at + 1);
    }
    if (n < 1) return {};
    // For the last field find gives npos, which substr takes as the rest of the text.
    return std::string(text.substr(0, text.find(separator)));
}

std::string removeBlanks(std::string_view text, std::size_t keep) {
    std::string kept;
    for (char c : text) {
        if (kept.size() >= keep) break;
        if (!isBlank(c)) kept += c;
    }
    return kept;
}

std::string collapseBlanks(std::string_view text) {
    std::string collapsed;
    bool pendingBlank = false;
    for (char c : text) {
        if (isBlank(c)) {
            // The blank is only noted here and written before the next other character, so
            // trailing blanks vanish; leading ones are dropped because collapsed is still empty.
            pendingBlank = !collapsed.empty();
            continue;
        }
        if (pendingBlank) collapsed += ' ';
        pendingBlank = false;
        collapsed += c;
    }
    return collapsed;
}

std::string trimBlanks(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // In an all-blank text first is the end and last the beginning, so the result is empty.
    return first < last ? std::string(first, last) : std::string();
}

void Tokenizer::reset(std::string text) {
    m_text = std::move(text);
    m_position = 0;
}

// With "," as separator, "a,,b" gives "a", "" and "b", but "a," gives just "a", since stepping
// over the final comma reaches the end.
std::optional<std::string> Tokenizer::next(std::string_view separators) {
    if (atEnd()) return std::nullopt;
    const std::size_t end = m_text.find_first_of(separators, m_position);
    const std::size_t stop = end == kNotFound ? m_text.size() : end;
    std::string piece = m_text.substr(m_position, stop - m_position);
    m_position = end == kNotFound ? m_text.size() : end + 1;
    return piece;
}

std::string groupDigits(std::string_view text) {
    std::string grouped;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            grouped += text[i++];
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        const std::string_view run = text.substr(start, i - start);
        // Decimals stay ungrouped: "1234.5678" becomes "1 234.5678".
        const bool isFraction = start > 0 && (text[start - 1] == '.' || text[start - 1] == ',');
        grouped += isFraction ? std::string(run) : groupRun(run);
    }
    return grouped;
}

std::string replaceAWithZero(std::string_view text) {
    std::string replaced(text);
    std::replace_if(
        replaced.begin(), replaced.end(), [](char c) { return c == 'A' || c == 'a'; }, '0');
    return replaced;
}

int findRow(std::span<const std::string> table, std::string_view text, int firstRow, int lastRow) {
    const std::string_view wanted = text.substr(0, std::min(text.size(), kTableRowLimit));
    // An empty table makes last -1, so the loop does not run.
    const int last = std::min(lastRow, static_cast<int>(table.size()) - 1);
    for (int row = std::max(firstRow, 0); row <= last; ++row) {
        const std::string& cell = table[static_cast<std::size_t>(row)];
        if (std::string_view(cell).substr(0, std::min(cell.size(), kTableRowLimit)) == wanted)
            return row;
    }
    return -1;
}

}  // namespace ostrel
