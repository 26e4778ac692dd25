#pragma once
// The device type codes a discovery answer starts with (at byte 2), their type numbers and the
// names the device list shows. Only types 7 and higher are listed.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::scout {

inline constexpr int kUnknownDeviceType = -1;
inline constexpr int kFirstListedType = 7;
inline constexpr int kOstrelType = 11;
// Where the type code starts in an answer.
inline constexpr std::size_t kTypeCodeOffset = 2;

// The type number of an answer text: the first code of the table that the text holds at byte 2,
// kUnknownDeviceType when none does.
int deviceTypeOf(std::string_view answerText);

bool isListedType(int type);

// The name shown for a listed type ("TMNB-C" for 8 ...); empty for the others.
std::string deviceTypeName(int type);

}  // namespace ostrel::scout
