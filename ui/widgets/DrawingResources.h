#pragma once
// The drawing resources made once at start-up and kept for the life of the window: the font
// table, the console font, the dialog and page brushes (and the page palette around the page
// brush) and the named colour palette.
#include "NamedPalette.h"

#include <QBrush>
#include <QFont>

#include <array>

namespace ostrel::ui {

namespace font {
// Entries of the font table the window uses.
inline constexpr int kTabStrip = 4;  // 17 px
inline constexpr int kHeading = 10;  // 15 px, bold
inline constexpr int kEditor = 2;    // 13 px
inline constexpr int kProgressPercent = 4;
}  // namespace font

class DrawingResources {
public:
    static constexpr int kFontCount = 14;
    static constexpr int kConsoleFontPixels = 12;

    DrawingResources();

    // Entries 0 to 6: "Tahoma" at 11, 12, 13, 15, 17, 21, 25 pixels; 7 to 13 the same heights
    // in weight 900. Out-of-range indexes give entry 0.
    const QFont& font(int index) const;
    int fontPixels(int index) const;
    const QFont& consoleFont() const { return m_console; }
    const QBrush& dialogBrush() const { return m_dialog; }
    const QBrush& pageBrush() const { return m_page; }
    // The palette of a page: its white brush and the light scheme of pagePalette().
    QPalette pagePalette() const;
    NamedPalette& palette() { return m_palette; }

private:
    std::array<QFont, kFontCount> m_fonts;
    QFont m_console;
    QBrush m_dialog, m_page;
    NamedPalette m_palette;
};

}  // namespace ostrel::ui
