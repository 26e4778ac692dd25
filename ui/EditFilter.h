#pragma once
// Applies the core's pure edit-field filters to a QLineEdit: the filter gets the text and the
// caret and says what to show instead.
class QLineEdit;

namespace ostrel::ui {

// Hex digits only, upper case; a removed character leaves the caret where it was before the
// keystroke.
void applyHexKeyFilter(QLineEdit& edit);

}  // namespace ostrel::ui
