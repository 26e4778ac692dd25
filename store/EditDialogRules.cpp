#include "EditDialogRules.h"

#include "core/EditFilters.h"

namespace ostrel {

std::string leavingCorrection(const ParameterRow& row, int kind, std::string_view text) {
    if (kind == editor_kind::kNumber && (row.minValue != 0 || row.maxValue != 0))
        return filterRange(text, row.minValue, row.maxValue).text;
    if (kind == editor_kind::kHexCode) return hexCodeOnLeave(text);
    return std::string(text);
}

StoredValue dialogStoredValue(const ParameterRow& row, int kind, const EditControls& controls,
                              int mainVersion) {
    const std::string text = leavingCorrection(row, kind, controls.text);
    switch (kind) {
        case editor_kind::kCheck:
            return {false, checkValue(controls.checked)};
        case editor_kind::kBitMask:
            return {false, maskValueText(controls.mask, mainVersion)};
        case editor_kind::kKey:
            return keyRuleValue(text, mainVersion);
        case editor_kind::kEventCode:
            return {false, eventCodeValue(text)};
        case editor_kind::kPeriod:
            return {false, periodValue(text, controls.unit)};
        case editor_kind::kPort:
            return {false, portValue(text, controls.udp, mainVersion)};
        default:
            return {false, text};
    }
}

}  // namespace ostrel
