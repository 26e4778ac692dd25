#pragma once
// The user's documents folder: XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents.
#include <string>

namespace ostrel {

// The XDG_DOCUMENTS_DIR value of a user-dirs.dirs text with "$HOME" expanded, or an empty text
// when the file does not name an absolute documents folder.
std::string documentsDirFromUserDirs(const std::string& userDirsText, const std::string& home);

// The documents folder for the given home and config folder ($XDG_CONFIG_HOME, empty for
// home + "/.config"). Nothing is created.
std::string documentsFolderFor(const std::string& home, const std::string& configHome);

// The current user's home folder: $HOME, else the password database entry.
std::string homeFolder();

// The current user's documents folder, created when missing. Empty when no home is known.
std::string documentsFolder();

}  // namespace ostrel
