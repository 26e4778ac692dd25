/*
 * Builds the 16-byte cipher keys from hexadecimal text, word tables and settings. Most paths first
 * assemble a string of hexadecimal digits and then decode it into the key. The loaders parse
 * settings through parseWordList and parseWord, and write their result only once everything has
 * been accepted, so a failure leaves the caller's key as it was.
 */
#include "Keys.h"

#include "core/HexText.h"
#include "core/Settings.h"

#include <cstdio>
#include <string>

namespace ostrel {
namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Accepts one number with blanks around it: " 0x1F " gives 31. A bare "0x" keeps its prefix and
// fails at the 'x'.
bool parseWord(std::string_view text, std::uint32_t& word) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // Eight digits fill the 32 bits exactly, so the shifts below lose nothing.
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (!isHexDigit(c)) return false;
        value = (value << 4) | static_cast<std::uint32_t>(hexDigitValue(c));
    }
    word = value;
    return true;
}

bool loadRelayKey(const Settings& settings, const TextSetting& setting, Key128& key) {
    std::vector<std::uint32_t> words;
    if (!parseWordList(settings.get(setting), words) || words.size() != 4) return false;
    key = relayKeyFromConstants({words[0], words[1], words[2], words[3]});
    return true;
}

}  // namespace

bool formFileKey(const std::vector<std::uint32_t>& words, std::uint32_t selector, Key128& key) {
    std::string digits;
    // Takes the selector bytes from the top down: 0x02000103 joins words 2, 0, 1 and 3 in that
    // order.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const std::size_t index = (selector >> shift) & 0xffu;
        if (index >= words.size()) return false;
        // Eight digits and the terminator.
        char buffer[9];
        std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(words[index]));
        digits += buffer;
    }
    hexToBytes(digits, key.data(), key.size());
    return true;
}

Key128 relayKeyFromConstants(const std::array<std::uint32_t, 4>& constants) {
    std::string digits;
    // Constants are not padded to eight digits: 0x5 adds only "05", so the digits of later
    // constants move forward and the end of the key stays zero.
    for (const std::uint32_t c : constants) digits += toEvenHex(c);
    Key128 key{};
    hexToBytes(digits, key.data(), key.size());
    return key;
}

Key128 keyFromHexText(std::string_view hexText) {
    Key128 key{};
    hexToBytes(hexText, key.data(), key.size());
    return key;
}

Key128 deriveSessionKey(const Key128& baseKey, std::string_view heartbeatTimestamp) {
    Key128 key = baseKey;
    // Stops at the shorter of the two: a 12-character timestamp changes bytes 0 to 11, and an
    // empty one returns the base key.
    for (std::size_t i = 0; i < key.size() && i < heartbeatTimestamp.size(); ++i) {
        key[i] ^= static_cast<std::uint8_t>(heartbeatTimestamp[i]);
    }
    return key;
}

bool parseWordList(std::string_view text, std::vector<std::uint32_t>& words) {
    std::vector<std::uint32_t> parsed;
    while (true) {
        const std::size_t comma = text.find(',');
        std::uint32_t word = 0;
        // Without a comma, substr takes the rest of the text. An empty item fails, so "1,,2", a
        // trailing comma and an empty text are all refused.
        if (!parseWord(text.substr(0, comma), word)) return false;
        parsed.push_back(word);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    words = std::move(parsed);
    return true;
}

bool loadFileKey(const Settings& settings, Key128& key) {
    std::vector<std::uint32_t> words;
    std::uint32_t selector = 0;
    if (!parseWordList(settings.get(settings::kFileKeyWords), words)) return false;
    if (!parseWord(settings.get(settings::kFileKeySelector), selector)) return false;
    return formFileKey(words, selector, key);
}

bool loadDefaultRelayKeys(const Settings& settings, DefaultRelayKeys& keys) {
    // Both keys are loaded into a local first, so the caller gets the new pair or keeps the old
    // one.
    DefaultRelayKeys loaded;
    if (!loadRelayKey(settings, settings::kRelayKeyHubx, loaded.hubx)) return false;
    if (!loadRelayKey(settings, settings::kRelayKeyPlain, loaded.plain)) return false;
    keys = loaded;
    return true;
}

}  // namespace ostrel
