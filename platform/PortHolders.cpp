#include "PortHolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ostrel {
namespace fs = std::filesystem;
namespace {

bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return true;
}

// /proc/locks lines: "1: FLOCK  ADVISORY  WRITE 1234 00:05:123 0 EOF", with the major and
// minor number of the filesystem in hex and the inode in decimal.
bool lockedInLocksFile(const struct stat& st, const std::string& procRoot) {
    std::ifstream in(procRoot + "/locks");
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            if (word == wanted) return true;
    }
    return false;
}

// One readlink per descriptor and plain directory reads: on a busy machine there are thousands
// of descriptors, and the library's iterators and symlink reads cost two or three calls each.
bool openInSomeProcess(const fs::path& target, const std::string& procRoot) {
    const std::string wanted = target.string();
    DIR* procs = ::opendir(procRoot.c_str());
    if (procs == nullptr) return false;
    bool found = false;
    std::string link(wanted.size() + 1, '\0');
    while (!found) {
        const dirent* proc = ::readdir(procs);
        if (proc == nullptr) break;
        if (!isNumber(proc->d_name)) continue;
        const std::string fdDir = procRoot + "/" + proc->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (fds == nullptr) continue;
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            const std::string path = fdDir + "/" + fd->d_name;
            // A link longer than the wanted path cannot be it: it fills the buffer.
            const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
            if (n == static_cast<ssize_t>(wanted.size()) &&
                link.compare(0, wanted.size(), wanted) == 0) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(procs);
    return found;
}

}  // namespace

bool isNodePresent(const std::string& node) {
    struct stat st {};
    return ::stat(node.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool isNodeHeld(const std::string& node, const std::string& procRoot) {
    struct stat st {};
    if (::stat(node.c_str(), &st) != 0) return false;
    if (lockedInLocksFile(st, procRoot)) return true;
    std::error_code ec;
    const fs::path target = fs::canonical(node, ec);
    return !ec && openInSomeProcess(target, procRoot);
}

bool probeNode(const std::string& node) {
    return isNodePresent(node) && !isNodeHeld(node);
}

}  // namespace ostrel
