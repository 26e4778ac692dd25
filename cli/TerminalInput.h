#pragma once
// Questions and passwords typed on the controlling terminal (never read from a pipe).
#include <optional>
#include <string>

namespace ostrel::cli {

// True when the program can ask the user: standard input is a terminal.
bool canAskUser();
// Shows the prompt on standard error and reads one line without echo; nullopt at end of input
// or without a terminal.
std::optional<std::string> readSecretLine(const std::string& prompt);
// "prompt [y/N] "; true only for an answer beginning with y or Y.
bool askYesNo(const std::string& prompt);

}  // namespace ostrel::cli
