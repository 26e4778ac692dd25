/*
 * Converts between the bytes of a .qxf file and its 8-bit text, and reads or sets the login and
 * device keys in that text. For reading, bytes from readFileBytes can be classified by
 * configFileShape and turned into text by configTextOf, from which the version, password and
 * identity are taken. For writing, addLoginAndDeviceKeys completes the text before
 * encipherConfigText turns it into file bytes. Both directions depend on one rule: a first byte of
 * "[" means plain text. The functions share no state; everything passes through arguments and
 * results.
 */
#include "ConfigFileText.h"

#include "IniWriter.h"
#include "core/CodePage.h"
#include "core/FileNames.h"
#include "core/SettingsKeys.h"
#include "store/IniText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace ostrel {
namespace {

using namespace config_file;

// At most this many empty lines are tried before a ciphertext that starts with "[".
constexpr int kMaxLeadingLines = 16;
constexpr std::size_t kBlockBytes = 16;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII text skips the code page and is copied as it stands; an empty text counts as ASCII.
std::string toEightBit(const CodePage& codePage, std::string_view utf8) {
    return isAscii(utf8) ? std::string(utf8) : codePage.fromUtf8(utf8);
}

std::string toUtf8(const CodePage& codePage, std::string_view eightBit) {
    return isAscii(eightBit) ? std::string(eightBit) : codePage.toUtf8(eightBit);
}

// The text begins with a section header line, after any empty lines.
bool looksLikeConfigurationText(std::string_view text) {
    // Only whole CR LF pairs are skipped, the form encipherConfigText puts in front; a lone LF
    // makes the text fail the test below.
    std::size_t start = 0;
    while (start + 1 < text.size() && text[start] == '\r' && text[start + 1] == '\n') start += 2;
    const std::string_view rest = text.substr(start);
    if (rest.empty() || rest.front() != '[') return false;
    const std::size_t close = rest.find(']');
    const std::size_t lineEnd = rest.find_first_of("\r\n");
    // close > 1 refuses an empty name, "[]". Without a line end, lineEnd is npos, the largest
    // value, so a text that is only "[LOGIN]" still passes.
    return close != std::string_view::npos && close > 1 && close < lineEnd;
}

std::string deviceKey(std::string_view text, const char* key) {
    std::string value;
    readIniValue(text, kDeviceSection, std::string_view(key), "", value, kMaxKeyLength + 1);
    return value;
}

}  // namespace

FileReadResult readFileBytes(const std::string& path, std::size_t maxBytes, std::string& bytes,
                             std::size_t& fileSize) {
    bytes.clear();
    fileSize = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileReadResult::CannotOpen;
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    if (end > 0) fileSize = static_cast<std::size_t>(end);
    if (fileSize > maxBytes) return FileReadResult::TooLarge;
    // Read at most one byte beyond the limit: a file that grew meanwhile is still refused.
    std::vector<char> buffer(maxBytes + 1);
    // A file shorter than the buffer sets eofbit and failbit here, which is normal, so only bad()
    // counts as an error and gcount() gives the real length.
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) return FileReadResult::CannotOpen;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > maxBytes) {
        // Here fileSize is maxBytes + 1, the point where reading stopped, not the file's full
        // length.
        fileSize = got;
        return FileReadResult::TooLarge;
    }
    fileSize = got;
    bytes.assign(buffer.data(), got);
    return FileReadResult::Ok;
}

bool isPlainTextFile(std::string_view bytes) {
    return !bytes.empty() && bytes.front() == '[';
}

std::string configTextOf(std::string_view bytes, const Key128& fileKey) {
    if (isPlainTextFile(bytes)) return std::string(bytes);
    // The upper limit also keeps the casts to int below in range.
    if (bytes.empty() || bytes.size() > kMaxBytes) return {};
    // A zeroed buffer 16 bytes larger than the file; the text ends at its first zero byte.
    std::vector<std::uint8_t> plain(bytes.size() + 16, 0);
    decryptBuffer(128, false, true, fileKey.data(),
                  reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<int>(bytes.size()), plain.data(), static_cast<int>(plain.size()));
    const char* start = reinterpret_cast<const char*>(plain.data());
    // strnlen stops at the end of the buffer even if no zero byte is found.
    std::string text(start, strnlen(start, plain.size()));
    // The text can hold passwords, so the work buffer is wiped; explicit_bzero is not optimised
    // away as a plain memset before release could be.
    explicit_bzero(plain.data(), plain.size());
    return text;
}

ConfigFileShape configFileShape(std::string_view bytes, const Key128& fileKey) {
    if (isPlainTextFile(bytes)) return ConfigFileShape::Configuration;
    // Rounds down to whole blocks so that a cut file can still be recognised: 40 bytes give 32 to
    // decipher and, if a header appears, the result is Damaged. Under 16 bytes nothing is left to
    // test, so the answer is NotConfiguration.
    const std::size_t whole = bytes.size() / kBlockBytes * kBlockBytes;
    if (whole == 0) return ConfigFileShape::NotConfiguration;
    std::string text = configTextOf(bytes.substr(0, whole), fileKey);
    const bool configuration = looksLikeConfigurationText(text);
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    if (!configuration) return ConfigFileShape::NotConfiguration;
    return whole == bytes.size() ? ConfigFileShape::Configuration : ConfigFileShape::Damaged;
}

std::string configFileProblem(ConfigFileShape shape, std::string_view path, std::size_t length) {
    char text[120];
    switch (shape) {
        case ConfigFileShape::Configuration:
            return {};
        case ConfigFileShape::NotConfiguration:
            return std::string(path) + kNotConfigurationText;
        case ConfigFileShape::Damaged:
            std::snprintf(text, sizeof text, kDamagedText, length);
            // The path is joined outside the fixed buffer, so a long path is not cut.
            return std::string(path) + text;
    }
    return {};
}

