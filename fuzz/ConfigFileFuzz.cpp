// Configuration file bytes: told apart (configuration, other bytes, damaged), as an enciphered
// file of another key would be, and as the plain text itself, read the way a load reads them
// (version, file password, [DEVICE] record), then written back by the ini writing rule and
// enciphered again.
#include "core/CodePage.h"
#include "files/ConfigFileText.h"
#include "files/IniWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void readLikeALoad(std::string_view text, const ostrel::CodePage& codePage,
                   const ostrel::Key128& key) {
    (void)ostrel::mainVersionOfFileVersion(ostrel::fileVersionOf(text));
    (void)ostrel::filePasswordOf(text, "marker");
    const ostrel::DeviceIdentity identity = ostrel::fileIdentityOf(text, codePage);
    std::string copy(text);
    ostrel::addLoginAndDeviceKeys(copy, "pw", identity, identity.serialNumber, 2, codePage);
    ostrel::setIniValue(copy, identity.deviceId, identity.imei, identity.cpuId);
    (void)ostrel::encipherConfigText(copy, key);
    (void)ostrel::autosaveFileName(identity.deviceId, ostrel::CalendarTime{2025, 2, 3, 9, 5, 7});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ostrel::CodePage codePage("WINDOWS-1250");
    const ostrel::Key128 key{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                             0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ostrel::configFileShape(bytes, key);
    readLikeALoad(ostrel::configTextOf(bytes, key), codePage, key);
    readLikeALoad(bytes, codePage, key);
    return 0;
}
