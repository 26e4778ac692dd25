#pragma once
// A Shell with nobody in front of it, for benchmarks, fuzz harnesses and tests that run the
// core's modules alone: it shows nothing and refuses every question (No or Cancel), password
// and file choice, counting the refusals. A test that must hear of a question overrides the
// prompt's calls.
#include "core/ViewlessShell.h"

namespace ostrel::test {

class QuietShell : public ViewlessShell, public Prompt {
public:
    int refused = 0;

    Prompt& prompt() override { return *this; }
    Answer ask(const std::string&, const std::string&, MessageButtons buttons,
               MessageIcon) override {
        if (isQuestion(buttons)) ++refused;
        return refusingAnswer(buttons);
    }
    std::optional<std::string> askPassword(PasswordPrompt) override {
        ++refused;
        return std::nullopt;
    }
    std::string chooseOpenFile(const FileChoice&) override {
        ++refused;
        return {};
    }
    std::string chooseSaveFile(const FileChoice&) override {
        ++refused;
        return {};
    }
};

}  // namespace ostrel::test
