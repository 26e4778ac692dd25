#pragma once
// The configuration file a device uploads through the relay: the announcement "$UL|size,CRC"
// (size in decimal, the CRC in hexadecimal), then one chunk of hexadecimal text per request,
// at most kChunkBytes bytes each, copied at the offset of the request. The offset always
// advances by kChunkBytes; the file is complete once the next offset would pass its size, and
// good only when ConfigCrc16 of its bytes is the announced CRC.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

struct UploadAnnouncement {
    enum class Kind {
        Ignored,  // the comma stands right after "$UL|" (or earlier): not an announcement
        Bad,      // no CRC, a size that is not a positive decimal number, or above the limit
        Good,
    };
    Kind kind = Kind::Ignored;
    std::size_t size = 0;
    std::uint32_t crc = 0;
};

// What follows "$UL|" in an announcement.
UploadAnnouncement readUploadAnnouncement(std::string_view announced);

class UploadBuffer {
public:
    static constexpr int kChunkBytes = 500;
    // The largest configuration file a device holds.
    static constexpr std::size_t kMaxSize = 65536;

    enum class Chunk {
        Ignored,   // it does not fit behind the offset: nothing more is requested
        More,      // taken; the next chunk is due at offset()
        Complete,  // taken; the file is complete
    };

    // A new upload of that size (at most kMaxSize); an earlier one is dropped.
    void start(std::size_t size, std::uint32_t crc);
    void clear();
    bool active() const { return m_active; }

    std::size_t size() const { return m_size; }
    std::size_t offset() const { return m_offset; }
    // The byte count of the request at offset(): kChunkBytes, or what is left.
    int nextCount() const;
    // One chunk's hexadecimal text (two digits a byte; a character that is not a hex digit
    // counts as 0, a trailing odd digit is dropped).
    Chunk take(std::string_view hex);
    // The progress of the chunks so far: 50 to 100 percent (the relay's fetch is the first half).
    int percent() const;

    bool crcMatches() const;
    std::uint16_t computedCrc() const;
    std::uint32_t announcedCrc() const { return m_crc; }
    // The file's bytes (its first size() bytes).
    std::string_view text() const { return std::string_view(m_bytes).substr(0, m_size); }

private:
    bool m_active = false;
    std::string m_bytes;  // size + 1 bytes, zero-filled
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
    std::uint32_t m_crc = 0;
};

}  // namespace ostrel
