/*
 * Converts parameter values between their stored text and the contents of edit controls, and
 * checks typed values strictly. readParameterRow fills a ParameterRow, checkTypedValue tests that
 * row and hands the text to the check for its kind, and storeParameterValue writes the StoredValue
 * that comes out. The checks build the stored form with the same helpers that are exported for the
 * dialog, so a change to a helper changes both. The helpers rewrite input without reporting it;
 * refusals come from the checks. No state is kept between calls, and the main version passed in
 * selects the notation.
 */
#include "ParameterEdit.h"

#include "core/EditFilters.h"
#include "core/Utf8.h"
#include "store/ContactIdList.h"
#include "store/ParameterList.h"
#include "store/ParameterTables.h"
#include "store/SqlDatabase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace ostrel {
namespace {

constexpr std::int64_t kOutput1Follow = 3105;
constexpr std::int64_t kOutput2Follow = 3205;
constexpr int kOutputFollowLimit = 4;
constexpr std::size_t kKeyHexDigits = 32;
// In seconds, periodValue raises a count from 1 to 59 to this value.
constexpr long long kFirstWholeMinute = 60;

// The index is the bit number, so "IP" at index 8 stands for 0x00000100. "-" marks a bit without a
// name, and checkMask does not accept it as one.
constexpr std::array<std::string_view, kMaskBits> kMaskBitsV1 = {
    "System", "Config",   "Event", "Test",     "Report", "Report all", "Cloud",  "Cloud all",
    "IP",     "IP all",   "WiFi",  "WiFi all", "Modem",  "Modem all",  "Serial", "Serial all",
    "XBus",   "XBus all", "Telco", "Tone",     "MQTT",   "MQTT all",   "-",      "IO",
    "USART",  "EEPROM",   "SRAM",  "SSTDRV",   "SWX",    "-",          "-",      "-"};
// The same bit has another meaning here: bit 12 is "MQTT", but "Modem" in the first list. A name
// must be looked up in the list of its own version.
constexpr std::array<std::string_view, kMaskBits> kMaskBitsV2 = {
    "-",      "-",      "-",      "-",         "-",        "EVENTS",  "FTPCFW", "TELCO",
    "DTMF",   "ANALOG", "REPORT", "CLOUD",     "MQTT",     "PHONE",   "TEST",   "DNSCTL",
    "WIFI",   "SMSC",   "MODEM",  "BROADCAST", "ETHERNET", "SOCKETS", "EXTIO",  "OUTPUTS",
    "INPUTS", "UART",   "TOOLS",  "CONFIG",    "XFILES",   "EEPROM",  "NTPRTC", "APP"};

// The cast matters because the bytes of a multi-byte UTF-8 character can be negative as char,
// which the cctype functions do not allow.
bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Empty text passes, so callers for which that matters test for it themselves.
bool allHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isHex);
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Says nothing about what follows: "0x" alone passes, and the caller has to check the digits.
bool hasHexPrefix(std::string_view text) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// The first n characters (whole UTF-8 sequences).
std::string firstChars(std::string_view text, std::size_t n) {
    std::size_t pos = 0;
    // decode is called for the way it moves pos on; the character it returns is not needed. The
    // cut therefore falls between characters, and n counts characters, not bytes.
    for (std::size_t count = 0; count < n && pos < text.size(); ++count) utf8::decode(text, pos);
    return std::string(text.substr(0, pos));
}

bool isValidUtf8(std::string_view text) {
    // The loop has no step of its own and relies on decode to advance pos.
    for (std::size_t pos = 0; pos < text.size();) {
        if (utf8::decode(text, pos) == utf8::kInvalid) return false;
    }
    return true;
}

// Gives nothing for empty text, trailing characters ("12a") or a number too large for long long. A
// leading minus is read, so callers that want digits only test allDigits first.
std::optional<long long> numberOf(std::string_view digits) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Both conditions use ?1, so the row number has to be the first bound value.
std::string_view keyCondition(KeyColumn key) {
    return key == KeyColumn::Id ? "id=?1" : "v1_id=?1";
}

