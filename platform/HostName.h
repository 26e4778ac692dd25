#pragma once
// The machine's host name.
#include <string>

namespace ostrel {

// Empty when it cannot be read.
std::string hostName();

}  // namespace ostrel
