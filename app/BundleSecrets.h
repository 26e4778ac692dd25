#pragma once
// What a support bundle must never hold, and the masking that keeps it out: the passwords and
// keys the program knows are replaced wherever they occur (also as hexadecimal digits), the
// values of secret parameters are replaced by their length, and settings lines whose key names
// a password or a key lose their value.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

inline constexpr std::string_view kMaskedText = "********";

class SecretScrubber {
public:
    // Shorter secrets are not looked for: replacing every "12" of a log would garble it and
    // hide nothing worth hiding.
    static constexpr std::size_t kShortestSecret = 4;

    // The secret and its hexadecimal forms (upper and lower case digits of its bytes).
    void add(std::string_view secret);
    // Every comma-separated part of the text too (key material is kept as lists of words).
    void addWithParts(std::string_view secret);
    // Every occurrence of a secret replaced by kMaskedText, the longest secrets first.
    std::string scrub(std::string_view text) const;
    std::size_t size() const { return m_secrets.size(); }

private:
    void addOne(std::string secret);
    std::vector<std::string> m_secrets;  // longest first
};

// Parameters whose values are secrets: the key-kind rows (KeyParameters.h, editor kind 24) and
// the passwords and PINs of the device (WiFi, APN, SMS, update server).
bool isSecretParameter(std::string_view section, std::string_view parameter, int editorKind);
// "<N characters>" in place of a secret value.
std::string lengthInPlaceOf(std::string_view value);

// A settings file (init.ini) with the value of every key that names a password, a key, a PIN, a
// secret or a token replaced by kMaskedText. Lines are kept otherwise as they are.
std::string maskedSettingsText(std::string_view text);

}  // namespace ostrel
