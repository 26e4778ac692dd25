#pragma once
// Editing one parameter by its editor kind, without a window: the row the edit dialog shows,
// the dialog layout of each kind, how a stored value is shown in the dialog's controls and how
// the controls' contents become the stored value (the key rule, the time rule, the bit mask, the
// port with its protocol, the four-digit rewrite of hexadecimal codes, the event code rules),
// and the strict check the command line applies to a typed value.
#include "store/ParameterStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

class SqlDatabase;
struct ContactIdEntry;

// Editor kinds of the catalogue's `type` column.
namespace editor_kind {
inline constexpr int kText = 0;
inline constexpr int kNumber = 1;
inline constexpr int kHexCode = 6;
inline constexpr int kIpAddress = 8;
inline constexpr int kCheck = 10;
inline constexpr int kBitMask = 23;
inline constexpr int kKey = 24;
inline constexpr int kHostOrIp = 25;
inline constexpr int kHostName = 26;
inline constexpr int kEventCode = 27;
inline constexpr int kPeriod = 28;
inline constexpr int kPort = 29;
}  // namespace editor_kind

// The layouts of the edit dialog.
enum class EditLayout {
    Text = 1102,
    Check = 1103,
    BitMask = 1105,
    EventCode = 1107,
    ShortText = 1108,
    Period = 1109,
    Port = 1110,
};
EditLayout editLayoutFor(int kind, int mainVersion);

// The rows whose value the Settings page always edits as a three-digit event code.
bool isOutputFollowId(std::int64_t number);

// The row as the dialog reads it (SELECT *, by position).
struct ParameterRow {
    bool found = false;
    std::int64_t id = 0;
    std::string section;
    std::string parameter;
    std::string name;
    std::string value;
    std::string type;  // empty: no editor
    int kind = 0;
    int maxLength = 0;
    long long minValue = 0;
    long long maxValue = 0;
    std::string help;
    bool enabled = false;
};
bool readParameterRow(SqlDatabase& database, std::string_view table, KeyColumn key,
                      std::int64_t number, ParameterRow& row);

// The longest value of a field: the row's max_length (four for the output follow rows outside
// three-digit mode), and kMaxValueLength when the row names none.
int fieldLimit(const ParameterRow& row, bool threeDigitMode);

// What the dialog stores: a text, or the row's default.
struct StoredValue {
    bool useDefault = false;
    std::string text;
    bool operator==(const StoredValue&) const = default;
};
// One update of the current table through the store (values are bound, never formatted into
// the statement); the default goes in as default_value. False when the statement failed.
bool storeParameterValue(ParameterStore& store, SqlDatabase& database, KeyColumn key,
                         std::int64_t number, const StoredValue& value);

// Kind 10.
std::string checkValue(bool checked);
bool isChecked(std::string_view value);

// Kind 23: bit i of the list is bit i of the mask.
inline constexpr int kMaskBits = 32;
std::string_view maskBitName(int bit, int mainVersion);
// The stored mask read as hexadecimal (after a "0x"), 0 when it holds no digits.
std::uint32_t maskOfValue(std::string_view value, int mainVersion);
// "0x%08x" in main version 1, "%08x" in main version 2.
std::string maskValueText(std::uint32_t mask, int mainVersion);

// Kind 24: the field shows the value without a surrounding pair of double quotes.
std::string keyFieldText(std::string_view value);
inline constexpr std::size_t kMaxKeyFieldChars = 1000;
inline constexpr std::size_t kMaxKeyTextChars = 16;
StoredValue keyRuleValue(std::string_view typed, int mainVersion);

// Kind 28.
enum class PeriodUnit { Seconds, Minutes, Hours };
struct PeriodField {
    std::string number;
    PeriodUnit unit = PeriodUnit::Minutes;
};
PeriodField periodFieldOf(std::string_view value);
std::string periodValue(std::string_view number, PeriodUnit unit);

// Kind 29: a leading "U" is UDP; main version 2 has no protocol choice and stores the number.
struct PortField {
    std::string number;
    bool udp = false;
};
PortField portFieldOf(std::string_view value);
std::string portValue(std::string_view number, bool udp, int mainVersion);

// Kind 6, on leaving the field: 1 to 3 characters become four upper-case hexadecimal digits.
std::string hexCodeOnLeave(std::string_view text);

// Kind 27.
inline constexpr const char* kFourDigitCodeText =
    "Set 4 digit Contact ID code\r\n(e.g. 1110 - Fire Alarm)";
inline constexpr const char* kThreeDigitCodeText =
    "Set 3 digit Contact ID code\r\n(e.g. 110 - Fire Alarm)";
// The field shows nothing for "0".
std::string eventCodeFieldText(std::string_view value);
// "0" for an empty field.
std::string eventCodeValue(std::string_view field);
// A code too short to be one (1 to 3 characters, 1 or 2 in three-digit mode) other than "0".
bool isIncompleteEventCode(std::string_view field, bool threeDigitMode);
// The text a caller gets after OK: the first four characters of the field, or "0".
std::string pickedCodeText(std::string_view field);
// A picker entry "%s - %s": the code (without its first character in three-digit mode) and its
// text.
std::string pickerEntryText(const ContactIdEntry& entry, bool threeDigitMode);
// The length at which the picker looks the field up.
inline std::size_t pickerCodeLength(bool threeDigitMode) {
    return threeDigitMode ? 3 : 4;
}

// The command line's check of a typed value by the row's kind. Where the dialog would silently
// change a value (a filtered character, a cut text, a number brought into its range) the value
// is refused with a message instead; the forms the dialog builds (key, time, mask, port, code)
// are built the same way.
struct TypedValueCheck {
    bool ok = false;
    StoredValue value;
    std::string error;
};
TypedValueCheck checkTypedValue(const ParameterRow& row, std::string_view typed, int mainVersion);

}  // namespace ostrel