// Columns count from 1, which leaves 0 free to mean that the name is absent.
int columnNamed(const ResultSet& rows, std::string_view name) {
    for (int c = 1; c <= rows.columnCount(); ++c) {
        if (rows.columnName(c) == name) return c;
    }
    return 0;
}

// ---- the command line's check ----

TypedValueCheck refused(std::string text) {
    TypedValueCheck check;
    check.error = std::move(text);
    return check;
}

TypedValueCheck accepted(StoredValue value) {
    TypedValueCheck check;
    check.ok = true;
    check.value = std::move(value);
    return check;
}

std::string rowLabel(const ParameterRow& row) {
    return std::to_string(row.id) + " (" + row.name + ")";
}

// A minimum and maximum that are both 0 mean that the row sets no range.
bool hasRange(const ParameterRow& row) {
    return row.minValue != 0 || row.maxValue != 0;
}

// The digit test comes first, so a sign is refused and numberOf can then fail on overflow alone.
// Empty text is accepted even when the row has a range. The text is kept as typed: "007" stays
// "007".
TypedValueCheck checkNumber(const ParameterRow& row, std::string_view typed) {
    if (!allDigits(typed)) return refused(rowLabel(row) + " takes digits only");
    if (typed.empty()) return accepted({false, {}});
    const std::optional<long long> n = numberOf(typed);
    // A number that overflows is outside any range; for a row without a range it is accepted as
    // text.
    if (hasRange(row) && (!n || *n < row.minValue || *n > row.maxValue))
        return refused(rowLabel(row) + " must be from " + std::to_string(row.minValue) + " to " +
                       std::to_string(row.maxValue));
    return accepted({false, std::string(typed)});
}

TypedValueCheck checkAddress(const ParameterRow& row, std::string_view typed, int flags,
                             const char* what) {
    // The filter serves as a test: if it would alter the text, the value is refused, not
    // corrected.
    if (filterAddress(typed, static_cast<int>(typed.size()), flags).changed)
        return refused(rowLabel(row) + " takes " + what + ", not \"" + std::string(typed) + "\"");
    return accepted({false, std::string(typed)});
}

// Tries hexadecimal first, then names. In main version 1, "1f" gives "0x0000001f" and
// "System+Event" sets bits 0 and 2, giving "0x00000005".
TypedValueCheck checkMask(const ParameterRow& row, std::string_view typed, int mainVersion) {
    std::string_view digits = typed;
    if (hasHexPrefix(digits)) digits.remove_prefix(2);
    if (!digits.empty() && digits.size() <= 8 && allHex(digits))
        return accepted({false, maskValueText(maskOfValue(typed, mainVersion), mainVersion)});
    // Bit names joined by "+" or ",".
    std::uint32_t mask = 0;
    std::size_t start = 0;
    // The bound includes typed.size() so that the empty piece after a trailing "+" is looked at
    // too. No bit has an empty name, so that piece, like an entirely empty value, is refused.
    while (start <= typed.size()) {
        const std::size_t end = std::min(typed.find_first_of("+,", start), typed.size());
        const std::string name = lower(typed.substr(start, end - start));
        int bit = -1;
        for (int b = 0; b < kMaskBits && bit < 0; ++b) {
            // Names are compared without regard to case, and the "-" entries are skipped so that a
            // typed "-" matches nothing.
            if (maskBitName(b, mainVersion) != "-" && lower(maskBitName(b, mainVersion)) == name)
                bit = b;
        }
        if (bit < 0)
            return refused(rowLabel(row) +
                           " takes a hexadecimal mask of up to 8 digits or bit names joined "
                           "with \"+\", not \"" +
                           std::string(typed) + "\"");
        mask |= 1u << bit;
        start = end + 1;
    }
    return accepted({false, maskValueText(mask, mainVersion)});
}

