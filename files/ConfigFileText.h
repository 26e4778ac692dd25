#pragma once
// The pieces of a configuration file that need no database, no dialog and no link: the file
// bytes and their plain text, the version rule, the [LOGIN] and [DEVICE] sections, the file
// identity and the autosave name. Texts here are 8-bit (the file's code page) unless a
// comment says UTF-8.
#include "cloud/EncryptedBuffer.h"
#include "device/link/DeviceIdentity.h"
#include "platform/Clock.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

class CodePage;

namespace config_file {
// The cipher takes at most this many bytes at once: the limit of a plain text to save and of a
// file to load.
inline constexpr std::size_t kMaxBytes = kMaxEncryptedBufferInput;
// Longest value taken from the [LOGIN] and [DEVICE] keys of a file.
inline constexpr std::size_t kMaxKeyLength = 100;
inline constexpr const char* kExtension = ".qxf";
inline constexpr const char* kLoginSection = "LOGIN";
inline constexpr const char* kDeviceSection = "DEVICE";
inline constexpr const char* kPasswordKey = "Password";
inline constexpr const char* kVersionKey = "ver";
// The section that only first-generation files have.
inline constexpr const char* kFirstGenerationSection = "Ostrel";
// After the file's path; "%zu" is its length in bytes.
inline constexpr const char* kNotConfigurationText = " is not a configuration file";
inline constexpr const char* kDamagedText = " is damaged (length %zu is not a multiple of 16)";
}  // namespace config_file

enum class FileReadResult { Ok, CannotOpen, TooLarge };

// What the bytes of a file are, told before any of them is used.
enum class ConfigFileShape {
    Configuration,     // a plain text, or bytes that decipher to a configuration text
    NotConfiguration,  // empty, or nothing that deciphers to a configuration text
    Damaged,           // a configuration text whose ciphertext is not whole blocks long
};

// Reads a whole file of at most maxBytes bytes. TooLarge (bytes empty, fileSize set) when it
// holds more; nothing beyond maxBytes + 1 bytes is read.
FileReadResult readFileBytes(const std::string& path, std::size_t maxBytes, std::string& bytes,
                             std::size_t& fileSize);

// A file whose first byte is "[" is plain text.
bool isPlainTextFile(std::string_view bytes);
// The plain text of the file's bytes: the bytes themselves for a plain-text file, otherwise
// the deciphered bytes up to the first zero byte (nothing for more than kMaxBytes bytes).
std::string configTextOf(std::string_view bytes, const Key128& fileKey);

// A plain-text file is a configuration; enciphered bytes are one when their whole blocks
// decipher to a text that begins (after the empty lines the encipherer may put first) with a
// "[name]" line. Such bytes with a length that is not a multiple of 16 are damaged: cut, or
// grown, on the way.
ConfigFileShape configFileShape(std::string_view bytes, const Key128& fileKey);
// "PATH is not a configuration file" or "PATH is damaged (length N is not a multiple of 16)";
// empty for a configuration.
std::string configFileProblem(ConfigFileShape shape, std::string_view path, std::size_t length);

// Enciphers a plain text for the disk. Empty when the text is empty or above kMaxBytes.
// A ciphertext whose first byte is "[" would be read back as plain text, so the text is then
// preceded by an empty line (which no reader sees) and enciphered again.
std::string encipherConfigText(std::string_view plain, const Key128& fileKey);

// [DEVICE] ver of the text; when empty, "1" for a text with section "Ostrel", else "0".
std::string fileVersionOf(std::string_view text);
// 1 or 2 for a version beginning with that digit, else 0.
int mainVersionOfFileVersion(std::string_view version);

// [LOGIN] Password, with the not-found marker for a missing or empty value.
std::string filePasswordOf(std::string_view text, std::string_view notFoundMarker);

// Adds [LOGIN] Password and the [DEVICE] keys in their order by the ini writing rule. The
// identity and the device password are UTF-8; `ver` falls back to the main version ("%d", or
// empty for 0) when the identity has no version.
void addLoginAndDeviceKeys(std::string& text, std::string_view filePassword8,
                           const DeviceIdentity& identity, std::string_view devicePasswordUtf8,
                           int mainVersion, const CodePage& codePage);

// The [DEVICE] keys of a file (each at most 100 characters) as UTF-8 fields of a record.
// `ver` is left to fileVersionOf.
DeviceIdentity fileIdentityOf(std::string_view text, const CodePage& codePage);

// "<device ID>_YYYYMMDD_HHMMSS.qxf". A device ID that is not a plain file name (a separator or
// ".." in it) is left out, so that the name begins with the underscore as for no device ID.
std::string autosaveFileName(std::string_view deviceId, const CalendarTime& localTime);
bool isSafeDeviceIdForName(std::string_view deviceId);

// The chosen name with ".qxf" appended unless its extension (from the last ".", any case) is
// already ".qxf".
std::string withQxfExtension(const std::string& path);

}  // namespace ostrel
