#pragma once
// The texts a fleet run starts from: the fleet file (one device code a line, a comment after
// "#", blank lines skipped), the per-device passwords file (lines "CODE PASSWORD"; lines
// beginning with "#" and blank lines skipped) and the share of one machine (--shard K/N: every
// N-th device starting at the K-th). A line that holds no valid device code is reported with
// its line number and skipped; a code met again runs once. Codes are compared and kept in
// upper case (the relay finds a device whatever the case of its letters).
#include "cloud/session/DeviceCode.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// A line left out, by its number (from 1) and why.
struct FleetLineProblem {
    std::size_t line = 0;
    std::string reason;
};

struct FleetList {
    std::vector<std::string> codes;  // in the order of the file, each once
    std::vector<FleetLineProblem> problems;
    std::size_t duplicates = 0;  // lines whose code came before
};

// The words of a device code the rule refuses.
std::string deviceCodeReason(DeviceCodeCheck check);

FleetList readFleetList(std::string_view text);

struct FleetPasswords {
    std::map<std::string, std::string> byCode;  // upper-case code: password (UTF-8)
    std::vector<FleetLineProblem> problems;     // no password text is ever in a reason
};

FleetPasswords readFleetPasswords(std::string_view text);

// --shard K/N: 1 <= K <= N.
struct FleetShard {
    int index = 1;  // K
    int count = 1;  // N
};

// False for anything but two whole numbers "K/N" with 1 <= K <= N <= kMaxShards.
inline constexpr int kMaxShards = 100000;
bool parseFleetShard(std::string_view text, FleetShard& shard);
// The devices of this shard: the (i + 1)-th device of the list where i % N == K - 1.
std::vector<std::string> shardOf(const std::vector<std::string>& codes, const FleetShard& shard);

}  // namespace ostrel
