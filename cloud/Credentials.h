#pragma once
// The credentials file system.def: the program password, the device password and the custom
// cloud relay, held in memory and kept on disk as one enciphered text (file key, 128 bits,
// chaining, zero padding; no header, length or checksum).
#include "EncryptedBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

class CodePage;
class Settings;

struct CredentialItems {
    std::string programPassword;
    std::string devicePassword;
    bool customRelayEnabled = false;
    std::string customRelayIp;
    std::string customRelayPort;
    std::string customRelayKey;  // 32 hexadecimal digits expected
};

// The built-in values of a credentials file that lacks an item, from the shipped settings.
struct CredentialDefaults {
    std::string password;  // program and device password
    std::string relayKey;  // custom relay key
};
// False when the shipped settings file does not hold them.
bool loadCredentialDefaults(const Settings& settings, CredentialDefaults& defaults);

// Told which relay the credentials ask for, each time they are read. The cloud session sets
// its relay host, port and base key from it; the default does nothing.
class RelayChoiceHook {
public:
    virtual ~RelayChoiceHook() = default;
    virtual void useCustomRelay(const std::string& host, const std::string& port,
                                const Key128& baseKey) {
        (void)host, (void)port, (void)baseKey;
    }
    virtual void useBuiltInRelay() {}
};

class Credentials {
public:
    // Length limits of the items in the file, in single-byte characters.
    static constexpr std::size_t kMaxPasswordLength = 100;
    static constexpr std::size_t kMaxIpLength = 100;
    static constexpr std::size_t kMaxPortLength = 5;
    static constexpr std::size_t kMaxKeyLength = 32;
    static constexpr std::size_t kMaxEnableLength = 10;

    // Starts with the defaults and the custom relay disabled. The code page is that of the file
    // text; items in memory are UTF-8.
    Credentials(std::string path, const Key128& fileKey, CredentialDefaults defaults,
                const CodePage& codePage);

    void setRelayChoiceHook(RelayChoiceHook* hook) { m_hook = hook; }

    // Reads and deciphers the file and takes its items, then tells the hook the relay choice.
    // Without a readable file the passwords are the defaults, the custom relay items stay as
    // they are in memory and the built-in relay is chosen; the result is then false.
    bool read();
    // Builds the text, enciphers it and replaces the file atomically. False when it cannot.
    bool write() const;

    // The items of an enciphered file's bytes (any bytes: a wrong key gives the defaults).
    void takeItemsFromFile(std::string_view fileBytes);
    // The single-byte plain text of the file.
    std::string plainText() const;

    const CredentialItems& items() const { return m_items; }
    const CredentialDefaults& defaults() const { return m_defaults; }
    const Key128& fileKey() const { return m_fileKey; }
    bool programPasswordIsDefault() const { return m_items.programPassword == m_defaults.password; }
    bool devicePasswordIsDefault() const { return m_items.devicePassword == m_defaults.password; }

    // Setters keep what the file can hold: the item's length limit, no line breaks or zero bytes.
    void setProgramPassword(std::string_view password);
    void setDevicePassword(std::string_view password);
    void setCustomRelay(bool enabled, std::string_view ip, std::string_view port,
                        std::string_view key);

private:
    std::string fitItem(std::string_view utf8, std::size_t maxLength) const;
    std::string itemFromText(std::string_view text, const char* section, const char* key,
                             const std::string& defaultUtf8, std::size_t maxLength) const;
    void chooseRelay() const;

    std::string m_path;
    Key128 m_fileKey;
    CredentialDefaults m_defaults;
    const CodePage& m_codePage;
    RelayChoiceHook* m_hook = nullptr;
    CredentialItems m_items;
};

}  // namespace ostrel
