#include "ui/widgets/Contrast.h"
#include "ui/widgets/NamedPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace ostrel::ui {
namespace {

// Valid indexes run from 0 to 138. The neighbours -1 and 139 have to give -1 or an empty name
// instead of reading outside the table.
TEST(NamedPalette, LookupsAndTheirLimits) {
    EXPECT_EQ(NamedPalette::colour(0), 0x800000);
    EXPECT_EQ(NamedPalette::name(8), "indian red");
    EXPECT_EQ(NamedPalette::colour(NamedPalette::kCadetBlue), 0x5F9EA0);
    EXPECT_EQ(NamedPalette::colour(NamedPalette::kSteelBlue), 0x4682B4);
    EXPECT_EQ(NamedPalette::colour(NamedPalette::kCrimson), 0xDC143C);
    EXPECT_EQ(NamedPalette::name(138), "white");
    EXPECT_EQ(NamedPalette::colour(139), -1);
    EXPECT_EQ(NamedPalette::name(139), "");
    EXPECT_EQ(NamedPalette::colour(-1), -1);
    // aqua and cyan share a value: the first index wins.
    EXPECT_EQ(NamedPalette::indexOf(0x00FFFF), 47);
    EXPECT_EQ(NamedPalette::indexOf(0x123456), -1);
}

// Pages store indexes: an entry that moved or changed would recolour them. A sample across the
// table, taken from the published list, and the one pair of names that share a value.
TEST(NamedPalette, EntriesStayAtTheirIndexes) {
    const struct {
        int index;
        const char* name;
        int rgb;
    } samples[] = {
        {0, "maroon", 0x800000},
        {12, "light salmon", 0xFFA07A},
        {28, "chart reuse", 0x7FFF00},
        {44, "dark slate gray", 0x2F4F4F},
        {47, "aqua", 0x00FFFF},
        {48, "cyan", 0x00FFFF},
        {64, "midnight blue", 0x191970},
        {86, "medium violet red", 0xC71585},
        {99, "light golden rod yellow", 0xFAFAD2},
        {101, "saddle brown", 0x8B4513},
        {119, "slate gray", 0x708090},
        {121, "light steel blue", 0xB0C4DE},
        {130, "black", 0x000000},
        {133, "dark gray", 0xA9A9A9},
        {137, "white smoke", 0xF5F5F5},
        {138, "white", 0xFFFFFF},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(NamedPalette::name(s.index), s.name) << s.index;
        EXPECT_EQ(NamedPalette::colour(s.index), s.rgb) << s.index;
    }
    std::set<std::string> names;
    // Names must be unique over the whole table; insert() reports a repeated one through its
    // second member.
    for (int i = 0; i < NamedPalette::kCount; ++i) {
        EXPECT_TRUE(names.insert(NamedPalette::name(i)).second) << "name twice: " << i;
        // Only cyan repeats a value (aqua's).
        EXPECT_EQ(NamedPalette::indexOf(NamedPalette::colour(i)), i == 48 ? 47 : i) << i;
    }
}

// WCAG contrast ratio of two colours (1 to 21).
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB gamma, because luminance is a weighted sum of linear light; the green
        // weight is the largest.
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give (1 + 0.05) / (0 + 0.05) = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Readable at least as large text and controls are asked to be (3:1).
constexpr double kReadable = 3.0;

TEST(NamedPalette, PagesAreReadableOnLightAndDarkDesktops) {
    const QPalette dark(QColor(53, 53, 53));  // light text on dark bases
    const QPalette light(QColor(239, 239, 239));
    ASSERT_LT(contrast(dark.color(QPalette::Text), QColor(Qt::white)),
              1.5);  // the fault: white on white
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::PlaceholderText, QPalette::Base},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
    };
    for (const QPalette& desktop : {dark, light}) {
        const QPalette page = pagePalette(desktop);
        EXPECT_EQ(page.color(QPalette::Window), QColor(Qt::white));
        // Steel blue, a shade darker so that it reads on white.
        EXPECT_EQ(page.color(QPalette::WindowText), staticTextOn(QColor(Qt::white)));
        for (const auto& [fore, back] : pairs) {
            // The page's own colours read as normal text does; the desktop's selection as
            // large text.
            const double least = back == QPalette::Highlight ? kReadable : kReadableContrast;
            EXPECT_GE(contrast(page.color(fore), page.color(back)), least)
                << fore << " on " << back << ", desktop "
                << desktop.color(QPalette::Window).name().toStdString();
        }
        for (const bool wrong : {false, true}) {
            const QPalette field = passwordFieldPalette(page, wrong);
            EXPECT_GE(contrast(field.color(QPalette::Text), field.color(QPalette::Base)),
                      kReadableContrast)
                << wrong;
            EXPECT_EQ(field.color(QPalette::Base), wrong ? QColor(205, 92, 92) : QColor(Qt::white));
        }
    }
}

TEST(NamedPalette, BrushesAreMadeOnceAndKept) {
    NamedPalette palette;
    const QBrush& first = palette.brush(5);
    EXPECT_EQ(first.color(), QColor(255, 0, 0));
    // Compares addresses: the second call must return the same object, and the reference from the
    // first must still be valid.
    EXPECT_EQ(&palette.brush(5), &first);
}

// The mean is taken over red, green and blue, and 144 itself no longer counts as dark.
TEST(NamedPalette, IsDarkAtAMeanBelow144) {
    EXPECT_TRUE(isDark(0x000000));
    EXPECT_TRUE(isDark(0x8F8F8F));   // mean 143
    EXPECT_FALSE(isDark(0x909090));  // mean 144
    EXPECT_TRUE(isDark(0x4682B4));   // steel blue: (70 + 130 + 180) / 3 = 126
}

// Each channel moves on its own, towards 255 for a positive percentage and towards 0 for a
// negative one. Integer division drops the fraction: for channel 10 and 10 percent, (255 - 10) *
// 10 / 100 = 24.5 becomes 24, which gives 34 or 0x22.
TEST(NamedPalette, ShadeByPercent) {
    EXPECT_EQ(shadeByPercent(0x4682B4, 0), 0x4682B4);
    EXPECT_EQ(shadeByPercent(0x000000, 50), 0x7F7F7F);   // 0 + 255 * 50 / 100 = 127
    EXPECT_EQ(shadeByPercent(0xFFFFFF, -50), 0x808080);  // 255 - 255 * 50 / 100 = 128
    EXPECT_EQ(shadeByPercent(0x4682B4, 100), 0xFFFFFF);
    EXPECT_EQ(shadeByPercent(0x4682B4, -100), 0x000000);
    EXPECT_EQ(shadeByPercent(0x0A141E, 10), 0x222B34);  // 10 + 24, 20 + 23, 30 + 22
}

}  // namespace
}  // namespace ostrel::ui
