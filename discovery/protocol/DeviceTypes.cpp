/*
 * Turns an answer's code text into a type number, and a type number into its shown name, all from
 * one table searched front to back. A row without a name counts as known but not listed.
 */
#include "DeviceTypes.h"

#include <array>

namespace ostrel::scout {
namespace {

struct TypeCode {
    std::string_view code;  // compared over its whole length
    int type;
    const char* name;  // nullptr: not listed
};

// First match wins, in this order.
constexpr std::array<TypeCode, 8> kTypeCodes{{
    {"KRD", 0, nullptr},
    {"NLQ", 3, nullptr},
    {"TMXA", 6, nullptr},
    {"TMNB", 7, "TMNB"},
    {"TMPC", 8, "TMNB-C"},
    {"TMRD", 9, "TMNB-D"},
    {"TMRE", 10, "TMNB-E"},
    {"OSTREL", kOstrelType, "OSTREL"},
}};

}  // namespace

// "..TMRD" gives 9, whatever follows the code. A text of two bytes or fewer has nothing at the
// offset and is turned away before substr.
int deviceTypeOf(std::string_view answerText) {
    if (answerText.size() <= kTypeCodeOffset) return kUnknownDeviceType;
    const std::string_view code = answerText.substr(kTypeCodeOffset);
    for (const TypeCode& t : kTypeCodes)
        if (code.starts_with(t.code)) return t.type;
    return kUnknownDeviceType;
}

bool isListedType(int type) {
    for (const TypeCode& t : kTypeCodes)
        if (t.type == type) return t.name != nullptr;
    return false;
}

std::string deviceTypeName(int type) {
    for (const TypeCode& t : kTypeCodes)
        if (t.type == type && t.name) return t.name;
    return {};
}

}  // namespace ostrel::scout
