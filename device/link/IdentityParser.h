#pragma once
// Reads the answer to "ident" into a DeviceIdentity, in the label layout of each generation.
// Labels that are missing leave their field as it was.
#include "device/link/DeviceIdentity.h"

#include <string_view>

namespace ostrel {

// First generation: labels searched in order, each search starting at the previous label; the
// value starts 7 characters after the label and ends before the next "\r" (the firmware version
// is exactly the 16 characters there).
void parseIdentityV1(std::string_view reply, DeviceIdentity& identity);
// Second generation: the value is the text after the label up to the next "\r\n".
void parseIdentityV2(std::string_view reply, DeviceIdentity& identity);
// Version and build from the firmware version text, when it is at least 16 characters long.
void deriveVersionAndBuild(DeviceIdentity& identity);

}  // namespace ostrel
