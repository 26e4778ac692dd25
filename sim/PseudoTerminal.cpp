/*
 * Makes a raw pseudo-terminal pair and keeps a symbolic link at a fixed name. A successful open()
 * leaves just the non-blocking master descriptor and the slave's path; a failed one leaves the
 * object closed. TerminalLink swaps its link by renaming and later removes it only if it made one.
 */
#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ostrel::sim {

namespace {

// Reads errno, so call it before any other call that could change it.
std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

bool PseudoTerminal::open(std::string& error) {
    // Reopening drops the earlier pair first, so its descriptors do not leak and the old path is
    // forgotten.
    close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) {
        error = systemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        // The message is built before close(), whose system calls may overwrite errno.
        error = systemError("pseudo-terminal set-up");
        close();
        return false;
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        error = systemError("open pseudo-terminal");
        close();
        return false;
    }
    // Raw both ways: no echo, no line editing, no CR/LF translation.
    termios settings{};
    if (::tcgetattr(m_slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(m_slave, TCSANOW, &settings);
    }
    // The simulator must not hold the port itself: the tool's port watch takes a node held by
    // another process for a port in use. The settings stay with the terminal while the master
    // is open.
    ::close(m_slave);
    // Marks the descriptor as gone; otherwise close() would close that number again, perhaps after
    // it was reused.
    m_slave = -1;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    return true;
}

void PseudoTerminal::close() {
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_slavePath.clear();
}

bool TerminalLink::pointAt(const std::string& target, std::string& error) {
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        error = m_path + " exists and is not a symbolic link; it is left alone";
        return false;
    }
    const std::string temporary = m_path + ".new";
    if (::lstat(temporary.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            error = temporary + " exists and is not a symbolic link; it is left alone";
            return false;
        }
        ::unlink(temporary.c_str());
    }
    // The link is made under the side name and renamed over the old one, so the path never goes
    // missing between two targets.
    if (::symlink(target.c_str(), temporary.c_str()) != 0 ||
        ::rename(temporary.c_str(), m_path.c_str()) != 0) {
        error = systemError("symbolic link");
        ::unlink(temporary.c_str());
        return false;
    }
    // Set only on success, so remove() leaves alone a link this object never placed.
    m_made = true;
    return true;
}

void TerminalLink::remove() {
    if (!m_made) return;
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) ::unlink(m_path.c_str());
    m_made = false;
}

}  // namespace ostrel::sim
