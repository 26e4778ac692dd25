/*
 * Measures contrast on 0xRRGGBB integers and searches for a readable shade by stepping through
 * shadeByPercent; the QColor forms convert and call the integer ones.
 */
#include "Contrast.h"

#include "NamedPalette.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace ostrel::ui {
namespace {

// Components 0 to 10 take the straight part, 11 to 255 the power curve.
double linear(int component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

constexpr int kBlackRgb = 0x000000;
constexpr int kWhiteRgb = 0xFFFFFF;
constexpr int kFullShade = 100;

}  // namespace

double relativeLuminance(int rgb) {
    return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

// The order of the arguments does not matter. The 0.05 keeps the divisor above zero: white and
// black give 1.05 / 0.05 = 21.
double contrastRatio(int first, int second) {
    const double a = relativeLuminance(first), b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double contrastRatio(const QColor& first, const QColor& second) {
    return contrastRatio(static_cast<int>(first.rgb() & 0xFFFFFF),
                         static_cast<int>(second.rgb() & 0xFFFFFF));
}

int plainTextOn(int ground) {
    return contrastRatio(kBlackRgb, ground) >= contrastRatio(kWhiteRgb, ground) ? kBlackRgb
                                                                                : kWhiteRgb;
}

int readableTextOn(int text, int ground) {
    if (contrastRatio(text, ground) >= kReadableContrast) return text;
    // Lighter text grows lighter, darker text darker, so that it leaves the ground behind.
    const int direction = relativeLuminance(text) > relativeLuminance(ground) ? 1 : -1;
    // The first percent that passes is the smallest change. Steel blue on white starts near 4.1
    // and passes at 6 percent, as 0x427BAA.
    for (int percent = 1; percent <= kFullShade; ++percent) {
        const int shade = shadeByPercent(text, direction * percent);
        if (contrastRatio(shade, ground) >= kReadableContrast) return shade;
    }
    // Black on black gets here: no darker shade exists, so the answer is white.
    return plainTextOn(ground);
}

QColor readableTextOn(const QColor& text, const QColor& ground) {
    return toQColor(readableTextOn(static_cast<int>(text.rgb() & 0xFFFFFF),
                                   static_cast<int>(ground.rgb() & 0xFFFFFF)));
}

QColor staticTextOn(const QColor& ground) {
    return readableTextOn(NamedPalette::qcolor(NamedPalette::kSteelBlue), ground);
}

void useStaticTextColour(QWidget& widget) {
    QPalette p = widget.palette();
    // Starts from steel blue, not from the present text colour, so repeated calls do not drift.
    // The window colour must be set beforehand.
    p.setColor(QPalette::WindowText, staticTextOn(p.color(QPalette::Window)));
    widget.setPalette(p);
}

}  // namespace ostrel::ui
