#include "relaysim/RelayTransfer.h"

#include "relaysim/Tokens.h"

#include "core/Checksums.h"

#include <cstdio>
#include <cstdlib>

namespace ostrel::relaysim {
namespace {

constexpr std::uint16_t kSpoiledCrcBits = 0x5555;

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Upper-case digit pairs; the relay's own, apart from the tool's decoder.
std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

std::string answerFor(const std::string& names, const std::optional<std::string>& value) {
    return bracketed("<" + names + (value ? "=" + *value : std::string()));
}

// "OFFSET,COUNT", both decimal and not negative.
bool parseChunkRequest(const std::string& request, long& offset, long& count) {
    char* end = nullptr;
    offset = std::strtol(request.c_str(), &end, 10);
    count = *end == ',' ? std::strtol(end + 1, nullptr, 10) : -1;
    return offset >= 0 && count >= 0;
}

}  // namespace

bool RelayTransfer::answer(RelayConfig& config, const std::string& command,
                           const RelayFaults& faults, std::string& body,
                           std::vector<std::string>& extraBodies) {
    if (command == "$UL|config.ini") {
        body = upload(config, faults, extraBodies);
    } else if (command == "$IUL|READY" || command == "$IUL|FAIL") {
        m_uploadText.clear();
    } else if (startsWith(command, "$IUL|")) {
        body = chunk(command.substr(5));
    } else if (command == ">PRG!") {
        body = bracketed("<OK");
    } else if (startsWith(command, ">PRG?") || startsWith(command, ">PRG+") ||
               startsWith(command, ">PRG-")) {
        body = parameter(config, command, faults, extraBodies);
    } else {
        return false;
    }
    return true;
}

// The relay fetches the file from the device (its progress), announces size and checksum,
// and says when it is ready.
std::string RelayTransfer::upload(const RelayConfig& config, const RelayFaults& faults,
                                  std::vector<std::string>& extraBodies) {
    m_uploadText = config.text();
    std::uint16_t crc = configCrc16(m_uploadText.data(), m_uploadText.size());
    if (faults.spoilUploadCrc) crc ^= kSpoiledCrcBits;
    char announcement[48];
    std::snprintf(announcement, sizeof announcement, "$UL|%zu,%04X", m_uploadText.size(),
                  static_cast<unsigned>(crc));
    extraBodies.push_back(bracketed("$UL|READY"));
    return bracketed("%UL|50") + bracketed("%UL|100") + bracketed(announcement);
}

bool RelayTransfer::reachesSecondHalf(const std::string& command) const {
    long offset = 0;
    long count = 0;
    if (m_uploadText.empty() || !startsWith(command, "$IUL|") ||
        !parseChunkRequest(command.substr(5), offset, count))
        return false;
    return count > 0 && offset + count > static_cast<long>(m_uploadText.size() / 2);
}

std::string RelayTransfer::chunk(const std::string& request) const {
    long offset = 0;
    long count = 0;
    const long size = static_cast<long>(m_uploadText.size());
    if (!parseChunkRequest(request, offset, count) || offset > size) return bracketed("$IUL|");
    return bracketed("$IUL|" + toHex(std::string_view(m_uploadText)
                                         .substr(static_cast<std::size_t>(offset),
                                                 static_cast<std::size_t>(count))));
}

std::string RelayTransfer::parameter(RelayConfig& config, const std::string& command,
                                     const RelayFaults& faults,
                                     std::vector<std::string>& extraBodies) {
    const char kind = command[4];
    std::string names = command.substr(5);
    std::string written;
    if (kind == '+') {
        const std::size_t comma = names.find(',', names.find(':'));
        if (comma != std::string::npos) written = names.substr(comma + 1);
        names = names.substr(0, comma);
    }
    const std::size_t colon = names.find(':');
    const std::string section = names.substr(0, colon);
    const std::string key = colon == std::string::npos ? std::string() : names.substr(colon + 1);

    const int number = ++m_parameterRequests;
    const bool refused = (faults.failEvery > 0 && number % faults.failEvery == 0) ||
                         (!faults.failParameter.empty() && faults.failParameter == names);
    std::string reply;
    if (refused) {
        reply = bracketed("<FAIL");
    } else if (kind == '?') {
        reply = answerFor(names, config.value(section, key));
    } else if (kind == '+') {
        config.set(section, key, written);
        reply = answerFor(names, written);
    } else {
        reply = answerFor(names, config.setDefault(section, key));
    }
    if (!m_held.empty()) {
        extraBodies.push_back(m_held);
        m_held.clear();
    }
    if (kind == '?' && number == faults.lateAnswer) {
        m_held = reply;
        return {};
    }
    return reply;
}

}  // namespace ostrel::relaysim
