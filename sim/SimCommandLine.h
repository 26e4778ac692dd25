#pragma once
// The command line of ostrel-devsim.
#include "sim/SimTypes.h"

#include <string>
#include <vector>

namespace ostrel::sim {

struct DevSimArguments {
    SimOptions options;
    bool passwordGiven = false;
    std::string linkPath;      // symlink kept pointing at the current pseudo-terminal
    std::string configFile;    // the configuration kept between runs
    std::string defaultsFile;  // the default configuration; empty: the one of the generation
    std::string controlFile;   // control lines are read from it as they are appended
    int delayMs = 0;           // pause between written chunks
    int statusIntervalMs = 5000;
    int resetDelayMs = 1000;  // how long the device is away during a reset
    int replugMs = 0;         // after an unplug: back after this long; 0: the program ends
    bool help = false;
    bool version = false;
    // --make-firmware GEN OUT: write a firmware image for that generation to OUT and end.
    int makeFirmwareGeneration = 0;  // 0: not asked for
    std::string makeFirmwarePath;
};

// False with a message for bad input.
bool parseDevSimArguments(const std::vector<std::string>& args, DevSimArguments& out,
                          std::string& error);

std::string devSimUsage();

// "ostrel-devsim v26.0901": the program's name and the tool's version, as ostrel-cli prints its
// own.
std::string devSimVersionLine();

}  // namespace ostrel::sim
