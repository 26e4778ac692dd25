#pragma once
// The Connection page: the device password, the USB port with Connect/Disconnect and the port
// watch, the cloud device code with the cloud Connect/Disconnect and the cloud-connected view,
// firmware upgrade, set defaults, the identification of the device or of the loaded file, and
// the factory commissioning section.
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace ostrel {
class Settings;
class ToolCore;
}  // namespace ostrel

namespace ostrel::ui {

class Dialogs;
class DrawingResources;
struct IconAtSize;

// What the page needs of the main window.
struct ConnectionPageHost {
    std::function<void(bool connected)> setUsbFace;       // the toolbar's Connect face
    std::function<void(bool enabled)> enableUsbConnect;   // the toolbar's Connect button
    std::function<void(bool enabled)> enableDeviceTools;  // the toolbar's Read, Write, Reset
    std::function<void(bool enabled)> enableCloud;        // the toolbar's Cloud button
    std::function<void(bool connected)> setCloudFace;     // the toolbar's Cloud face
    std::function<void()> retintTools;  // the toolbar's icons in their disconnected tints
    std::function<void(bool editable)> setConsoleEditable;
    std::function<void()> refreshPages;  // Settings and Expert pages
    // The port numbers listed for the page's creation, when they were listed ahead of it;
    // otherwise the page lists them itself.
    std::optional<std::vector<int>> listedPorts;
};

class ConnectionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPasswordLimit = 15;
    static constexpr int kDeviceIdLimit = 8;
    static constexpr int kIconPixels = 24;
    static constexpr int kPortEntryChars = 21;
    // The longest values of the identification fields: a device ID, a serial number with its
    // check byte, a version or build code, a MAC address, an IMEI, an ICCID.
    static constexpr const char* kLongestDeviceId = "QX-00000000";
    static constexpr const char* kLongestSerial = "00000000";
    static constexpr const char* kLongestVersion = "0000";
    static constexpr const char* kLongestMac = "00:00:00:00:00:00";
    static constexpr const char* kLongestImei = "000000000000000";
    static constexpr const char* kLongestCcid = "00000000000000000000";

    // A port list entry: the port's name and the device node it stands for, "COM3 (/dev/ttyACM0)".
    static QString portItemText(int port, const QString& node);

    ConnectionPage(ToolCore& core, const Settings& settings, DrawingResources& resources,
                   const Dialogs& dialogs, const QString& iconDir, ConnectionPageHost host,
                   QWidget* parent);

    // Makes what the page does not show (the factory section outside factory mode); the window
    // calls it once its first paint is done.
    void buildHiddenParts();
    // The icons of the page's buttons as the page first shows them.
    static std::vector<IconAtSize> firstPaintIcons();

    // The Connect/Disconnect command: connects when idle, otherwise disconnects.
    void connectCommand();
    // The Connect/Disconnect faces (the toolbar's follow); the console is editable while
    // connected.
    void setUsbFace(bool connected);
    // The port watch's finding: both Connect buttons follow the port's presence.
    void setUsbConnectEnabled(bool enabled);
    // The cloud Connect/Disconnect command: connects to the relay when nothing is connected,
    // otherwise ends the cloud session.
    void cloudCommand();
    // The cloud-connected view (true) or the disconnected one, here and on the toolbar.
    void setCloudFace(bool connected);
    // Set by the device's state at the relay, while it is reached through the relay.
    void enableUpgrade(bool enabled);
    void showDiscoveryLink(bool shown);
    void showLastFirmware(const QString& text);
    // The cloud Connect buttons follow the device code's validity (and stay enabled as
    // Disconnect while the relay holds the session); allowed false disables them meanwhile.
    void refreshCloudButtons(bool allowed = true);
    // The identification of the device or of the loaded file, whichever is selected.
    void showIdentity();
    void enableDeviceButtons(bool enabled);
    // The identification fields show the device record again when "Device" is selected.
    void refreshDeviceIdentity();
    // The same for the loaded file's record when "File" is selected.
    void refreshFileIdentity();
    // The password field and label follow the wrong-password flag.
    void refreshPassword();
    void setPasswordField(const QString& password);
    void focusPassword();
    void refresh();
    void rebuildPortList();

    bool deviceIdValid() const { return m_deviceIdValid; }

private:
    // The chosen port's device node in the list's tooltip and description.
    void showPortNode();
    void fillPortList(const std::vector<int>& ports);
    QWidget* buildPasswordGroup();
    QWidget* buildUsbGroup();
    QWidget* buildCloudGroup();
    QWidget* buildFirmwareGroup();
    QWidget* buildDefaultsGroup();
    QWidget* buildIdentityGroup();
    QWidget* buildFactoryGroup();
    QGroupBox* group(const QString& title);
    QLineEdit* identityField(const char* name, const char* longest);

    void checkDeviceId();
    // The History dialog of the connected device (else the loaded file's); a version chosen
    // there is loaded as Load does and, when asked, written.
    void openHistory();
    void refreshHistoryButton();
    void upgrade();
    void setDefaults();
    void setPassword();
    void incrementMac();
    void factoryWrite();
    void portChosen(int index);

    ToolCore& m_core;
    const Settings& m_settings;
    DrawingResources& m_resources;
    const Dialogs& m_dialogs;
    QString m_iconDir;
    ConnectionPageHost m_host;

    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_setPassword = nullptr;
    QComboBox* m_ports = nullptr;
    QPushButton* m_refreshPorts = nullptr;
    QPushButton* m_usbConnect = nullptr;
    QCheckBox* m_autoRead = nullptr;
    QLineEdit* m_deviceId = nullptr;
    QPushButton* m_cloudConnect = nullptr;
    QLabel* m_linkScout = nullptr;
    QPushButton* m_upgrade = nullptr;
    QLabel* m_firmwareStatus = nullptr;
    QPushButton* m_setDefaults = nullptr;
    QPushButton* m_history = nullptr;
    QRadioButton* m_showDevice = nullptr;
    QRadioButton* m_showFile = nullptr;
    QLineEdit* m_idDeviceId = nullptr;
    QLineEdit* m_idSerial = nullptr;
    QLineEdit* m_idVersion = nullptr;
    QLineEdit* m_idFirmware = nullptr;
    QLineEdit* m_idMac = nullptr;
    QLineEdit* m_idWifiMac = nullptr;
    QLineEdit* m_idImei = nullptr;
    QLineEdit* m_idCcid1 = nullptr;
    QLineEdit* m_idCcid2 = nullptr;
    static constexpr int kFactoryGroupRow = 1;  // of the right column, below the identity
    QVBoxLayout* m_rightColumn = nullptr;
    QGroupBox* m_factory = nullptr;
    QComboBox* m_factoryType = nullptr;
    QLineEdit* m_factoryDate = nullptr;
    QLineEdit* m_macOctet1 = nullptr;
    QLineEdit* m_macOctet2 = nullptr;
    bool m_factoryMode = false;
    bool m_deviceIdValid = false;
    bool m_deviceToolsOn = false;  // a USB device is identified (enableDeviceButtons)
    bool m_cloudFace = false;      // the cloud-connected view is shown
};

}  // namespace ostrel::ui