// keyRuleValue would cut a long text silently, so its result is accepted only where no cut took
// place. Twenty hexadecimal digits are not a key but a text over 16 characters, and are refused.
// Empty input is accepted and selects the row's default.
TypedValueCheck checkKey(const ParameterRow& row, std::string_view typed, int mainVersion) {
    const StoredValue value = keyRuleValue(typed, mainVersion);
    const bool hexKey = typed.size() == kKeyHexDigits && allHex(typed);
    const bool prefixedKey = mainVersion == 2 && typed.size() == kKeyHexDigits + 2 &&
                             hasHexPrefix(typed) && allHex(typed.substr(2));
    if (!hexKey && !prefixedKey && utf8::length(typed) > kMaxKeyTextChars)
        return refused(rowLabel(row) +
                       " takes 32 hexadecimal digits or a text of at most 16 "
                       "characters");
    return accepted(value);
}

TypedValueCheck checkEventCode(const ParameterRow& row, std::string_view typed) {
    if (filterEventCode(typed, static_cast<int>(typed.size())).changed)
        return refused(rowLabel(row) +
                       " takes a four-digit Contact ID code starting with 1 or 3, "
                       "or 0 for none");
    // The filter looks for characters that do not belong; this test catches a code that is merely
    // too short. Empty input passes both the length rule here and eventCodeValue, which stores it
    // as "0".
    if (isIncompleteEventCode(typed, false))
        return refused(rowLabel(row) + ": Set 4 digit Contact ID code (e.g. 1110 - Fire Alarm)");
    return accepted({false, eventCodeValue(typed)});
}

// A number with an optional unit: "30s", "30 sec", "2h", "15", "15min".
TypedValueCheck checkPeriod(const ParameterRow& row, std::string_view typed) {
    std::size_t digits = 0;
    while (digits < typed.size() && std::isdigit(static_cast<unsigned char>(typed[digits])))
        ++digits;
    std::string_view unitText = typed.substr(digits);
    while (!unitText.empty() && unitText.front() == ' ') unitText.remove_prefix(1);
    const std::string unit = lower(unitText);
    // Minutes apply when no unit is typed, so "15" and "15min" both store "15".
    PeriodUnit chosen = PeriodUnit::Minutes;
    if (unit == "s" || unit == "sec") {
        chosen = PeriodUnit::Seconds;
    } else if (unit == "h" || unit == "hour") {
        chosen = PeriodUnit::Hours;
    } else if (!unit.empty() && unit != "m" && unit != "min") {
        return refused(rowLabel(row) + " takes a number with s, min or h, not \"" +
                       std::string(typed) + "\"");
    }
    // A unit without a number is refused, while wholly empty input goes on and is stored as "0".
    if (digits == 0 && !unit.empty()) return refused(rowLabel(row) + " needs a number");
    const std::string value = periodValue(typed.substr(0, digits), chosen);
    // The limit applies to the stored form, unit letter included: "120 sec" counts as the four
    // characters of "120s".
    if (value.size() > static_cast<std::size_t>(fieldLimit(row, false)))
        return refused(rowLabel(row) + " takes at most " + std::to_string(fieldLimit(row, false)) +
                       " characters");
    return accepted({false, value});
}

// Splits off the "U" before the number check, so digits and range are tested on the number alone,
// then puts it back through portValue. In main version 1 "U5000" is stored unchanged, and a lone
// "U" becomes empty text.
TypedValueCheck checkPort(const ParameterRow& row, std::string_view typed, int mainVersion) {
    const PortField field = portFieldOf(typed);
    if (field.udp && mainVersion != 1)
        return refused(rowLabel(row) +
                       " takes the port number only; UDP is a parameter of its own here");
    TypedValueCheck number = checkNumber(row, field.number);
    if (!number.ok) return number;
    return accepted({false, portValue(field.number, field.udp, mainVersion)});
}

}  // namespace

