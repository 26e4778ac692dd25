/*
 * Finds where a labelled volume is mounted and can have UDisks mount it. findDriveByLabel() goes
 * from label to resolved device node through the by-label links, then from device to mount point
 * through the mount table; both steps decode the escapes of their source. mountWithUdisks() is a
 * separate step for a device that is not mounted yet: it runs busctl as a child process and takes
 * the path from its printed answer. Nothing is cached, so each lookup reads the current state.
 */
#include "VolumeMounts.h"

#include "platform/ProgramLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// Handed to execve so that the child runs with this process's environment.
extern char** environ;

namespace ostrel {
namespace {

namespace fs = std::filesystem;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The device a path leads to, with every link resolved; the path itself when it cannot be.
std::string resolvedDevice(const fs::path& path) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    return ec ? path.string() : resolved.string();
}

std::string deviceOfLabel(const std::string& label, const std::string& byLabelDir) {
    std::error_code ec;
    fs::directory_iterator it(byLabelDir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Link names carry escapes, so the name is decoded before comparing with the plain label.
        // A missing or unreadable folder ends the loop at once and gives an empty text.
        if (decodeLabelName(it->path().filename().string()) == label)
            return resolvedDevice(it->path());
    }
    return {};
}

// "major:minor" of a block device node, empty for anything else (a fake tree's plain files).
std::string deviceNumbers(const std::string& device) {
    struct stat st {};
    // Other file types have no usable block device number; the empty result makes mountPointOf()
    // rely on names alone.
    if (::stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return {};
    return std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
}

struct MountLine {
    std::string numbers;  // mountinfo only
    std::string source;
    std::string target;
};

// A mountinfo line ("36 35 98:0 / /mnt rw - ext3 /dev/sdb1 rw") or a mounts line
// ("/dev/sdb1 /mnt ext3 rw 0 0").
bool parseMountLine(const std::string& line, MountLine& out) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    std::size_t dash = 0;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // Mountinfo has a varying number of optional fields before the "-", so the source is located
    // from the dash. In the first example above the dash is field 6, the source field 8 and the
    // target field 4; dash >= 5 ensures that field 4 lies before it.
    if (dash < fields.size() && dash >= 5 && dash + 2 < fields.size()) {
        out.numbers = fields[2];
        out.target = decodeMountField(fields[4]);
        out.source = decodeMountField(fields[dash + 2]);
        return true;
    }
    if (fields.size() < 2) return false;
    // The caller reuses one MountLine, so numbers from an earlier line would otherwise survive.
    out.numbers.clear();
    out.source = decodeMountField(fields[0]);
    out.target = decodeMountField(fields[1]);
    return true;
}

std::string mountPointOf(const std::string& device, const std::string& mountsFile) {
    const std::string numbers = deviceNumbers(device);
    std::ifstream mounts(mountsFile);
    std::string line;
    MountLine m;
    while (std::getline(mounts, line)) {
        if (!parseMountLine(line, m)) continue;
        // Numbers are tried first because the table may name the same device differently from the
        // resolved node.
        if (!numbers.empty() && m.numbers == numbers) return m.target;
        // Sources such as "proc" or "tmpfs" are no paths; resolving them would look in the current
        // directory.
        if (m.source.empty() || m.source.front() != '/') continue;
        if (m.source == device || resolvedDevice(m.source) == device) return m.target;
    }
    return {};
}

// Runs the program with the arguments, without a shell, and collects its standard output.
// False when it could not be run or did not exit with 0 (error says why).
bool runCollecting(const std::string& program, const std::vector<std::string>& args,
                   std::string& output, std::string& error) {
    int pipeFds[2];
    // Close-on-exec keeps the pipe ends out of the started program. The dup2 copy on standard
    // output does not inherit the flag and survives execve.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "no pipe";
        return false;
    }
    std::vector<char*> argv;
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers refer into words, which must not change from here on. All of it is built before
    // fork, because a child of a threaded process should not allocate memory before execve.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        error = "cannot start " + program;
        return false;
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        ::execve(program.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[512];
    // End of file comes only once all write ends are closed, which is why the parent closed its
    // own first; otherwise this loop would wait forever.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Beyond the limit output is still read but dropped, since a child facing a full pipe
        // would block and never exit.
        if (output.size() < 65536) output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Reaps the child so it does not remain a zombie; a signal merely restarts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // 127 is what the child itself exits with when execve fails. Other codes, and death by a
    // signal, get the second message.
    error = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? program + " could not be run"
                                                            : "UDisks refused to mount it";
    return false;
}

}  // namespace

