/*
 * Assembles the identification blocks, configuration frames and log lines by joining fixed labels
 * with the values passed in, keeping no state between calls. Both configuration frames take their
 * length and checksum from announcedLength and announcedChecksum, so a fault switch falsifies only
 * what the frame announces while the configuration text goes out unchanged.
 */
#include "sim/SimReplies.h"

#include "core/Checksums.h"
#include "sim/DeviceTexts.h"

#include <cstdio>

namespace ostrel::sim {

namespace {

// Puts nothing between label and value, so any blank there has to be part of the label.
std::string line(std::string_view label, std::string_view value) {
    std::string out(label);
    out += value;
    out += text::kLineEnd;
    return out;
}

}  // namespace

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
    // The last field gets no line end here, unlike in the second generation's block, where line()
    // ends each field.
    out += field(text::kV1LabelCcid2, id.ccid2);
    return out;
}

// With the fault on, a text of 120 bytes is announced as 121, so a reader that trusts the length
// waits for one byte more than is sent.
std::size_t announcedLength(std::size_t length, const FaultSwitches& faults) {
    return faults.wrongLength ? length + 1 : length;
}

std::uint16_t announcedChecksum(std::string_view configText, const FaultSwitches& faults) {
    const std::uint16_t crc = configCrc16(configText);
    // Flipping the lowest bit gives a value that is sure to differ from the real one, for example
    // 1A2B becomes 1A2A. The cast is needed because the XOR is computed as int.
    return faults.wrongChecksum ? static_cast<std::uint16_t>(crc ^ 0x0001) : crc;
}

// Length and checksum cover configText alone, not the marks or the line end around it. The length
// stands before the text and the checksum after it, and the same closing mark ends both.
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

// Here the checksum is announced ahead of the text, together with the length. Nothing is added
// after configText, so the text must bring its own end mark and line end.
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

std::string deviceLogLine(char level, std::string_view timeOfDay, std::string_view source,
                          std::string_view message) {
    // Cutting first and padding afterwards gives the source column one fixed width: a long source
    // loses its tail, and a short one such as "NET" is filled up with blanks, which keeps the
    // separator in the same column on each line.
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
