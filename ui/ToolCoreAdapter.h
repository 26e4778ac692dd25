#pragma once
// The window's view of the program's core: every call goes straight to app/ToolCore, which
// owns the subsystems and their wiring. Only the shapes change (the identification as the
// page shows it, the custom relay as the settings dialog edits it).
#include "AppCore.h"

namespace ostrel {
class ToolCore;
}

namespace ostrel::ui {

class ToolCoreAdapter final : public AppCore {
public:
    explicit ToolCoreAdapter(ToolCore& core) : m_core(core) {}

    bool startSession() override;
    void shutdown() override;

    int mainVersion() const override;
    void selectTableForMainVersion() override;

    bool usbConnected() const override;
    bool cloudConnected() const override;
    int jobCode() const override;
    bool wrongPassword() const override;

    std::vector<int> listPorts() override;
    int chosenPort() const override;
    void choosePort(int number) override;
    void startPortWatch() override;
    void toggleConnection() override;

    void startRead() override;
    bool startWrite() override;
    void startReset() override;
    bool startSetDefaults() override;
    bool startSetDevicePassword() override;
    void startFactoryWrite(const FactoryRecord& record) override;
    void sendConfigMode() override;

    std::string devicePassword() const override;
    void setDevicePassword(const std::string& password) override;

    void sendTypedLine(const std::string& line) override;
    std::string relayHostName() const override;

    IdentityView deviceIdentity() const override;
    IdentityView fileIdentity() const override;

    bool loadConfigurationFile() override;
    bool saveConfigurationFile() override;
    bool exportConfigurationFile() override;

    std::string programPassword() const override;
    std::string defaultPassword() const override;
    void setProgramPassword(const std::string& password) override;
    CustomRelayView customRelay() const override;
    void setCustomRelay(const CustomRelayView& relay) override;
    void writeCredentials() override;
    void readCredentials() override;

    std::string vendorMacPrefix() const override;
    bool startDiscoveryUtility() override;

private:
    ToolCore& m_core;
};

}  // namespace ostrel::ui
