#pragma once
// The start-up sequence before any window: paths and working directory, settings, date and time
// formats, symbols, version text and window title. The program's composition root runs it
// first, then creates the debug logs and the subsystems from what it returns.
#include "core/AppPaths.h"
#include "core/DateTimeFormats.h"
#include "core/DebugLog.h"
#include "core/Settings.h"

#include <memory>
#include <optional>
#include <string>

namespace ostrel {

struct StartUpOptions {
    std::string programDir;    // empty: the folder of the executable
    std::string documentsDir;  // empty: the user's documents folder
    // The derivation input of the Date default; nullopt: the locale's short date.
    std::optional<std::string> shortDateSample;
};

struct StartUp {
    AppPaths paths;
    Settings settings;
    DateTimeFormats formats;
    Symbols symbols;
    std::string versionText;  // "v26.0901"
    std::string windowTitle;  // "OSTREL Tool v26.0901"
    int debugConsole = 0;     // [DEBUG] Console
    int debugLog = 0;         // [DEBUG] Log
    std::string lang;         // [SYSTEM] Lang
};

StartUp runStartUp(const StartUpOptions& options = {});

// The debug logs of the program, set up (folders and names) with the date stamp pattern of
// gui.ini. The log keeps references to the start-up's settings, the shell and the clock.
std::unique_ptr<DebugLog> createDebugLog(const StartUp& startUp, Shell& shell, const Clock& clock);

}  // namespace ostrel
