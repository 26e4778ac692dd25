#pragma once
// Devices made up from a seed, for fleets: the same seed gives the same devices on every
// machine (codes with their check byte, generation, password), with given shares of them
// offline, refusing every login or dropping off the relay halfway through an upload.
#include "relaysim/RelayDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::relaysim {

// The most devices one relay makes up.
inline constexpr int kMaxGeneratedDevices = 100000;

struct DeviceShares {
    double offline = 0;      // fractions of the devices, from 0 to 1, together at most 1
    double refuseLogin = 0;  //
    double failUpload = 0;   //
};

struct FleetRequest {
    int count = 0;
    std::uint64_t seed = 1;
    DeviceShares shares;
    std::string password;  // of every device; empty: six digits of its own, from the seed
};

// count devices whose codes differ in their first six digits from each other and from those
// of taken. Each share becomes a number of devices (share times count, rounded), picked from
// the seed; no device has two of the behaviours.
std::vector<RelayDeviceSpec> generateDevices(const FleetRequest& request,
                                             const std::vector<RelayDeviceSpec>& taken);

// One line "CODE PASSWORD GEN" a device, followed by " offline", " refuse-login",
// " fail-upload" or " silent" for a device with that behaviour. defaultPassword stands in for a
// device given without a password.
std::string deviceListText(const std::vector<RelayDeviceSpec>& devices,
                           const std::string& defaultPassword);

}  // namespace ostrel::relaysim
