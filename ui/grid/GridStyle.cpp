/*
 * Derives a grid's colours from one base colour and settles which colour wins when the style, a
 * row and a cell each have a say. rowColours() gives the pair for the row, and cellColours() then
 * lays the cell's answers over it.
 */
#include "GridStyle.h"

#include "ui/widgets/Contrast.h"
#include "ui/widgets/NamedPalette.h"

#include <QFontMetrics>

namespace ostrel::ui {
namespace {

constexpr int kOddRowPercent = 50;
constexpr int kSelectedPercent = -60;
constexpr int kGridLinePercent = -10;
constexpr int kCoarseStep = 10;
const QString kEllipsis = QStringLiteral("...");

}  // namespace

GridStyle makeGridStyle(const QFont* font, int baseColour, bool gridLines) {
    GridStyle style;
    if (font) style.font = *font;
    style.evenBackground = baseColour;
    style.oddBackground = shadeByPercent(baseColour, kOddRowPercent);
    style.selectedBackground = shadeByPercent(baseColour, kSelectedPercent);
    style.text = textColourOn(baseColour);
    style.selectedText = textColourOn(style.selectedBackground);
    style.gridLines = gridLines;
    style.gridLineColour = shadeByPercent(baseColour, kGridLinePercent);
    return style;
}

int textColourOn(int background) {
    // Black or white by contrast: the mean of the components calls cadet blue dark, and white
    // on it is hard to read.
    return plainTextOn(background);
}

CellColours rowColours(const GridStyle& style, int row, bool selected, int rowText,
                       int rowBackground) {
    const bool answered = rowText != kNoColour || rowBackground != kNoColour;
    const int stripe = row % 2 == 0 ? style.evenBackground : style.oddBackground;
    if (!answered)
        return selected ? CellColours{style.selectedText, style.selectedBackground}
                        : CellColours{style.text, stripe};
    if (!selected) {
        const int background = rowBackground != kNoColour ? rowBackground : stripe;
        return CellColours{rowText != kNoColour ? readableTextOn(rowText, background) : style.text,
                           background};
    }
    // With only a background answered, the selected row keeps the style's selected background. A
    // row text of 0xFF0000 turns the ground of the selected row red, with black or white text on
    // it.
    const int background = rowText != kNoColour ? rowText : style.selectedBackground;
    return CellColours{textColourOn(background), background};
}

CellColours cellColours(CellColours row, int cellText, int cellBackground) {
    if (cellText != kNoColour) row.text = cellText;
    // Runs after the text colour, so when a cell gives both, its text colour is replaced by black
    // or white.
    if (cellBackground != kNoColour) {
        row.background = cellBackground;
        row.text = textColourOn(cellBackground);
    }
    return row;
}

// If 23 of 47 characters fit together with the dots, the coarse loop goes 47, 37, 27 and stops
// because 17 would fit; the fine loop then counts down to 23. At length 0 the dots are returned
// even if they are wider than the room.
QString shortenedText(const QString& text, const QFontMetrics& metrics, int room) {
    if (metrics.horizontalAdvance(text) <= room) return text;
    qsizetype length = text.size();
    const auto fits = [&](qsizetype n) {
        return metrics.horizontalAdvance(text.left(n) + kEllipsis) <= room;
    };
    while (length > kCoarseStep && !fits(length - kCoarseStep)) length -= kCoarseStep;
    while (length > 0 && !fits(length)) --length;
    return text.left(length) + kEllipsis;
}

}  // namespace ostrel::ui
