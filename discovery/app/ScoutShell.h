#pragma once
// The Shell of linkSCOUT's core, which shows nothing but message boxes (a debug log that cannot
// be created). The tool's status lines, pages, buttons and progress windows have no counterpart
// in linkSCOUT; the message boxes go to the prompt it is given (a box in the window, a line on
// standard error for the command-line modes).
#include "core/ViewlessShell.h"

namespace ostrel::scout {

class ScoutShell final : public ViewlessShell {
public:
    explicit ScoutShell(Prompt& prompt) : m_prompt(prompt) {}

    Prompt& prompt() override { return m_prompt; }

private:
    Prompt& m_prompt;
};

}  // namespace ostrel::scout
