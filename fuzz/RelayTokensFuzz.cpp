// Random relay text through the token splitter, the device-field tokens and the log mask:
// never a crash, never a read or write outside a buffer, and every field within its limit.
#include "cloud/session/CloudDeviceFields.h"
#include "cloud/session/RelayLogMask.h"
#include "cloud/session/RelayTokens.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tokens = splitRelayTokens(text);
    if (tokens.size() > kMaxRelayTokens) std::abort();

    CloudDeviceFields fields;
    // The generation comes first in the input, so both channel layouts are reached.
    fields.generation = size > 0 ? data[0] % 3 : 0;
    LiveStatusRecord record;
    const OperatorNameLookup lookup = [](long code) { return std::to_string(code); };
    for (const std::string& token : tokens) {
        if (token.size() > kMaxRelayTokenLength) std::abort();
        applyFieldToken(token, fields, record, lookup);
    }
    const DeviceIdentity& id = fields.identity;
    for (const std::string* field : {&id.firmwareVersion, &id.version, &id.build, &id.serialNumber,
                                     &id.deviceId, &id.imei, &id.ccid1, &id.ccid2, &id.ethernetMac})
        if (field->size() > DeviceIdentity::kMaxFieldLength) std::abort();
    if (record.powerText.size() > LiveStatusRecord::kMaxPowerText) std::abort();

    const std::string masked = maskRelayText(text, size > 4 ? text.substr(0, 4) : text);
    if (masked.size() != size) std::abort();
    return 0;
}
