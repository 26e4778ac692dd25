#pragma once
// The configuration files' view of the USB device link, the credentials and the parameter
// store. The cloud state comes from the link's cloud feature; the device's identity from the
// session, so that a file read through the relay carries the device reached there.
#include "files/ConfigFileHost.h"

namespace ostrel {

class Credentials;
class DeviceLink;
class ParameterStore;
class Session;

class LinkConfigFileHost final : public ConfigFileHost {
public:
    LinkConfigFileHost(DeviceLink& link, const Session& session, const Credentials& credentials,
                       ParameterStore& store)
        : m_link(link), m_session(session), m_credentials(credentials), m_store(store) {}

    int mainVersion() const override;
    void setMainVersion(int version) override;
    bool usbPortOpen() const override;
    bool relayConnected() const override;
    bool cloudDeviceLoggedIn() const override;
    std::string programPassword() const override;
    std::string devicePassword() const override;
    void setDevicePassword(const std::string& password) override;
    const DeviceIdentity& deviceIdentity() const override;
    std::string notFoundMarker() const override;

private:
    DeviceLink& m_link;
    const Session& m_session;
    const Credentials& m_credentials;
    ParameterStore& m_store;
};

}  // namespace ostrel