std::string encipherConfigText(std::string_view plain, const Key128& fileKey) {
    std::string text(plain);
    for (int lead = 0; lead <= kMaxLeadingLines; ++lead) {
        // Tested on every round because each added empty line makes the text two bytes longer:
        // with the limit of 65536, a text of 65535 bytes that needs one line reaches 65537 and
        // gives an empty result.
        if (text.empty() || text.size() > kMaxBytes) break;
        std::string cipher = encryptText(fileKey, text);
        // An empty result from encryptText is returned at once as well, so callers must treat
        // empty as failure.
        if (cipher.empty() || cipher.front() != '[') {
            explicit_bzero(text.data(), text.size());
            return cipher;
        }
        // Shifts the text by two bytes, which changes the first block and so gives the ciphertext
        // another chance at a different first byte.
        text.insert(0, "\r\n");
    }
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    return {};
}

std::string fileVersionOf(std::string_view text) {
    std::string version = deviceKey(text, kVersionKey);
    if (!version.empty()) return version;
    std::string ignored;
    // Without a key, the call only tells whether the section is there; nothing is wanted from the
    // value.
    return readIniValue(text, kFirstGenerationSection, std::nullopt, "", ignored, 0) == 1 ? "1"
                                                                                          : "0";
}

// Only the first character counts: "2.13" gives 2, "10" gives 1, and "0" or "x2" gives 0.
int mainVersionOfFileVersion(std::string_view version) {
    if (version.empty()) return 0;
    if (version.front() == '1') return 1;
    if (version.front() == '2') return 2;
    return 0;
}

std::string filePasswordOf(std::string_view text, std::string_view notFoundMarker) {
    std::string password;
    readIniValue(text, kLoginSection, std::string_view(kPasswordKey), notFoundMarker, password,
                 kMaxKeyLength + 1);
    return password;
}

void addLoginAndDeviceKeys(std::string& text, std::string_view filePassword8,
                           const DeviceIdentity& identity, std::string_view devicePasswordUtf8,
                           int mainVersion, const CodePage& codePage) {
    setIniValue(text, kLoginSection, kPasswordKey, filePassword8);
    std::string version = identity.version;
    // With no identity version, main version 2 writes "ver=2" and 0 writes "ver=", which
    // fileVersionOf treats as missing.
    if (version.empty() && mainVersion != 0) version = std::to_string(mainVersion);
    // The entries are views into the arguments and the local version, which must outlive the loop.
    // In a new section each key is added at the end, so this order is the order in the file.
    const std::pair<const char*, std::string_view> keys[] = {
        {kPasswordKey, devicePasswordUtf8},
        {"sn", identity.serialNumber},
        {"dev_id", identity.deviceId},
        {kVersionKey, version},
        {"fw", identity.build},
        {"ver_info", identity.firmwareVersion},
        {"boot", identity.bootVersion},
        {"cpuid", identity.cpuId},
        {"mac", identity.ethernetMac},
        {"imei", identity.imei},
        {"ccid0", identity.ccid1},
        {"ccid1", identity.ccid2},
    };
    // Empty fields are written too, replacing any value the text already had. The file password
    // above is already 8-bit and so is not converted.
    for (const auto& [key, value] : keys)
        setIniValue(text, kDeviceSection, key, toEightBit(codePage, value));
}

DeviceIdentity fileIdentityOf(std::string_view text, const CodePage& codePage) {
    DeviceIdentity id;
    const auto take = [&](const char* key) { return toUtf8(codePage, deviceKey(text, key)); };
    id.serialNumber = take("sn");
    id.deviceId = take("dev_id");
    id.build = take("fw");
    id.firmwareVersion = take("ver_info");
    id.bootVersion = take("boot");
    id.cpuId = take("cpuid");
    id.ethernetMac = take("mac");
    id.imei = take("imei");
    // The file counts these from 0 and the record from 1, so ccid0 belongs to ccid1;
    // addLoginAndDeviceKeys uses the same shift and the two must stay in step.
    id.ccid1 = take("ccid0");
    id.ccid2 = take("ccid1");
    return id;
}

bool isSafeDeviceIdForName(std::string_view deviceId) {
    // The second test also refuses ".." inside a name, such as "a..b".
    return isPlainFileName(deviceId) && deviceId.find("..") == std::string_view::npos;
}

std::string autosaveFileName(std::string_view deviceId, const CalendarTime& t) {
    char stamp[32];
    // Fields are padded with zeros, so hour 7 becomes "07" and the names of one device sort by
    // time.
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::string_view id = isSafeDeviceIdForName(deviceId) ? deviceId : std::string_view();
    return std::string(id) + stamp + kExtension;
}

std::string withQxfExtension(const std::string& path) {
    // The last dot may lie in a folder name: "a.b/file" gives ".b/file", which does not match, so
    // the extension is still added. "x.QXF" stays and "x.txt" becomes "x.txt.qxf".
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos) {
        const std::string_view ext = std::string_view(path).substr(dot);
        const std::string_view want = kExtension;
        // The sizes must be compared first, because std::equal reads as many characters from want
        // as ext has.
        const bool same = ext.size() == want.size() &&
                          std::equal(ext.begin(), ext.end(), want.begin(), [](char a, char b) {
                              // Only the path's side is lowered, so kExtension must stay in lower
                              // case.
                              return std::tolower(static_cast<unsigned char>(a)) == b;
                          });
        if (same) return path;
    }
    return path + kExtension;
}

}  // namespace ostrel
