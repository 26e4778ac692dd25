/*
 * Gathers what the system says about a serial device node and turns it into a finding with a
 * remedy. UserIdentity::current collects the user's ids, examineNode sets them against the node's
 * owner, group and mode, and nodeProblem picks the words from that record. nodeProblem does not
 * look at the node again, so it speaks of the moment at which examineNode ran.
 * isPresentButNoTerminal stands apart, because it has to open the node.
 */
#include "NodeAccess.h"

#include "platform/PortHolders.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ostrel::cli {
namespace {

constexpr unsigned kGroupReadWrite = S_IRGRP | S_IWGRP;

std::string userName(uid_t uid) {
    // The entry lies in storage that a later lookup may overwrite, so the name is copied out at
    // once. An id without an entry is shown as its number.
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

std::string groupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

std::string octal(unsigned mode) {
    // The mask leaves at most four octal digits, which fit in the buffer with their end.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

}  // namespace

UserIdentity UserIdentity::current() {
    UserIdentity user;
    user.uid = ::getuid();
    user.name = userName(user.uid);
    user.groups.push_back(::getgid());
    // The first call only asks for the count. The second call's own result bounds the copy, and if
    // it fails the primary group is still listed.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, more.data());
        if (got > 0) user.groups.insert(user.groups.end(), more.begin(), more.begin() + got);
    }
    return user;
}

int accessOfThisProcess(const std::string& node) {
    return ::access(node.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
}

bool isPresentButNoTerminal(const std::string& node) {
    // O_NONBLOCK keeps the open from waiting for a carrier or for the other end of a pipe;
    // O_NOCTTY keeps a terminal from becoming this process's controlling one.
    const int fd = ::open(node.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return !terminal;
}

NodeAccess examineNode(const std::string& node, const UserIdentity& user, const AccessProbe& access,
                       const std::string& procRoot) {
    NodeAccess a;
    struct stat st {};
    // stat follows links, so a link to a device is judged by its target.
    a.present = ::stat(node.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
    if (!a.present) return a;
    a.accessError = access ? access(node) : accessOfThisProcess(node);
    a.held = isNodeHeld(node, procRoot);
    a.ownerName = userName(st.st_uid);
    a.groupName = groupName(st.st_gid);
    a.mode = st.st_mode & 07777;
    // Both bits must be set: mode 0660 passes, 0640 does not.
    a.groupMayUse = (st.st_mode & kGroupReadWrite) == kGroupReadWrite;
    a.userInGroup =
        std::find(user.groups.begin(), user.groups.end(), st.st_gid) != user.groups.end();
    return a;
}

NodeProblem nodeProblem(const std::string& node, const NodeAccess& a, const UserIdentity& user) {
    if (!a.present)
        return {node + " is not there",
                "plug the device in; `dmesg` or `lsusb` shows whether the computer sees it"};
    // A refusal comes before "held", so a node with both troubles is reported as refused.
    if (a.accessError != 0) {
        NodeProblem p;
        p.finding = user.name + " may not open " + node + " (" + std::strerror(a.accessError) +
                    "; owner " + a.ownerName + ", group " + a.groupName + ", mode " +
                    octal(a.mode) + ")";
        if (a.groupMayUse && !a.userInGroup)
            p.todo = "add " + user.name + " to the group " + a.groupName + " (sudo usermod -aG " +
                     a.groupName + " " + user.name + "), then log out and in again";
        else if (a.groupMayUse)
            p.todo = "log out and in again, so that the membership of " + a.groupName +
                     " counts; or install the udev rules (packaging/udev)";
        else
            p.todo =
                "install the udev rules (packaging/udev), which give the port to the group "
                "dialout and to the user at the desktop";
        return p;
    }
    if (a.held)
        return {node + " is held by another program",
                "close the other program that has the port open (OSTREL Tool, another ostrel-cli, "
                "a terminal program or ModemManager), then try again"};
    return {};
}

}  // namespace ostrel::cli
