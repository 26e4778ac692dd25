/*
 * Checks --cloud, --relay and --relay-firmware against the command, the port and each other, and
 * puts a refusal in words. checkCloudOptions runs its tests in a fixed order; once a device code
 * is given, the first one that fails ends them, so the user sees one reason at a time. It works on
 * the parsed options alone and opens no link.
 */
#include "CloudOptions.h"

#include "cloud/session/RelayChoice.h"

namespace ostrel::cli {

bool offeredThroughRelay(const CliOptions& o) {
    const std::string& c = o.command;
    if (c == "upgrade") return o.relayFirmware;
    return c == "identify" || c == "status" || c == "events" || c == "reset" || c == "sim" ||
           c == "read" || c == "write" || c == "bundle";
}

// BadLength leaves the switch for the text at the end, so a value without a case of its own gets
// the length text too. Valid gives an empty text.
std::string deviceCodeProblem(DeviceCodeCheck check, const std::string& code) {
    switch (check) {
        case DeviceCodeCheck::Valid:
            return {};
        case DeviceCodeCheck::NotHex:
            return std::string(kDeviceCodeNotHexText) + " (--cloud " + code + ")";
        case DeviceCodeCheck::BadCheck:
            return "--cloud " + code +
                   ": the last two digits are not the check digits of the first six; give the "
                   "device ID without \"QX-\" as it stands on the device";
        case DeviceCodeCheck::BadLength:
            break;
    }
    return "--cloud " + code +
           ": a device code has 8 hexadecimal digits (6 and 2 check digits), or 6 beginning "
           "with 8100 or 8101";
}

bool checkCloudOptions(const CliOptions& o, std::string& error) {
    // Without --cloud the result is read from error itself, so the caller must pass it in empty.
    // With both --relay and --relay-firmware given, the second message replaces the first.
    if (o.cloud.empty()) {
        // A fleet takes its device codes from its file.
        if (!o.relay.empty() && o.command != "fleet") error = "--relay needs --cloud CODE";
        if (o.relayFirmware) error = "--relay-firmware needs --cloud CODE";
        return error.empty();
    }
    if (!o.port.empty()) {
        error = "--cloud and --port name two links; give one of them";
        return false;
    }
    if (!offeredThroughRelay(o)) {
        error = o.command +
                (o.command == "upgrade" ? " through the cloud relay needs --relay-firmware"
                                        : " is not offered through the cloud relay") +
                " (through it: identify, read, write, status, events, reset, sim, bundle, "
                "upgrade --relay-firmware)";
        return false;
    }
    if (o.relayFirmware && !o.arguments.empty()) {
        error = "upgrade --relay-firmware takes no file: the relay copies its own firmware";
        return false;
    }
    // A text longer than kMaxReadLength is refused by its size alone and never reaches
    // checkDeviceCode.
    const DeviceCodeCheck check = o.cloud.size() > DeviceCode::kMaxReadLength
                                      ? DeviceCodeCheck::BadLength
                                      : checkDeviceCode(o.cloud);
    if (check != DeviceCodeCheck::Valid) {
        error = deviceCodeProblem(check, o.cloud);
        return false;
    }
    if (!o.relay.empty() && !parseRelayOverride(o.relay)) {
        error = "--relay " + o.relay + ": give HOST:PORT with a port from 1 to 65535";
        return false;
    }
    return true;
}

}  // namespace ostrel::cli
