/*
 * Translates a version history between its text forms and its structures, in both directions.
 * Index lines are split at tabs and become HistoryEntry values, and autosave file names give a
 * device ID, a stamp and a counter. The parsers check every field before they write to the
 * caller's variables, so a false return leaves those as they were. No state is kept between calls,
 * and the stamp check is shared by index lines and file names.
 */
#include "HistoryIndex.h"

#include "files/ConfigFileText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace ostrel {
namespace {

using namespace history_index;

constexpr std::size_t kFieldCount = 6;
constexpr std::int64_t kMaxChanged = 1000000;

// An empty text is not a number here. The cast matters because isdigit is undefined for negative
// values, which a signed char gives for bytes from 0x80 up.
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The caller must have checked that the range lies inside the text and holds digits. The result of
// from_chars is not looked at, and an unreadable range would give 0.
int numberAt(std::string_view text, std::size_t at, std::size_t length) {
    int number = 0;
    std::from_chars(text.data() + at, text.data() + at + length, number);
    return number;
}

bool parseCount(std::string_view text, std::int64_t& number) {
    // Eighteen digits always fit in 64 bits, so the conversion below cannot overflow and its
    // result needs no check. Signs are refused because they are not digits.
    if (!isDigits(text) || text.size() > 18) return false;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return true;
}

// The fields are views into the line and live no longer than its text. Empty fields are kept, so
// two tabs in a row give an empty field between them.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        // Stops at the seventh field: the count is already wrong for the caller, and a line full
        // of tabs costs no further work.
        if (tab == std::string_view::npos || fields.size() > kFieldCount) return fields;
        line.remove_prefix(tab + 1);
    }
}

bool isVersionFileName(std::string_view name) {
    const std::string_view ext = config_file::kExtension;
    // The name must be longer than the extension, so ".qxf" alone is refused.
    return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext &&
           isSafeDeviceIdForName(name) && std::none_of(name.begin(), name.end(), [](char c) {
               // A tab or line break in a name would split its index line. The cast keeps bytes
               // from 0x80 up out of the control range, so they pass this test.
               return static_cast<unsigned char>(c) < 0x20 || c == '\t';
           });
}

}  // namespace

const char* versionKindName(VersionKind kind) {
    switch (kind) {
        case VersionKind::Read:
            return "read";
        case VersionKind::Write:
            return "write";
        case VersionKind::File:
            return "file";
    }
    return "file";
}

