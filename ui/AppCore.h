#pragma once
// The core as the widgets see it. The widgets only gather input and show results; every job,
// question, store update and file operation is the core's (app/ToolCore), which the program
// reaches through ToolCoreAdapter. Each method has a harmless default, so a test can stand in
// for the core with the few calls a dialog makes.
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

    // The start-up inside the window (logs, database, tables, Contact ID list, main version and
    // title); false when the database cannot be used. The exit: job, port and logs closed.
    virtual bool startSession() { return true; }
    virtual void shutdown() {}

    // Main version; the title refresh selects the table that follows it.
    virtual int mainVersion() const { return 2; }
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

    // Jobs. The core asks its questions itself (through the Shell).
    virtual void startRead() {}
    virtual bool startWrite() { return false; }
    virtual void startReset() {}
    virtual bool startSetDefaults() { return false; }
    virtual bool startSetDevicePassword() { return false; }
    virtual void startFactoryWrite(const FactoryRecord& /*record*/) {}
    virtual void sendConfigMode() {}

    // The device password the link sends with "config".
    virtual std::string devicePassword() const { return {}; }
    virtual void setDevicePassword(const std::string& /*password*/) {}

    // Console: a typed line, sent as it is and not echoed a second time.
    virtual void sendTypedLine(const std::string& /*line*/) {}
    virtual std::string relayHostName() const { return {}; }

    // Identification records.
    virtual IdentityView deviceIdentity() const { return {}; }
    virtual IdentityView fileIdentity() const { return {}; }

    // Configuration files; true when a file was loaded or written.
    virtual bool loadConfigurationFile() { return false; }
    virtual bool saveConfigurationFile() { return false; }
    virtual bool exportConfigurationFile() { return false; }

    // Credentials.
    virtual std::string programPassword() const { return defaultPassword(); }
    virtual std::string defaultPassword() const { return "6817"; }
    virtual void setProgramPassword(const std::string& /*password*/) {}
    virtual CustomRelayView customRelay() const { return {}; }
    virtual void setCustomRelay(const CustomRelayView& /*relay*/) {}
    virtual void writeCredentials() {}
    // Reads the credentials file again (after the Program settings dialog's OK).
    virtual void readCredentials() {}

    // Cloud identifier of a device ID typed on the Connection page (its first six digits).
    virtual void setCloudDeviceId(const std::string& /*sixDigits*/, bool /*newerDevice*/) {}
    // The vendor MAC prefix (six hex digits) of the factory MAC address and the cloud identifier.
    virtual std::string vendorMacPrefix() const { return {}; }
    // Starts the discovery utility; false when it cannot be started.
    virtual bool startDiscoveryUtility() { return false; }
};

}  // namespace ostrel::ui
