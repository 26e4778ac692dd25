#pragma once
// Files the program rewrites are written to a temporary file beside them and renamed over the
// old one, so a crash leaves the old file or the new one, never half of one.
//
// The temporary of "folder/NAME" is "folder/.NAME.ostrel-tmp-XXXXXX" (six random letters and
// digits), locked by its writer until it has been renamed. A writer that is killed leaves it
// behind, unlocked: the next save of the same target removes such leftovers first.
#include <string>
#include <string_view>

namespace ostrel {

// False when the folder takes no temporary, a write or the rename fails (nothing is left
// behind then) or the target cannot be replaced (a folder of that name, for example).
bool writeFileAtomically(const std::string& path, std::string_view contents);

// "folder/.NAME.ostrel-tmp-": the temporaries of a target begin with it (a very long NAME is
// cut, so that the temporary's name still fits in a folder entry).
std::string temporaryPrefixFor(const std::string& path);
// Removes the temporaries of that target that no writer holds any more.
void removeStaleTemporaries(const std::string& path);

// Writes all of contents to an open descriptor, going on after interrupted or partial writes.
bool writeAll(int fd, std::string_view contents);

// Appends to a file (created when missing); for records that grow line by line.
bool appendToFile(const std::string& path, std::string_view contents);

}  // namespace ostrel
