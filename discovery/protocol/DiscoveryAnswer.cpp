/*
 * Cuts a datagram at its first zero byte, rejects it by length and type, then picks MAC and
 * firmware out of the remaining text. A missing field leaves its member empty and does not reject
 * the answer.
 */
#include "DiscoveryAnswer.h"

#include "DeviceTypes.h"
#include "MacAddressText.h"

namespace ostrel::scout {
namespace {

// The text from `from` up to the next comma, or to the end when there is none.
std::string_view upToComma(std::string_view text, std::size_t from) {
    if (from >= text.size()) return {};
    const std::string_view rest = text.substr(from);
    return rest.substr(0, rest.find(','));
}

// The search starts at the type code, so a line end within the first two bytes is not taken for
// the one before the MAC.
std::string macOf(std::string_view text) {
    const std::size_t lineEnd = text.find("\r\n", kTypeCodeOffset);
    if (lineEnd == std::string_view::npos) return {};
    return normaliseMac(upToComma(text, lineEnd + 2));
}

// A field of 12 characters gives characters 5 to 8 for type 11 and 8 to 11 for the others, counted
// from 0. A field too short for the step back is read from its start.
std::string firmwareOf(std::string_view text, int type) {
    const std::string_view field = upToComma(text, kFirmwareFieldOffset);
    std::size_t start;
    if (type == kOstrelType)
        start = field.size() > kOstrelFirmwareFromEnd ? field.size() - kOstrelFirmwareFromEnd : 0;
    else
        start = field.size() > kFirmwareLength ? field.size() - kFirmwareLength : 0;
    return std::string(field.substr(start, kFirmwareLength));
}

}  // namespace

std::string_view answerText(std::string_view datagram) {
    return datagram.substr(0, datagram.find('\0'));
}

std::optional<DeviceEntry> parseAnswer(std::string_view datagram, std::uint32_t sourceAddress) {
    const std::string_view text = answerText(datagram);
    if (text.size() < kMinAnswerLength) return std::nullopt;
    const int type = deviceTypeOf(text);
    if (type < kFirstListedType) return std::nullopt;
    DeviceEntry entry;
    entry.type = type;
    entry.address = sourceAddress;
    entry.mac = macOf(text);
    entry.firmware = firmwareOf(text, type);
    return entry;
}

}  // namespace ostrel::scout
