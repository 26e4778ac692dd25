#pragma once
// Configuration frames as each device generation prints them, for the reader tests.
#include "core/Checksums.h"

#include <cstdio>
#include <string>

namespace ostrel::test {

inline std::string hex4(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

// "*** START (LEN:n)\r\n" text "*** END (CRC:0xXXXX)" and the prompt.
inline std::string frameV1(const std::string& text, long length, unsigned crc) {
    return "getconfig\r\n*** START (LEN:" + std::to_string(length) + ")\r\n" + text +
           "*** END (CRC:0x" + hex4(crc) + ")\r\n> ";
}
inline std::string frameV1(const std::string& text) {
    return frameV1(text, static_cast<long>(text.size()), configCrc16(text));
}

// The reply before the prompt "qx:>\r\n"; text must end with "[END]\r\n".
inline std::string frameV2(const std::string& text, long length, unsigned crc) {
    return "getconfig\r\n------ SYSTEM CONFIGURATION FILE ------\r\nLength:" +
           std::to_string(length) + ", CRC:" + hex4(crc) + "\r\n" + text;
}
inline std::string frameV2(const std::string& text) {
    return frameV2(text, static_cast<long>(text.size()), configCrc16(text));
}

inline const std::string kTextV1 = "[SERVER]\r\nip=10.1.1.1\r\nport=6000\r\n[NET]\r\ndhcp=0\r\n";
inline const std::string kTextV2 = "[SERVER]\r\nip=10.2.2.2\r\n[NET]\r\ndhcp=1\r\n[END]\r\n";

}  // namespace ostrel::test
