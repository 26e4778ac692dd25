/*
 * Finds out why a file cannot be read or written by asking the file system afresh, and words the
 * answer for an error line. The answer holds for the moment of asking, so it explains an access
 * and cannot stand in for trying it. The remedy for a wrong or damaged file depends on its shape
 * alone.
 */
#include "PathProblems.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;

std::string systemReason(int code) {
    return std::strerror(code);
}

}  // namespace

std::string whyUnreadable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return "there is no such file";
    if (status.type() == fs::file_type::directory) return "it is a folder";
    // Trying the open gets the system's own reason. O_NONBLOCK keeps a pipe without a writer from
    // blocking the command.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return systemReason(errno);
    ::close(fd);
    return ec ? ec.message() : "it could not be read";
}

std::string whyUnwritable(const std::string& path) {
    const fs::path file(path);
    // A bare name such as "out.qxf" has no parent path and belongs to the current folder.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    if (fs::is_directory(file, ec)) return path + " is a folder";
    const fs::file_status status = fs::status(folder, ec);
    if (status.type() == fs::file_type::not_found)
        return "the folder " + folder.string() + " does not exist";
    // An unknown type passes on, so that access() below can name the reason.
    if (status.type() != fs::file_type::directory && status.type() != fs::file_type::unknown)
        return folder.string() + " is not a folder";
    // Creating a file takes both write and search permission on its folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + folder.string() + ": " + systemReason(errno);
    return {};
}

std::string configFileRemedy(ConfigFileShape shape) {
    switch (shape) {
        case ConfigFileShape::Configuration:
            return {};
        case ConfigFileShape::NotConfiguration:
            return "give a configuration file (.qxf) saved by OSTREL Tool or by ostrel-cli read -o";
        case ConfigFileShape::Damaged:
            return "the file is cut short or changed: use another copy (QXF/AutoSave keeps one of "
                   "every read)";
    }
    return {};
}

std::string unreadableFileText(const std::string& path) {
    return "cannot read " + path + ": " + whyUnreadable(path) + "; check the name and the path";
}

}  // namespace ostrel::cli
