#pragma once
// The file password of a configuration file being loaded: whether the user must type it, and
// the dialog loop that asks until the right password or Cancel.
#include <string_view>
#include "core/StatusLineTexts.h"

namespace ostrel {

class CodePage;
class Shell;

inline constexpr const char* kInvalidFilePasswordText = status_text::kInvalidFilePassword;

// Only an enciphered file whose password differs from the program password asks. Both
// passwords are 8-bit text.
bool filePasswordNeeded(bool enciphered, std::string_view filePassword8,
                        std::string_view programPassword8);

// Shows the file password dialog until it ends: true for OK with a non-empty password equal to
// the file's, false for Cancel. Any other OK shows "Invalid file password!" in the bottom
// status line and asks again. The typed password is UTF-8 and compared in the file's code page.
bool askForFilePassword(Shell& shell, const CodePage& codePage, std::string_view filePassword8);

}  // namespace ostrel
