#include "FilePassword.h"

#include "core/CodePage.h"
#include "core/Shell.h"

#include <optional>
#include <string>

namespace ostrel {

bool filePasswordNeeded(bool enciphered, std::string_view filePassword8,
                        std::string_view programPassword8) {
    return enciphered && filePassword8 != programPassword8;
}

bool askForFilePassword(Shell& shell, const CodePage& codePage, std::string_view filePassword8) {
    for (;;) {
        const std::optional<std::string> typed = shell.askPassword(PasswordPrompt::FilePassword);
        if (!typed) return false;
        if (!typed->empty() && codePage.fromUtf8(*typed) == filePassword8) return true;
        shell.showStatus(StatusEvent::InvalidFilePassword);
    }
}

}  // namespace ostrel
