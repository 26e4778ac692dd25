#pragma once
// Stream sockets of the local (Unix) domain, named by a path: the listening end that the first
// instance of a program keeps, and the short message a second instance sends to it. Plain
// descriptors (non-blocking where they are watched); nothing throws.
#include <string>
#include <string_view>

namespace ostrel {

// Listens at path, replacing a socket left there; only this user may connect. The socket is
// made in a private folder beside it and renamed into place, so it never shows with wider
// rights. The descriptor is non-blocking; -1 when the socket cannot be made.
int listenLocal(const std::string& path);
// Takes one waiting connection (non-blocking descriptor); -1 when none waits.
int acceptLocal(int listener);
// Connects to the socket at path, writes the bytes and closes; false when nobody listens there
// or the bytes could not be written within waitMs.
bool sendLocal(const std::string& path, std::string_view bytes, int waitMs);

}  // namespace ostrel
