/*
 * Builds the text lines of a firmware transfer and keeps its position. After begin, the caller
 * sends command, waits for expectedReply, then alternates nextBlockLine and acknowledge until the
 * closing line has gone out.
 */
#include "FirmwareDownload.h"

#include "core/Checksums.h"

#include <cstdio>

namespace ostrel {
namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr const char* kLastBlockLine = ":d 0 0 0\r\n";
}  // namespace

std::size_t FirmwareDownload::blockSizeFor(std::size_t fileSize, int offset, int mainVersion) {
    const std::size_t block = offset > 0 ? static_cast<std::size_t>(offset) : kDefaultBlockSize;
    // With 240-byte blocks, 23760 bytes give 99 + 1 = 100, so a first-generation device gets
    // blocks of 241; 24000 bytes give 101 and keep 240.
    if (mainVersion == 1 && (fileSize / block + 1) % kBlockCountModulus == 0) return block + 1;
    return block;
}

void FirmwareDownload::begin(std::string_view bytes, int offset, int mainVersion) {
    m_bytes = bytes;
    m_mainVersion = mainVersion;
    m_blockSize = blockSizeFor(bytes.size(), offset, mainVersion);
    m_position = 0;
    m_checksum = configCrc16(bytes);
}

std::string FirmwareDownload::command() const {
    std::string text = "download " + std::string(kDeviceFileName) + " " +
                       std::to_string(m_bytes.size()) + " " + std::to_string(m_checksum) + " 0";
    if (m_mainVersion != 1) text += "\r\n";
    return text;
}

std::string FirmwareDownload::expectedReply() const {
    char text[128];
    std::snprintf(text, sizeof text, "Download %s - %ld bytes (%04X) start at 0", kDeviceFileName,
                  static_cast<long>(m_bytes.size()), static_cast<unsigned>(m_checksum));
    return text;
}

std::string FirmwareDownload::nextBlockLine() const {
    if (allSent()) return kLastBlockLine;
    // The last block may be shorter: 500 bytes go out as 240, 240 and 20. The position moves only
    // in acknowledge, so calling this again before that yields the same line.
    const std::string_view block = m_bytes.substr(m_position, m_blockSize);
    std::string line = ":d " + std::to_string(block.size()) + " ";
    line.reserve(line.size() + block.size() * 2 + 12);
    for (const char c : block) {
        const auto byte = static_cast<unsigned char>(c);
        line += kHexDigits[byte >> 4];
        line += kHexDigits[byte & 0x0F];
    }
    line += " " + std::to_string(configCrc16(block)) + "\r\n";
    return line;
}

int FirmwareDownload::percent() const {
    if (m_bytes.empty()) return 100;
    // The position grows by whole blocks and can pass the end: 500 bytes in blocks of 240 finish
    // at 720, which is shown as 100.
    const std::size_t shown = m_position < m_bytes.size() ? m_position : m_bytes.size();
    return static_cast<int>(shown * 100 / m_bytes.size());
}

}  // namespace ostrel
