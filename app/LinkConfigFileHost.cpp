/*
 * Forwards each call to the link, session, credentials or store and keeps no copy, so an answer
 * can change between two calls.
 */
#include "LinkConfigFileHost.h"

#include "app/Session.h"
#include "cloud/Credentials.h"
#include "core/SettingsKeys.h"
#include "device/link/DeviceLink.h"
#include "store/ParameterStore.h"

namespace ostrel {

int LinkConfigFileHost::mainVersion() const {
    return m_link.state().version();
}

// The link state and the store each take the version; setting only one would leave mainVersion(),
// which reads the link's, apart from the store's.
void LinkConfigFileHost::setMainVersion(int version) {
    m_link.state().setVersion(version);
    m_store.setMainVersion(version);
}

bool LinkConfigFileHost::usbPortOpen() const {
    return m_link.isPortOpen();
}

bool LinkConfigFileHost::relayConnected() const {
    return m_link.features().cloud().isCloudConnected();
}

bool LinkConfigFileHost::cloudDeviceLoggedIn() const {
    return m_link.features().cloud().isCloudConnected();
}

std::string LinkConfigFileHost::programPassword() const {
    return m_credentials.items().programPassword;
}

std::string LinkConfigFileHost::devicePassword() const {
    return m_link.state().devicePassword;
}

void LinkConfigFileHost::setDevicePassword(const std::string& password) {
    m_link.state().setDevicePassword(password);
}

// The session picks the relay's identity or the link's at each call, so a reference kept across a
// change of link may describe the other device.
const DeviceIdentity& LinkConfigFileHost::deviceIdentity() const {
    return m_session.identity();
}

std::string LinkConfigFileHost::notFoundMarker() const {
    return m_link.settings().get(settings::kNotFoundMarker);
}

}  // namespace ostrel