VolumeRoots VolumeRoots::under(const std::string& root) {
    VolumeRoots roots;
    if (root.empty() || root == "/") return roots;
    // Joined as text on purpose: fs::path's "/" operator would discard the root because the right
    // side is absolute. "/tmp/t" gives "/tmp/t/dev/disk/by-label".
    roots.byLabelDir = root + roots.byLabelDir;
    roots.mountsFile = root + roots.mountsFile;
    return roots;
}

std::string decodeLabelName(const std::string& entryName) {
    std::string out;
    for (std::size_t i = 0; i < entryName.size(); ++i) {
        if (entryName[i] == '\\' && i + 3 < entryName.size() && entryName[i + 1] == 'x') {
            const int high = hexValue(entryName[i + 2]);
            const int low = hexValue(entryName[i + 3]);
            // An incomplete or non-hexadecimal escape falls through and is kept literally. For
            // "\x20", 2 * 16 + 0 is 32, a blank; the index skips three characters and the loop
            // skips the fourth.
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += entryName[i];
    }
    return out;
}

std::string decodeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a blank. Mount tables separate fields by
            // blanks, so decoding must follow the splitting, not precede it.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

DriveLookup findDriveByLabel(const std::string& label, const VolumeRoots& roots) {
    DriveLookup lookup;
    // An empty label matches nothing and is reported as Missing without reading the folder.
    if (label.empty()) return lookup;
    lookup.device = deviceOfLabel(label, roots.byLabelDir);
    if (lookup.device.empty()) return lookup;
    lookup.mountPoint = mountPointOf(lookup.device, roots.mountsFile);
    lookup.state = lookup.mountPoint.empty() ? DriveState::NotMounted : DriveState::Mounted;
    return lookup;
}

std::string mountPointOfLabel(const std::string& label, const VolumeRoots& roots) {
    return findDriveByLabel(label, roots).mountPoint;
}

std::string udisksBlockObjectPath(const std::string& device) {
    const std::string name = fs::path(device).filename().string();
    std::string path = "/org/freedesktop/UDisks2/block_devices/";
    for (const char c : name) {
        // As a signed char, a byte above 0x7f would be widened to a negative int and print as
        // eight digits. With this cast "_", two digits and the terminator fill escaped exactly;
        // "dm-0" becomes "dm_2d0".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '_') {
            path += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02x", u);
            path += escaped;
        }
    }
    return path;
}

bool mountWithUdisks(const std::string& device, std::string& mountPoint, std::string& error) {
    const std::string busctl = findProgram("busctl", {});
    if (busctl.empty()) {
        error = "busctl (systemd) is not installed, so UDisks cannot be asked";
        return false;
    }
    std::string output;
    // The arguments after the method name are its signature and value: "a{sv}" with "0" is an
    // empty options dictionary.
    if (!runCollecting(busctl,
                       {"--system", "--timeout=" + std::to_string(kMountTimeoutSeconds), "call",
                        "org.freedesktop.UDisks2", udisksBlockObjectPath(device),
                        "org.freedesktop.UDisks2.Filesystem", "Mount", "a{sv}", "0"},
                       output, error))
        return false;
    // The answer is: s "/media/user/LABEL"
    const std::size_t open = output.find('"');
    // Searching from the back keeps a quote inside the path from ending it early. In the answer
    // above the quotes stand at 2 and 20, giving 17 characters.
    const std::size_t close = output.rfind('"');
    // A single quote makes both positions equal, so close <= open rejects it along with an empty
    // answer; mountPoint is left unchanged.
    if (open == std::string::npos || close <= open) {
        error = "UDisks gave no mount point";
        return false;
    }
    mountPoint = output.substr(open + 1, close - open - 1);
    return true;
}

}  // namespace ostrel
