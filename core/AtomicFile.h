#pragma once
// Files the program rewrites are written to a temporary file beside them and renamed over the
// old one, so a crash leaves the old file or the new one, never half of one.
#include <string>
#include <string_view>

namespace ostrel {

bool writeFileAtomically(const std::string& path, std::string_view contents);

// Writes all of contents to an open descriptor, going on after interrupted or partial writes.
bool writeAll(int fd, std::string_view contents);

// Appends to a file (created when missing); for records that grow line by line.
bool appendToFile(const std::string& path, std::string_view contents);

}  // namespace ostrel
