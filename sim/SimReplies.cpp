#include "sim/SimReplies.h"

#include "core/Checksums.h"
#include "sim/DeviceTexts.h"
#include "sim/SimTime.h"

#include <cstdio>

namespace ostrel::sim {

namespace {

std::string line(std::string_view label, std::string_view value) {
    std::string out(label);
    out += value;
    out += text::kLineEnd;
    return out;
}

std::string clockValue(const ClockView& clock) {
    return clock.set ? clockText(clock.utcSeconds) : clockText(kUnsetClockSeconds);
}

}  // namespace

std::string firstGenerationStatusBlock(const ClockView& clock, unsigned newestEvent) {
    std::string out;
    out += text::kLineEnd;
    out += text::kV1StatusStart;
    out += line(text::kV1StatusPower, "12.1V OK");
    out +=
        line(text::kV1StatusTime,
             clockValue(clock) + std::string(clock.set ? text::kV1ClockSet : text::kV1ClockUnset));
    out += line(text::kV1StatusCloud, "Connected (IP)");
    out += line(text::kV1StatusEthernet, "Connected IP:192.168.1.50 DHCP: 1");
    out += line(text::kV1StatusEthStat, "IP (1) DHCP (1) LAN (1) WAN (1) DNS (1)");
    out += line(text::kV1StatusWifi, "Disabled");
    out += line(text::kV1StatusMobile, "READY SIM0 SimNet-4G (23)");
    out += line(text::kV1StatusSim1, "READY MCC: 21670 IMSI: 216701234567890");
    out += line(text::kV1StatusSim2, "NO SIM");
    const char* paths[] = {"OK", "-", "-", "-", "OK"};
    for (int p = 1; p <= 5; ++p)
        out += line(std::string(text::kV1StatusPath) + std::to_string(p) + " :", paths[p - 1]);
    out += line(text::kV1StatusServers, "1---");
    out += line(text::kV1StatusChannels, "1 - - - - - - - 1 - - -");
    out += line(text::kV1StatusInputsOutputs, "00000000/00");
    out += line(text::kV1StatusNewestEvent, newestEvent == 0 ? std::string(text::kV1StatusNoEvent)
                                                             : std::to_string(newestEvent));
    out += text::kV1StatusEnd;
    return out;
}

std::string firstGenerationIdentification(const SimIdentity& id) {
    std::string out;
    out += text::kLineEnd;
    out += text::kV1IdentHeading;
    out += text::kLineEnd;
    const auto field = [](std::string_view label, const std::string& value) {
        return std::string(label) + " " + value;
    };
    out += field(text::kV1LabelSerial, serialNumberText(id)) + "\r\n";
    out += field(text::kV1LabelFirmware, id.firmware) + "\r\n";
    out += field(text::kV1LabelBoot, id.boot) + "\r\n";
    out += field(text::kV1LabelCpuId, id.cpuId) + "\r\n";
    out += field(text::kV1LabelMac, id.ethernetMac) + "\r\n";
    out += field(text::kV1LabelImei, id.imei) + "\r\n";
    out += field(text::kV1LabelCcid1, id.ccid1) + "\r\n";
    out += field(text::kV1LabelCcid2, id.ccid2);
    return out;
}

std::size_t announcedLength(std::size_t length, const FaultSwitches& faults) {
    return faults.wrongLength ? length + 1 : length;
}

std::uint16_t announcedChecksum(std::string_view configText, const FaultSwitches& faults) {
    const std::uint16_t crc = configCrc16(configText);
    return faults.wrongChecksum ? static_cast<std::uint16_t>(crc ^ 0x0001) : crc;
}

std::string firstGenerationConfigFrame(std::string_view configText, const FaultSwitches& faults) {
    char end[32];
    std::snprintf(end, sizeof end, "%04X", announcedChecksum(configText, faults));
    std::string out(text::kV1FrameStart);
    out += std::to_string(announcedLength(configText.size(), faults));
    out += text::kV1FrameClose;
    out += text::kLineEnd;
    out += configText;
    out += text::kV1FrameEnd;
    out += end;
    out += text::kV1FrameClose;
    return out;
}

std::string secondGenerationStatusBanner(const SimIdentity& id, const ClockView& clock,
                                         bool configReady) {
    std::string out;
    out += text::kLineEnd;
    out += text::kV2StatusHeading;
    out += text::kLineEnd;
    out += line(text::kV2LabelDeviceId, deviceIdText(id));
    out += line(text::kV2LabelFirmwareShort, id.firmware);
    out += line(text::kV2LabelMachineTime, clock.set ? machineTimeText(clock.utcSeconds)
                                                     : std::string(text::kV2UnsetMachineTime));
    out += line(text::kV2LabelUtcTime, clockValue(clock));
    out += line(text::kV2LabelPower, "OK (12.1V)");
    out += line(text::kV2LabelConfig, configReady ? text::kV2ConfigReady : text::kV2ConfigNotReady);
    out += text::kV2Rule;
    out += text::kLineEnd;
    return out;
}

std::string secondGenerationIdentification(const SimIdentity& id) {
    std::string out;
    out += text::kLineEnd;
    out += text::kV2IdentHeading;
    out += text::kLineEnd;
    out += line(text::kV2LabelSerial, serialNumberText(id));
    out += line(text::kV2LabelType, id.type);
    out += line(text::kV2LabelFirmware, id.firmware);
    out += line(text::kV2LabelBuildDate, id.buildDate);
    out += line(text::kV2LabelBoot, id.boot);
    out += line(text::kV2LabelCpuId, id.cpuId);
    out += line(text::kV2LabelEthernetMac, id.ethernetMac);
    out += line(text::kV2LabelWifiMac, id.wifiMac);
    out += line(text::kV2LabelImei, id.imei);
    out += line(text::kV2LabelCcid1, id.ccid1);
    out += line(text::kV2LabelCcid2, id.ccid2);
    return out;
}

std::string secondGenerationConfigFrame(std::string_view configText, const FaultSwitches& faults) {
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", announcedChecksum(configText, faults));
    std::string out;
    out += text::kLineEnd;
    out += text::kV2FrameHeading;
    out += text::kLineEnd;
    out += text::kV2FrameLength;
    out += std::to_string(announcedLength(configText.size(), faults));
    out += text::kV2FrameCrc;
    out += crc;
    out += text::kLineEnd;
    out += configText;
    return out;
}

std::string secondGenerationModemStatus(int workingSim) {
    std::string out(text::kV2MstatHead);
    out += line(text::kV2MstatWorkingSim,
                workingSim == 1 || workingSim == 2 ? std::to_string(workingSim) : "-");
    out += text::kV2MstatTail;
    return out;
}

std::string secondGenerationSimStatus(const SimIdentity& id, std::string_view apn1,
                                      std::string_view apn2) {
    std::string out;
    const auto sim = [&](int n, const std::string& ccid, std::string_view apn) {
        const std::string name = "SIM" + std::to_string(n);
        const bool present = !ccid.empty() && ccid != "-";
        out += line(name + std::string(text::kV2SimStatusLabel),
                    present ? text::kV2SimReady : text::kV2SimAbsent);
        out += line(name + std::string(text::kV2SimImsiLabel), present ? text::kV2SimImsi : "-");
        out += line(name + std::string(text::kV2SimCcidLabel), present ? ccid : "-");
        out += line(name + std::string(text::kV2SimApnLabel), apn.empty() ? "-" : apn);
    };
    sim(1, id.ccid1, apn1);
    sim(2, id.ccid2, apn2);
    return out;
}

std::string deviceLogLine(char level, std::string_view timeOfDay, std::string_view source,
                          std::string_view message) {
    std::string padded(source.substr(0, text::kLogSourceWidth));
    padded.resize(text::kLogSourceWidth, ' ');
    std::string out(1, level);
    out += ' ';
    out += timeOfDay;
    out += ' ';
    out += padded;
    out += text::kLogSourceSeparator;
    out += message;
    out += text::kLineEnd;
    return out;
}

}  // namespace ostrel::sim
