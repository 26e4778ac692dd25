#include "SetValueRules.h"

#include "core/EditFilters.h"
#include "core/Utf8.h"
#include "store/ParameterList.h"

#include <algorithm>
#include <cctype>

namespace ostrel::cli {
namespace {

constexpr std::size_t kMaskDigits = 8;
constexpr std::size_t kKeyHexDigits = 32;

// The dialog's message as one line.
std::string fourDigitCodeLine() {
    std::string line = kFourDigitCodeText;
    const std::size_t end = line.find("\r\n");
    if (end != std::string::npos) line.replace(end, 2, " ");
    return line;
}

bool allOf(std::string_view text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(),
                       [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool hasHexPrefix(std::string_view text) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (utf8::decode(text, pos) == utf8::kInvalid) return false;
    }
    return true;
}

bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Kind 23: eight hexadecimal digits at most (a stored "0x" in front is read), or bit names
// joined with "+" or ",", without regard to case.
bool maskOf(const ParameterRow& row, std::string_view typed, int mainVersion, std::uint32_t& mask,
            std::string& error) {
    std::string_view digits = typed;
    if (hasHexPrefix(digits)) digits.remove_prefix(2);
    if (!digits.empty() && digits.size() <= kMaskDigits && allOf(digits, std::isxdigit)) {
        mask = maskOfValue(digits, mainVersion);
        return true;
    }
    mask = 0;
    for (std::size_t start = 0; start <= typed.size();) {
        const std::size_t end = std::min(typed.find_first_of("+,", start), typed.size());
        const std::string name = lower(typed.substr(start, end - start));
        int bit = -1;
        for (int b = 0; b < kMaskBits && bit < 0; ++b) {
            const std::string_view bitName = maskBitName(b, mainVersion);
            if (bitName != "-" && lower(bitName) == name) bit = b;
        }
        if (bit < 0)
            return refuse(error, rowLabel(row) +
                                     " takes a hexadecimal mask of up to 8 digits or bit names "
                                     "joined with \"+\", not \"" +
                                     std::string(typed) + "\"");
        mask |= 1u << bit;
        start = end + 1;
    }
    return true;
}

// Kind 28: a number with an optional unit ("30s", "30 sec", "2h", "15", "15min").
bool periodOf(const ParameterRow& row, std::string_view typed, EditControls& controls,
              std::string& error) {
    std::size_t digits = 0;
    while (digits < typed.size() && std::isdigit(static_cast<unsigned char>(typed[digits])))
        ++digits;
    std::string_view unitText = typed.substr(digits);
    while (!unitText.empty() && unitText.front() == ' ') unitText.remove_prefix(1);
    const std::string unit = lower(unitText);
    if (unit == "s" || unit == "sec")
        controls.unit = PeriodUnit::Seconds;
    else if (unit == "h" || unit == "hour")
        controls.unit = PeriodUnit::Hours;
    else if (!unit.empty() && unit != "m" && unit != "min")
        return refuse(error, rowLabel(row) + " takes a number with s, min or h, not \"" +
                                 std::string(typed) + "\"");
    if (digits == 0 && !unit.empty()) return refuse(error, rowLabel(row) + " needs a number");
    controls.text = std::string(typed.substr(0, digits));
    return true;
}

bool digitsOnly(const ParameterRow& row, std::string_view text, std::string& error) {
    return allOf(text, std::isdigit) ||
           refuse(error, rowLabel(row) + " takes digits only, not \"" + std::string(text) + "\"");
}

// The dialog brings only kind 1 into its range; a port beyond its range is no port at all, so
// set refuses it rather than store it.
bool inRange(const ParameterRow& row, std::string_view digits, std::string& error) {
    if (digits.empty() || (row.minValue == 0 && row.maxValue == 0)) return true;
    if (filterRange(digits, row.minValue, row.maxValue).changed)
        return refuse(error, rowLabel(row) + " must be from " + std::to_string(row.minValue) +
                                 " to " + std::to_string(row.maxValue));
    return true;
}

bool addressOf(const ParameterRow& row, std::string_view typed, int flags, const char* what,
               std::string& error) {
    if (!filterAddress(typed, static_cast<int>(typed.size()), flags).changed) return true;
    return refuse(error, rowLabel(row) + " takes " + what + ", not \"" + std::string(typed) + "\"");
}

// The field's own text of the typed value; false when its filter would not take it.
bool fieldText(const ParameterRow& row, std::string_view typed, int mainVersion,
               EditControls& controls, std::string& error) {
    controls.text = std::string(typed);
    switch (row.kind) {
        case editor_kind::kNumber:
        case editor_kind::kEventCode:
            return digitsOnly(row, typed, error);
        case editor_kind::kHexCode:
            return allOf(typed, std::isxdigit) ||
                   refuse(error, rowLabel(row) + " takes hexadecimal digits only, not \"" +
                                     std::string(typed) + "\"");
        case editor_kind::kIpAddress:
            return addressOf(row, typed, address_flag::kIp, "an IPv4 address", error);
        case editor_kind::kHostOrIp:
            return addressOf(row, typed, address_flag::kIp | address_flag::kHostName,
                             "a host name or an IPv4 address", error);
        case editor_kind::kHostName:
            return addressOf(row, typed, address_flag::kHostName, "a host name", error);
        case editor_kind::kKey:
            controls.text = keyFieldText(typed);
            return true;
        case editor_kind::kPeriod:
            return periodOf(row, typed, controls, error);
        case editor_kind::kPort: {
            const PortField port = portFieldOf(typed);
            if (port.udp && mainVersion != 1)
                return refuse(error, rowLabel(row) +
                                         " takes the port number only; UDP is a parameter of "
                                         "its own here");
            controls.text = port.number;
            controls.udp = port.udp;
            return digitsOnly(row, port.number, error) && inRange(row, port.number, error);
        }
        default:
            return true;
    }
}

// What the dialog's rules changed, in words.
std::string correctionOf(const ParameterRow& row, const EditControls& controls,
                         const StoredValue& value, int mainVersion) {
    const std::string& text = controls.text;
    switch (row.kind) {
        case editor_kind::kNumber:
            if (leavingCorrection(row, row.kind, text) != text)
                return "brought into its range " + std::to_string(row.minValue) + " to " +
                       std::to_string(row.maxValue);
            break;
        case editor_kind::kHexCode:
            if (leavingCorrection(row, row.kind, text) != text)
                return "written with four hexadecimal digits";
            break;
        case editor_kind::kEventCode:
            if (value.text != text && !text.empty())
                return "first digit set to 1: an event code starts with 1 or 3";
            break;
        case editor_kind::kKey: {
            const std::string_view digits = mainVersion == 2 && hasHexPrefix(text)
                                                ? std::string_view(text).substr(2)
                                                : std::string_view(text);
            const bool hexKey = digits.size() == kKeyHexDigits && allOf(digits, std::isxdigit);
            if (!hexKey && utf8::length(text) > kMaxKeyTextChars)
                return "a pass phrase is cut to " + std::to_string(kMaxKeyTextChars) +
                       " characters";
            break;
        }
        case editor_kind::kPeriod:
            if (controls.unit == PeriodUnit::Seconds && !text.empty() && value.text != text + "s")
                return "a time under a minute is stored as 60 seconds";
            break;
        default:
            break;
    }
    return {};
}

}  // namespace

std::string rowLabel(const ParameterRow& row) {
    return std::to_string(row.id) + " (" + row.name + ")";
}

bool typedControls(const ParameterRow& row, std::string_view typed, int mainVersion,
                   EditControls& controls, std::string& error) {
    if (!isValidUtf8(typed)) return refuse(error, rowLabel(row) + ": the value is not UTF-8 text");
    if (row.kind == editor_kind::kCheck) {
        controls.checked = typed == "1";
        return typed == "0" || typed == "1" || refuse(error, rowLabel(row) + " takes 0 or 1");
    }
    if (row.kind == editor_kind::kBitMask)
        return maskOf(row, typed, mainVersion, controls.mask, error);
    if (!fieldText(row, typed, mainVersion, controls, error)) return false;
    // The field takes no more than its limit (the event code's limit includes the "3 digit"
    // form of the Settings page, which set does not use).
    const std::size_t limit = static_cast<std::size_t>(fieldLimit(row, false));
    if (utf8::length(controls.text) > limit)
        return refuse(error,
                      rowLabel(row) + " takes at most " + std::to_string(limit) + " characters");
    if (row.kind == editor_kind::kEventCode) {
        controls.text = filterEventCode(controls.text, 0).text;
        if (isIncompleteEventCode(controls.text, false))
            return refuse(error, rowLabel(row) + ": " + fourDigitCodeLine());
    }
    return true;
}

SetValue valueForSet(const ParameterRow& row, std::string_view typed, int mainVersion) {
    SetValue out;
    if (!row.found) {
        out.error = "there is no such parameter";
        return out;
    }
    if (!isEditableRowId(row.id) || row.section.empty() || row.parameter.empty()) {
        out.error = std::to_string(row.id) + " is a group or fixed row, not a parameter";
        return out;
    }
    if (row.type.empty() || !row.enabled) {
        out.error = rowLabel(row) + (row.type.empty() ? " cannot be edited" : " is not enabled");
        return out;
    }
    EditControls controls;
    if (!typedControls(row, typed, mainVersion, controls, out.error)) return out;
    out.ok = true;
    out.value = dialogStoredValue(row, row.kind, controls, mainVersion);
    // The event code's filter ran on the controls; its change is named against what was typed.
    EditControls asTyped = controls;
    if (row.kind == editor_kind::kEventCode) asTyped.text = std::string(typed);
    out.correction = correctionOf(row, asTyped, out.value, mainVersion);
    return out;
}

}  // namespace ostrel::cli
