#include "AppPathsResolver.h"

#include "platform/DocumentsFolder.h"
#include "platform/FileCopy.h"

#include <sys/stat.h>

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

// The working data.db holds what was read from devices and edited, keys included: the working
// directory is the user's alone to enter, and data.db the user's alone to read. Existing ones
// are tightened too; where that is refused (a file of another owner) the file is used as it is.
constexpr mode_t kWorkDirMode = 0700;
constexpr mode_t kDataDbMode = 0600;

void restrictTo(const std::string& path, mode_t mode) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || (st.st_mode & 07777) == mode)
        return;
    [[maybe_unused]] const int changed = ::chmod(path.c_str(), mode);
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

// The copy keeps the shipped file's size and modification time; any write to it since moves
// its time. A working copy that still has both is byte for byte what copying would make again.
bool isUntouchedCopy(const std::string& shipped, const std::string& copy) {
    struct stat from {
    }, to{};
    return ::stat(shipped.c_str(), &from) == 0 && ::stat(copy.c_str(), &to) == 0 &&
           S_ISREG(from.st_mode) && S_ISREG(to.st_mode) && from.st_size == to.st_size &&
           from.st_mtim.tv_sec == to.st_mtim.tv_sec && from.st_mtim.tv_nsec == to.st_mtim.tv_nsec;
}

void refreshWorkingCopies(const std::string& programDir, const std::string& workDir) {
    const std::string shippedDb = join(programDir, "data.db");
    const std::string workingDb = join(workDir, "data.db");
    if (!isUntouchedCopy(shippedDb, workingDb)) copyFileReplacing(shippedDb, workingDb);
    restrictTo(workingDb, kDataDbMode);
    const std::string workFw = join(workDir, "FW");
    createFolder(workFw);
    copyNewerOrMissing(join(programDir, "FW"), workFw, kFirmwareExtension);
}

AppPaths resolveAppPaths(const std::string& programDir, const std::string& documentsDir) {
    // Working in the program folder: its data.db is the working one. The folder itself is the
    // program's and keeps its rights.
    const auto inProgramFolder = [&programDir] {
        restrictTo(join(programDir, "data.db"), kDataDbMode);
        return appPathsFor(programDir, programDir);
    };
    if (documentSetting(programDir) == 0) return inProgramFolder();
    const std::string documents = documentsDir.empty() ? documentsFolder() : documentsDir;
    // Without any documents folder the working files stay in the program folder.
    if (documents.empty()) return inProgramFolder();
    createFolder(documents);
    const std::string workDir = join(documents, kWorkDirName);
    createFolder(workDir);
    restrictTo(workDir, kWorkDirMode);
    refreshWorkingCopies(programDir, workDir);
    return appPathsFor(programDir, workDir);
}

}  // namespace ostrel
