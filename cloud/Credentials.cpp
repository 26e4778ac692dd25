/*
 * Moves the credentials between the enciphered file and the items in memory. Reading deciphers the
 * bytes, picks each item out of the INI text with a default for what is missing, and then tells
 * the hook which relay to use; writing builds the same text from the items and enciphers it whole.
 * Text is converted at this border: the file's code page on one side, UTF-8 on the other. Setters
 * change memory only, so a change lasts only after write().
 */
#include "Credentials.h"

#include "Keys.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/ProfileFile.h"
#include "core/Settings.h"
#include "store/IniText.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace ostrel {
namespace {

// plainText spells these section names out itself, so a change here has to be made there too.
constexpr const char* kLoginSection = "LOGIN";
constexpr const char* kDeviceSection = "DEVICE";
constexpr const char* kCloudSection = "CLOUD";

// Reads at most maxBytes + 1 bytes, so an oversized file is seen as such without reading it all.
bool readFileBytes(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> buffer(maxBytes + 1);
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    bytes.assign(buffer.data(), static_cast<std::size_t>(in.gcount()));
    // A file shorter than the buffer ends the read with eof and fail set, which is the normal
    // case. Only bad() means a real read error, so an empty file is read successfully.
    return !in.bad();
}

// Zero bytes go as well as line ends, because the text is taken to end at its first zero when it
// is read back.
std::string withoutLineBreaks(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c != '\r' && c != '\n' && c != '\0') kept += c;
    }
    return kept;
}

}  // namespace

bool loadCredentialDefaults(const Settings& settings, CredentialDefaults& defaults) {
    CredentialDefaults loaded{settings.get(settings::kDefaultPassword),
                              settings.get(settings::kDefaultCustomRelayKey)};
    // Both values are required, and the caller's defaults stay untouched when one is missing.
    if (loaded.password.empty() || loaded.relayKey.empty()) return false;
    defaults = std::move(loaded);
    return true;
}

Credentials::Credentials(std::string path, const Key128& fileKey, CredentialDefaults defaults,
                         const CodePage& codePage)
    : m_path(std::move(path)),
      m_fileKey(fileKey),
      m_defaults(std::move(defaults)),
      m_codePage(codePage) {
    m_items.programPassword = m_defaults.password;
    m_items.devicePassword = m_defaults.password;
    m_items.customRelayKey = m_defaults.relayKey;
}

// The items must be taken before chooseRelay, which passes on what they say at that moment.
bool Credentials::read() {
    std::string fileBytes;
    if (!readFileBytes(m_path, static_cast<std::size_t>(kMaxEncryptedBufferInput), fileBytes)) {
        m_items.programPassword = m_defaults.password;
        m_items.devicePassword = m_defaults.password;
        if (m_hook) m_hook->useBuiltInRelay();
        return false;
    }
    takeItemsFromFile(fileBytes);
    if (!fileBytes.empty()) explicit_bzero(fileBytes.data(), fileBytes.size());
    chooseRelay();
    return true;
}

void Credentials::takeItemsFromFile(std::string_view fileBytes) {
    // A file above the cipher's limit deciphers to nothing, so every item takes its default.
    std::vector<std::uint8_t> plain(fileBytes.size() + 16, 0);
    // The length is cut to one byte above the limit: still too long, so an oversized file is
    // refused rather than deciphered in part, and small enough for the int.
    decryptBuffer(
        128, false, true, m_fileKey.data(), reinterpret_cast<const std::uint8_t*>(fileBytes.data()),
        static_cast<int>(std::min<std::size_t>(fileBytes.size(), kMaxEncryptedBufferInput + 1)),
        plain.data(), static_cast<int>(plain.size()));
    // The plain text carries no length, so it ends at the first zero byte, which drops the
    // padding. strnlen keeps the search inside the buffer.
    const std::string_view text(reinterpret_cast<const char*>(plain.data()),
                                strnlen(reinterpret_cast<const char*>(plain.data()), plain.size()));

    m_items.programPassword =
        itemFromText(text, kLoginSection, "Password", m_defaults.password, kMaxPasswordLength);
    m_items.devicePassword =
        itemFromText(text, kDeviceSection, "Password", m_defaults.password, kMaxPasswordLength);
    const std::string enable = itemFromText(text, kCloudSection, "Enable", "0", kMaxEnableLength);
    // Only the number 1 switches the custom relay on; a missing entry reads as "0".
    m_items.customRelayEnabled = ProfileFile::parseInt(enable) == 1;
    m_items.customRelayIp = itemFromText(text, kCloudSection, "IP", "", kMaxIpLength);
    m_items.customRelayPort = itemFromText(text, kCloudSection, "Port", "", kMaxPortLength);
    m_items.customRelayKey =
        itemFromText(text, kCloudSection, "Key", m_defaults.relayKey, kMaxKeyLength);
    // The view named text points into this buffer, so the wipe has to come after the last item is
    // copied out.
    explicit_bzero(plain.data(), plain.size());
}

