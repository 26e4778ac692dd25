#pragma once
// Questions and passwords typed on the controlling terminal (never read from a pipe), and the
// one line a "-" in place of a password takes from standard input.
#include <optional>
#include <string>

namespace ostrel::cli {

// True when the program can ask the user: standard input is a terminal.
bool canAskUser();
// Shows the prompt on standard error and reads one line without echo; nullopt at end of input
// or without a terminal.
std::optional<std::string> readSecretLine(const std::string& prompt);
// "-" given for a password: one line of standard input, asked without echo on a terminal, read
// as it comes from a pipe or a file (a CR before the line end is dropped); nullopt at the end
// of input.
std::optional<std::string> readStandardInputLine(const std::string& prompt);
// "prompt [y/N] "; true only for an answer beginning with y or Y.
bool askYesNo(const std::string& prompt);

}  // namespace ostrel::cli
