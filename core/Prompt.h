#pragma once
// The questions of the core: a message box or question, a password, a file to open or save.
// Every implementation answers explicitly: the window asks the user, the CLI answers from its
// flags or refuses, the tests answer what they scripted. There is no default answer.
//
// The message box with OK alone is here too: it is modal like a question (the window holds the
// link's replies while it is up), and one call for both keeps every caller's spelling.
#include <optional>
#include <string>

namespace ostrel {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// Whether the buttons ask something (more than OK alone).
constexpr bool isQuestion(MessageButtons buttons) {
    return buttons != MessageButtons::Ok;
}

// The answer that accepts (Yes, or OK for OK/Cancel, Retry for Retry/Cancel) and the one that
// refuses (No, or Cancel) for a set of buttons.
constexpr Answer acceptingAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel:
            return Answer::Ok;
        case MessageButtons::RetryCancel:
            return Answer::Retry;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return Answer::Yes;
    }
    return Answer::Ok;
}

constexpr Answer refusingAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return Answer::Ok;
        case MessageButtons::YesNo:
            return Answer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
        case MessageButtons::RetryCancel:
            return Answer::Cancel;
    }
    return Answer::Cancel;
}

// The password dialogs of the program.
enum class PasswordPrompt { Login, FilePassword, NewProgramPassword, NewDevicePassword };

struct FileChoice {
    std::string title;
    std::string filter;  // e.g. "Configuration files (*.qxf)"
    std::string initialFolder;
    std::string defaultName;
};

class Prompt {
public:
    virtual ~Prompt() = default;

    // A modal message box (OK alone) or question; returns the button pressed.
    virtual Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
                       MessageIcon icon) = 0;
    // A password dialog; nullopt means Cancel.
    virtual std::optional<std::string> askPassword(PasswordPrompt prompt) = 0;
    // File choices; an empty text means Cancel.
    virtual std::string chooseOpenFile(const FileChoice& choice) = 0;
    virtual std::string chooseSaveFile(const FileChoice& choice) = 0;
};

}  // namespace ostrel
