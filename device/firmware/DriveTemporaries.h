#pragma once
// The temporary files of the copy onto the device drive. The copy writes the firmware under a
// temporary name beside its target (writeFileInBlocks: the target's name, '.', and six letters
// or digits) and renames it once it is whole; a copy cut short by a crash, a kill or the drive
// going away leaves that file behind, megabytes on a small drive. The next copy removes them.
#include <string>
#include <string_view>

namespace ostrel {

// The name is one of the copy's temporary names for the target file name.
bool isCopyTemporaryOf(std::string_view name, std::string_view target);

// Removes the regular files of the folder (not of its subfolders) whose names are temporary
// names of the target; nothing else is touched. Returns how many were removed.
int removeStaleCopyTemporaries(const std::string& folder, const std::string& target);

}  // namespace ostrel
