#pragma once
// The plain text of a relay frame as the debug log may show it: the content of every login
// token ("+|" and more than one character) and every occurrence of the device password become
// asterisks, so the password never reaches the log whatever the peer sends.
#include <string>
#include <string_view>

namespace ostrel {

std::string maskRelayText(std::string_view plain, std::string_view password);

}  // namespace ostrel
