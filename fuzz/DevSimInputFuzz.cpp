// Random bytes into the simulated device of either generation: never a crash, every chunk
// within the chosen size, and a clean login still works afterwards. The same bytes read as a
// configuration file print a text that reads back unchanged, and each of their lines taken as
// a control line is carried out or refused, never more.
#include "sim/SimDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* kConfig =
    "[ETH]\nDhcp=1\nIp=192.168.1.50\n[SERVER1]\nHost=\"receiver.example.com\"\nPort=U9999\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel::sim;
    if (size < 1) return 0;
    const std::uint8_t switches = data[0];
    SimOptions options;
    options.generation = (switches & 1) ? Generation::First : Generation::Second;
    options.identity = defaultIdentity(options.generation);
    options.password = "1234";
    options.chunkSize = (switches >> 1) & 7;
    options.logLines = (switches & 16) != 0;
    options.statusLines = (switches & 32) != 0;
    options.faults.wrongChecksum = (switches & 64) != 0;
    options.faults.dropReplyAt = (switches & 128) ? 3 : 0;
    options.faults.shortStatus = (switches & 64) != 0;
    if (switches & 128) options.faults.strayStatusAfter = "status";

    SimDevice device(options, SimConfig::parse(kConfig), nullptr,
                     [] { return std::int64_t{1759659072}; });
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    // The same bytes as a configuration file: what is printed reads back the same.
    const std::string printed = SimConfig::parse(input).text(false);
    if (SimConfig::parse(printed).text(false) != printed) std::abort();
    // Every line as a control line: the chunks stay within the size either way.
    std::size_t start = 0;
    while (start < input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        SimOutput output;
        std::string error;
        if (!device.control(std::string_view(input).substr(start, end - start), output, error) &&
            (error.empty() || !output.chunks.empty()))
            std::abort();
        for (const std::string& chunk : output.chunks)
            if (options.chunkSize != 0 && chunk.size() > options.chunkSize) std::abort();
        start = end + 1;
    }
    // Feed in two pieces so that lines split across writes are exercised too.
    const std::size_t half = input.size() / 2;
    for (const std::string& piece : {input.substr(0, half), input.substr(half)}) {
        const SimOutput output = device.feed(piece);
        for (const std::string& chunk : output.chunks)
            if (options.chunkSize != 0 && chunk.size() > options.chunkSize) std::abort();
        if (output.action != SimAction::None) return 0;
        (void)device.tick();
    }
    // Whatever came before, a complete login line after a line end is understood.
    if (device.feed("\r\n").action != SimAction::None) return 0;  // the pending line was "reset"
    device.feed("exit\r\nconfig " + device.password() + "\r\n");
    if (!device.inConfigMode()) std::abort();
    return 0;
}
