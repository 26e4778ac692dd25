#pragma once
// The parameters whose values a support bundle never shows, and what it shows instead.
#include <string>
#include <string_view>

namespace ostrel {

// Parameters whose values are secrets: the key-kind rows (KeyParameters.h, editor kind 24) and
// the passwords and PINs of the device (WiFi, APN, SMS, update server).
bool isSecretParameter(std::string_view section, std::string_view parameter, int editorKind);
// "<N characters>" in place of a secret value.
std::string lengthInPlaceOf(std::string_view value);

}  // namespace ostrel
