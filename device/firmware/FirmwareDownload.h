#pragma once
// The download of a firmware file over the console: "download ostrel.xtf <size> <checksum> 0",
// then one ":d <length> <hex> <checksum>" line per block, each acknowledged by the device with
// "OK, ", and ":d 0 0 0" after the last. The checksum is ConfigCrc16 of the whole file, and of
// each block's bytes for its line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

class FirmwareDownload {
public:
    static constexpr const char* kDeviceFileName = "ostrel.xtf";
    static constexpr int kDefaultBlockSize = 240;
    // A first-generation device miscounts a transfer of a whole number of hundreds of blocks
    // (counting the closing line): the block size then grows by one byte.
    static constexpr std::size_t kBlockCountModulus = 100;

    // The block size for a file of that size: [FW] Offset, and one more on the first generation
    // when (size / offset + 1) is a multiple of 100.
    static std::size_t blockSizeFor(std::size_t fileSize, int offset, int mainVersion);

    // Starts a transfer of the bytes (they must outlive it).
    void begin(std::string_view bytes, int offset, int mainVersion);
    void end() { m_bytes = {}; }
    bool running() const { return m_bytes.data() != nullptr; }

    // "download %s %ld %ld %ld"; the second generation ends it with "\r\n".
    std::string command() const;
    // The answer that starts the blocks: "Download %s - %ld bytes (%04X) start at 0".
    std::string expectedReply() const;
    // The next block line, or ":d 0 0 0\r\n" once the position has reached the size.
    std::string nextBlockLine() const;
    // The device acknowledged a block: the position grows by the block size.
    void acknowledge() { m_position += m_blockSize; }
    bool allSent() const { return m_position >= m_bytes.size(); }
    // position × 100 / size, at most 100.
    int percent() const;

    std::size_t size() const { return m_bytes.size(); }
    std::size_t blockSize() const { return m_blockSize; }
    std::size_t position() const { return m_position; }
    std::uint16_t checksum() const { return m_checksum; }

private:
    std::string_view m_bytes;
    std::size_t m_blockSize = kDefaultBlockSize;
    std::size_t m_position = 0;
    std::uint16_t m_checksum = 0;
    int m_mainVersion = 2;
};

}  // namespace ostrel
