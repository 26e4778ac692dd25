#pragma once
// The look of a grid, made from one base colour: even rows in the base colour, odd rows 50 %
// lighter, the selected row 60 % darker, text in white or black by darkness, grid lines 10 %
// darker. And the colour rules of owner drawing: how the row and cell callbacks' answers
// combine with the style, and how a text too wide for its cell is shortened.
#include <QFont>
#include <QString>

#include <optional>

class QFontMetrics;

namespace ostrel::ui {

// Colours are 0xRRGGBB; kNoColour is "no preference".
inline constexpr int kNoColour = -1;

struct GridStyle {
    std::optional<QFont> font;  // none: the list's own
    int evenBackground = 0xFFFFFF;
    int oddBackground = 0xFFFFFF;
    int selectedBackground = 0x000000;
    int text = 0x000000;
    int selectedText = 0xFFFFFF;
    bool gridLines = false;
    int gridLineColour = 0xE5E5E5;
};

GridStyle makeGridStyle(const QFont* font, int baseColour, bool gridLines);

// White on dark colours, black on light ones.
int textColourOn(int background);

struct CellColours {
    int text = 0;
    int background = 0;
};

// The colours of a row from the style and the row callbacks' answers (kNoColour for none).
// Unanswered rows take the style's colours by row number (row 0 even) or the selected ones; a
// selected row with an answer takes the row text colour as its background, with white or black
// text.
CellColours rowColours(const GridStyle& style, int row, bool selected, int rowText,
                       int rowBackground);
// A cell's colours: a cell text colour replaces the row's text; a cell background replaces the
// row's background and forces white or black text by its darkness.
CellColours cellColours(CellColours row, int cellText, int cellBackground);

// A text wider than the room is shortened first by 10 characters at a time, then by one, with
// "..." appended, until it fits.
QString shortenedText(const QString& text, const QFontMetrics& metrics, int room);

}  // namespace ostrel::ui