bool versionKindOfName(std::string_view name, VersionKind& kind) {
    // Compares with the names that versionKindName writes, so both directions share one spelling.
    // The case must match, and kind keeps its value when no name fits.
    for (const VersionKind k : {VersionKind::Read, VersionKind::Write, VersionKind::File}) {
        if (name == versionKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

bool isHistoryStamp(std::string_view s) {
    // The length is tested first, which makes the index 8 and the substrings valid. In
    // "20250203_090507" the date is at 0 to 7, the underscore at 8 and the time at 9 to 14.
    if (s.size() != kStampLength || s[8] != '_' || !isDigits(s.substr(0, 8)) ||
        !isDigits(s.substr(9)))
        return false;
    const int month = numberAt(s, 4, 2);
    const int day = numberAt(s, 6, 2);
    const int hour = numberAt(s, 9, 2);
    const int minute = numberAt(s, 11, 2);
    const int second = numberAt(s, 13, 2);
    // Each part is checked against its own range, without the length of the month. Second 60
    // leaves room for a leap second.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 &&
           second <= 60;
}

bool parseHistoryLine(std::string_view line, HistoryEntry& entry) {
    // A carriage return left from a CRLF line end would otherwise count as part of the file name
    // and fail its extension check.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> f = fieldsOf(line);
    if (f.size() != kFieldCount) return false;
    // Filled locally and moved out at the end, so a line refused halfway does not leave the
    // caller's entry half changed.
    HistoryEntry e;
    if (!isHistoryStamp(f[0]) || !versionKindOfName(f[1], e.kind)) return false;
    if (f[2] != "0" && f[2] != "1" && f[2] != "2") return false;
    e.mainVersion = f[2][0] - '0';
    std::int64_t changed = -1;
    // For "-" the count stays -1 and parseCount is not called. The upper limit also makes the
    // later cast to int lossless.
    if (f[3] != "-" && (!parseCount(f[3], changed) || changed > kMaxChanged)) return false;
    if (!parseCount(f[4], e.size) || !isVersionFileName(f[5])) return false;
    e.stamp = f[0];
    e.changed = static_cast<int>(changed);
    e.fileName = f[5];
    entry = std::move(e);
    return true;
}

// The inverse of parseHistoryLine. It writes the fields unchecked, so the stamp and file name must
// hold no tab or line break for the line to be read back.
std::string historyLine(const HistoryEntry& e) {
    std::string line = e.stamp;
    line += '\t';
    line += versionKindName(e.kind);
    line += '\t' + std::to_string(e.mainVersion) + '\t';
    // Any negative count is written as "-", which reads back as -1.
    line += e.changed < 0 ? std::string("-") : std::to_string(e.changed);
    line += '\t' + std::to_string(e.size) + '\t' + e.fileName + '\n';
    return line;
}

bool parseAutosaveName(std::string_view name, std::string& deviceId, std::string& stamp,
                       int* counter) {
    const std::string_view ext = config_file::kExtension;
    int number = 1;
    // "_N.qxf": the counter of a second autosave in the same second.
    if (name.size() > ext.size() + 2 && name.substr(name.size() - ext.size()) == ext) {
        // The size test above guarantees at least three characters before the extension, so both
        // this index and the one before it are valid.
        const char digit = name[name.size() - ext.size() - 1];
        if (name[name.size() - ext.size() - 2] == '_' && digit >= '2' &&
            digit <= static_cast<char>('0' + kMaxSameSecondAutosaves)) {
            std::string base(name.substr(0, name.size() - ext.size() - 2));
            base += ext;
            // Parses the name again without its counter: "QX-0012AB34_20250203_090507_2.qxf" is
            // tried as "QX-0012AB34_20250203_090507.qxf". This inner call fills the ID and stamp,
            // and the counter is set here from the digit.
            if (parseAutosaveName(base, deviceId, stamp)) {
                if (counter) *counter = digit - '0';
                return true;
            }
        }
    }
    // Counting from the end lets the ID itself contain underscores. The tail is 1 + 15 + 4 = 20
    // characters, so in the 31 characters of "QX-0012AB34_20250203_090507.qxf" the separator is at
    // 11. A name no longer than the tail has no ID and is refused.
    const std::size_t tail = 1 + kStampLength + ext.size();  // "_" stamp ".qxf"
    if (name.size() <= tail || name.substr(name.size() - ext.size()) != ext) return false;
    const std::size_t underscore = name.size() - tail;
    if (name[underscore] != '_') return false;
    const std::string_view s = name.substr(underscore + 1, kStampLength);
    if (!isHistoryStamp(s)) return false;
    const std::string_view id = name.substr(0, underscore);
    if (!isSafeDeviceIdForName(id)) return false;
    deviceId = id;
    stamp = s;
    if (counter) *counter = number;
    return true;
}

// Cuts off as many characters as the extension has without comparing them, so the name must
// already end in it. Counters above 9 would give names that parseAutosaveName does not accept.
std::string withAutosaveCounter(std::string_view fileName, int counter) {
    const std::string_view ext = config_file::kExtension;
    if (counter <= 1 || fileName.size() < ext.size()) return std::string(fileName);
    std::string name(fileName.substr(0, fileName.size() - ext.size()));
    name += "_" + std::to_string(counter);
    name += ext;
    return name;
}

}  // namespace ostrel
