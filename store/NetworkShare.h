#pragma once
// Database paths on a network share ("//server/..." or "\\server\..."). This platform has no
// share connection of its own: a share is reached through a mount, which is an ordinary path.
// So connecting a share always fails, cleanly, and says what it would have connected.
#include <string>
#include <string_view>

namespace ostrel {

class Shell;

bool isNetworkPath(std::string_view path);
// The path up to, and not including, the separator after the server name ("//server").
std::string networkRemoteName(std::string_view path);

// Error code of a share connection that this platform does not offer.
inline constexpr unsigned long kShareNotSupported = 0x32;

// Cancels a connection to the remote name: there never is one, so this does nothing.
bool disconnectNetworkShare(std::string_view remoteName);
// Always fails. With showErrors, shows "Connection error code: %08X (%s / ******)" with the
// code and the user name, title "Network", warning icon.
bool connectNetworkShare(std::string_view remoteName, std::string_view user,
                         std::string_view password, bool showErrors, Shell& shell);

}  // namespace ostrel
