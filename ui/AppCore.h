#pragma once
// The operations of the core that the window calls. The widgets only gather input and show
// results; every job step, store update and file operation is behind these calls. The
// composition root (Application) implements them with the device link, the parameter store,
// the configuration files and the credentials. Each has a harmless default.
#include <string>
#include <vector>

namespace ostrel::ui {

// The identification shown on the Connection page (the device's, or the loaded file's).
struct IdentityView {
    std::string deviceId;
    std::string serialNumber;
    std::string firmwareVersion;  // the full text
    std::string version;          // 4 characters, its first one the main version digit
    std::string build;
    std::string ethernetMac;
    std::string wifiMac;
    std::string imei;
    std::string ccid1, ccid2;
};

// The custom cloud relay items of the credentials, as the Program settings dialog edits them.
struct CustomRelayView {
    bool enabled = false;
    std::string ip;
    std::string port;
    std::string key;
};

// What the factory section writes into a new device.
struct FactoryRecord {
    std::string manufacturing;  // type code (3 characters) and date code
    std::string mac;            // the MAC text in the form of the main version
};

class AppCore {
public:
    virtual ~AppCore() = default;

    // Start-up inside the window.
    virtual void openLogs() {}
    virtual void closeLogs() {}
    // False with the database's error text when it cannot be opened.
    virtual bool openDatabase(std::string& /*error*/) { return true; }
    // Both parameter tables: every value column NULL, then the edited value the default.
    virtual void resetParameterTables() {}
    virtual void loadContactIdList() {}

    // Main version and the current parameter table.
    virtual int mainVersion() const { return m_mainVersion; }
    virtual void setMainVersion(int version) { m_mainVersion = version; }
    // Selects the parameter table of the main version (1: Ostrel, else Ostrel_v2).
    virtual void selectTableForMainVersion() {}

    // Link state.
    virtual bool usbConnected() const { return false; }
    virtual bool cloudConnected() const { return false; }
    virtual int jobCode() const { return 0; }
    virtual bool wrongPassword() const { return false; }

    // USB ports: the offered list ("COM%d" numbers) and the chosen port ([SERIAL] Port).
    virtual std::vector<int> listPorts() { return {}; }
    virtual int chosenPort() const { return 0; }
    virtual void choosePort(int /*number*/) {}
    // The port watch (every 500 ms); its findings come back through the Shell.
    virtual void startPortWatch() {}

    // The Connect/Disconnect command: connects when idle, disconnects otherwise.
    virtual void toggleConnection() {}

    // Jobs.
    virtual void startRead() {}
    // Asks the write question itself; false when the user said No.
    virtual bool startWrite() { return false; }
    virtual void startReset() {}
    virtual void startSetDefaults() {}
    virtual void startSetDevicePassword(const std::string& /*newPassword*/) {}
    virtual void startFactoryWrite(const FactoryRecord& /*record*/) {}
    virtual void sendConfigMode() {}
    virtual void abortJob() {}
    virtual void shutdownLink() {}

    // The device password the link sends with "config".
    virtual std::string devicePassword() const { return m_devicePassword; }
    virtual void setDevicePassword(const std::string& password) { m_devicePassword = password; }

    // Console: a typed line, sent as it is and not echoed a second time.
    virtual void sendTypedLine(const std::string& /*line*/) {}
    virtual std::string relayHostName() const { return {}; }

    // Identification records.
    virtual IdentityView deviceIdentity() const { return {}; }
    virtual IdentityView fileIdentity() const { return {}; }
    virtual void clearDeviceIdentity() {}

    // Configuration files. Load reports whether a file was loaded.
    virtual bool loadConfigurationFile() { return false; }
    virtual void convertLoadedToMainVersion2() {}
    virtual void saveConfigurationFile(const std::string& /*filePassword*/) {}

    // Credentials.
    virtual std::string programPassword() const { return defaultPassword(); }
    virtual std::string defaultPassword() const { return "6817"; }
    virtual void setProgramPassword(const std::string& /*password*/) {}
    virtual CustomRelayView customRelay() const { return {}; }
    virtual void setCustomRelay(const CustomRelayView& /*relay*/) {}
    virtual void writeCredentials() {}
    virtual void readCredentials() {}

    // Cloud identifier of a device ID typed on the Connection page (its first six digits).
    virtual void setCloudDeviceId(const std::string& /*sixDigits*/, bool /*newerDevice*/) {}

    // The vendor MAC prefix (six hex digits) of the factory MAC address and the cloud identifier.
    virtual std::string vendorMacPrefix() const { return {}; }

    // Starts the discovery utility; false when it cannot be started.
    virtual bool startDiscoveryUtility() { return false; }

private:
    int m_mainVersion = 2;
    std::string m_devicePassword;
};

}  // namespace ostrel::ui
