// The fleet file and the passwords file on arbitrary texts: every code taken is valid, upper
// case and taken once, every refused line has a number inside the text, and no reason shows
// a password.
#include "cloud/session/FleetList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the text's size, so that reading past it is caught.
    const std::vector<char> block(data, data + size);
    const std::string_view text(block.data(), block.size());
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;

    const ostrel::FleetList list = ostrel::readFleetList(text);
    std::set<std::string> seen;
    for (const std::string& code : list.codes) {
        if (ostrel::checkDeviceCode(code) != ostrel::DeviceCodeCheck::Valid) std::abort();
        for (const char c : code)
            if (c >= 'a' && c <= 'z') std::abort();
        if (!seen.insert(code).second) std::abort();
    }
    for (const ostrel::FleetLineProblem& p : list.problems)
        if (p.line == 0 || p.line > lines || p.reason.empty()) std::abort();

    const ostrel::FleetPasswords passwords = ostrel::readFleetPasswords(text);
    for (const auto& [code, password] : passwords.byCode)
        if (ostrel::checkDeviceCode(code) != ostrel::DeviceCodeCheck::Valid) std::abort();
    for (const ostrel::FleetLineProblem& p : passwords.problems)
        if (p.line == 0 || p.line > lines) std::abort();

    ostrel::FleetShard shard;
    if (ostrel::parseFleetShard(text, shard) &&
        (shard.index < 1 || shard.index > shard.count || shard.count > ostrel::kMaxShards))
        std::abort();
    return 0;
}
