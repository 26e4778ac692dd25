/*
 * Turns the bytes the link writes into lines, counts them, applies the fault switches and posts
 * the answering chunks to the loop, so no answer is delivered from inside the write itself. A
 * reply set by the test goes before the built-in dialect, and the refuse switch before both. The
 * partial line, the command count and the unplugged flag outlive a single connection. Posted work
 * remembers the port's link number and does nothing once that number has changed.
 */
#include "ScriptedDevice.h"

#include "core/Checksums.h"

#include <cstdio>

namespace ostrel::test {
namespace {

const char* const kTextV1 = "[SERVER]\r\nip=10.1.1.1\r\nport=6000\r\n[NET]\r\ndhcp=0\r\n";
const char* const kTextV2 = "[SERVER]\r\nip=10.2.2.2\r\n[NET]\r\ndhcp=1\r\n[END]\r\n";

// Searching backwards from position 0 can match at the start and nowhere else; an empty prefix
// matches every line.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The mask leaves at most four digits, so the buffer is large enough: 0x1A3 gives "01A3".
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

}  // namespace

ScriptedDevice::ScriptedDevice(Scheduler& loop, FakeTransport& port, int generation)
    : generation(generation), m_loop(&loop), m_port(&port) {
    m_port->setPeer(this);
}

// The port must outlive an attached device, because it is told here to forget its peer. A
// default-made device has no port.
ScriptedDevice::~ScriptedDevice() {
    if (m_port) m_port->setPeer(nullptr);
}

std::string ScriptedDevice::statusBannerV1() {
    return "\r\n- Status Information -\r\nPower : OK\r\nEvents: 0\r\n"
           "-------- Status End --------\r\n";
}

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

std::string ScriptedDevice::errorReply() const {
    return generation == 1 ? "\r\n?unknown command\r\n> " : "Unknown command\r\nqx:>\r\n";
}

// The frame as the device prints it, with the length and checksum of the text it holds (or
// broken by a fault switch).
std::string ScriptedDevice::configFrame() const {
    const std::string text =
        configText.empty() ? (generation == 1 ? kTextV1 : kTextV2) : configText;
    // The length counts the bytes of the text with its line ends, without the marker lines around
    // it: "[A]\r\n" is announced as 5, or as 6 with the fault.
    const std::size_t length = text.size() + (faults.wrongLength ? 1 : 0);
    // Flipping the lowest bit makes the checksum differ whatever the text: 0x1A30 is sent as 1A31.
    const unsigned crc = configCrc16(text) ^ (faults.wrongChecksum ? 1u : 0u);
    if (generation == 1)
        return "*** START (LEN:" + std::to_string(length) + ")\r\n" + text + "*** END (CRC:0x" +
               hex4(crc) + ")\r\n> ";
    return "\r\n------ SYSTEM CONFIGURATION FILE ------\r\nLength:" + std::to_string(length) +
           ", CRC:" + hex4(crc) + "\r\n" + text + "qx:>\r\n";
}

// Null means nothing was scripted, while a pointer to an empty text means silence. With "set" and
// "set [NET]" both scripted, the line "set [NET] dhcp=1" takes the second, the longer one.
const std::string* ScriptedDevice::scripted(const std::string& line) const {
    const std::string* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [command, text] : m_replies)
        if (startsWith(line, command) && command.size() >= bestLength) {
            best = &text;
            bestLength = command.size();
        }
    return best;
}

std::vector<std::string> ScriptedDevice::answer(const std::string& line) {
    if (line.empty()) return {};
    // An empty refuse switch has to be ruled out first, since as a prefix it would match every
    // command.
    if (!faults.refuse.empty() && startsWith(line, faults.refuse)) return {errorReply()};
    if (const std::string* text = scripted(line)) {
        // Returning here keeps an ignored command from falling through to its built-in answer.
        if (text->empty()) return {};
        return {*text};
    }
    return builtIn(line);
}

