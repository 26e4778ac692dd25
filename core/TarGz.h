#pragma once
// A gzip-compressed tar archive (.tar.gz) built in memory: POSIX ustar headers for regular
// files, and a gzip member whose deflate stream is made of "stored" (uncompressed) blocks with
// the CRC-32 of the data. Any gzip and tar reader takes it; no compression library is needed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// The CRC-32 of gzip (and zip, PNG): reflected polynomial 0xEDB88320, initial value and final
// exclusive-or 0xFFFFFFFF. "123456789" gives 0xCBF43926.
std::uint32_t crc32(std::string_view data);

// A gzip member holding the data in stored deflate blocks.
std::string gzipStored(std::string_view data, std::uint32_t modifiedTime);

struct TarEntry {
    std::string name;  // relative, with "/" between folders
    std::string contents;
    std::int64_t modifiedTime = 0;  // seconds since 1970
};

class TarArchive {
public:
    // Longest file a ustar header can describe: eleven octal digits of size.
    static constexpr std::uint64_t kMaxFileSize = 077777777777ULL;
    static constexpr std::size_t kBlockSize = 512;

    // False (nothing added) for a name that ustar cannot hold (empty, absolute, with an empty
    // or ".." part, a last part over 100 characters or folders over 155), or for contents that
    // are too large.
    bool add(const TarEntry& entry);
    // The archive with its two closing zero blocks.
    std::string finish() const;

private:
    std::string m_bytes;
};

}  // namespace ostrel
