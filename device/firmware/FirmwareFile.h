#pragma once
// A firmware file (.xtf), read whole: its identity is the first word of the file (the text up
// to the first space, at most 20 characters): "OSTREL" at characters 1 to 6, the main version
// digit at character 8 and the 4-character build code at characters 13 to 16, or 14 to 17
// when character 13 is 'b'.
//
// A build code is a date: a year letter (its character code plus 1945 is the year), a month
// character ('1' to '9', then 'A', 'B', 'C') and a two-digit day. Build codes are compared as
// upper-cased text, which orders them by date.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

namespace firmware {
inline constexpr std::size_t kMaxFileBytes = 16u * 1024 * 1024;
inline constexpr std::size_t kMaxFirstWord = 20;
inline constexpr std::size_t kBuildCodeLength = 4;
inline constexpr int kYearBase = 1945;
inline constexpr const char* kFileIdentity = "OSTREL";
}  // namespace firmware

// Why a file cannot be used as firmware.
enum class FirmwareFileProblem {
    None,
    CannotRead,
    Empty,
    TooLarge,
    NoSpace,       // no space at all: there is no first word
    Binary,        // the first word holds bytes that are not printable text
    NotFirmware,   // the first word does not start with "OSTREL"
    TooShort,      // the first word ends before the build code
    BadVersion,    // the main version digit is neither '1' nor '2'
    BadBuildCode,  // the build code is not year letter, month, day
};

struct BuildDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct FirmwareIdentity {
    std::string firstWord;
    char mainVersion = 0;  // '1' or '2'
    std::string buildCode;
};

// The date a build code stands for; nullopt unless it has the form (either case).
std::optional<BuildDate> buildCodeDate(std::string_view code);
// The date with the strftime date pattern (gui.ini's Date); the code itself when it is no date.
std::string buildCodeDateText(std::string_view code, const std::string& datePattern);
// <0, 0, >0 as the upper-cased codes compare.
int compareBuildCodes(std::string_view a, std::string_view b);

// The identity of a file's contents; FirmwareFileProblem::None when it is a firmware file.
FirmwareFileProblem readFirmwareIdentity(std::string_view contents, FirmwareIdentity& identity);

// The contents of a firmware file and its identity.
struct FirmwareFile {
    std::string path;
    std::string contents;
    FirmwareIdentity identity;

    bool loaded() const { return !contents.empty(); }
    // Frees the contents (after the transfer).
    void release();
};

// Reads the file whole (at most kMaxFileBytes) and checks its identity.
FirmwareFileProblem loadFirmwareFile(const std::string& path, FirmwareFile& file);

// What the user is told about a file that cannot be used.
std::string firmwareProblemText(FirmwareFileProblem problem, const std::string& path);

}  // namespace ostrel
