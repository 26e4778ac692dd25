#pragma once
// The named colour palette the pages refer to by index, with its two colour helpers.
// Colours are 0xRRGGBB integers; -1 stands for "none".
#include <QBrush>
#include <QColor>
#include <QPalette>

#include <map>
#include <string>

namespace ostrel::ui {

class NamedPalette {
public:
    static constexpr int kCount = 139;
    static constexpr int kNone = -1;
    // Indexes the window itself uses.
    static constexpr int kCrimson = 4;
    static constexpr int kIndianRed = 8;
    static constexpr int kCadetBlue = 56;
    static constexpr int kSteelBlue = 57;
    static constexpr int kBlack = 130;
    static constexpr int kDimGray = 131;
    static constexpr int kGray = 132;
    static constexpr int kDarkGray = 133;
    static constexpr int kWhiteSmoke = 137;
    static constexpr int kWhite = 138;

    // The colour of an index, kNone from kCount on (and for negative indexes).
    static int colour(int index);
    // The display name of an index, empty from kCount on.
    static std::string name(int index);
    // The first index holding the colour, kNone when absent.
    static int indexOf(int rgb);
    static QColor qcolor(int index);

    // The solid brush of an index, made on first use and kept with the palette.
    const QBrush& brush(int index);

private:
    std::map<int, QBrush> m_brushes;
};

// Dark when the plain mean of red, green and blue is below 144.
bool isDark(int rgb);
// p > 0 moves each component towards 255 by p percent, p < 0 towards 0; integer arithmetic.
int shadeByPercent(int rgb, int percent);

inline QColor toQColor(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The one place the program's own light surfaces take their colours from. The pages are white
// with steel-blue static texts (a shade darker, to be readable on white) whatever the
// desktop's palette; their fields, boxes and buttons
// must then take dark text on light bases too, or a dark desktop palette puts white text on
// white. The desktop keeps its selection colours.
QPalette pagePalette(const QPalette& desktop);
// The device password field on a page: white with the page's text, or indian red while the
// device refuses the password, with the plain text that reads best on it.
QPalette passwordFieldPalette(const QPalette& page, bool wrong);

}  // namespace ostrel::ui
