#pragma once
// The rules of the grid's in-place cell editor, by the column's kind: which control it is, the
// characters typing may enter, the case it forces, and what Enter does (bounds and step for
// numbers, the duration check of kind 98).
#include "store/GridColumn.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct DateTimeFormats;

enum class CellControl { TextField, ChoiceList };
enum class CaseRule { Keep, Lower, Upper };

struct CellEditorSetup {
    CellControl control = CellControl::TextField;
    CaseRule caseRule = CaseRule::Keep;
    int maxLength = 0;  // 0: none
    // The choice list: the entries of the choice table from minimum to maximum by step.
    std::vector<std::string> choices;
    int selected = -1;  // the entry equal to the cell's text, -1 when none is
};

// The separators of the date and time kinds (from gui.ini).
struct CellSeparators {
    std::string date = ".";
    std::string time = ":";
};
CellSeparators cellSeparatorsOf(const DateTimeFormats& formats);

CellEditorSetup cellEditorSetup(const GridColumn& column, std::string_view cellText);

// Whether typing may enter the character (after the case rule has been applied).
bool cellAccepts(const GridColumn& column, char32_t c, const CellSeparators& separators);
// The text with the case rule applied and every character the kind does not accept dropped,
// cut to the editor's limit.
std::string filterCellText(const GridColumn& column, std::string_view text,
                           const CellSeparators& separators);

// What Enter does with the editor's text: write it into the cell and close, or show a corrected
// text and stay open.
struct CellEnter {
    bool commit = true;
    std::string text;
};
CellEnter cellEnter(const GridColumn& column, std::string_view text);

// Kind 98: a number up to 9999; or minutes up to 999 and seconds below 60 ("m:s"); or hours up to
// 999, minutes up to 59 and seconds below 60 ("h:m:s").
bool isValidDuration(std::string_view text);

}  // namespace ostrel
