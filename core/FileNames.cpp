/*
 * Cuts file names out of paths and checks that a name is a single path component.
 */
#include "FileNames.h"

namespace ostrel {
namespace {

constexpr std::string_view kSeparators = "/\\";

}  // namespace

std::string fileNameOf(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    // A path that ends in a separator gives an empty name.
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string fileNameWithoutExtension(std::string_view path) {
    std::string name = fileNameOf(path);
    // Only the last extension goes: "a.tar.gz" gives "a.tar".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(kSeparators) == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace ostrel
