#include "ProfileFile.h"

#include "AtomicFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace ostrel {
namespace {

// A line feed is not listed because lines have already been split at it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::optional<std::string> loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 when the seek failed, so the sign is tested before the cast to an unsigned
    // size.
    if (size < 0 || static_cast<std::size_t>(size) > ProfileFile::kMaxFileBytes)
        return std::nullopt;
    in.seekg(0);
    std::string data(static_cast<std::size_t>(size), '\0');
    in.read(data.data(), size);
    if (!in) return std::nullopt;
    return data;
}

std::vector<std::string> splitLines(const std::string& data) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line feed at the very end adds no empty last line, so writing the lines back with an
    // ending after each does not make the file grow.
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line, or nullopt for other lines.
std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    // Text after the bracket is ignored, and a missing bracket is tolerated: "[net] x" and "[net"
    // both give "net".
    const std::size_t close = t.find(']');
    return trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

bool isComment(const std::string& line) {
    const std::string t = trim(line);
    return !t.empty() && t.front() == ';';
}

// The key of a "key=value" line, or nullopt.
std::optional<std::string> keyOf(const std::string& line) {
    if (isComment(line)) return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

// Needs a line that keyOf accepted, that is, one with an "=". Only the first "=" splits, so
// "a=b=c" has the value "b=c". Quotes come off after the trim, which keeps blanks inside them, and
// the size test leaves a lone quote as it is.
std::string valueOf(const std::string& line) {
    std::string v = trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A change this recent may not show in the stamps yet: file times advance in ticks of the
// kernel's coarse clock (a few milliseconds), so a rewrite of the same size in the same tick
// keeps size and times. Far more than a tick, far less than anyone notices.
constexpr std::chrono::milliseconds kRacyWindow{100};

// What tells one state of a file from another without reading it.
struct FileStamp {
    // False also when stat fails. Two such stamps are equal, so a file that stays missing is not
    // looked for again beyond the stat.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    // The status change time moves even when a program sets the modification time back, so such a
    // rewrite still shows.
    timespec changed{};

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp stampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

std::chrono::system_clock::time_point timeOf(const timespec& t) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

// Whether the stamps of the file may still miss a change of its contents made in this tick
// (contents changes always move the modification time).
bool isRacy(const FileStamp& stamp) {
    // A modification time in the future counts as recent as well, so such a file is parsed at
    // every call until the clock has passed it.
    return stamp.exists && timeOf(stamp.modified) > std::chrono::system_clock::now() - kRacyWindow;
}

}  // namespace

// The lines of a file, and the first value of each section and key (lower case).
struct ProfileFile::Parsed {
    std::vector<std::string> lines;
    std::unordered_map<std::string, std::string> firstValues;  // "section\nkey" -> value

    static std::string keyFor(const std::string& section, const std::string& key) {
        // The line feed keeps the two names apart, so section "a" with key "bc" differs from "ab"
        // with "c". Names taken from a line cannot contain one.
        return lowered(section) + '\n' + lowered(key);
    }

    explicit Parsed(const std::optional<std::string>& data) {
        // An unreadable file leaves both members empty, so every lookup finds nothing.
        if (!data) return;
        lines = splitLines(*data);
        std::string section;
        bool inSection = false;
        for (const std::string& line : lines) {
            if (const auto name = sectionName(line)) {
                section = *name;
                inSection = true;
                continue;
            }
            // Keys above the first header belong to no section and are skipped.
            if (!inSection) continue;
            // emplace does not overwrite, so the first value wins, also when the section appears
            // in several blocks.
            if (const auto k = keyOf(line)) firstValues.emplace(keyFor(section, *k), valueOf(line));
        }
    }
};

struct ProfileFile::Cache {
    std::mutex mutex;
    FileStamp stamp;
    std::shared_ptr<const Parsed> parsed;  // nullptr: read at the next call
};

ProfileFile::ProfileFile(std::string path)
    : m_path(std::move(path)), m_cache(std::make_shared<Cache>()) {}

std::shared_ptr<const ProfileFile::Parsed> ProfileFile::parsed() const {
    // Held while the file is read, so that callers arriving together parse it once and then share
    // the result, unless the file is too fresh to be cached.
    std::lock_guard lock(m_cache->mutex);
    // The stamp is taken before the file is read: a change while reading shows next time.
    const FileStamp stamp = stampOf(m_path);
    if (m_cache->parsed && stamp == m_cache->stamp) return m_cache->parsed;
    auto fresh = std::make_shared<const Parsed>(loadFile(m_path));
    m_cache->stamp = stamp;
    // The caller still gets the fresh parse; only the cache goes without it, which makes the next
    // call read again. Callers holding an older parse keep it alive through their own pointer.
    m_cache->parsed = isRacy(stamp) ? nullptr : fresh;
    return fresh;
}

std::optional<std::string> ProfileFile::read(const std::string& section,
                                             const std::string& key) const {
    const auto file = parsed();
    const auto found = file->firstValues.find(Parsed::keyFor(section, key));
    if (found == file->firstValues.end()) return std::nullopt;
    return found->second;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::readSection(
    const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const auto file = parsed();
    bool inSection = false;
    // Goes through the lines because the map has neither their order nor repeated keys. Entries
    // from all blocks of the section are collected.
    for (const std::string& line : file->lines) {
        if (const auto name = sectionName(line)) {
            inSection = equalNoCase(*name, section);
            continue;
        }
        if (!inSection) continue;
        if (const auto k = keyOf(line)) entries.emplace_back(*k, valueOf(line));
    }
    return entries;
}

std::string ProfileFile::readString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t maxLength) const {
    std::string value = read(section, key).value_or(defaultValue);
    // The limit applies to the default as well.
    if (value.size() > maxLength) value.resize(maxLength);
    return value;
}

int ProfileFile::parseInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    // The index moves past either sign, but only "-" sets the flag.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that its negative is exactly INT_MIN: "-99999999999"
        // gives -2147483648, and without the sign the clamp below gives 2147483647. Further digits
        // start from the cap again, so value stays far within long long.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate, no overflow
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int ProfileFile::readInt(const std::string& section, const std::string& key,
                         int defaultValue) const {
    const auto value = read(section, key);
    // The default is for a missing key only; a value that is present but has no digits gives 0.
    return value ? parseInt(*value) : defaultValue;
}

bool ProfileFile::write(const std::string& section, const std::string& key,
                        const std::string& value) const {
    return writeKeys(section, {{key, value}});
}

bool ProfileFile::writeKeys(const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& entries) const {
    const std::string data = loadFile(m_path).value_or(std::string());
    const std::string eol = data.empty() || data.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> lines = splitLines(data);
    for (const auto& [key, value] : entries) {
        std::string newLine = key;
        newLine += '=';
        newLine += value;
        bool inSection = false;
        std::optional<std::size_t>
            sectionEnd;  // index after the last non-empty line of the section
        bool done = false;
        for (std::size_t i = 0; i < lines.size() && !done; ++i) {
            if (const auto name = sectionName(lines[i])) {
                if (inSection) break;
                inSection = equalNoCase(*name, section);
                if (inSection) sectionEnd = i + 1;
                continue;
            }
            if (!inSection) continue;
            const auto k = keyOf(lines[i]);
            if (k && equalNoCase(*k, key)) {
                lines[i] = newLine;
                done = true;
            } else if (!trim(lines[i]).empty()) {
                sectionEnd = i + 1;
            }
        }
        if (!done) {
            if (sectionEnd) {
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), newLine);
            } else {
                if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
                lines.push_back("[" + section + "]");
                lines.push_back(newLine);
            }
        }
    }
    // A key set to the value it already holds leaves the file as it is (not rewritten).
    if (joinedLines(lines, eol) == data) return true;
    return replaceLines(lines, eol);
}

bool ProfileFile::removeSection(const std::string& section) const {
    const std::optional<std::string> data = loadFile(m_path);
    if (!data) return true;  // nothing to remove
    const std::string eol = data->find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> kept;
    bool removing = false, removed = false;
    for (std::string& line : splitLines(*data)) {
        // Decided anew at each header, so every block of that name goes, with its comments and
        // blank lines, while lines above the first header stay.
        if (const auto name = sectionName(line)) removing = equalNoCase(*name, section);
        if (removing) {
            removed = true;
            continue;
        }
        kept.push_back(std::move(line));
    }
    // Without a match the file is not written at all, which keeps its line endings and times.
    return !removed || replaceLines(kept, eol);
}

std::string ProfileFile::joinedLines(const std::vector<std::string>& lines,
                                     const std::string& eol) {
    std::string out;
    for (const std::string& line : lines) out += line + eol;
    return out;
}

bool ProfileFile::replaceLines(const std::vector<std::string>& lines,
                               const std::string& eol) const {
    const bool written = writeFileAtomically(m_path, joinedLines(lines, eol));
    std::lock_guard lock(m_cache->mutex);
    m_cache->parsed = nullptr;
    return written;
}

}  // namespace ostrel
