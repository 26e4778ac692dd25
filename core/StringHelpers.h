#pragma once
// Searching, cutting and reshaping of texts. Positions are zero-based byte indices (the texts
// searched are device, relay and settings texts); a search that finds nothing gives -1.
// A blank is a space or a tab.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

inline constexpr std::size_t kTextBetweenLimit = 65535;
inline constexpr std::size_t kFieldScanLimit = 1000;
inline constexpr std::size_t kTableRowLimit = 1000;

// The first n characters of both texts are equal (a text shorter than n counts as a whole).
bool startsEqual(std::string_view a, std::string_view b, std::size_t n);

// Case-sensitive search from `from` on.
int findText(std::string_view text, std::string_view what, int from = 0);
int findChar(std::string_view text, char c, int from = 0);
int findLastChar(std::string_view text, char c);

// Finds `open` at or after `position` and `close` after it; returns what stands between them
// (at most kTextBetweenLimit characters) and sets `position` just after `open`. When either is
// missing (or `position` is negative) the result is empty and `position` becomes -1.
std::string textBetween(std::string_view text, int& position, std::string_view open,
                        std::string_view close);

// Field n (1-based) of the text split at `separator`; only the first kFieldScanLimit
// characters are considered. Empty when there is no such field.
std::string fieldOf(std::string_view text, char separator, int n);

// Removes every blank and keeps at most `keep` characters.
std::string removeBlanks(std::string_view text, std::size_t keep);
// Runs of blanks become one space; leading and trailing blanks go.
std::string collapseBlanks(std::string_view text);
std::string trimBlanks(std::string_view text);

// Splits a text piece by piece, remembering where the last piece ended. Each call gives the
// text up to the next of the separator characters (an empty piece between two separators
// included) and steps over that separator; nothing is left once the end is reached.
class Tokenizer {
public:
    explicit Tokenizer(std::string text = {}) : m_text(std::move(text)) {}
    void reset(std::string text);
    std::optional<std::string> next(std::string_view separators);
    bool atEnd() const { return m_position >= m_text.size(); }

private:
    std::string m_text;
    std::size_t m_position = 0;
};

// Every run of digits grouped in threes from the right with a space ("1234567" gives
// "1 234 567"); a run that follows "." or "," is left as it is.
std::string groupDigits(std::string_view text);

// Every "A" or "a" replaced by "0".
std::string replaceAWithZero(std::string_view text);

// Index of the first row from `firstRow` to `lastRow` (both included) whose text equals `text`,
// rows compared over their first kTableRowLimit characters; -1 when absent.
int findRow(std::span<const std::string> table, std::string_view text, int firstRow, int lastRow);

}  // namespace ostrel
