/*
 * Turns palette indexes into colours and brushes, builds the page and password field palettes from
 * them, and computes shades on plain integers. Each index lookup checks its range first; outside
 * it colour() gives kNone, which becomes an invalid QColor or an empty brush. Readable text
 * colours come from Contrast.cpp, which itself uses qcolor and shadeByPercent from here, so a
 * change in the shading also moves the text colours of the page. The brush cache is the one thing
 * that changes at run time.
 */
#include "NamedPalette.h"

#include "Contrast.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel::ui {
namespace {

// The colour is a plain 0xRRGGBB value without alpha.
struct NamedColour {
    const char* name;
    int rgb;
};

// In index order; pages store these indexes, so entries are never reordered.
constexpr NamedColour kColours[NamedPalette::kCount] = {
    {"maroon", 0x800000},
    {"dark red", 0x8B0000},
    {"brown", 0xA52A2A},
    {"firebrick", 0xB22222},
    {"crimson", 0xDC143C},
    {"red", 0xFF0000},
    {"tomato", 0xFF6347},
    {"coral", 0xFF7F50},
    {"indian red", 0xCD5C5C},
    {"light coral", 0xF08080},
    {"dark salmon", 0xE9967A},
    {"salmon", 0xFA8072},
    {"light salmon", 0xFFA07A},
    {"orange red", 0xFF4500},
    {"dark orange", 0xFF8C00},
    {"orange", 0xFFA500},
    {"gold", 0xFFD700},
    {"dark golden rod", 0xB8860B},
    {"golden rod", 0xDAA520},
    {"pale golden rod", 0xEEE8AA},
    {"dark khaki", 0xBDB76B},
    {"khaki", 0xF0E68C},
    {"olive", 0x808000},
    {"yellow", 0xFFFF00},
    {"yellow green", 0x9ACD32},
    {"dark olive green", 0x556B2F},
    {"olive drab", 0x6B8E23},
    {"lawn green", 0x7CFC00},
    {"chart reuse", 0x7FFF00},
    {"green yellow", 0xADFF2F},
    {"dark green", 0x006400},
    {"green", 0x008000},
    {"forest green", 0x228B22},
    {"lime", 0x00FF00},
    {"lime green", 0x32CD32},
    {"light green", 0x90EE90},
    {"pale green", 0x98FB98},
    {"dark sea green", 0x8FBC8F},
    {"medium spring green", 0x00FA9A},
    {"spring green", 0x00FF7F},
    {"sea green", 0x2E8B57},
    {"medium aqua marine", 0x66CDAA},
    {"medium sea green", 0x3CB371},
    {"light sea green", 0x20B2AA},
    {"dark slate gray", 0x2F4F4F},
    {"teal", 0x008080},
    {"dark cyan", 0x008B8B},
    {"aqua", 0x00FFFF},
    {"cyan", 0x00FFFF},
    {"light cyan", 0xE0FFFF},
    {"dark turquoise", 0x00CED1},
    {"turquoise", 0x40E0D0},
    {"medium turquoise", 0x48D1CC},
    {"pale turquoise", 0xAFEEEE},
    {"aqua marine", 0x7FFFD4},
    {"powder blue", 0xB0E0E6},
    {"cadet blue", 0x5F9EA0},
    {"steel blue", 0x4682B4},
    {"corn flower blue", 0x6495ED},
    {"deep sky blue", 0x00BFFF},
    {"dodger blue", 0x1E90FF},
    {"light blue", 0xADD8E6},
    {"sky blue", 0x87CEEB},
    {"light sky blue", 0x87CEFA},
    {"midnight blue", 0x191970},
    {"navy", 0x000080},
    {"dark blue", 0x00008B},
    {"medium blue", 0x0000CD},
    {"blue", 0x0000FF},
    {"royal blue", 0x4169E1},
    {"blue violet", 0x8A2BE2},
    {"indigo", 0x4B0082},
    {"dark slate blue", 0x483D8B},
    {"slate blue", 0x6A5ACD},
    {"medium slate blue", 0x7B68EE},
    {"medium purple", 0x9370DB},
    {"dark magenta", 0x8B008B},
    {"dark violet", 0x9400D3},
    {"dark orchid", 0x9932CC},
    {"medium orchid", 0xBA55D3},
    {"purple", 0x800080},
    {"thistle", 0xD8BFD8},
    {"plum", 0xDDA0DD},
    {"violet", 0xEE82EE},
    {"magenta", 0xFF00FF},
    {"orchid", 0xDA70D6},
    {"medium violet red", 0xC71585},
    {"pale violet red", 0xDB7093},
    {"deep pink", 0xFF1493},
    {"hot pink", 0xFF69B4},
    {"light pink", 0xFFB6C1},
    {"pink", 0xFFC0CB},
    {"antique white", 0xFAEBD7},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"blanched almond", 0xFFEBCD},
    {"wheat", 0xF5DEB3},
    {"corn silk", 0xFFF8DC},
    {"lemon chiffon", 0xFFFACD},
    {"light golden rod yellow", 0xFAFAD2},
    {"light yellow", 0xFFFFE0},
    {"saddle brown", 0x8B4513},
    {"sienna", 0xA0522D},
    {"chocolate", 0xD2691E},
    {"peru", 0xCD853F},
    {"sandy brown", 0xF4A460},
    {"burly wood", 0xDEB887},
    {"tan", 0xD2B48C},
    {"rosy brown", 0xBC8F8F},
    {"moccasin", 0xFFE4B5},
    {"navajo white", 0xFFDEAD},
    {"peach puff", 0xFFDAB9},
    {"misty rose", 0xFFE4E1},
    {"lavender blush", 0xFFF0F5},
    {"linen", 0xFAF0E6},
    {"old lace", 0xFDF5E6},
    {"papaya whip", 0xFFEFD5},
    {"sea shell", 0xFFF5EE},
    {"mint cream", 0xF5FFFA},
    {"slate gray", 0x708090},
    {"light slate gray", 0x778899},
    {"light steel blue", 0xB0C4DE},
    {"lavender", 0xE6E6FA},
    {"floral white", 0xFFFAF0},
    {"alice blue", 0xF0F8FF},
    {"ghost white", 0xF8F8FF},
    {"honeydew", 0xF0FFF0},
    {"ivory", 0xFFFFF0},
    {"azure", 0xF0FFFF},
    {"snow", 0xFFFAFA},
    {"black", 0x000000},
    {"dim gray", 0x696969},
    {"gray", 0x808080},
    {"dark gray", 0xA9A9A9},
    {"silver", 0xC0C0C0},
    {"light gray", 0xD3D3D3},
    {"gainsboro", 0xDCDCDC},
    {"white smoke", 0xF5F5F5},
    {"white", 0xFFFFFF},
};

}  // namespace

