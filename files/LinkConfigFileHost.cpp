/*
 * Answers the configuration files' questions by forwarding each to the device link, its settings
 * or the credentials, and passes version changes on to the parameter store.
 */
#include "LinkConfigFileHost.h"

#include "cloud/Credentials.h"
#include "core/SettingsKeys.h"
#include "device/DeviceLink.h"
#include "store/ParameterStore.h"

namespace ostrel {

int LinkConfigFileHost::mainVersion() const { return m_link.state().version(); }

// The version is held in both the link state and the store; setting only one would leave the
// current parameter table out of step with what mainVersion() reports.
void LinkConfigFileHost::setMainVersion(int version) {
    m_link.state().mainVersion.store(version);
    m_store.setMainVersion(version);
}

bool LinkConfigFileHost::usbPortOpen() const { return m_link.isPortOpen(); }

bool LinkConfigFileHost::relayConnected() const { return m_link.hooks().isCloudConnected(); }

bool LinkConfigFileHost::cloudDeviceLoggedIn() const { return m_link.hooks().isCloudConnected(); }

std::string LinkConfigFileHost::programPassword() const { return m_credentials.items().programPassword; }

std::string LinkConfigFileHost::devicePassword() const { return m_link.state().devicePassword; }

void LinkConfigFileHost::setDevicePassword(const std::string& password) {
    // A longer password is cut to kMaxPasswordLength bytes, and a shorter one is kept whole.
    m_link.state().devicePassword = password.substr(0, LinkState::kMaxPasswordLength);
}

const DeviceIdentity& LinkConfigFileHost::deviceIdentity() const { return m_link.identity(); }

std::string LinkConfigFileHost::notFoundMarker() const {
    return m_link.settings().get(settings::kNotFoundMarker);
}

}  // namespace ostrel
