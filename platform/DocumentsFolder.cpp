/*
 * Finds the user's documents folder from the environment, the password database and the
 * user-dirs.dirs file. documentsFolder() gathers the home and config folders and hands them to
 * documentsFolderFor(), which reads the file, has its text parsed and falls back to a folder under
 * the home. Only documentsFolder() creates anything; the parsing and the choice depend on their
 * arguments and the file alone.
 */
#include "DocumentsFolder.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ostrel {
namespace {

// Upper limit for what is read of the file; text beyond it is ignored.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

std::string trimBlanks(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The shell-quoted value of a user-dirs.dirs line: "..." with backslash escapes.
std::string unquote(const std::string& value) {
    // Unquoted text is returned as it is. In quoted text the first unescaped quote ends the value
    // and whatever follows it is dropped.
    if (value.size() < 2 || value.front() != '"') return value;
    std::string out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < value.size()) {
            out += value[++i];
            continue;
        }
        out += c;
    }
    return out;
}

std::string expandHome(const std::string& path, const std::string& home) {
    // The variable counts only as a whole path component. With the home /home/a, "$HOME/Docs"
    // becomes "/home/a/Docs", while "$HOMEwork" stays unchanged.
    for (const std::string prefix : {"$HOME", "${HOME}"}) {
        if (path.compare(0, prefix.size(), prefix) == 0) {
            const std::string rest = path.substr(prefix.size());
            if (rest.empty() || rest.front() == '/') return home + rest;
        }
    }
    return path;
}

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string data(kMaxUserDirsBytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // Cuts the buffer to the bytes really read, since a short file leaves the rest as zero bytes.
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string documentsDirFromUserDirs(const std::string& userDirsText, const std::string& home) {
    std::istringstream lines(userDirsText);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        const std::string t = trimBlanks(line);
        if (t.empty() || t.front() == '#') continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos || trimBlanks(t.substr(0, eq)) != "XDG_DOCUMENTS_DIR") continue;
        found = expandHome(unquote(trimBlanks(t.substr(eq + 1))), home);  // the last line wins
    }
    // A relative path is refused like a missing entry, so the caller takes its fallback.
    if (found.empty() || found.front() != '/') return {};
    return withoutTrailingSlashes(found);
}

std::string documentsFolderFor(const std::string& home, const std::string& configHome) {
    if (home.empty()) return {};
    // A config folder that is not absolute is ignored in favour of the one under the home.
    const std::string config = configHome.empty() || configHome.front() != '/'
                                   ? home + "/.config"
                                   : withoutTrailingSlashes(configHome);
    std::string fromFile =
        documentsDirFromUserDirs(readSmallFile(config + "/user-dirs.dirs"), home);
    // A documents folder set to the home folder itself means "not set up".
    if (!fromFile.empty() && fromFile != withoutTrailingSlashes(home)) return fromFile;
    const std::string base = withoutTrailingSlashes(home);
    // A home of "/" is dropped here so that the result is "/Documents" and not "//Documents".
    return (base == "/" ? "" : base) + "/Documents";
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving result null, so both are
    // checked. pw_dir points into buffer, and the returned string copies it before the buffer
    // goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return {};
}

std::string documentsFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string folder = documentsFolderFor(homeFolder(), configHome ? configHome : "");
    if (folder.empty()) return {};
    std::error_code ec;
    // The error_code form does not throw. The path is returned even if the folder could not be
    // created.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace ostrel
