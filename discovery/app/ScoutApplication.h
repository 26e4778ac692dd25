#pragma once
// The linkSCOUT program: the command-line modes without a window, else the single instance,
// the core on Qt's event loop and the dialog, opened by timer 101 once the loop runs.
namespace ostrel::scout {

inline constexpr int kOpenDialogTimer = 101;
inline constexpr int kOpenDialogDelayMs = 1;

// Returns the exit code.
int runLinkScout(int argc, char** argv);

}  // namespace ostrel::scout
