#pragma once
// Files read whole in one operation.
#include "core/Shell.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Titles of the message boxes a failed read shows (with the file path as text).
inline constexpr const char* kFileOpenFailedTitle = "File open failed!";
inline constexpr const char* kFileSizeFailedTitle = "'GetFileSize' command error!";
inline constexpr const char* kAllocFailedTitle = "'GlobalAlloc' command error!";
inline constexpr const char* kZeroBytesReadTitle = "Zero bytes read!";

// Larger files are refused as if the memory could not be had.
inline constexpr std::size_t kDefaultWholeFileLimit = 256u * 1024 * 1024;

struct WholeFile {
    explicit WholeFile(std::string filePath = {}) : path(std::move(filePath)) {}

    std::string path;
    std::size_t size = 0;
    std::vector<char> buffer;  // size bytes and one zero byte after them; empty when not read

    const char* data() const { return buffer.data(); }
    std::string_view contents() const { return {buffer.data(), size}; }
};

// True when the path (non-empty) names an existing regular file, and with `nonEmpty` only when
// its size is not 0.
bool fileExists(const std::string& path, bool nonEmpty = false);

// Reads file.path whole into the record. Each failure shows an error message box with the path
// and one of the titles above, leaves the record empty and returns false. An empty file counts
// as a failure ("Zero bytes read!").
bool readWholeFile(WholeFile& file, Shell& shell, std::size_t sizeLimit = kDefaultWholeFileLimit);

// Frees the buffer (the file itself is closed by readWholeFile).
void closeFileRecord(WholeFile& file);

}  // namespace ostrel
