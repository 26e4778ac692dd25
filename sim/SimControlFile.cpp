/*
 * Follows a growing file and returns the lines completed since the last look. open creates the
 * file if needed; newLines then reads from m_offset to the present end, and take cuts the bytes
 * into lines. m_partial holds an unfinished line between calls, so a line written in two parts
 * still comes out whole.
 */
#include "sim/SimControlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace ostrel::sim {

bool SimControlFile::open(std::string& error) {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the control file " + m_path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

std::vector<std::string> SimControlFile::newLines() {
    std::vector<std::string> lines;
    // Opened by name on each call, so a file put in place of the old one is found; while it is
    // missing there are simply no lines.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lines;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) < m_offset) {
        m_offset = 0;  // the file was cut or replaced: read it again
        m_partial.clear();
        m_discarding = false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(m_offset));
        if (n <= 0) break;
        m_offset += static_cast<std::size_t>(n);
        take(buffer, static_cast<std::size_t>(n), lines);
    }
    ::close(fd);
    return lines;
}

void SimControlFile::take(const char* data, std::size_t size, std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\n') {
            if (m_discarding) continue;
            m_partial += c;
            if (m_partial.size() > kMaxLineLength) {
                m_partial.clear();
                m_discarding = true;
            }
            continue;
        }
        // The end of an overlong line only ends the discarding; nothing of it is reported.
        if (!m_discarding) {
            if (!m_partial.empty() && m_partial.back() == '\r') m_partial.pop_back();
            lines.push_back(std::move(m_partial));
        }
        m_partial.clear();
        m_discarding = false;
    }
}

}  // namespace ostrel::sim
