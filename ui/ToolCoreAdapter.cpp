/*
 * Forwards the window's calls to the program's core and to the objects reached through it: the
 * link, the configuration files and the credentials. The adapter holds only a reference to the
 * core, which therefore has to outlive it, and caches nothing, so a getter asks the core anew each
 * time. Results of the core's start and file calls are handed back unchanged where the interface
 * returns a bool.
 */
#include "ToolCoreAdapter.h"

#include "app/ToolCore.h"

namespace ostrel::ui {
namespace {

// The values are matched to the members of IdentityView by position, so their order here has to
// follow the declaration there; two swapped strings would still compile.
IdentityView view(const DeviceIdentity& id) {
    return {id.deviceId, id.serialNumber, id.firmwareVersion, id.version, id.build,
            id.ethernetMac, id.wifiMac, id.imei, id.ccid1, id.ccid2};
}

}  // namespace

bool ToolCoreAdapter::startSession() { return m_core.startSession(); }
void ToolCoreAdapter::shutdown() { m_core.shutdown(); }

int ToolCoreAdapter::mainVersion() const { return m_core.mainVersion(); }
// Hands the core its own current version back: the number stays the same, and the call serves to
// run setMainVersion() again.
void ToolCoreAdapter::selectTableForMainVersion() { m_core.setMainVersion(m_core.mainVersion()); }

// Asks only about the port; whether a device has answered on it is not part of this test.
bool ToolCoreAdapter::usbConnected() const { return m_core.link().isPortOpen(); }
bool ToolCoreAdapter::cloudConnected() const { return m_core.isCloudConnected(); }
int ToolCoreAdapter::jobCode() const { return m_core.link().state().job(); }
bool ToolCoreAdapter::wrongPassword() const { return m_core.link().state().wrongPassword; }

std::vector<int> ToolCoreAdapter::listPorts() { return m_core.listPorts(); }
int ToolCoreAdapter::chosenPort() const { return m_core.chosenPort(); }
void ToolCoreAdapter::choosePort(int number) { m_core.choosePort(number); }
void ToolCoreAdapter::startPortWatch() { m_core.startPortWatch(); }
void ToolCoreAdapter::toggleConnection() { m_core.toggleConnection(); }

void ToolCoreAdapter::startRead() { m_core.startRead(); }
bool ToolCoreAdapter::startWrite() { return m_core.startWrite(); }
void ToolCoreAdapter::startReset() { m_core.startReset(); }
bool ToolCoreAdapter::startSetDefaults() { return m_core.startSetDefaults(); }
bool ToolCoreAdapter::startSetDevicePassword() { return m_core.startSetDevicePassword(); }
// The record is taken apart here, as the core expects the manufacturing data and the MAC as two
// arguments.
void ToolCoreAdapter::startFactoryWrite(const FactoryRecord& record) {
    m_core.startFactoryWrite(record.manufacturing, record.mac);
}
void ToolCoreAdapter::sendConfigMode() { m_core.sendConfigMode(); }

std::string ToolCoreAdapter::devicePassword() const { return m_core.devicePassword(); }
void ToolCoreAdapter::setDevicePassword(const std::string& password) { m_core.setDevicePassword(password); }

// Goes directly to the link, not through a method of the core itself.
void ToolCoreAdapter::sendTypedLine(const std::string& line) { m_core.link().sendTypedLine(line); }
std::string ToolCoreAdapter::relayHostName() const { return m_core.relayHostName(); }

// Both identities pass through view(), so the one read from the device and the one from the file
// reach the window in the same shape.
IdentityView ToolCoreAdapter::deviceIdentity() const { return view(m_core.link().identity()); }
IdentityView ToolCoreAdapter::fileIdentity() const { return view(m_core.configFiles().fileIdentity()); }

bool ToolCoreAdapter::loadConfigurationFile() { return m_core.loadConfigurationFile(); }
bool ToolCoreAdapter::saveConfigurationFile() { return m_core.saveConfigurationFile(); }
bool ToolCoreAdapter::exportConfigurationFile() { return m_core.exportConfigurationFile(); }

// The password in use comes from the credential items, the default one from a separate set of
// defaults, so changing the first through setProgramPassword() is not a change to the second here.
std::string ToolCoreAdapter::programPassword() const { return m_core.credentials().items().programPassword; }
std::string ToolCoreAdapter::defaultPassword() const { return m_core.credentials().defaults().password; }
void ToolCoreAdapter::setProgramPassword(const std::string& password) {
    m_core.credentials().setProgramPassword(password);
}
// Filled by position in the order enabled, address, port, key; setCustomRelay() passes the same
// four back in that order.
CustomRelayView ToolCoreAdapter::customRelay() const {
    const CredentialItems& items = m_core.credentials().items();
    return {items.customRelayEnabled, items.customRelayIp, items.customRelayPort, items.customRelayKey};
}
void ToolCoreAdapter::setCustomRelay(const CustomRelayView& relay) {
    m_core.credentials().setCustomRelay(relay.enabled, relay.ip, relay.port, relay.key);
}
// The setters above do not call write() themselves; this is the separate call for it. Reading back
// goes through the core's reloadCredentials() instead of the credentials object.
void ToolCoreAdapter::writeCredentials() { m_core.credentials().write(); }
void ToolCoreAdapter::readCredentials() { m_core.reloadCredentials(); }

std::string ToolCoreAdapter::vendorMacPrefix() const { return m_core.vendorMacPrefix(); }
bool ToolCoreAdapter::startDiscoveryUtility() { return m_core.startDiscoveryUtility(); }

}  // namespace ostrel::ui
