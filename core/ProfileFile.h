#pragma once
// Windows-style profile files (init.ini, gui.ini): sections in square brackets and lines of
// key = value. Sections and keys match without regard to case, blanks around keys and values
// are trimmed, a value's surrounding double quotes are removed, the first matching key wins and
// lines starting with ';' are comments. A missing file, section or key gives the default.
//
// Reads come from the file as it is on disk, but the file is parsed again only when it has
// changed: a ProfileFile and its copies share the parsed lines, kept with the file's identity,
// size and times. A file changed within the last moments is read again at every call, since a
// rewrite of the same size within one tick of the file system's clock would keep those stamps.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

class ProfileFile {
public:
    // Files larger than this are treated as unreadable, so a stray huge file cannot exhaust
    // memory; every key then gives its default.
    static constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;

    explicit ProfileFile(std::string path);
    const std::string& path() const { return m_path; }

    // The value of the key, or nullopt when the file, section or key is missing.
    std::optional<std::string> read(const std::string& section, const std::string& key) const;

    // Every key = value line of the section, in file order (a repeated key appears again; the
    // first one is the one read() gives). Empty when the file or section is missing.
    std::vector<std::pair<std::string, std::string>> readSection(const std::string& section) const;

    // The value cut to maxLength bytes, or the default when missing.
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue, std::size_t maxLength) const;

    // Leading blanks, an optional sign and decimal digits; 0 when there are no digits.
    int readInt(const std::string& section, const std::string& key, int defaultValue) const;

    // Replaces the first line of the key in its section, or adds it (creating the section and
    // the file as needed). The file is replaced atomically. Returns false when it cannot be.
    bool write(const std::string& section, const std::string& key, const std::string& value) const;
    // The same for several keys of one section, in one replacement of the file.
    bool writeKeys(const std::string& section,
                   const std::vector<std::pair<std::string, std::string>>& entries) const;
    // Removes every block of the section (its header and its lines). True when the file has no
    // such section or was rewritten without it.
    bool removeSection(const std::string& section) const;

    // Parses an integer the way the profile functions do.
    static int parseInt(const std::string& text);

private:
    struct Parsed;
    struct Cache;
    std::shared_ptr<const Parsed> parsed() const;
    static std::string joinedLines(const std::vector<std::string>& lines, const std::string& eol);
    bool replaceLines(const std::vector<std::string>& lines, const std::string& eol) const;

    std::string m_path;
    std::shared_ptr<Cache> m_cache;
};

}  // namespace ostrel
