#pragma once
// The display text of a grid cell by its column's kind: symbols for the tick and state kinds,
// "%04X" for kind 5, a whole or two-decimal number for kind 20, the value itself for the others,
// each followed by the column's unit when it has one.
#include "store/GridColumn.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

struct Symbols;

// The longest display text of a cell, in characters.
inline constexpr std::size_t kMaxCellChars = 1000;

// The code points of the [UNICODE] symbols, as a UTF-8 text each (a code point that is not a
// character shows as the replacement character, 0 as nothing).
struct CellSymbols {
    std::string ok;
    std::string error;
    std::string open;
    std::string close;
};
CellSymbols cellSymbolsOf(const Symbols& symbols);

// The display text of a value in the column, at most maxChars characters.
std::string formatCell(const GridColumn& column, std::string_view value, const CellSymbols& symbols,
                       std::size_t maxChars = kMaxCellChars);

}  // namespace ostrel
