#pragma once
// Widths of single-line fields that show their whole value: the field's width for a text of
// so many pixels, for so many average characters, or for a key of hexadecimal digits.
#include <QString>

class QLineEdit;

namespace ostrel::ui {

// The width at which the field shows a text of textPixels whole (frame, margins and caret).
int fieldWidthForText(const QLineEdit& edit, int textPixels);
// … a text of that many of the font's average characters.
int fieldWidthForCharacters(const QLineEdit& edit, int characters);
// … the prefix and that many hexadecimal digits.
int fieldWidthForHexDigits(const QLineEdit& edit, const QString& prefix, int digits);
// Widens a field that may grow (one without a fixed width) to show `characters` average
// characters whole; a field that is wide enough already keeps its width.
void fitCharacters(QLineEdit& edit, int characters);

}  // namespace ostrel::ui
