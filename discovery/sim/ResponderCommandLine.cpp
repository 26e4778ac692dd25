/*
 * Turns the argument list into a ResponderCommandLine in two steps. The loop only collects: the
 * single-device options share one device, whichever of them comes first, and each --device value
 * goes into a separate list. After the loop the devices are joined, and completeDevice fills their
 * empty fields and checks them. The first problem found ends the parsing with its reason in error.
 */
#include "ResponderCommandLine.h"

#include "core/VersionText.h"
#include "discovery/protocol/DiscoveryAnswer.h"
#include "discovery/protocol/MacAddressText.h"
#include "platform/UdpSocket.h"

#include <charconv>
#include <cstdio>

namespace ostrel::scout::sim {
namespace {

constexpr std::size_t kMaxTypeCodeLength = 8;

bool parseNumber(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "80x". out is written only after the range
    // check, so a refused number leaves it as it was.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma, npos - start is at least the length of the rest, so substr
        // stops at the end. "a,,b" gives "a", "" and "b"; an empty text gives one empty part, so
        // the caller can rely on parts[0].
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// Checks a device and fills in what was left empty.
bool completeDevice(SimulatedDevice& d, std::string& error) {
    std::uint32_t ignored = 0;
    if (!parseIpv4(d.address, ignored)) {
        error = "not an IPv4 address: '" + d.address + "'";
        return false;
    }
    if (d.typeCode.empty()) d.typeCode = "OSTREL";
    if (d.typeCode.size() > kMaxTypeCodeLength) {
        error = "type code too long: '" + d.typeCode + "'";
        return false;
    }
    // The comma separates the fields of the answer datagram, so the code must not contain one.
    // Bytes above 127 fail too, whether char is signed or not.
    for (char c : d.typeCode)
        if (c < '!' || c > '~' || c == ',') {
            error = "type code with a blank, comma or control character: '" + d.typeCode + "'";
            return false;
        }
    // The address has been checked by now, which matters because the default MAC is made from it.
    if (d.mac.empty()) d.mac = defaultMacFor(d.address);
    if (!isCompleteMac(d.mac)) {
        error = "a MAC address needs 12 hexadecimal digits: '" + d.mac + "'";
        return false;
    }
    if (d.firmware.empty()) d.firmware = "2.15";
    if (d.firmware.size() != kFirmwareLength || d.firmware.find(',') != std::string::npos) {
        error = "the firmware version has 4 characters and no comma: '" + d.firmware + "'";
        return false;
    }
    return true;
}

}  // namespace

std::string defaultMacFor(const std::string& address) {
    std::uint32_t a = 0;
    parseIpv4(address, a);
    char text[20];
    std::snprintf(text, sizeof text, "02:1A:34:%02X:%02X:%02X", (a >> 16) & 0xFF, (a >> 8) & 0xFF,
                  a & 0xFF);
    return text;
}

std::optional<ResponderCommandLine> parseResponderCommandLine(const std::vector<std::string>& args,
                                                              std::string& error) {
    ResponderCommandLine cl;
    std::optional<SimulatedDevice> single;
    std::vector<SimulatedDevice> more;
    auto singleDevice = [&]() -> SimulatedDevice& {
        // The empty initialisers override the defaults in SimulatedDevice. With those, mac would
        // never be empty and completeDevice would not derive it from the address. serial is not
        // named here and keeps its default.
        if (!single)
            single = SimulatedDevice{.address = {}, .typeCode = {}, .mac = {}, .firmware = {}};
        return *single;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version return at once, so they need no device and later arguments are not
        // read.
        if (a == "--help" || a == "-h") {
            cl.help = true;
            return cl;
        }
        if (a == "--version") {
            cl.version = true;
            return cl;
        }
        // The options from here on all take a value, so the last argument cannot be one of them.
        if (i + 1 >= args.size()) {
            error = a.starts_with("--") ? a + " needs a value" : "unexpected argument '" + a + "'";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (a == "--address")
            singleDevice().address = v;
        else if (a == "--type")
            singleDevice().typeCode = v;
        else if (a == "--mac")
            singleDevice().mac = v;
        else if (a == "--firmware")
            singleDevice().firmware = v;
        else if (a == "--listen") {
            std::uint32_t ignored = 0;
            if (!parseIpv4(v, ignored)) {
                error = "not an IPv4 address: '" + v + "'";
                return std::nullopt;
            }
            cl.options.listenAddress = v;
        } else if (a == "--port") {
            if (!parseNumber(v, 0, 65535, cl.options.port)) {
                error = "not a port: '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--reset-ms") {
            if (!parseNumber(v, 0, 3600000, cl.options.resetDownMs)) {
                error = "not a time in milliseconds: '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--log") {
            cl.logFile = v;
        } else if (a == "--device") {
            const auto parts = splitCommas(v);
            if (parts.size() > 4) {
                error = "--device takes ADDRESS,CODE,MAC,FW: '" + v + "'";
                return std::nullopt;
            }
            SimulatedDevice d{.address = parts[0], .typeCode = {}, .mac = {}, .firmware = {}};
            if (parts.size() > 1) d.typeCode = parts[1];
            if (parts.size() > 2) d.mac = parts[2];
            if (parts.size() > 3) d.firmware = parts[3];
            more.push_back(d);
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The single device comes first in the list, even when a --device stood before its options.
    if (single) cl.options.devices.push_back(*single);
    for (const auto& d : more) cl.options.devices.push_back(d);
    if (cl.options.devices.empty()) {
        error = "no device: give --address or --device";
        return std::nullopt;
    }
    // Done after the loop because --type or --mac may come before --address. The reference lets
    // the defaults reach cl.options.
    for (auto& d : cl.options.devices)
        if (!completeDevice(d, error)) return std::nullopt;
    return cl;
}

std::string responderVersionLine() {
    return "ostrel-discsim " + std::string(kVersionText);
}

}  // namespace ostrel::scout::sim
