/*
 * Passes the field's text through the filter and writes back only a real change, so an unchanged
 * field is left untouched.
 */
#include "LineEditFilter.h"

#include <QLineEdit>

namespace ostrel::ui {

void applyEditFilter(QLineEdit& edit, const EditFilter& filter, bool upperCase) {
    const QString shown = edit.text();
    const QString text = upperCase ? shown.toUpper() : shown;
    const FilterResult f = filter(text.toStdString(), edit.cursorPosition());
    if (!f.changed && text == shown) return;
    // Read before setText, which moves the caret to the end.
    const int caret = f.changed ? f.caret : edit.cursorPosition();
    edit.setText(QString::fromStdString(f.text));
    edit.setCursorPosition(caret);
}

void installEditFilter(QLineEdit& edit, EditFilter filter, bool upperCase) {
    // textEdited does not fire for setText, so the correction does not start another run.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit,
                     [&edit, filter = std::move(filter), upperCase] {
                         applyEditFilter(edit, filter, upperCase);
                     });
}

}  // namespace ostrel::ui
