/*
 * Recognises network paths and extracts their server part; connecting and disconnecting do no work
 * and return false.
 */
#include "NetworkShare.h"

#include "core/Shell.h"

#include <cstdio>

namespace ostrel {
namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

bool isNetworkPath(std::string_view path) {
    // Both leading separators must be of the same kind.
    return path.size() >= 2 &&
           ((path[0] == '/' && path[1] == '/') || (path[0] == '\\' && path[1] == '\\'));
}

std::string networkRemoteName(std::string_view path) {
    if (!isNetworkPath(path)) return {};
    // Starts past the leading pair, which would otherwise end the name at once. Without a later
    // separator the whole path is returned.
    std::size_t end = 2;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    return std::string(path.substr(0, end));
}

bool disconnectNetworkShare(std::string_view) {
    return false;
}

bool connectNetworkShare(std::string_view, std::string_view user, std::string_view, bool showErrors,
                         Shell& shell) {
    if (showErrors) {
        char code[16];
        // 0x32 is shown as 00000032. The mask in the message is fixed text, so it does not reveal
        // the password's length.
        std::snprintf(code, sizeof code, "%08lX", kShareNotSupported);
        shell.messageBox(
            "Connection error code: " + std::string(code) + " (" + std::string(user) + " / ******)",
            "Network", MessageButtons::Ok, MessageIcon::Warning);
    }
    return false;
}

}  // namespace ostrel
