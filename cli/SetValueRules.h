#pragma once
// How `ostrel-cli set` reads a typed value: as the text the edit dialog's controls would hold
// (a time as a number with its unit, a port with a leading U for UDP, a bit mask in hexadecimal
// or as bit names, a key or pass phrase with a surrounding pair of double quotes taken off as
// the dialog takes it off a stored value), then stored by the dialog's own rules
// (store/EditDialogRules.h). What the dialog's field would not take at all (a letter in a
// number field, a character beyond the field's limit) is refused with a message; what the
// dialog corrects (a number brought into its range, an event code's first digit, a pass phrase
// cut to 16 characters) is corrected the same way, and the correction is named.
#include "store/EditDialogRules.h"

#include <string>
#include <string_view>

namespace ostrel::cli {

struct SetValue {
    bool ok = false;
    StoredValue value;
    std::string error;       // why the value was refused
    std::string correction;  // what the dialog's rules changed, empty when nothing
};

// The controls the dialog would show for the typed text; false with a message when its fields
// would not take the text.
bool typedControls(const ParameterRow& row, std::string_view typed, int mainVersion,
                   EditControls& controls, std::string& error);

SetValue valueForSet(const ParameterRow& row, std::string_view typed, int mainVersion);

// "1805 (Server #1 encryption key)"
std::string rowLabel(const ParameterRow& row);

}  // namespace ostrel::cli
