#pragma once
// A line edit limited to a number of characters. The edit's own limit counts UTF-16 units: it
// would take half as many characters from outside the basic plane, and cut such a character in
// half (which is then stored as "?"). Here every character counts one and the text is cut
// between characters.
#include <QtGlobal>

class QLineEdit;
class QString;

namespace ostrel::ui {

// No limit for 0 or less.
void limitCharacters(QLineEdit& edit, int limit);

// The number of UTF-16 units of the text's first `limit` characters.
qsizetype unitsOfCharacters(const QString& text, int limit);

}  // namespace ostrel::ui
