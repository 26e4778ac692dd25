#pragma once
// Why a file named on the command line cannot be read or written, in words for an error line:
// the file or its folder is not there, is of the other kind, or the system refuses it.
#include "files/ConfigFileText.h"

#include <string>

namespace ostrel::cli {

// "there is no such file", "it is a folder", or the system's reason ("Permission denied").
std::string whyUnreadable(const std::string& path);
// Why a file cannot be created at the path: "the folder X does not exist", "X is not a folder",
// "X is a folder", or the system's reason for the folder; empty when nothing is seen to be in
// the way.
std::string whyUnwritable(const std::string& path);

// What to do about a file that is no configuration file, or a damaged one: the end of its
// error line.
std::string configFileRemedy(ConfigFileShape shape);
// The error line of a file that cannot be read: "cannot read PATH: REASON; check the name".
std::string unreadableFileText(const std::string& path);

}  // namespace ostrel::cli