std::string Credentials::itemFromText(std::string_view text, const char* section, const char* key,
                                      const std::string& defaultUtf8, std::size_t maxLength) const {
    std::string value;
    // The default is put into the file's code page first, so that the conversion below is right
    // whether the value came from the file or from the default.
    readIniValue(text, section, std::string_view(key), m_codePage.fromUtf8(defaultUtf8), value,
                 maxLength + 1);
    return m_codePage.toUtf8(value);
}

void Credentials::chooseRelay() const {
    if (!m_hook) return;
    if (m_items.customRelayEnabled) {
        // The key is kept as hexadecimal text in the items and turned into bytes only here.
        m_hook->useCustomRelay(m_items.customRelayIp, m_items.customRelayPort,
                               keyFromHexText(m_items.customRelayKey));
    } else {
        m_hook->useBuiltInRelay();
    }
}

std::string Credentials::plainText() const {
    // A value read from a damaged file may hold a line feed; it must not start a line here.
    const auto single = [this](const std::string& utf8) {
        // For example, a password "ab", line feed, "[CLOUD]" is written as "ab[CLOUD]" on its own
        // line and opens no section.
        return m_codePage.fromUtf8(withoutLineBreaks(utf8));
    };
    std::string text;
    text += "[LOGIN]\r\nPassword=" + single(m_items.programPassword) + "\r\n";
    text += "[DEVICE]\r\nPassword=" + single(m_items.devicePassword) + "\r\n";
    text += "[CLOUD]\r\n";
    text += std::string("Enable=") + (m_items.customRelayEnabled ? "1" : "0") + "\r\n";
    text += "IP=" + single(m_items.customRelayIp) + "\r\n";
    text += "Port=" + single(m_items.customRelayPort) + "\r\n";
    text += "Key=" + single(m_items.customRelayKey) + "\r\n";
    return text;
}

bool Credentials::write() const {
    std::string plain = plainText();
    const std::string cipher = encryptText(m_fileKey, plain);
    // Wiped before the result is looked at, so that both ways out leave no plain text in this
    // buffer.
    explicit_bzero(plain.data(), plain.size());
    // An empty result means the enciphering failed; returning here keeps the old file.
    if (cipher.empty()) return false;
    return writeFileAtomically(m_path, cipher);
}

std::string Credentials::fitItem(std::string_view utf8, std::size_t maxLength) const {
    // The cut is made in the single-byte form, where one byte is one character, so it cannot split
    // a UTF-8 sequence. With the port's limit of 5, "123456" becomes "12345". Converting back
    // leaves in memory what a later read would give.
    const std::string single = m_codePage.fromUtf8(withoutLineBreaks(utf8));
    return m_codePage.toUtf8(std::string_view(single).substr(0, maxLength));
}

void Credentials::setProgramPassword(std::string_view password) {
    m_items.programPassword = fitItem(password, kMaxPasswordLength);
}

void Credentials::setDevicePassword(std::string_view password) {
    m_items.devicePassword = fitItem(password, kMaxPasswordLength);
}

// The hook is not told here; it hears of a new relay at the next read().
void Credentials::setCustomRelay(bool enabled, std::string_view ip, std::string_view port,
                                 std::string_view key) {
    m_items.customRelayEnabled = enabled;
    m_items.customRelayIp = fitItem(ip, kMaxIpLength);
    m_items.customRelayPort = fitItem(port, kMaxPortLength);
    m_items.customRelayKey = fitItem(key, kMaxKeyLength);
}

}  // namespace ostrel