// Kinds without a layout of their own, such as keys and addresses, get the general text layout. A
// port needs its special layout only where the protocol is part of the value.
EditLayout editLayoutFor(int kind, int mainVersion) {
    switch (kind) {
        case editor_kind::kNumber:
            return EditLayout::ShortText;
        case editor_kind::kCheck:
            return EditLayout::Check;
        case editor_kind::kBitMask:
            return EditLayout::BitMask;
        case editor_kind::kEventCode:
            return EditLayout::EventCode;
        case editor_kind::kPeriod:
            return EditLayout::Period;
        case editor_kind::kPort:
            return mainVersion == 1 ? EditLayout::Port : EditLayout::ShortText;
        default:
            return EditLayout::Text;
    }
}

bool isOutputFollowId(std::int64_t number) {
    return number == kOutput1Follow || number == kOutput2Follow;
}

bool readParameterRow(SqlDatabase& database, std::string_view table, KeyColumn key,
                      std::int64_t number, ParameterRow& row) {
    // Clearing the row first means that a failed read leaves found false and no data from an
    // earlier call.
    row = ParameterRow{};
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = "*";
    query.b = table;
    query.c = keyCondition(key);
    ResultSet rows;
    // A failed query and a number without a row give the same false result.
    if (!database.selectRows(rows, query, {number}) || rows.rowCount() < 1) return false;
    row.found = true;
    row.id = rows.cellNumber(1, column_position::kId);
    row.section = rows.cellText(1, column_position::kSection);
    row.parameter = rows.cellText(1, column_position::kParameter);
    row.name = rows.cellText(1, column_position::kName);
    row.value = rows.cellText(1, column_position::kValue);
    row.type = rows.cellText(1, column_position::kType);
    // The type column is read twice: kind 0 is a real editor kind, so the text is needed to tell
    // it from a row with no type at all.
    row.kind = static_cast<int>(rows.cellNumber(1, column_position::kType));
    row.maxLength = static_cast<int>(rows.cellNumber(1, column_position::kMaxLength));
    row.minValue = rows.cellNumber(1, column_position::kMinValue);
    row.maxValue = rows.cellNumber(1, column_position::kMaxValue);
    row.help = rows.cellText(1, column_position::kHelp);
    // This column is found by name because a table may lack it. enabled then stays false, and
    // checkTypedValue refuses the row.
    if (const int enable = columnNamed(rows, column::kEnable); enable > 0)
        row.enabled = rows.cellNumber(1, enable) == 1;
    return true;
}

// The output follow rule is tested first, so its limit of four wins over the row's own max_length.
int fieldLimit(const ParameterRow& row, bool threeDigitMode) {
    if (isOutputFollowId(row.id) && !threeDigitMode) return kOutputFollowLimit;
    return row.maxLength > 0 ? row.maxLength : static_cast<int>(ParameterStore::kMaxValueLength);
}

bool storeParameterValue(ParameterStore& store, SqlDatabase& database, KeyColumn key,
                         std::int64_t number, const StoredValue& value) {
    if (!value.useDefault) return store.setParameterValue(key, number, value.text);
    // SQLite copies default_value from the row itself, so the caller need not know the default;
    // value.text is ignored in this case.
    return database.updateRows(store.currentTable(), "value=default_value", keyCondition(key),
                               {number});
}

std::string checkValue(bool checked) {
    return checked ? "1" : "0";
}

// Anything other than exactly "1" counts as unchecked, empty text included.
bool isChecked(std::string_view value) {
    return value == "1";
}

std::string_view maskBitName(int bit, int mainVersion) {
    // A bit outside 0 to 31 gives an empty name, not an access beyond the list.
    if (bit < 0 || bit >= kMaskBits) return {};
    return mainVersion == 1 ? kMaskBitsV1[static_cast<std::size_t>(bit)]
                            : kMaskBitsV2[static_cast<std::size_t>(bit)];
}

std::uint32_t maskOfValue(std::string_view value, int /*mainVersion*/) {
    // The first generation stores "0x" in front; either form is read.
    if (hasHexPrefix(value)) value.remove_prefix(2);
    std::uint32_t mask = 0;
    // Reading stops at the first character that is not hexadecimal, so "12G4" gives 0x12. Eight
    // digits fill the 32 bits; without that bound the shift would push out the leading digits.
    for (std::size_t i = 0; i < value.size() && i < 8 && isHex(value[i]); ++i) {
        const char c = value[i];
        // Letters are lowered first, so "B" and "b" both give 1 + 10 = 11.
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        mask = (mask << 4) | static_cast<std::uint32_t>(digit);
    }
    return mask;
}

