// Credentials file bytes: deciphered as they come (as a file of another key would be), and as
// the plain text itself (enciphered first), so the item reader sees the fuzzer's text.
#include "cloud/Credentials.h"
#include "cloud/EncryptedBuffer.h"
#include "core/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ostrel::CodePage codePage("WINDOWS-1250");
    const ostrel::Key128 key{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                             0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ostrel::Credentials credentials("/nonexistent/system.def", key,
                                    {"6817", "7F3A9C51E2B84D06A1C9573E8B2F4D61"}, codePage);
    credentials.takeItemsFromFile(bytes);
    credentials.takeItemsFromFile(ostrel::encryptText(key, bytes));
    (void)credentials.plainText();

    // The hexadecimal input form of the cipher.
    std::vector<std::uint8_t> out(size / 2 + 16);
    ostrel::decryptBuffer(128, true, true, key.data(), data, static_cast<int>(size), out.data(),
                          static_cast<int>(out.size()));
    return 0;
}
