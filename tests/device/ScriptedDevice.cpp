/*
 * Plays the console of a device of either generation: one received line goes in, the list of
 * answers to send comes out. The call operator matches the line against the commands and picks the
 * text by generation, where 1 gives the first dialect and any other value the second. Flags,
 * password and serial number are plain members, so a test can change them between two lines.
 */
#include "ScriptedDevice.h"

namespace ostrel::test {

std::string ScriptedDevice::statusBannerV1() {
    return "\r\n- Status Information -\r\nPower : OK\r\nEvents: 0\r\n"
           "-------- Status End --------\r\n";
}

// An unset clock keeps its line and shows zeros in each field.
std::string ScriptedDevice::statusBannerV2(bool clockSet) {
    return std::string("\r\n- GENERAL STATUS -\r\nPower             :  OK (12.1V)\r\n") +
           (clockSet ? "Machine time      :  2024:05:06:07\r\n"
                     : "Machine time      :  0000:00:00:00\r\n") +
           "Config            :  READY\r\nqx:>\r\n";
}

std::string ScriptedDevice::identV1() const {
    return "\r\nUnit Identification\r\nS/N  : " + serialNumber +
           "\r\nFW   : OSTREL 1.05 V3AB\r\nBOOT : B1.2\r\nCPUID: 0123ABCD\r\n"
           "MAC  : 00:11:22:33:44:55\r\nIMEI : 351234567890123\r\n"
           "CCID0: 8936000000000000001\r\nCCID1: 8936000000000000002\r\n> ";
}

std::string ScriptedDevice::identV2() const {
    return "UNIT IDENTIFICATION\r\nSerial No         :  " + serialNumber +
           "\r\nType/MFT          :  T6A V4C1\r\n"
           "Firmware version  :  OSTREL 2.01 W1C5 rel\r\n"
           "Build Date/Time   :  2024-01-05 10:00\r\n"
           "Boot version      :  B2.0\r\nCPU ID            :  ABCDEF01\r\n"
           "Ethernet MAC      :  00:11:22:33:44:55\r\nWifi MAC          :  00:00:00:00:00:00\r\n"
           "Modem IMEI        :  351234567890123\r\nSIM1 CCID         :  8936000000000000001\r\n"
           "SIM2 CCID         :  \r\nqx:>\r\n";
}

std::vector<std::string> ScriptedDevice::operator()(const std::string& line) {
    const bool v1 = generation == 1;
    if (line == "status") {
        if (!answerStatus) return {};
        return {v1 ? statusBannerV1() : statusBannerV2(clockSet)};
    }
    if (line.rfind("config ", 0) == 0) {
        // Refuses once: the flag is cleared here, so the next "config" line reaches the password
        // check.
        if (alreadyInConfigMode) {
            alreadyInConfigMode = false;
            return {v1 ? "\r\n?already in config mode\r\n> " : "ALREADY\r\nqx:>\r\n"};
        }
        // 7 is the length of "config "; the rest must equal the password exactly, so a trailing
        // blank is refused.
        if (line.substr(7) != password)
            return {v1 ? "\r\n?login error\r\n" : "ACCESS DENIED\r\nqx:>\r\n"};
        return {v1 ? "\r\n< CONFIG ON >\r\n> " : "CONFIG MODE\r\nqx:>\r\n"};
    }
    if (line == "ident") {
        if (!answerIdent) return {};
        return {v1 ? identV1() : identV2()};
    }
    if (line == "exit") return {v1 ? "\r\n< CONFIG OFF >\r\n" : "NORMAL MODE\r\nqx:>\r\n"};
    // An unknown command gets the same silence as a switched-off answer.
    return {};
}

}  // namespace ostrel::test
