#pragma once
// What a simulated device is made of: its generation, identity, fault switches and options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::sim {

enum class Generation { First = 1, Second = 2 };

// Faults a test can switch on; each breaks exactly one thing.
struct FaultSwitches {
    bool wrongChecksum = false;   // configuration frames carry a checksum off by one bit
    bool wrongLength = false;     // configuration frames announce a length one too long
    int dropReplyAt = 0;          // the reply to the Nth command line is lost (0: never)
    int unplugAt = 0;             // the device is unplugged at the Nth command line (0: never)
    int rejectBlockAt = 0;        // the Nth firmware block line is answered with the download error
    bool failDownload = false;    // every block is taken, but the finished download fails
    bool keepFirmware = false;    // a reset installs nothing: the device keeps its old firmware
    bool driveUnmounted = false;  // "drive 1" shows the drive's label, but nothing mounts it
    bool shortStatus = false;     // status answers and status lines come cut short
    // After its reply to each line of this command, the device also prints a status answer
    // nobody asked for, a moment later (empty: never).
    std::string strayStatusAfter{};
    // A write leaves this one parameter as it was: its "set" and "rem" lines are answered as
    // any other, but the device does not take them (empty: never).
    std::string dropParameterSection{};
    std::string dropParameterName{};

    bool dropsParameter(std::string_view section, std::string_view name) const {
        return !dropParameterName.empty() && section == dropParameterSection &&
               name == dropParameterName;
    }
};

struct SimIdentity {
    std::string serialPrefix;       // text before the '-' of the serial number
    std::string serialHex;          // six hexadecimal digits
    bool eightDigitSerial = false;  // print the two check digits after the six
    std::string type;               // second generation: type and manufacturing code
    std::string firmware;           // "OSTREL v.vv bbbb": version at offset 7, build at offset 12
    std::string buildDate;          // second generation
    std::string boot;
    std::string cpuId;
    std::string ethernetMac;
    std::string wifiMac;  // second generation; all zeros when there is none
    std::string imei;
    std::string ccid1;
    std::string ccid2;
};

// The identity a device of the generation has unless told otherwise.
SimIdentity defaultIdentity(Generation generation);

// The serial number as printed: prefix, '-', six digits and, for eight digits, the check byte.
std::string serialNumberText(const SimIdentity& identity);
// "QX-" and the eight hexadecimal digits of the device ID.
std::string deviceIdText(const SimIdentity& identity);

struct SimOptions {
    Generation generation = Generation::Second;
    std::string password;
    SimIdentity identity = defaultIdentity(Generation::Second);
    FaultSwitches faults;
    std::size_t chunkSize = 0;  // bytes per written chunk; 0: each reply in one chunk
    bool unsetClock = false;    // the device has not been given the time yet
    bool logLines = false;      // second generation: device log lines inside replies
    bool statusLines = false;   // second generation: unsolicited "TOOL>" lines
    // Second generation, "drive 1": the folder that becomes the device's drive, and the root of
    // the fake disk tree (dev/disk/by-label, proc/self/mountinfo) where it is shown mounted.
    std::string driveFolder;
    std::string diskRoot;
};

}  // namespace ostrel::sim
