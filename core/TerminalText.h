#pragma once
// Device texts on their way to a terminal: a device may send any byte, and an ESC sequence, a
// CR or an LF printed as it came would move the cursor, recolour the screen or split a row.
#include <string>
#include <string_view>

namespace ostrel::core {

// The UTF-8 text with every control character written as \xNN: the C0 controls, DEL and the
// C1 controls U+0080-U+009F (stand-ins of bytes the code page leaves undefined, NN being that
// byte). A backslash becomes \\ so that an escape cannot be faked. Everything else is kept.
std::string terminalSafe(std::string_view utf8);

}  // namespace ostrel::core
