#include "ScoutLogFolder.h"

#include "core/DebugLog.h"
#include "core/SettingsKeys.h"
#include "platform/DocumentsFolder.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>

namespace ostrel::scout {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string stateFolderFor(const std::string& home, const std::string& xdgStateHome) {
    if (!xdgStateHome.empty() && xdgStateHome.front() == '/')
        return withoutTrailingSlashes(xdgStateHome) + "/" + kStateFolderName;
    if (home.empty() || home.front() != '/') return {};
    return withoutTrailingSlashes(home) + "/.local/state/" + kStateFolderName;
}

std::string scoutStateFolder() {
    const std::string state = stateFolderFor(homeFolder(), environment("XDG_STATE_HOME"));
    return state.empty() ? state : state + "/" + kScoutStateFolderName;
}

std::string scoutLogRoot(const Settings& settings, const std::string& workDir,
                         const std::string& stateDir) {
    if (stateDir.empty() || settings.get(settings::kDebugSeparateLog) == 0) return workDir;
    return stateDir;
}

bool anyLogSwitchedOn(const Settings& settings) {
    const std::array<IntSetting, kLogKindCount> kinds{settings::kDebugIp,   settings::kDebugIpExt,
                                                      settings::kDebugHttp, settings::kDebugSerial,
                                                      settings::kDebugSql,  settings::kDebugMem};
    for (const IntSetting& kind : kinds)
        if (settings.get(kind) & log_bit::kFile) return true;
    return false;
}

bool createPrivateFolder(const std::string& path) {
    if (path.empty()) return false;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), kPrivateFolderMode);
    ::mkdir(path.c_str(), kPrivateFolderMode);
    return isFolder(path);
}

}  // namespace ostrel::scout
