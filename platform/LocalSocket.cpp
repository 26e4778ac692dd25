/*
 * Passes bytes between processes over Unix stream sockets named by a file path. listenLocal gives
 * the descriptor that acceptLocal takes; both functions return non-blocking descriptors that the
 * caller must close. sendLocal opens, uses and closes a blocking socket of its own on each call.
 */
#include "LocalSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ostrel {
namespace {

bool addressOf(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path that fills sun_path is refused too, so the zero byte left by memset still ends it.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int listenLocal(const std::string& path) {
    sockaddr_un target{};
    if (!addressOf(path, target)) return -1;
    // The folder lies beside the target because rename cannot cross file systems.
    std::string privateFolder = folderOf(path) + "/.XXXXXX";
    if (::mkdtemp(privateFolder.data()) == nullptr) return -1;  // made with rights 0700
    const std::string temporary = privateFolder + "/s";
    sockaddr_un address{};
    int fd = -1;
    if (addressOf(temporary, address))
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The rename comes last, so the path leads to a socket that already listens with its rights
    // set, and an older socket file there is replaced in one step.
    const bool ok = fd >= 0 &&
                    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, SOMAXCONN) == 0 && ::chmod(temporary.c_str(), S_IRWXU) == 0 &&
                    ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        fd = -1;
    }
    ::rmdir(privateFolder.c_str());
    return fd;
}

int acceptLocal(int listener) {
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
}

bool sendLocal(const std::string& path, std::string_view bytes, int waitMs) {
    sockaddr_un address{};
    if (!addressOf(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // 1500 ms becomes 1 s and 500000 us. The limit holds for each blocking call, not for the whole
    // transfer, and 0 means no limit.
    const timeval wait{waitMs / 1000, (waitMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    while (ok && !bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE; a partial send
        // leaves the rest for the next round.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

}  // namespace ostrel
