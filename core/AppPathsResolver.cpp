/*
 * Decides where the working files live, prepares that folder and composes the paths from it.
 * resolveAppPaths must read the program folder's init.ini first, because the location of the other
 * settings files depends on its answer. Only when a documents folder is used are folders created
 * and files refreshed; otherwise both roots are the program folder and nothing is copied.
 */
#include "AppPathsResolver.h"

#include "platform/DocumentsFolder.h"
#include "platform/FileCopy.h"

#include <filesystem>

namespace ostrel {
namespace {

// Adds a slash only where one is missing: "/" and "init.ini" give "/init.ini", and an empty folder
// leaves the bare name.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

void createFolder(const std::string& path) {
    // The error_code overload reports failure without throwing a filesystem error; an existing
    // folder is no error.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
}

int documentSetting(const std::string& programDir) {
    // The other three file names stay empty because the working directory is not known yet.
    const Settings programSettings(SettingsFiles{join(programDir, "init.ini"), {}, {}, {}});
    return programSettings.get(settings::kWorkdirDocument);
}

}  // namespace

AppPaths appPathsFor(const std::string& programDir, const std::string& workDir) {
    AppPaths p;
    p.programDir = programDir;
    p.workDir = workDir;
    p.programInitIni = join(programDir, "init.ini");
    p.initIni = join(workDir, "init.ini");
    p.guiIni = join(workDir, "gui.ini");
    p.shippedIni = join(programDir, settings::kShippedFileName);
    p.systemDef = join(workDir, "system.def");
    p.dataDb = join(workDir, "data.db");
    p.collationLib = join(programDir, "unifuzz.so");
    p.iconDir = join(programDir, "ICON/");
    p.fwDir = join(workDir, "FW");
    p.qxfDir = join(workDir, "QXF");
    p.autoSaveDir = join(workDir, "QXF/AutoSave");
    p.logDir = join(workDir, "LOG");
    p.getConfigIni = join(workDir, "getconfig.ini");
    p.writeSetIni = join(workDir, "ostrel.ini");
    return p;
}

SettingsFiles settingsFilesFor(const AppPaths& paths) {
    // The order is positional and must match the members of SettingsFiles; documentSetting relies
    // on the first one too.
    return SettingsFiles{paths.programInitIni, paths.initIni, paths.guiIni, paths.shippedIni};
}

void refreshWorkingCopies(const std::string& programDir, const std::string& workDir) {
    // The working data.db is replaced at each refresh, so changes made only in that copy do not
    // last.
    copyFileReplacing(join(programDir, "data.db"), join(workDir, "data.db"));
    const std::string workFw = join(workDir, "FW");
    createFolder(workFw);
    copyNewerOrMissing(join(programDir, "FW"), workFw, kFirmwareExtension);
}

AppPaths resolveAppPaths(const std::string& programDir, const std::string& documentsDir) {
    if (documentSetting(programDir) == 0) return appPathsFor(programDir, programDir);
    const std::string documents = documentsDir.empty() ? documentsFolder() : documentsDir;
    // Without any documents folder the working files stay in the program folder.
    if (documents.empty()) return appPathsFor(programDir, programDir);
    createFolder(documents);
    const std::string workDir = join(documents, kWorkDirName);
    // The folder must exist before the refresh copies files into it.
    createFolder(workDir);
    refreshWorkingCopies(programDir, workDir);
    return appPathsFor(programDir, workDir);
}

}  // namespace ostrel
