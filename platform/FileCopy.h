#pragma once
// Copying files without an outside command: a whole file over another, or the files of a folder
// that are missing from, or newer than, their copies in another folder.
#include <string>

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

}  // namespace ostrel
