#pragma once
// The three cipher keys of the program. The file key (credentials and configuration files) and
// the default relay keys are formed from key material in the settings file delivered with the
// program; the cloud session key is derived from the base key at the first heartbeat.
#include "EncryptedBuffer.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel {

class Settings;

// Four words of the table, each chosen by one byte of the selector (most significant byte
// first), formatted "%08X%08X%08X%08X" and decoded into 16 bytes. False when a selector byte
// points past the end of the table.
bool formFileKey(const std::vector<std::uint32_t>& words, std::uint32_t selector, Key128& key);

// The four constants of a default relay key in the even-length "0%X" form, joined and decoded
// into 16 bytes (bytes the text does not reach stay 0).
Key128 relayKeyFromConstants(const std::array<std::uint32_t, 4>& constants);

// 32 hexadecimal digits (a custom relay key) decoded into 16 bytes; a character that is not a
// hexadecimal digit counts as 0 and a short text leaves the remaining bytes 0.
Key128 keyFromHexText(std::string_view hexText);

// The session key: the base key exclusive-ored byte by byte with the first 16 bytes of the
// heartbeat's timestamp text (its 12 digits and, behind them, zero bytes).
Key128 deriveSessionKey(const Key128& baseKey, std::string_view heartbeatTimestamp);

struct DefaultRelayKeys {
    Key128 hubx{};   // the relay in HUBX mode
    Key128 plain{};  // the plain relay mode
};

// A comma-separated list of 32-bit hexadecimal numbers ("0x" optional, 1 to 8 digits each).
bool parseWordList(std::string_view text, std::vector<std::uint32_t>& words);

// Key material from the shipped settings file. False (and the key left untouched) when the
// material is missing or malformed: the program cannot read or write its files without it.
bool loadFileKey(const Settings& settings, Key128& key);
bool loadDefaultRelayKeys(const Settings& settings, DefaultRelayKeys& keys);

}  // namespace ostrel
