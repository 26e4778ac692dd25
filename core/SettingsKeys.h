#pragma once
// The table of every settings key the programs read or write: section, key, file, type,
// default and length limit. No default stands anywhere else; modules read keys through
// Settings with these constants.
#include <cstddef>

namespace ostrel {

enum class SettingsFileId {
    ProgramInit,  // the program folder's init.ini (only [WORKDIR] is read from it)
    Init,         // the working directory's init.ini
    Gui,          // the working directory's gui.ini
    Shipped,      // the settings file delivered with the program (built-in secrets, endpoints)
};

struct IntSetting {
    const char* section;
    const char* key;
    SettingsFileId file;
    int defaultValue;
};

struct TextSetting {
    const char* section;
    const char* key;
    SettingsFileId file;
    const char* defaultValue;  // nullptr: the default is derived by the module that owns the key
    std::size_t maxLength;
};

namespace settings {
using F = SettingsFileId;

// [WORKDIR]
inline constexpr IntSetting kWorkdirDocument{"WORKDIR", "Document", F::ProgramInit, 1};

// [DEBUG]
inline constexpr IntSetting kDebugConsole{"DEBUG", "Console", F::Init, 0};
inline constexpr IntSetting kDebugLog{"DEBUG", "Log", F::Init, 0};
inline constexpr IntSetting kDebugFormat{"DEBUG", "Format", F::Init, 28};
inline constexpr IntSetting kDebugIp{"DEBUG", "Ip", F::Init, 0};
inline constexpr IntSetting kDebugIpExt{"DEBUG", "IpExt", F::Init, 0};
inline constexpr IntSetting kDebugHttp{"DEBUG", "Http", F::Init, 0};
inline constexpr IntSetting kDebugSerial{"DEBUG", "Serial", F::Init, 0};
inline constexpr IntSetting kDebugSql{"DEBUG", "Sql", F::Init, 0};
inline constexpr IntSetting kDebugMem{"DEBUG", "Mem", F::Init, 0};
inline constexpr IntSetting kDebugSeparateLog{"DEBUG", "SeparateLog", F::Init, 1};
inline constexpr IntSetting kDebugShowAllChars{"DEBUG", "ShowAllChars", F::Init, 1};

// [SYSTEM]
inline constexpr TextSetting kSystemLang{"SYSTEM", "Lang", F::Init, "en", 2};
inline constexpr IntSetting kSystemToolVer{"SYSTEM", "ToolVer", F::Init, 2};
inline constexpr IntSetting kSystemAutoRead{"SYSTEM", "AutoRead", F::Init, 1};
// 1: after a write the device is read back and every written parameter compared with it.
inline constexpr IntSetting kSystemVerifyWrite{"SYSTEM", "VerifyWrite", F::Init, 1};
inline constexpr TextSetting kSystemLastCloudConnectSerNo{"SYSTEM", "LastCloudConnectSerNo",
                                                          F::Init, "", 1000};
// 8-bit code page of device, relay, discovery and file texts (iconv name).
inline constexpr TextSetting kSystemCodePage{"SYSTEM", "CodePage", F::Init, "WINDOWS-1250", 40};

// [ELESZTES]
inline constexpr IntSetting kFactoryEnable{"ELESZTES", "Enable", F::Init, 0};

// [SERIAL]
inline constexpr IntSetting kSerialPort{"SERIAL", "Port", F::Init, 0};
inline constexpr IntSetting kSerialBaud{"SERIAL", "Baud", F::Init, 9600};
inline constexpr IntSetting kSerialData{"SERIAL", "Data", F::Init, 8};
inline constexpr IntSetting kSerialParity{"SERIAL", "Parity", F::Init, 0};
inline constexpr IntSetting kSerialStop{"SERIAL", "Stop", F::Init, 0};

// [USB]
inline constexpr TextSetting kUsbSystem{"USB", "System", F::Init, "usbser", 100};
inline constexpr TextSetting kUsbVid{"USB", "VID", F::Init, "04D8", 30};
inline constexpr TextSetting kUsbPid{"USB", "PID", F::Init, "0057", 30};

// [FW]
inline constexpr IntSetting kFirmwareOffset{"FW", "Offset", F::Init, 240};
inline constexpr IntSetting kFirmwareCopyV2{"FW", "CopyV2", F::Init, 1};
// Where the device drive is looked for: the root of /dev/disk/by-label and /proc/self/mountinfo
// (empty: the system's own; tests and the simulated device use a fake tree).
inline constexpr TextSetting kFirmwareDriveRoot{"FW", "DriveRoot", F::Init, "", 4096};

// [CLOUD]
inline constexpr IntSetting kCloudHeartBeatTimer{"CLOUD", "HeartBeatTimer", F::Init, 30};
inline constexpr IntSetting kCloudUsAdminReq{"CLOUD", "USAdminReq", F::Init, 1};
inline constexpr IntSetting kCloudPrgParam{"CLOUD", "PrgParam", F::Init, 0};
inline constexpr IntSetting kCloudStatusTimer{"CLOUD", "StatusTimer", F::Init, 15};

// gui.ini [DATE_TIME_FORMAT]
inline constexpr TextSetting kDateSep{"DATE_TIME_FORMAT", "DateSep", F::Gui, ".", 1};
inline constexpr TextSetting kTimeSep{"DATE_TIME_FORMAT", "TimeSep", F::Gui, ":", 1};
inline constexpr TextSetting kTimeFormat{"DATE_TIME_FORMAT", "Time", F::Gui, "%H:%M:%S", 100};
inline constexpr TextSetting kDateFormat{"DATE_TIME_FORMAT", "Date", F::Gui, nullptr, 100};
inline constexpr TextSetting kDateTimeFormat{"DATE_TIME_FORMAT", "DateTime", F::Gui, nullptr, 100};
// The fallback when the derived short-date pattern is not 8 characters long.
inline constexpr const char* kDateFormatFallback = "%Y.%m.%d";

// gui.ini [UNICODE]
inline constexpr IntSetting kSymbolOk{"UNICODE", "OK", F::Gui, 10004};
inline constexpr IntSetting kSymbolError{"UNICODE", "Error", F::Gui, 10006};
inline constexpr IntSetting kSymbolOpen{"UNICODE", "Open", F::Gui, 9650};
inline constexpr IntSetting kSymbolClose{"UNICODE", "Close", F::Gui, 9660};
inline constexpr IntSetting kSymbolOneEighth{"UNICODE", "1_8", F::Gui, 9601};

}  // namespace settings
}  // namespace ostrel

