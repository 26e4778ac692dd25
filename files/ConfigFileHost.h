#pragma once
// What the configuration files ask of the rest of the program: the main version (with the
// current parameter table that follows it), whether a device is connected, the passwords and
// the connected device's identification. The composition root implements it over the device
// link and the credentials (LinkConfigFileHost); tests implement it directly.
#include "device/link/DeviceIdentity.h"

#include <string>

namespace ostrel {

class ConfigFileHost {
public:
    virtual ~ConfigFileHost() = default;

    virtual int mainVersion() const = 0;
    // The main version changes; the current parameter table must follow it.
    virtual void setMainVersion(int version) = 0;

    virtual bool usbPortOpen() const = 0;
    // A cloud relay connection exists.
    virtual bool relayConnected() const = 0;
    // A device is logged in through the cloud relay.
    virtual bool cloudDeviceLoggedIn() const = 0;

    // UTF-8 texts.
    virtual std::string programPassword() const = 0;
    virtual std::string devicePassword() const = 0;
    virtual void setDevicePassword(const std::string& password) = 0;

    virtual const DeviceIdentity& deviceIdentity() const = 0;

    // The password of a file that names none (the shipped not-found marker, 8-bit).
    virtual std::string notFoundMarker() const = 0;
};

}  // namespace ostrel