std::string maskValueText(std::uint32_t mask, int mainVersion) {
    char text[16];
    std::snprintf(text, sizeof text, mainVersion == 1 ? "0x%08x" : "%08x", mask);
    return text;
}

std::string keyFieldText(std::string_view value) {
    // The size test keeps a single quote character from counting as both ends of a pair. Quotes
    // inside the outer pair are kept.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Each version marks one of the two forms so that they can be told apart: version 1 puts quotes
// round a text, version 2 puts "0x" before a hexadecimal key. Thus abc is stored as "abc" with its
// quotes in version 1 and as plain abc in version 2.
StoredValue keyRuleValue(std::string_view typed, int mainVersion) {
    const std::string text = firstChars(typed, kMaxKeyFieldChars);
    if (text.empty()) return StoredValue{true, {}};
    if (text.size() == kKeyHexDigits && allHex(text))
        return StoredValue{false, mainVersion == 1 ? upper(text) : "0x" + upper(text)};
    // This form exists in version 2 alone; in version 1 a prefixed key falls through and is cut as
    // ordinary text.
    if (mainVersion == 2 && text.size() == kKeyHexDigits + 2 && hasHexPrefix(text) &&
        allHex(std::string_view(text).substr(2)))
        return StoredValue{false, "0x" + upper(std::string_view(text).substr(2))};
    const std::string cut = firstChars(text, kMaxKeyTextChars);
    return StoredValue{false, mainVersion == 1 ? "\"" + cut + "\"" : cut};
}

// The suffix must be a lower-case "s" or "h": "90s" gives 90 in seconds. With any other ending the
// whole value stays in number, in minutes.
PeriodField periodFieldOf(std::string_view value) {
    PeriodField field;
    if (!value.empty() && value.back() == 's') {
        field.unit = PeriodUnit::Seconds;
        value.remove_suffix(1);
    } else if (!value.empty() && value.back() == 'h') {
        field.unit = PeriodUnit::Hours;
        value.remove_suffix(1);
    }
    field.number = value;
    return field;
}

// In seconds, "30" becomes "60s", "90" becomes "90s" and "0" becomes "0s". An empty number gives
// "0" without a unit.
std::string periodValue(std::string_view number, PeriodUnit unit) {
    if (number.empty()) return "0";
    switch (unit) {
        case PeriodUnit::Seconds: {
            // Text that is not all digits, or is too large to read, skips the raise and just gets
            // its suffix.
            const std::optional<long long> n = allDigits(number) ? numberOf(number) : std::nullopt;
            if (n && *n >= 1 && *n < kFirstWholeMinute)
                return std::to_string(kFirstWholeMinute) + "s";
            return std::string(number) + "s";
        }
        case PeriodUnit::Hours:
            return std::string(number) + "h";
        case PeriodUnit::Minutes:
            break;
    }
    return std::string(number);
}

PortField portFieldOf(std::string_view value) {
    PortField field;
    if (!value.empty() && value.front() == 'U') {
        field.udp = true;
        value.remove_prefix(1);
    }
    field.number = value;
    return field;
}

std::string portValue(std::string_view number, bool udp, int mainVersion) {
    // Without a number the "U" is dropped, so a protocol choice alone is not stored.
    if (mainVersion == 1 && udp && !number.empty()) return "U" + std::string(number);
    return std::string(number);
}

std::string hexCodeOnLeave(std::string_view text) {
    // Four or more characters come back as they are, lower-case letters included, and so does text
    // that is not hexadecimal. "1a" becomes "001A".
    if (text.empty() || text.size() > 3 || !allHex(text)) return std::string(text);
    char out[8];
    std::snprintf(out, sizeof out, "%04X", static_cast<unsigned>(maskOfValue(text, 2)));
    return out;
}

std::string eventCodeFieldText(std::string_view value) {
    return value == "0" ? std::string() : std::string(value);
}

std::string eventCodeValue(std::string_view field) {
    return field.empty() ? "0" : std::string(field);
}

bool isIncompleteEventCode(std::string_view field, bool threeDigitMode) {
    // The length is in characters, so an empty field is not incomplete; in three-digit mode "11"
    // is and "110" is not.
    const std::size_t length = utf8::length(field);
    return length >= 1 && length <= (threeDigitMode ? 2u : 3u) && field != "0";
}

std::string pickedCodeText(std::string_view field) {
    return field.empty() ? "0" : firstChars(field, 4);
}

std::string pickerEntryText(const ContactIdEntry& entry, bool threeDigitMode) {
    const std::string_view code = entry.code;
    // The empty test is needed because substr(1) on an empty view throws. In three-digit mode the
    // code "1110" is listed as "110".
    return std::string(threeDigitMode && !code.empty() ? code.substr(1) : code) + " - " +
           entry.text;
}

// Tests the row before the text, from missing to disabled, so the message names the first
// obstacle. Only then does the kind choose the check that builds the stored value.
TypedValueCheck checkTypedValue(const ParameterRow& row, std::string_view typed, int mainVersion) {
    if (!row.found) return refused("There is no such parameter");
    if (!isEditableRowId(row.id) || row.section.empty() || row.parameter.empty())
        return refused(std::to_string(row.id) + " is a group or fixed row, not a parameter");
    if (row.type.empty()) return refused(rowLabel(row) + " cannot be edited");
    if (!row.enabled) return refused(rowLabel(row) + " is not enabled");
    // Has to come before the length limit, which counts characters and so needs well-formed text.
    if (!isValidUtf8(typed)) return refused(rowLabel(row) + ": the value is not UTF-8 text");
    // The period's field holds the number only; its stored form is checked below.
    const bool limitedField = row.kind != editor_kind::kCheck &&
                              row.kind != editor_kind::kBitMask && row.kind != editor_kind::kPeriod;
    // Passing false means that output follow rows take four-digit codes here, whatever mode a
    // dialog uses.
    const std::size_t limit = static_cast<std::size_t>(fieldLimit(row, false));
    if (limitedField && utf8::length(typed) > limit)
        return refused(rowLabel(row) + " takes at most " + std::to_string(limit) + " characters");
    switch (row.kind) {
        case editor_kind::kNumber:
            return checkNumber(row, typed);
        case editor_kind::kHexCode:
            // This test is needed because hexCodeOnLeave hands other text back unchanged. Empty
            // text passes and is stored empty.
            if (!allHex(typed)) return refused(rowLabel(row) + " takes hexadecimal digits only");
            return accepted({false, hexCodeOnLeave(typed)});
        case editor_kind::kIpAddress:
            return checkAddress(row, typed, address_flag::kIp, "an IPv4 address");
        case editor_kind::kCheck:
            if (typed != "0" && typed != "1") return refused(rowLabel(row) + " takes 0 or 1");
            return accepted({false, std::string(typed)});
        case editor_kind::kBitMask:
            return checkMask(row, typed, mainVersion);
        case editor_kind::kKey:
            return checkKey(row, typed, mainVersion);
        case editor_kind::kHostOrIp:
            return checkAddress(row, typed, address_flag::kIp | address_flag::kHostName,
                                "a host name or an IPv4 address");
        case editor_kind::kHostName:
            return checkAddress(row, typed, address_flag::kHostName, "a host name");
        case editor_kind::kEventCode:
            return checkEventCode(row, typed);
        case editor_kind::kPeriod:
            return checkPeriod(row, typed);
        case editor_kind::kPort:
            return checkPort(row, typed, mainVersion);
        // Plain text and kinds without a check of their own are stored as typed, within the length
        // limit above.
        default:
            return accepted({false, std::string(typed)});
    }
}

}  // namespace ostrel
