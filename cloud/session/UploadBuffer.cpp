#include "UploadBuffer.h"

#include "core/Checksums.h"
#include "core/HexText.h"

#include <algorithm>

namespace ostrel {
namespace {

// Digits of kMaxSize and one more: anything longer is above the limit whatever it says.
constexpr std::size_t kMaxSizeDigits = 6;

bool readDecimal(std::string_view text, std::size_t& value) {
    if (text.empty() || text.size() > kMaxSizeDigits) return false;
    std::size_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    value = n;
    return true;
}

}  // namespace

UploadAnnouncement readUploadAnnouncement(std::string_view announced) {
    UploadAnnouncement a;
    const std::size_t comma = announced.find(',');
    // "$UL|" is four characters: a comma at offset 4 of the token or earlier names no size.
    if (comma == 0) return a;
    a.kind = UploadAnnouncement::Kind::Bad;
    if (comma == std::string_view::npos) return a;
    const std::string_view crc = announced.substr(comma + 1);
    if (crc.empty() || !readDecimal(announced.substr(0, comma), a.size)) return a;
    if (a.size == 0 || a.size > UploadBuffer::kMaxSize) return a;
    a.crc = hexToNumber(crc);
    a.kind = UploadAnnouncement::Kind::Good;
    return a;
}

void UploadBuffer::start(std::size_t size, std::uint32_t crc) {
    clear();
    m_size = std::min(size, kMaxSize);
    m_crc = crc;
    m_bytes.assign(m_size + 1, '\0');
    m_active = true;
}

void UploadBuffer::clear() {
    m_active = false;
    std::string().swap(m_bytes);
    m_size = 0;
    m_offset = 0;
    m_crc = 0;
}

int UploadBuffer::nextCount() const {
    const std::size_t left = m_offset < m_size ? m_size - m_offset : 0;
    return static_cast<int>(std::min<std::size_t>(left, kChunkBytes));
}

UploadBuffer::Chunk UploadBuffer::take(std::string_view hex) {
    if (!m_active) return Chunk::Ignored;
    const std::size_t length = hex.size() / 2;
    // The buffer holds one byte more than the file: a chunk fits while it ends within the file.
    if (m_offset + length >= m_bytes.size()) return Chunk::Ignored;
    const std::string bytes = hexToBytes(hex, length);
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_offset));
    if (m_offset + kChunkBytes > m_size) return Chunk::Complete;
    m_offset += kChunkBytes;
    return Chunk::More;
}

int UploadBuffer::percent() const {
    if (m_size == 0) return 50;
    return static_cast<int>(m_offset * 100 / m_size / 2 + 50);
}

std::uint16_t UploadBuffer::computedCrc() const {
    return configCrc16(text());
}

bool UploadBuffer::crcMatches() const {
    return m_active && computedCrc() == m_crc;
}

}  // namespace ostrel
