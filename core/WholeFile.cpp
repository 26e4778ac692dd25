/*
 * Loads a regular file into memory in one call and reports each failure in a message box.
 * readWholeFile empties the record, opens and checks the file, then fills the buffer through
 * readAll. Its failure returns go through fail, which empties the record again before it shows the
 * path. A local object owns the descriptor, so each return closes it.
 */
#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace ostrel {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool fail(WholeFile& file, Shell& shell, const char* title) {
    closeFileRecord(file);
    shell.messageBox(file.path, title, MessageButtons::Ok, MessageIcon::Error);
    return false;
}

// Reads up to `length` bytes; stops early at the end of the file or on an error.
std::size_t readAll(int fd, char* out, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, out + done, length - done);
        // A signal can interrupt the read before any byte arrives; the loop then tries again
        // instead of ending short.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

bool fileExists(const std::string& path, bool nonEmpty) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return !nonEmpty || info.st_size != 0;
}

bool readWholeFile(WholeFile& file, Shell& shell, std::size_t sizeLimit) {
    closeFileRecord(file);
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below.
    const FileDescriptor fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return fail(file, shell, kFileOpenFailedTitle);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(file, shell, kFileSizeFailedTitle);
    if (!S_ISREG(info.st_mode)) return fail(file, shell, kFileOpenFailedTitle);
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > sizeLimit) return fail(file, shell, kAllocFailedTitle);

    try {
        // One byte more than the file holds, all zero: a file of 10 bytes gets 11.
        file.buffer.assign(size + 1, '\0');
    } catch (const std::bad_alloc&) {
        return fail(file, shell, kAllocFailedTitle);
    }
    // A file that shrank meanwhile keeps what could be read.
    file.size = readAll(fd.get(), file.buffer.data(), size);
    // Also reached when the first read fails, since readAll returns 0 for that too.
    if (file.size == 0) return fail(file, shell, kZeroBytesReadTitle);
    // The bytes past those read are still zero, so the cut keeps the closing zero: with 10
    // expected and 7 read, 8 stay.
    file.buffer.resize(file.size + 1);
    return true;
}

void closeFileRecord(WholeFile& file) {
    file.size = 0;
    file.buffer.clear();
    file.buffer.shrink_to_fit();
}

}  // namespace ostrel
