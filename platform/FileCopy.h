#pragma once
// Copying files without an outside command: a whole file over another, or the files of a folder
// that are missing from, or newer than, their copies in another folder.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// Copies from over to (replacing it) through a temporary file beside the target, so the target
// is either the old file or the whole new one. Keeps the modification time and permission bits
// of the source. Copying a file onto itself does nothing and succeeds.
bool copyFileReplacing(const std::string& from, const std::string& to);

// Copies every regular file of fromDir whose name ends with extension (compared without regard
// to case, e.g. ".xtf") to toDir when toDir has no such file or an older one. Subfolders are
// not entered. Returns the number of files copied.
int copyNewerOrMissing(const std::string& fromDir, const std::string& toDir,
                       const std::string& extension);

// Writes the bytes as the file `to` (replacing it) through a temporary file beside it, in
// blocks of blockSize(bytes written so far); progress(bytes written) runs after each block and
// stops the copy when it returns false. The data and then the folder are flushed to the disk
// before and after the rename, so whoever reads `to` (a device reading its own drive) finds the
// old file or the whole new one, never half of it. False with the reason; the temporary file is
// removed then.
bool writeFileInBlocks(const std::string& to, std::string_view bytes,
                       const std::function<std::size_t(std::size_t written)>& blockSize,
                       const std::function<bool(std::size_t written)>& progress,
                       std::string& error);

}  // namespace ostrel
