#pragma once
// Whether a user may open a serial device node, and why not: the node's owner, group and mode
// against the user's groups, and whether another program holds it. Used by `doctor` and to put
// a failed open into plain words.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace ostrel::cli {

struct UserIdentity {
    uid_t uid = 0;
    std::vector<gid_t> groups;  // the primary group and the supplementary ones
    std::string name;
    // The user this process runs as.
    static UserIdentity current();
};

// 0 when the node may be opened for reading and writing, else the errno of the refusal.
using AccessProbe = std::function<int(const std::string& node)>;
// The kernel's answer for this process (access(2), which also knows ACLs such as uaccess).
int accessOfThisProcess(const std::string& node);

struct NodeAccess {
    bool present = false;      // a character device is there
    int accessError = 0;       // 0 when the user may open it for reading and writing
    bool held = false;         // another program has it open or locked
    std::string ownerName;     // of the node
    std::string groupName;     // of the node
    unsigned mode = 0;         // permission bits
    bool groupMayUse = false;  // the node's group may read and write it
    bool userInGroup = false;  // the user is in that group
};

// The node opens but is no terminal (/dev/null, a file, a pipe): no serial port at all. False
// when it is a terminal or cannot be opened to tell. Opens the node, so only for a node whose
// open has just failed, never for a port watch.
bool isPresentButNoTerminal(const std::string& node);

NodeAccess examineNode(const std::string& node, const UserIdentity& user, const AccessProbe& access,
                       const std::string& procRoot = "/proc");

// Plain words for a node the user cannot use, and what to do about it; both empty when the
// node is there, may be opened and is held by nobody.
struct NodeProblem {
    std::string finding;
    std::string todo;
};
NodeProblem nodeProblem(const std::string& node, const NodeAccess& access,
                        const UserIdentity& user);

}  // namespace ostrel::cli
