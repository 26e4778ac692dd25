/*
 * Parses the text inputs of a fleet: a list of device codes, a list of passwords by code, and a
 * shard such as "2/4" that selects a share of the codes. Both list readers walk the text with
 * forEachLine() and judge codes with checkCode(); a bad line becomes a numbered problem and
 * reading goes on. Both results hold codes in upper case, so a code from one can be looked up in
 * the other.
 */
#include "FleetList.h"

#include <charconv>
#include <unordered_set>

namespace ostrel {
namespace {

bool isBlank(char c) {
    // The line feed is missing because lines are already split on it; '\r' is included, which
    // removes the rest of a CR LF.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Calls take(number, line) for each line of the text (LF or CR LF ends a line).
template <typename Take>
void forEachLine(std::string_view text, Take take) {
    std::size_t number = 0;
    while (!text.empty()) {
        // Without a further line feed, end is npos and substr() takes the rest. "a\nb\n" gives two
        // lines, not a third empty one, and blank lines count, so the numbers match the text.
        const std::size_t end = text.find('\n');
        ++number;
        take(number, text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

DeviceCodeCheck checkCode(std::string_view code) {
    // readDeviceCode() would cut a longer text to this length; here it is refused instead.
    if (code.size() > DeviceCode::kMaxReadLength) return DeviceCodeCheck::BadLength;
    return checkDeviceCode(code);
}

// What a refused word shows of itself: its first characters, without control bytes.
std::string shown(std::string_view word) {
    constexpr std::size_t kShownLength = 24;
    std::string out;
    for (const char c : word.substr(0, kShownLength))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (word.size() > kShownLength) out += "...";
    return out;
}

}  // namespace

std::string deviceCodeReason(DeviceCodeCheck check) {
    switch (check) {
        case DeviceCodeCheck::Valid:
            return {};
        case DeviceCodeCheck::NotHex:
            return "a device code has only hexadecimal digits";
        case DeviceCodeCheck::BadCheck:
            return "the last two digits are not the check digits of the first six";
        case DeviceCodeCheck::BadLength:
            break;
    }
    return "a device code has 8 hexadecimal digits (6 and 2 check digits), or 6 beginning with "
           "8100 or 8101";
}

FleetList readFleetList(std::string_view text) {
    FleetList list;
    std::unordered_set<std::string> seen;
    forEachLine(text, [&](std::size_t number, std::string_view line) {
        // In this list a '#' starts a comment anywhere on the line.
        const std::string_view code = trimmed(line.substr(0, line.find('#')));
        if (code.empty()) return;
        if (code.find_first_of(" \t") != std::string_view::npos) {
            list.problems.push_back({number, "\"" + shown(code) + "\": one device code a line"});
            return;
        }
        if (const DeviceCodeCheck check = checkCode(code); check != DeviceCodeCheck::Valid) {
            list.problems.push_back(
                {number, "\"" + shown(code) + "\": " + deviceCodeReason(check)});
            return;
        }
        std::string key = upper(code);
        // The key is in upper case, so two spellings that differ only in case are duplicates; the
        // first one keeps its place in the list.
        if (!seen.insert(key).second) {
            ++list.duplicates;
            return;
        }
        list.codes.push_back(std::move(key));
    });
    return list;
}

FleetPasswords readFleetPasswords(std::string_view text) {
    FleetPasswords passwords;
    forEachLine(text, [&](std::size_t number, std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        // A '#' counts as a comment only at the start of the line, because a password may contain
        // one.
        if (content.empty() || content.front() == '#') return;
        const std::size_t gap = content.find_first_of(" \t");
        const std::string_view code = content.substr(0, gap);
        if (gap == std::string_view::npos) {
            passwords.problems.push_back(
                {number, "\"" + shown(code) + "\": no password after the code"});
            return;
        }
        if (const DeviceCodeCheck check = checkCode(code); check != DeviceCodeCheck::Valid) {
            passwords.problems.push_back(
                {number, "\"" + shown(code) + "\": " + deviceCodeReason(check)});
            return;
        }
        // The password is the rest of the line after the blanks that follow the code.
        std::string_view password = content.substr(gap);
        while (!password.empty() && (password.front() == ' ' || password.front() == '\t'))
            password.remove_prefix(1);
        // Blanks inside the password are kept, those around it are gone. When a code appears
        // twice, the later line wins.
        passwords.byCode[upper(code)] = std::string(password);
    });
    return passwords;
}

bool parseFleetShard(std::string_view text, FleetShard& shard) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    const auto number = [](std::string_view digits, int& value) {
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text must be used up, so "2x" fails, and "1/2/3" fails on its second part
        // "2/3".
        return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size();
    };
    FleetShard parsed;
    if (!number(text.substr(0, slash), parsed.index) ||
        !number(text.substr(slash + 1), parsed.count))
        return false;
    if (parsed.count < 1 || parsed.count > kMaxShards || parsed.index < 1 ||
        parsed.index > parsed.count)
        return false;
    // Written only after all checks, so the caller's shard is unchanged on false.
    shard = parsed;
    return true;
}

std::vector<std::string> shardOf(const std::vector<std::string>& codes, const FleetShard& shard) {
    std::vector<std::string> share;
    // Deals the codes out in turn: shard 2/3 of 7 codes takes indexes 1 and 4. The shards of one
    // count cover each code once. The count must be at least 1, as parseFleetShard() ensures, or
    // the loop would not advance.
    for (std::size_t i = static_cast<std::size_t>(shard.index - 1); i < codes.size();
         i += static_cast<std::size_t>(shard.count))
        share.push_back(codes[i]);
    return share;
}

}  // namespace ostrel