int NamedPalette::colour(int index) {
    return index >= 0 && index < kCount ? kColours[index].rgb : kNone;
}

// An index outside the table gives an empty string, since there is no entry to name.
std::string NamedPalette::name(int index) {
    return index >= 0 && index < kCount ? kColours[index].name : std::string();
}

// Needs an exact match and returns the first. Aqua and cyan share 0x00FFFF, so cyan's index 48
// does not survive a round trip through its colour: the answer is 47, aqua.
int NamedPalette::indexOf(int rgb) {
    for (int i = 0; i < kCount; ++i) {
        if (kColours[i].rgb == rgb) return i;
    }
    return kNone;
}

QColor NamedPalette::qcolor(int index) {
    const int rgb = colour(index);
    // kNone is tested before the conversion, so it is not taken for a colour value.
    return rgb == kNone ? QColor() : toQColor(rgb);
}

// Makes each brush on first use and hands out the stored one afterwards. An index outside the
// table is stored too, with an empty brush that paints nothing.
const QBrush& NamedPalette::brush(int index) {
    auto it = m_brushes.find(index);
    if (it == m_brushes.end()) {
        const int rgb = colour(index);
        it = m_brushes.emplace(index, rgb == kNone ? QBrush() : QBrush(toQColor(rgb))).first;
    }
    return it->second;
}

namespace {

// The button face of the light scheme (the usual light grey of a desktop's buttons).
constexpr int kLightButtonFace = 0xEFEFEF;

}  // namespace

