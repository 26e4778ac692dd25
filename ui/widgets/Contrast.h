#pragma once
// Readable text: the contrast of two colours as the accessibility guidelines measure it (the
// ratio of their relative luminances, 1 to 21), and the text colour that keeps a given ground
// readable. Colours are 0xRRGGBB integers as in NamedPalette.
#include <QColor>

class QWidget;

namespace ostrel::ui {

// The least contrast of text against its ground the window aims at (normal-sized text).
constexpr double kReadableContrast = 4.5;

// 0 for black to 1 for white, from the sRGB components.
double relativeLuminance(int rgb);
// (lighter + 0.05) / (darker + 0.05).
double contrastRatio(int first, int second);
double contrastRatio(const QColor& first, const QColor& second);

// Black or white, whichever stands out more against the ground.
int plainTextOn(int ground);
// The text colour itself when it is readable on the ground; otherwise the nearest shade of it
// (moved towards white or black, away from the ground) that is; black or white when no shade
// of it is.
int readableTextOn(int text, int ground);
QColor readableTextOn(const QColor& text, const QColor& ground);
// The window's static texts: steel blue, or the nearest shade of it readable on the ground.
QColor staticTextOn(const QColor& ground);
// Sets the widget's window text to staticTextOn its window colour.
void useStaticTextColour(QWidget& widget);

}  // namespace ostrel::ui
