#pragma once
// What the relay knows across connections: its key, the vendor prefix of the device session
// IDs, the firmware it offers, the fault switches and the simulated devices.
#include "relaysim/RelayDevice.h"
#include "relaysim/RelayFaults.h"

#include "cloud/EncryptedBuffer.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::relaysim {

struct FirmwareOffer {
    std::string version;  // four characters, compared with the device's build as text
    std::string file;     // sent as given: the tool must check it before it reaches a path
};

// "VVVV;FILE". False with a message for bad input.
bool parseFirmwareOffer(std::string_view text, FirmwareOffer& offer, std::string& error);

struct RelaySetup {
    Key128 baseKey{};             // deciphers the first frame of each connection
    std::string macPrefix;        // six hexadecimal digits in front of the device code's six
    std::string defaultPassword;  // of a device given without password=
    std::optional<FirmwareOffer> firmware;
    RelayFaults faults;
    int resetAwayMs = 1000;    // how long a device is away from the relay during a reset
    int firmwareStepMs = 200;  // between two progress frames of an upgrade
    // The default configuration text of each generation's devices.
    std::string configTextGen1;
    std::string configTextGen2;
};

class RelayWorld {
public:
    explicit RelayWorld(RelaySetup setup) : m_setup(std::move(setup)) {}

    // False when the code is already taken.
    bool addDevice(RelayDeviceSpec spec, std::string& error);
    // The device of a 12-character device session ID (case does not matter), or nullptr.
    RelayDevice* deviceForSessionId(std::string_view sessionId);
    RelayDevice* deviceForCode(std::string_view code);

    RelaySetup& setup() { return m_setup; }
    const RelaySetup& setup() const { return m_setup; }
    RelayFaults& faults() { return m_setup.faults; }

private:
    RelaySetup m_setup;
    std::map<std::string, RelayDevice> m_devices;  // by the 12-character session ID, upper case
};

}  // namespace ostrel::relaysim
