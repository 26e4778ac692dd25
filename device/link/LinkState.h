#pragma once
// The state of the USB device link: the job under way, the device's main version and the
// dialogue flags. One object, owned by the DeviceLink; read and changed only on the loop
// thread, where replies are parsed and the front ends run.
#include <string>

namespace ostrel {

// Job codes: fixed numbers that the other modules test.
namespace job {
inline constexpr int kNone = 0;
inline constexpr int kRead = 1;
inline constexpr int kWrite = 2;
inline constexpr int kReset = 3;
inline constexpr int kReadFinished = 4;
inline constexpr int kFirmware = 8;
inline constexpr int kIdentifyAfterFirmware = 9;
inline constexpr int kDevicePassword = 10;
inline constexpr int kStatus = 11;
inline constexpr int kIdentify = 12;
inline constexpr int kFactoryMac = 13;
inline constexpr int kFactoryDate = 14;
inline constexpr int kFactoryFormat = 16;
inline constexpr int kSetDefaults = 17;
inline constexpr int kCloudConnect = 18;
inline constexpr int kCloudSession = 19;
inline constexpr int kEventLog = 20;
inline constexpr int kFirmwareAttachDrive = 21;
inline constexpr int kFirmwareFileCopied = 23;
inline constexpr int kSelectSim1 = 24;
inline constexpr int kSelectSim2 = 25;
inline constexpr int kStatusRoundFirst = 101;  // "ethstat"
inline constexpr int kStatusRoundLast = 110;   // "telstat"

inline bool isStatusRound(int code) {
    return code >= kStatusRoundFirst && code <= kStatusRoundLast;
}
}  // namespace job

struct LinkState {
    int jobCode = job::kNone;
    int mainVersion = 0;  // 0 not yet known, 1 first generation, 2 second

    bool inConfigMode = false;
    bool reconnectAfterReset = false;
    bool suppressEchoOnce = false;  // the console sent the command and shows it itself
    bool wrongPassword = false;
    int writeLineIndex = 0;        // next write row from 1; 0 = no write
    bool defaultsApplied = false;  // second generation set defaults: "applyconfig" sent
    // "exit" and "config" were sent because the device was already in configuration mode:
    // the logout they cause belongs to the new login, not to the end of the job.
    bool reloginPending = false;

    bool identificationPending = false;
    bool clockUnset = false;
    int statusRoundCounter = 0;
    bool statusRoundRunning = false;
    bool mainVersionChange = false;     // first-generation device receives v2 firmware
    bool firmwareCheckPending = false;  // the next identification compares versions
    std::string firmwareBeforeUpgrade;  // device firmware text saved before an upgrade

    static constexpr std::size_t kMaxPasswordLength = 100;
    std::string devicePassword;      // the Connection page's password field
    std::string newDevicePassword;   // job 10: the password to set
    std::string factoryMac;          // job 13: the MAC text
    std::string factoryManufacture;  // job 14: type code and date code

    int job() const { return jobCode; }
    void setJob(int code) { jobCode = code; }
    int version() const { return mainVersion; }
    void setVersion(int version) { mainVersion = version; }
    // The Connection page's field, the command line and the credentials all set it here; a
    // longer text is cut at the limit.
    void setDevicePassword(const std::string& password) {
        devicePassword = password.substr(0, kMaxPasswordLength);
    }
};

}  // namespace ostrel
