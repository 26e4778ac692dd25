#pragma once
// What the relay knows across connections: its key, the vendor prefix of the device session
// IDs, the firmware it offers, the fault switches and the simulated devices.
#include "relaysim/RelayDevice.h"
#include "relaysim/RelayFaults.h"

#include "cloud/EncryptedBuffer.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::size_t configSize = 0;    // every device's uploaded text is padded to it (0: not)
    int answerDelayMs = 0;         // every answer leaves that long after its frame came
    int maxSessionsPerClient = 0;  // connections served at once per client address (0: any)
};

class RelayWorld {
public:
    explicit RelayWorld(RelaySetup setup) : m_setup(std::move(setup)) {}

    // False when the code is already taken.
    bool addDevice(RelayDeviceSpec spec, std::string& error);
    // The device of a 12-character device session ID (case does not matter), or nullptr.
    RelayDevice* deviceForSessionId(std::string_view sessionId);
    RelayDevice* deviceForCode(std::string_view code);
    // Every device, in the order of their session IDs.
    std::vector<const RelayDevice*> devices() const;

    RelaySetup& setup() { return m_setup; }
    const RelaySetup& setup() const { return m_setup; }
    RelayFaults& faults() { return m_setup.faults; }

private:
    const RelayConfig& defaultConfig(int generation);

    RelaySetup m_setup;
    std::map<std::string, RelayDevice> m_devices;  // by the 12-character session ID, upper case
    // Each generation's default configuration, parsed once; a new device starts as a copy.
    std::optional<RelayConfig> m_defaultGen1;
    std::optional<RelayConfig> m_defaultGen2;
};

}  // namespace ostrel::relaysim
