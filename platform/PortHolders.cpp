#include "PortHolders.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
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

bool openInSomeProcess(const fs::path& target, const std::string& procRoot) {
    std::error_code ec;
    for (fs::directory_iterator proc(procRoot, ec), end; !ec && proc != end; proc.increment(ec)) {
        if (!isNumber(proc->path().filename().string())) continue;
        std::error_code fdEc;
        for (fs::directory_iterator fd(proc->path() / "fd", fdEc), fdEnd; !fdEc && fd != fdEnd;
             fd.increment(fdEc)) {
            std::error_code linkEc;
            const fs::path link = fs::read_symlink(fd->path(), linkEc);
            if (!linkEc && link == target) return true;
        }
    }
    return false;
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
