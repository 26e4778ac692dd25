/*
 * Cleans a line edit down to upper-case hex digits by running its text and caret through a plain
 * string filter and writing back only a real change.
 */
#include "EditFilter.h"

#include <QLineEdit>

#include <cctype>
#include <string>

namespace ostrel::ui {
namespace {

// TODO(core/EditFilters.h): switch to the core's hex-key filter once it lands.
struct Filtered {
    std::string text;
    int caret;
    bool changed;
};

Filtered hexKeyFilter(const std::string& text, int caret) {
    Filtered out{{}, caret, false};
    bool removed = false;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out.changed = out.changed || upper != c;
            out.text += upper;
        } else {
            removed = true;
        }
    }
    if (removed) {
        out.changed = true;
        // One step back undoes one typed character: "12g4" with the caret at 3 becomes "124" with
        // the caret at 2.
        out.caret = caret > 0 ? caret - 1 : 0;
    }
    return out;
}

}  // namespace

void applyHexKeyFilter(QLineEdit& edit) {
    const Filtered f = hexKeyFilter(edit.text().toStdString(), edit.cursorPosition());
    if (!f.changed) return;
    edit.setText(QString::fromStdString(f.text));
    // setText() moves the caret to the end, so it is set afterwards.
    edit.setCursorPosition(f.caret);
}

}  // namespace ostrel::ui
