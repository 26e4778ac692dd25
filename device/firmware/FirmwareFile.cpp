/*
 * Loads a firmware file and checks from its first word that it is one, before the contents are
 * kept. loadFirmwareFile tests the size and reads the bytes, readFirmwareIdentity takes the
 * version digit and build code from fixed places in the word, and buildCodeDate decides whether
 * the code is a date. Each failure has its own problem value, which firmwareProblemText turns into
 * a message for the user.
 */
#include "FirmwareFile.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace ostrel {
namespace {

constexpr std::size_t kVersionDigitAt = 7;  // character 8
constexpr std::size_t kBuildCodeAt = 12;    // character 13
constexpr char kBuildMarker = 'b';

// The cast matters because toupper is undefined for negative values, which a plain char above 0x7F
// can have.
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The month is one character: '1' to '9', then A, B and C for 10, 11 and 12, so 'b' gives 11. 0
// means it is no month.
int monthOf(char c) {
    c = upper(c);
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'C') return c - 'A' + 10;
    return 0;
}

bool isPrintable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F;
}

}  // namespace

// The code is a year letter, a month character and a two-digit day: a code ending in "C07" means 7
// December, and the letter is added to the year base. Either case is accepted for the letters.
std::optional<BuildDate> buildCodeDate(std::string_view code) {
    if (code.size() != firmware::kBuildCodeLength) return std::nullopt;
    const char year = upper(code[0]);
    if (year < 'A' || year > 'Z') return std::nullopt;
    const int month = monthOf(code[1]);
    if (month == 0 || !std::isdigit(static_cast<unsigned char>(code[2])) ||
        !std::isdigit(static_cast<unsigned char>(code[3])))
        return std::nullopt;
    const int day = (code[2] - '0') * 10 + (code[3] - '0');
    if (day < 1 || day > 31) return std::nullopt;
    return BuildDate{year + firmware::kYearBase, month, day};
}

std::string buildCodeDateText(std::string_view code, const std::string& datePattern) {
    const std::optional<BuildDate> date = buildCodeDate(code);
    if (!date) return std::string(code);
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = date->year - 1900;
    tm.tm_mon = date->month - 1;
    tm.tm_mday = date->day;
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, datePattern.c_str(), &tm);
    // strftime returns 0 when the text does not fit or the pattern yields nothing; the raw code is
    // then shown, as it is for a code that is no date.
    return n == 0 ? std::string(code) : std::string(text, n);
}

// Negative when a is the earlier build, 0 when they are equal apart from case. Text order is date
// order for valid codes: the year letter comes first, and in ASCII '9' sorts before 'A', so
// September precedes October.
int compareBuildCodes(std::string_view a, std::string_view b) {
    std::string ua(a), ub(b);
    for (char& c : ua) c = upper(c);
    for (char& c : ub) c = upper(c);
    return ua.compare(ub);
}

FirmwareFileProblem readFirmwareIdentity(std::string_view contents, FirmwareIdentity& identity) {
    // The identity is emptied first and filled only after the last check, so a caller never sees a
    // half-read one.
    identity = {};
    if (contents.empty()) return FirmwareFileProblem::Empty;
    const std::size_t space = contents.find(' ');
    if (space == std::string_view::npos) return FirmwareFileProblem::NoSpace;
    // The word ends at the first space or at the length limit, so a distant space in a binary file
    // does not make it long.
    const std::string_view word = contents.substr(0, std::min(space, firmware::kMaxFirstWord));
    for (char c : word)
        if (!isPrintable(c)) return FirmwareFileProblem::Binary;
    if (word.substr(0, 6) != firmware::kFileIdentity) return FirmwareFileProblem::NotFirmware;
    // The build code normally starts at index 12; a 'b' there is a marker, and the code then
    // starts at 13.
    const std::size_t codeAt = word.size() > kBuildCodeAt && word[kBuildCodeAt] == kBuildMarker
                                   ? kBuildCodeAt + 1
                                   : kBuildCodeAt;
    // This check also guarantees that the version digit at index 7, read next, lies inside the
    // word.
    if (word.size() < codeAt + firmware::kBuildCodeLength) return FirmwareFileProblem::TooShort;
    const char version = word[kVersionDigitAt];
    if (version != '1' && version != '2') return FirmwareFileProblem::BadVersion;
    const std::string_view code = word.substr(codeAt, firmware::kBuildCodeLength);
    if (!buildCodeDate(code)) return FirmwareFileProblem::BadBuildCode;
    identity.firstWord = std::string(word);
    identity.mainVersion = version;
    identity.buildCode = std::string(code);
    return FirmwareFileProblem::None;
}

void FirmwareFile::release() {
    // Swapping with an empty string gives the memory back, whereas clear() may keep the capacity.
    std::string().swap(contents);
}

FirmwareFileProblem loadFirmwareFile(const std::string& path, FirmwareFile& file) {
    // Whatever was loaded before is dropped even if this load fails; the path stays set, but the
    // contents are stored only when the identity is good.
    file = FirmwareFile{};
    file.path = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return FirmwareFileProblem::CannotRead;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return FirmwareFileProblem::CannotRead;
    if (size == 0) return FirmwareFileProblem::Empty;
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > firmware::kMaxFileBytes) return FirmwareFileProblem::TooLarge;
    std::ifstream in(path, std::ios::binary);
    std::string contents(static_cast<std::size_t>(size), '\0');
    // Fewer bytes than the measured size, as when the file shrinks meanwhile, count as a failed
    // read.
    if (!in.read(contents.data(), static_cast<std::streamsize>(size)))
        return FirmwareFileProblem::CannotRead;
    const FirmwareFileProblem problem = readFirmwareIdentity(contents, file.identity);
    if (problem == FirmwareFileProblem::None) file.contents = std::move(contents);
    return problem;
}

std::string firmwareProblemText(FirmwareFileProblem problem, const std::string& path) {
    switch (problem) {
        case FirmwareFileProblem::None:
            return {};
        case FirmwareFileProblem::CannotRead:
            return "The firmware file cannot be read:\r\n" + path;
        case FirmwareFileProblem::Empty:
            return "The firmware file is empty:\r\n" + path;
        case FirmwareFileProblem::TooLarge:
            return "The firmware file is larger than 16 MiB, so it is no firmware file:\r\n" + path;
        case FirmwareFileProblem::NoSpace:
            return "Wrong file: it has no first word (no space), so it is no OSTREL firmware "
                   "file:\r\n" +
                   path;
        case FirmwareFileProblem::Binary:
            return "Wrong file: it starts with binary data, not an OSTREL firmware identity:\r\n" +
                   path;
        case FirmwareFileProblem::NotFirmware:
            return "Wrong file";
        case FirmwareFileProblem::TooShort:
            return "The firmware file's identity ends before its build code:\r\n" + path;
        case FirmwareFileProblem::BadVersion:
            return "The firmware file names no main version 1 or 2:\r\n" + path;
        case FirmwareFileProblem::BadBuildCode:
            return "The firmware file's build code is not a date (year letter, month, day):\r\n" +
                   path;
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return {};
}

}  // namespace ostrel