// Built-in secrets and endpoints live in the settings file delivered with the program
// (config/defaults.ini, placed in the program folder as "defaults.ini"); they have no default
// in code. Every copy of the program ships the same values, so copies read each other's files.
namespace ostrel::settings {
inline constexpr const char* kShippedFileName = "defaults.ini";
// The default program and device password.
inline constexpr TextSetting kDefaultPassword{"DEFAULTS", "Password", SettingsFileId::Shipped, "",
                                              100};
}  // namespace ostrel::settings

// Cipher key material, the default custom relay key and the built-in relay host (cloud/Keys,
// cloud/Credentials). Shipped only, no default in code; keys never reach a log.
namespace ostrel::settings {
// The file key: a table of 32-bit words ("0x" hexadecimal, comma-separated) and a selector
// whose four bytes, most significant first, index the table.
inline constexpr TextSetting kFileKeyWords{"KEYS", "FileKeyWords", SettingsFileId::Shipped, "",
                                           1000};
inline constexpr TextSetting kFileKeySelector{"KEYS", "FileKeySelector", SettingsFileId::Shipped,
                                              "", 10};
// The four 32-bit constants of each default relay key, comma-separated.
inline constexpr TextSetting kRelayKeyHubx{"KEYS", "RelayHubx", SettingsFileId::Shipped, "", 100};
inline constexpr TextSetting kRelayKeyPlain{"KEYS", "RelayPlain", SettingsFileId::Shipped, "", 100};
// The custom relay key a credentials file without one gets (32 hexadecimal digits).
inline constexpr TextSetting kDefaultCustomRelayKey{"KEYS", "CustomRelay", SettingsFileId::Shipped,
                                                    "", 32};
// The host name of the built-in cloud relay.
inline constexpr TextSetting kDefaultRelayHost{"RELAY", "Host", SettingsFileId::Shipped, "", 100};
}  // namespace ostrel::settings

// Parameter store (store/).
namespace ostrel::settings {
// The not-found marker: 36 characters that no configuration text holds. A configuration file
// without a file password has it as its password, so it is a built-in secret and is shipped, not
// written in code; every copy ships the same.
inline constexpr TextSetting kNotFoundMarker{"DEFAULTS", "NotFoundMarker", SettingsFileId::Shipped,
                                             "", 36};
}  // namespace ostrel::settings

// Device link over USB (device/, platform/SerialPort).
namespace ostrel::settings {
// [SERIAL] Node<n> (n = 1 to 98): the device node used for port COM<n> instead of the default
// rule COM<n> -> /dev/ttyACM<n-1>, e.g. Node5=/tmp/devsim-tty for the simulator's terminal.
inline constexpr const char* kSerialNodeKeyPrefix = "Node";
inline constexpr std::size_t kSerialNodeMaxLength = 4096;
// [USB] SysfsRoot: where the USB serial devices are looked up (tests point it at a fake tree).
inline constexpr TextSetting kUsbSysfsRoot{"USB", "SysfsRoot", SettingsFileId::Init, "/sys", 4096};
}  // namespace ostrel::settings

// The window and its composition root (ui/, app/).
namespace ostrel::settings {
// The vendor MAC prefix: six hexadecimal digits, the first three octets of the MAC addresses the
// factory section writes. Shipped only.
inline constexpr TextSetting kVendorMacPrefix{"VENDOR", "MacPrefix", SettingsFileId::Shipped, "",
                                              6};
}  // namespace ostrel::settings
