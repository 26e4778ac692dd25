// Random bytes from a client into the simulated relay, before and after the key switch, with
// the fault switches chosen by the first byte (its top bit: a padded configuration and a device
// that fails its uploads), also on a connection over the session limit: never a crash, never a
// frame the tool could not take unless a fault asks for one, and a clean client is still served
// afterwards.
#include "relaysim/FrameStream.h"
#include "relaysim/RelayConnection.h"
#include "relaysim/Tokens.h"

#include "cloud/Keys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace ostrel;
using namespace ostrel::relaysim;

const Key128 kKey = keyFromHexText("00112233445566778899AABBCCDDEEFF");

std::string frame(const Key128& key, const std::string& text) {
    return frameBytes(encryptText(key, text));
}

RelayWorld makeWorld(std::uint8_t switches) {
    RelaySetup setup;
    setup.baseKey = kKey;
    setup.macPrefix = "001EC0";
    setup.defaultPassword = "6817";
    setup.firmware = FirmwareOffer{"PB10", "ostrel-2.10.xtf"};
    setup.faults.splitAt = switches & 7;
    setup.faults.coalesce = (switches & 8) != 0;
    setup.faults.wrongEchoedId = (switches & 16) != 0;
    setup.faults.refuseLogin = (switches & 32) != 0;
    setup.faults.firmwareStop = (switches & 64) != 0;
    const bool fleetDevice = (switches & 128) != 0;
    setup.configTextGen2 = "[system]\r\nname=OSTREL\r\n[eth]\r\ndhcp=1\r\n[END]\r\n";
    setup.configSize = fleetDevice ? 3000 : 0;
    RelayWorld world(setup);
    std::string error;
    RelayDeviceSpec spec;
    const char* device =
        fleetDevice ? "5A0E93EC,password=1234,fail-upload" : "5A0E93EC,password=1234";
    if (!parseDeviceSpec(device, spec, error) || !world.addDevice(spec, error)) std::abort();
    return world;
}

// Every write is whole frames of 1 to 5120 bytes once the split parts are joined again.
void checkFrames(const RelayOutput& out) {
    std::string bytes;
    for (const RelayWrite& w : out.writes) bytes += w.bytes;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kLengthFieldBytes) std::abort();
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < kLengthFieldBytes; ++i)
            n = (n << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        if (n == 0 || n > kMaxToolPayload || n % 16 != 0) std::abort();
        at += kLengthFieldBytes + n;
    }
    if (at != bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    RelayWorld world = makeWorld(data[0]);
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    (void)splitTokens(input);

    // The raw bytes as the first thing a client sends, in two pieces.
    RelayConnection raw(world);
    const std::size_t half = input.size() / 2;
    checkFrames(raw.feed(input.substr(0, half), 0));
    checkFrames(raw.feed(input.substr(half), 10));

    // The bytes as texts of a keyed session: whole, and cut into frames at every "\n".
    RelayConnection keyed(world);
    checkFrames(keyed.feed(frame(kKey, "[@251004120000]"), 0));
    if (!keyed.keyed()) std::abort();
    const Key128 session = deriveSessionKey(kKey, "251004120000");
    checkFrames(keyed.feed(frame(session, "[:001EC05A0E93][+|1234]"), 0));
    checkFrames(keyed.feed(frame(session, input.substr(0, kMaxClientPayload - 16)), 0));
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string text = input.substr(start, std::min<std::size_t>(end - start, 4000));
        checkFrames(keyed.feed(frame(session, "[:001EC05A0E93]" + text), 100));
        start = end + 1;
    }
    for (std::int64_t t = 0; t <= 5000; t += 100) checkFrames(keyed.due(t));
    if (keyed.ended()) std::abort();  // nothing a keyed client sends ends the connection

    // The same texts on a connection beyond the session limit.
    RelayConnection refused(world);
    refused.refuseSessions();
    checkFrames(refused.feed(frame(kKey, "[@251004120000]"), 0));
    checkFrames(refused.feed(frame(session, input.substr(0, kMaxClientPayload - 16)), 0));
    checkFrames(refused.feed(frame(session, "[:001EC05A0E93]" + input.substr(0, 4000)), 0));
    if (refused.ended()) std::abort();

    // A clean client afterwards is served.
    RelayConnection fresh(world);
    if (fresh.feed(frame(kKey, "[@251004120000]"), 0).writes.empty()) std::abort();
    return 0;
}
