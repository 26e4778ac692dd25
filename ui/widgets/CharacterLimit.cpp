/*
 * Walks the text by surrogate pairs, and cuts it in a textChanged handler whose own setText emits
 * the signal again; that second run finds nothing left to cut and returns.
 */
#include "CharacterLimit.h"

#include <QLineEdit>
#include <QString>

#include <algorithm>
#include <limits>

namespace ostrel::ui {

qsizetype unitsOfCharacters(const QString& text, int limit) {
    qsizetype units = 0;
    for (int count = 0; count < limit && units < text.size(); ++count) {
        // Half a pair standing alone counts as one character of one unit.
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                          text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

void limitCharacters(QLineEdit& edit, int limit) {
    if (limit <= 0) return;
    // Room for the longest text of `limit` characters; the rest is cut here.
    edit.setMaxLength(static_cast<int>(std::min<long long>(2LL * limit, 32767)));
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&edit, limit](const QString& text) {
        const qsizetype units = unitsOfCharacters(text, limit);
        if (units >= text.size()) return;
        const int caret = edit.cursorPosition();
        edit.setText(text.left(units));
        // setText puts the caret at the end, so the earlier position is restored, held within the
        // cut text.
        edit.setCursorPosition(std::min(caret, static_cast<int>(units)));
    });
}

}  // namespace ostrel::ui
