#pragma once
// Where linkSCOUT keeps its debug logs. The daily logs (SeparateLog=1, the default) go to
// linkSCOUT's folder under the user's state folder, so a run leaves nothing behind in the folder
// it was started from. SeparateLog=0 asks for one file per kind in the working directory: those
// stay beside the init.ini that asked for them, in the current directory.
#include "core/Settings.h"

#include <string>

namespace ostrel::scout {

// The tool's folder under the user's state folder, and linkSCOUT's below it.
inline constexpr const char* kStateFolderName = "ostrel";
inline constexpr const char* kScoutStateFolderName = "linkscout";

// xdgStateHome + "/ostrel" when $XDG_STATE_HOME is an absolute path (a relative one does not
// count), else home + "/.local/state/ostrel"; empty when neither is known.
std::string stateFolderFor(const std::string& home, const std::string& xdgStateHome);

// linkSCOUT's folder for the current user: the state folder + "/linkscout"; empty when the user
// has no home.
std::string scoutStateFolder();

// The folder the logs are built in: workDir with SeparateLog=0 or without a state folder,
// else stateDir.
std::string scoutLogRoot(const Settings& settings, const std::string& workDir,
                         const std::string& stateDir);

// Whether init.ini switches any log on ([DEBUG] kind keys with bit 1).
bool anyLogSwitchedOn(const Settings& settings);

// Creates the folder and its missing parents, each for the user alone (0700). False when the
// folder does not exist afterwards.
bool createPrivateFolder(const std::string& path);

}  // namespace ostrel::scout
