/*
 * Builds the start-up state in dependency order: the paths decide where the settings files are,
 * and the formats, symbols, debug switches and language are then read through those settings.
 * createDebugLog works from the finished result.
 */
#include "StartUp.h"

#include "core/AppPathsResolver.h"
#include "core/VersionText.h"
#include "platform/ProgramLauncher.h"

namespace ostrel {

StartUp runStartUp(const StartUpOptions& options) {
    const std::string programDir =
        options.programDir.empty() ? executableFolder() : options.programDir;
    AppPaths paths = resolveAppPaths(programDir, options.documentsDir);
    Settings settings(settingsFilesFor(paths));
    // An empty sample from the caller is used as given; only nullopt asks the locale.
    const std::string sample =
        options.shortDateSample ? *options.shortDateSample : localeShortDateOf30Oct2000();
    // settings is copied, not moved, because the initializers after it still read from it.
    return StartUp{std::move(paths),
                   settings,
                   readDateTimeFormats(settings, sample),
                   readSymbols(settings),
                   std::string(kVersionText),
                   std::string(kWindowTitle),
                   settings.get(settings::kDebugConsole),
                   settings.get(settings::kDebugLog),
                   settings.get(settings::kSystemLang)};
}

std::unique_ptr<DebugLog> createDebugLog(const StartUp& startUp, Shell& shell, const Clock& clock) {
    auto log = std::make_unique<DebugLog>(startUp.settings, startUp.paths.workDir, shell, clock);
    // The pattern goes in before setUp, which prepares the folders and names.
    log->setDatePattern(startUp.formats.date);
    log->setUp();
    return log;
}

}  // namespace ostrel
