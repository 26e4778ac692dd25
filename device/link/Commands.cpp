#include "Commands.h"

#include <charconv>
#include <cstdio>

namespace ostrel::cmd {
namespace {

constexpr const char* kConfigPrefix = "config ";
constexpr const char* kPasswdPrefix = "passwd ";
constexpr const char* kAdminPassPrefix = "setident AdminPass ";

// The decimal digits of a value that is not negative, with zeros in front up to width.
void appendPadded(std::string& out, int value, std::size_t width) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width) out.append(width - length, '0');
    out.append(digits, length);
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Masks the text between the prefix and the line end. A doubled password ("passwd p p") keeps
// the one blank between its copies; anything else is masked whole.
std::string maskAfter(const std::string& command, std::size_t prefixLength, bool doubled) {
    std::string out = command;
    std::size_t end = command.find("\r\n", prefixLength);
    if (end == std::string::npos) end = command.size();
    const std::size_t length = end - prefixLength;
    std::size_t keep = std::string::npos;
    if (doubled && length % 2 == 1) {
        const std::size_t half = length / 2;
        if (command[prefixLength + half] == ' ' &&
            command.compare(prefixLength, half, command, prefixLength + half + 1, half) == 0)
            keep = prefixLength + half;
    }
    for (std::size_t i = prefixLength; i < end; ++i)
        if (i != keep) out[i] = '*';
    return out;
}

std::string withLineEnd(const std::string& text) {
    return text + kLineEnd;
}

}  // namespace

std::string config(const std::string& password) {
    return withLineEnd(kConfigPrefix + password);
}

std::string setPassword(int mainVersion, const std::string& newPassword) {
    if (mainVersion == 1) return withLineEnd(kPasswdPrefix + newPassword + " " + newPassword);
    return withLineEnd(kAdminPassPrefix + newPassword);
}

std::string eventRead(int mainVersion) {
    if (mainVersion == 1) return withLineEnd("eread 0 " + std::to_string(kEventReadCount));
    return kEventsV2;
}

std::string format(int mainVersion) {
    return mainVersion == 1 ? kFormatV1 : kFormatV2;
}

std::string setMac(int mainVersion, const std::string& mac) {
    return withLineEnd((mainVersion == 1 ? "setmac " : "setident EMAC ") + mac);
}

std::string setManufacture(int mainVersion, const std::string& typeAndDate) {
    return withLineEnd((mainVersion == 1 ? "setmfdate #" : "setident Manufact ") + typeAndDate);
}

std::string selectSim(int sim) {
    return withLineEnd("simsel " + std::to_string(sim));
}

std::string drive(int number) {
    return withLineEnd("drive " + std::to_string(number));
}

std::string setParameter(const std::string& section, const std::string& parameter,
                         const std::string& value) {
    return withLineEnd("set [" + section + "] " + parameter + " " + value);
}

std::string removeParameter(const std::string& section, const std::string& parameter) {
    return withLineEnd("rem [" + section + "] " + parameter);
}

std::string clockPush(int hour, int minute, int second, int day, int month, int year) {
    // Written digit by digit: the push ends every status round, and the formatted print cost
    // more than the rest of the round's end. "%02d" and "%04d" pad with zeros and let a longer
    // number through whole, as appendPadded does; a negative field goes the printf way.
    if (hour < 0 || minute < 0 || second < 0 || day < 0 || month < 0 || year < 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "TOH _%02d:%02d:%02d;%02d-%02d-%04d\r\n", hour, minute,
                      second, day, month, year);
        return buf;
    }
    struct Field {
        int value;
        std::size_t width;
        const char* after;
    };
    const Field fields[] = {{hour, 2, ":"}, {minute, 2, ":"}, {second, 2, ";"},
                            {day, 2, "-"},  {month, 2, "-"},  {year, 4, "\r\n"}};
    std::string out = "TOH _";
    for (const Field& f : fields) {
        appendPadded(out, f.value, f.width);
        out += f.after;
    }
    return out;
}

std::string download(const std::string& fileName, long size, long checksum, long start) {
    return "download " + fileName + " " + std::to_string(size) + " " + std::to_string(checksum) +
           " " + std::to_string(start);
}

std::string maskPasswords(const std::string& command) {
    if (startsWith(command, kConfigPrefix))
        return maskAfter(command, std::char_traits<char>::length(kConfigPrefix), false);
    if (startsWith(command, kPasswdPrefix))
        return maskAfter(command, std::char_traits<char>::length(kPasswdPrefix), true);
    if (startsWith(command, kAdminPassPrefix))
        return maskAfter(command, std::char_traits<char>::length(kAdminPassPrefix), false);
    return command;
}

}  // namespace ostrel::cmd
