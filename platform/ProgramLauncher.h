#pragma once
// The folder of the running program, and starting another program by name without a shell.
#include <string>

namespace ostrel {

// The folder of the running executable (from /proc/self/exe), with its case kept. Empty when
// the link cannot be read.
std::string executableFolder();

// The program to run for a name: a name with a "/" as it stands; otherwise the executable of
// that name in besideDir, else the first one on $PATH. Empty when none is found.
std::string findProgram(const std::string& name, const std::string& besideDir);

// Starts the program without arguments and without waiting for it; it is not a child that has
// to be reaped. Returns whether it was started (found and executed).
bool startProgram(const std::string& name, const std::string& besideDir = executableFolder());

}  // namespace ostrel