std::vector<std::string> ScriptedDevice::builtIn(const std::string& line) {
    const bool v1 = generation == 1;
    if (line == "status") {
        if (!answerStatus) return {};
        return {v1 ? statusBannerV1() : statusBannerV2(clockSet)};
    }
    if (startsWith(line, "config ")) {
        // The flag is used up by one refusal, whatever the password was; the next "config" goes on
        // to the password check.
        if (alreadyInConfigMode) {
            alreadyInConfigMode = false;
            return {v1 ? "\r\n?already in config mode\r\n> " : "ALREADY\r\nqx:>\r\n"};
        }
        // Everything after the seven characters of "config " must equal the password, so a
        // trailing space is refused too.
        if (faults.rejectLogin || line.substr(7) != password)
            return {v1 ? "\r\n?login error\r\n" : "ACCESS DENIED\r\nqx:>\r\n"};
        return {v1 ? "\r\n< CONFIG ON >\r\n> " : "CONFIG MODE\r\nqx:>\r\n"};
    }
    if (line == "ident") {
        if (!answerIdent) return {};
        return {v1 ? identV1() : identV2()};
    }
    if (line == "exit") return {v1 ? "\r\n< CONFIG OFF >\r\n" : "NORMAL MODE\r\nqx:>\r\n"};
    // A login is not remembered, so this and the write lines are answered with or without one.
    if (line == "getconfig") return {configFrame()};
    if (startsWith(line, "set [") || startsWith(line, "rem [") || line == "ethstat")
        return {prompt()};
    if (line == "applyconfig")
        return {v1 ? "\r\nEEPROM: CONFIG WRITTEN\r\n> " : "Config written\r\nqx:>\r\n"};
    // The jobs that end at the log-out.
    if (startsWith(line, "eread")) return {"\r\n#1|16|0|1A3A01005|0|0\r\n> "};
    if (startsWith(line, "events"))
        return {"0001   01        1130 01 005 (1700000000)\r\nqx:>\r\n"};
    if (startsWith(line, "simsel")) return {prompt()};
    if (startsWith(line, "passwd ")) return {"\r\n!password changed\r\n> "};
    if (startsWith(line, "setident AdminPass")) return {prompt()};
    if (startsWith(line, "setmac")) return {"\r\n!MAC set success\r\n> "};
    if (startsWith(line, "setmfdate")) return {prompt()};
    if (line == "sstformat") return {"\r\nSST-DRV: Drive: QX-81AB12 ready\r\n> "};
    if (startsWith(line, "setident EMAC") || startsWith(line, "setident Manufact"))
        return {"Ident written\r\nqx:>\r\n"};
    if (line == "format") return {prompt()};
    return {};
}

// A write may hold part of a line or several: "sta" followed by "tus\r\nid" handles "status" and
// keeps "id" for the next call.
void ScriptedDevice::received(std::string_view bytes) {
    m_partial.append(bytes);
    for (std::size_t end = m_partial.find("\r\n"); end != std::string::npos;
         end = m_partial.find("\r\n")) {
        const std::string line = m_partial.substr(0, end);
        m_partial.erase(0, end + 2);
        handleLine(line);
    }
}

void ScriptedDevice::handleLine(const std::string& line) {
    m_lines.push_back(line);
    // Lines that arrive while unplugged are recorded but neither counted nor answered.
    if (m_unplugged) return;
    if (!line.empty()) ++m_commands;
    // An empty line leaves the count where it was. With unplugAt 3, the "\r\n" of a reconnect
    // after plugIn() still finds the count at 3 and must not unplug the device again.
    if (faults.unplugAt != 0 && m_commands == faults.unplugAt && !line.empty()) {
        unplug();
        return;
    }
    const bool dropped = faults.dropReplyAt != 0 && m_commands == faults.dropReplyAt;
    // The answer is worked out even when it is dropped, so its side effects, such as clearing
    // alreadyInConfigMode, still happen.
    for (std::string& chunk : answer(line))
        if (!dropped) send(std::move(chunk));
    // Posted after any scripted reply to "reset", so that reply is delivered before the link
    // closes.
    if (line == "reset" && goneAfterReset) goAway();
}

void ScriptedDevice::send(std::string chunk) {
    if (!m_loop) return;
    // The link number is taken now and compared when the task runs, so a chunk meant for a closed
    // connection does not turn up in the next one.
    m_loop->post([port = m_port, chunk = std::move(chunk), link = m_port->linkNumber()] {
        if (port->linkNumber() == link) port->deliver(chunk);
    });
}

void ScriptedDevice::unplug() {
    if (!m_loop) return;
    m_unplugged = true;
    // Set before the hang-up is posted, so an attempt to reopen in response to it is already
    // refused.
    m_port->refuseOpen = true;
    goAway();
}

// The link is not restored; the port merely may be opened again. The command count carries on from
// where it stood.
void ScriptedDevice::plugIn() {
    m_unplugged = false;
    if (m_port) m_port->refuseOpen = false;
}

void ScriptedDevice::goAway() {
    m_loop->post([this, link = m_port->linkNumber()] {
        if (m_port->linkNumber() != link) return;
        m_port->hangUp();
    });
}

}  // namespace ostrel::test
