#include "TarGz.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace ostrel {
namespace {

constexpr std::uint32_t kCrc32Polynomial = 0xEDB88320u;
// A stored deflate block holds at most this many bytes (its length is 16 bits).
constexpr std::size_t kStoredBlockMax = 65535;

// ustar header fields: offset and width.
constexpr std::size_t kNameWidth = 100;
constexpr std::size_t kPrefixWidth = 155;
constexpr std::size_t kModeOffset = 100;
constexpr std::size_t kUidOffset = 108;
constexpr std::size_t kGidOffset = 116;
constexpr std::size_t kSizeOffset = 124;
constexpr std::size_t kTimeOffset = 136;
constexpr std::size_t kChecksumOffset = 148;
constexpr std::size_t kChecksumWidth = 8;
constexpr std::size_t kTypeOffset = 156;
constexpr std::size_t kMagicOffset = 257;
constexpr std::size_t kVersionOffset = 263;
constexpr std::size_t kPrefixOffset = 345;

std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? kCrc32Polynomial ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// An octal number right-aligned in width - 1 digits with a terminating NUL.
void putOctal(char* field, std::size_t width, std::uint64_t value) {
    for (std::size_t i = width - 1; i-- > 0;) {
        field[i] = static_cast<char>('0' + (value & 7u));
        value >>= 3;
    }
    field[width - 1] = '\0';
}

bool hasParentStep(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part == ".." || part.empty()) return true;
        start = end + 1;
    }
    return false;
}

// Splits a long name into the prefix (folders) and the name field.
bool splitName(std::string_view name, std::string_view& prefix, std::string_view& rest) {
    if (name.size() <= kNameWidth) {
        prefix = {};
        rest = name;
        return true;
    }
    for (std::size_t slash = name.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = name.rfind('/', slash - 1)) {
        if (slash <= kPrefixWidth && name.size() - slash - 1 <= kNameWidth) {
            prefix = name.substr(0, slash);
            rest = name.substr(slash + 1);
            return !rest.empty();
        }
    }
    return false;
}

}  // namespace

std::uint32_t crc32(std::string_view data) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string gzipStored(std::string_view data, std::uint32_t modifiedTime) {
    std::string out;
    out.reserve(data.size() + data.size() / kStoredBlockMax * 5 + 32);
    // Magic, deflate, no flags, time, no extra flags, Unix.
    out += std::string_view("\x1f\x8b\x08\x00", 4);
    appendLittleEndian(out, modifiedTime, 4);
    out += std::string_view("\x00\x03", 2);
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(kStoredBlockMax, data.size() - offset);
        const bool last = offset + length == data.size();
        // BFINAL in bit 0, BTYPE 00 (stored); the rest of the byte pads to the boundary.
        out.push_back(last ? '\x01' : '\x00');
        appendLittleEndian(out, static_cast<std::uint32_t>(length), 2);
        appendLittleEndian(out, static_cast<std::uint32_t>(~length & 0xFFFFu), 2);
        out.append(data.substr(offset, length));
        offset += length;
    } while (offset < data.size());
    appendLittleEndian(out, crc32(data), 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(data.size() & 0xFFFFFFFFu), 4);
    return out;
}

bool TarArchive::add(const TarEntry& entry) {
    const std::string_view name = entry.name;
    if (name.empty() || name.front() == '/' || hasParentStep(name) ||
        entry.contents.size() > kMaxFileSize || entry.modifiedTime < 0)
        return false;
    std::string_view prefix;
    std::string_view rest;
    if (!splitName(name, prefix, rest)) return false;

    std::array<char, kBlockSize> header{};
    std::copy(rest.begin(), rest.end(), header.begin());
    std::copy(prefix.begin(), prefix.end(), header.begin() + kPrefixOffset);
    putOctal(header.data() + kModeOffset, 8, 0644);
    putOctal(header.data() + kUidOffset, 8, 0);
    putOctal(header.data() + kGidOffset, 8, 0);
    putOctal(header.data() + kSizeOffset, 12, entry.contents.size());
    putOctal(header.data() + kTimeOffset, 12, static_cast<std::uint64_t>(entry.modifiedTime));
    header[kTypeOffset] = '0';
    std::memcpy(header.data() + kMagicOffset, "ustar", 6);
    std::memcpy(header.data() + kVersionOffset, "00", 2);
    // The checksum is the byte sum with its own field read as spaces: six octal digits, NUL,
    // space.
    std::memset(header.data() + kChecksumOffset, ' ', kChecksumWidth);
    unsigned sum = 0;
    for (char c : header) sum += static_cast<unsigned char>(c);
    putOctal(header.data() + kChecksumOffset, 7, sum);
    header[kChecksumOffset + 7] = ' ';

    m_bytes.append(header.data(), header.size());
    m_bytes += entry.contents;
    const std::size_t tail = entry.contents.size() % kBlockSize;
    if (tail != 0) m_bytes.append(kBlockSize - tail, '\0');
    return true;
}

std::string TarArchive::finish() const {
    std::string out = m_bytes;
    out.append(2 * kBlockSize, '\0');
    return out;
}

}  // namespace ostrel
