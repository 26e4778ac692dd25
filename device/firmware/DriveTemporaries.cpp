/*
 * Recognises and deletes the leftovers of interrupted firmware copies. The name test decides by
 * length, prefix and suffix, and the folder scan then unlinks matching regular files.
 */
#include "DriveTemporaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace ostrel {
namespace {

// mkstemp's six characters.
constexpr std::size_t kUniqueLength = 6;

}  // namespace

// For the target "ostrel.xtf" (10 characters) a match has 10 + 1 + 6 = 17, as in
// "ostrel.xtf.a1B2c3". An empty target matches nothing.
bool isCopyTemporaryOf(std::string_view name, std::string_view target) {
    if (target.empty() || name.size() != target.size() + 1 + kUniqueLength) return false;
    if (!name.starts_with(target) || name[target.size()] != '.') return false;
    const std::string_view unique = name.substr(target.size() + 1);
    return std::all_of(unique.begin(), unique.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

int removeStaleCopyTemporaries(const std::string& folder, const std::string& target) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // Errors go to ec instead of being thrown: a folder that cannot be opened gives 0, and a
    // failed step ends the scan with the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isCopyTemporaryOf(name, target)) continue;
        // Only a plain file of ours: not a folder, not a link to somewhere else.
        struct stat st {};
        const std::string path = it->path().string();
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace ostrel
