#include "ui/NamedPalette.h"

#include <gtest/gtest.h>

namespace ostrel::ui {
namespace {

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

TEST(NamedPalette, EveryNameIsKnownAndIndexesAreStable) {
    for (int i = 0; i < NamedPalette::kCount; ++i) {
        EXPECT_FALSE(NamedPalette::name(i).empty()) << i;
        EXPECT_LE(NamedPalette::indexOf(NamedPalette::colour(i)), i);
    }
}

TEST(NamedPalette, BrushesAreMadeOnceAndKept) {
    NamedPalette palette;
    const QBrush& first = palette.brush(5);
    EXPECT_EQ(first.color(), QColor(255, 0, 0));
    EXPECT_EQ(&palette.brush(5), &first);
}

TEST(NamedPalette, IsDarkAtAMeanBelow144) {
    EXPECT_TRUE(isDark(0x000000));
    EXPECT_TRUE(isDark(0x8F8F8F));   // mean 143
    EXPECT_FALSE(isDark(0x909090));  // mean 144
    EXPECT_TRUE(isDark(0x4682B4));   // steel blue: (70 + 130 + 180) / 3 = 126
}

TEST(NamedPalette, ShadeByPercent) {
    EXPECT_EQ(shadeByPercent(0x4682B4, 0), 0x4682B4);
    EXPECT_EQ(shadeByPercent(0x000000, 50), 0x7F7F7F);        // 0 + 255 * 50 / 100 = 127
    EXPECT_EQ(shadeByPercent(0xFFFFFF, -50), 0x808080);       // 255 - 255 * 50 / 100 = 128
    EXPECT_EQ(shadeByPercent(0x4682B4, 100), 0xFFFFFF);
    EXPECT_EQ(shadeByPercent(0x4682B4, -100), 0x000000);
    EXPECT_EQ(shadeByPercent(0x0A141E, 10), 0x222B34);  // 10 + 24, 20 + 23, 30 + 22
}

}  // namespace
}  // namespace ostrel::ui
