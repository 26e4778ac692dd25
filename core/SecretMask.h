#pragma once
// Masking of secrets in texts that leave the program (the support bundle): the passwords and
// keys the program knows are replaced wherever they occur, also as hexadecimal digits, and
// settings lines whose key names a password or a key lose their value.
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

    // The secret (white space around it aside) and its hexadecimal forms (upper and lower case
    // digits of its bytes).
    void add(std::string_view secret);
    // Every comma-separated part of the text too (key material is kept as lists of words).
    void addWithParts(std::string_view secret);
    // Every byte that belongs to an occurrence of a secret (occurrences may overlap) is masked;
    // each run of masked bytes becomes kMaskedText.
    std::string scrub(std::string_view text) const;
    std::size_t size() const { return m_secrets.size(); }

private:
    void addOne(std::string secret);
    std::vector<std::string> m_secrets;
};

// A settings file (init.ini) with the value of every key that names a password, a key, a
// secret or a token (password, passwd, pwd, key, secret, token in its name, or the name PIN)
// replaced by kMaskedText. Comments, section lines and line ends are kept as they are.
std::string maskedSettingsText(std::string_view text);

}  // namespace ostrel
