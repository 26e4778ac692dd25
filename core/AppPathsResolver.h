#pragma once
// Settles the working directory and builds every path of the program. With [WORKDIR] Document
// not 0 (the default) the working files live in the documents folder + "/OSTREL", refreshed
// from the program folder at every start; with 0 they live in the program folder itself.
#include "core/AppPaths.h"
#include "core/Settings.h"

#include <string>

namespace ostrel {

inline constexpr const char* kWorkDirName = "OSTREL";
inline constexpr const char* kFirmwareExtension = ".xtf";

// Every path for a program folder and a working directory; nothing is touched on disk.
AppPaths appPathsFor(const std::string& programDir, const std::string& workDir);

// The settings files the paths name.
SettingsFiles settingsFilesFor(const AppPaths& paths);

// Brings the working copies up to date: the program folder's data.db replaces the working one
// (readable by the user alone), FW is created, and firmware files missing from the working FW
// or older there are copied.
// Failures are not reported; whatever files exist are used.
void refreshWorkingCopies(const std::string& programDir, const std::string& workDir);

// Reads [WORKDIR] Document from the program folder's init.ini, prepares the working directory
// (documentsDir + "/OSTREL", created for the user alone and refreshed; documentsDir empty: the
// user's documents folder) and returns every path. programDir is the folder of the executable.
AppPaths resolveAppPaths(const std::string& programDir, const std::string& documentsDir = {});

}  // namespace ostrel