QPalette pagePalette(const QPalette& desktop) {
    // Light, mid and dark shades, text and base all follow from a light button face.
    QPalette page(toQColor(kLightButtonFace));
    // setColor without a group writes the active, inactive and disabled colours together, which
    // replaces what the constructor derived for this role.
    page.setColor(QPalette::Window, NamedPalette::qcolor(NamedPalette::kWhite));
    // Steel blue itself falls short of the wanted contrast on white, so this comes out slightly
    // darker, as 0x427BAA.
    page.setColor(QPalette::WindowText, staticTextOn(NamedPalette::qcolor(NamedPalette::kWhite)));
    page.setColor(QPalette::Base, NamedPalette::qcolor(NamedPalette::kWhite));
    page.setColor(QPalette::AlternateBase, NamedPalette::qcolor(NamedPalette::kWhiteSmoke));
    page.setColor(QPalette::Text, NamedPalette::qcolor(NamedPalette::kBlack));
    page.setColor(QPalette::ButtonText, NamedPalette::qcolor(NamedPalette::kBlack));
    // Grey hints in dim gray: plain gray is too faint on white.
    page.setColor(QPalette::PlaceholderText, NamedPalette::qcolor(NamedPalette::kDimGray));
    // The disabled colours must come after the lines for whole roles above, which would overwrite
    // them with the normal text colours.
    page.setColor(QPalette::Disabled, QPalette::Text, NamedPalette::qcolor(NamedPalette::kGray));
    page.setColor(QPalette::Disabled, QPalette::ButtonText,
                  NamedPalette::qcolor(NamedPalette::kGray));
    page.setColor(QPalette::Disabled, QPalette::WindowText,
                  NamedPalette::qcolor(NamedPalette::kDarkGray));
    // Selection and links keep the user's desktop colours. They are copied group by group, because
    // a desktop may show the selection of an inactive window differently, and one call for all
    // groups would lose that.
    for (const QPalette::ColorRole role :
         {QPalette::Highlight, QPalette::HighlightedText, QPalette::Link, QPalette::LinkVisited}) {
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            page.setColor(group, role, desktop.color(group, role));
    }
    return page;
}

// Works on a copy, so the page's palette stays as it is and passing false for `wrong` brings the
// page's own base and text back.
QPalette passwordFieldPalette(const QPalette& page, bool wrong) {
    QPalette field = page;
    field.setColor(QPalette::Base, wrong ? NamedPalette::qcolor(NamedPalette::kIndianRed)
                                         : page.color(QPalette::Base));
    // Text is chosen by contrast with the red ground, not fixed: black reaches about 5.3 on indian
    // red and white about 4.0, so it is black here.
    field.setColor(QPalette::Text,
                   wrong ? toQColor(plainTextOn(NamedPalette::colour(NamedPalette::kIndianRed)))
                         : page.color(QPalette::Text));
    return field;
}

// Compares the plain mean of the components, without weighing them by how bright they look: yellow
// has 170 and is not dark, while lime has 85 and is, just like blue. The division drops the
// fraction, so a colour is dark when its components add up to less than 432.
bool isDark(int rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (r + g + b) / 3 < 144;
}

// A positive percent moves each component that share of its way to 255, a negative one takes that
// share off it, so 100 gives white and -100 black. For 0x4682B4, 50 gives 0xA2C0D9 and -50 gives
// 0x23415A.
int shadeByPercent(int rgb, int percent) {
    if (percent == 0) return rgb;
    auto shade = [percent](int c) {
        // Whole-number division drops fractions, so a small step can leave a component as it is:
        // -1 percent of 70 takes off 0.
        return percent > 0 ? c + (255 - c) * percent / 100 : c - c * std::abs(percent) / 100;
    };
    const int r = shade((rgb >> 16) & 0xFF), g = shade((rgb >> 8) & 0xFF), b = shade(rgb & 0xFF);
    // The clamp matters for percents beyond 100, where a component would leave its eight bits and
    // spill into its neighbour: 200 on 0x80 gives 382, held at 255.
    return (std::clamp(r, 0, 255) << 16) | (std::clamp(g, 0, 255) << 8) | std::clamp(b, 0, 255);
}

}  // namespace ostrel::ui
