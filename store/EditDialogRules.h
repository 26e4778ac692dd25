#pragma once
// The value the parameter edit dialog stores, from what its controls hold: the corrections made
// on leaving the field (a number brought into its range, a hexadecimal code of 1 to 3
// characters written with four digits) and the stored form of each editor kind (the key rule,
// the time rule, the bit mask, the port with its protocol, the event code). The dialog and
// `ostrel-cli set` both build their values here, so that the two store the same.
#include "store/ParameterEdit.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// What the dialog's controls hold when OK is pressed.
struct EditControls {
    std::string text;                       // the field, for every kind that has one
    bool checked = false;                   // kind 10
    std::uint32_t mask = 0;                 // kind 23
    PeriodUnit unit = PeriodUnit::Minutes;  // kind 28
    bool udp = false;                       // kind 29 in the first generation
};

// The field's text after the rules of leaving it: kind 1 brought into [min_value, max_value]
// (when the row has a range), kind 6 of 1 to 3 characters as four upper-case hexadecimal
// digits; any other text as it is.
std::string leavingCorrection(const ParameterRow& row, int kind, std::string_view text);

// OK: the leaving rules, then the value built by the kind from the controls.
StoredValue dialogStoredValue(const ParameterRow& row, int kind, const EditControls& controls,
                              int mainVersion);

}  // namespace ostrel
