#pragma once
// Runs one of the core's edit-field filters (core/EditFilters.h) on a QLineEdit after each
// edit: the filter gets the field's text and caret and says what to show instead.
#include "core/EditFilters.h"

#include <functional>
#include <string_view>

class QLineEdit;

namespace ostrel::ui {

using EditFilter = std::function<FilterResult(std::string_view text, int caret)>;

// Filters the field on every edit by the user. With upperCase the letters are shown in upper
// case first (the caret stays), as a field that only takes capitals.
void installEditFilter(QLineEdit& edit, EditFilter filter, bool upperCase = false);

// One run of the filter on the field's current text.
void applyEditFilter(QLineEdit& edit, const EditFilter& filter, bool upperCase = false);

}  // namespace ostrel::ui
