#pragma once
// Every command text the tool sends on the device console, in each generation's wording.
// All commands end with "\r\n" except the first-generation firmware download command.
#include <string>

namespace ostrel::cmd {

inline constexpr const char* kLineEnd = "\r\n";
inline constexpr const char* kStatus = "status\r\n";
inline constexpr const char* kExit = "exit\r\n";
inline constexpr const char* kReset = "reset\r\n";
inline constexpr const char* kIdent = "ident\r\n";
inline constexpr const char* kGetConfig = "getconfig\r\n";
inline constexpr const char* kApplyConfig = "applyconfig\r\n";
inline constexpr const char* kSetDefaults = "setdefaults\r\n";
inline constexpr const char* kLog = "log\r\n";
inline constexpr const char* kEventsV2 = "events\r\n";
inline constexpr const char* kFormatV1 = "sstformat\r\n";
inline constexpr const char* kFormatV2 = "format\r\n";
inline constexpr int kEventReadCount = 10;

// Second-generation status round, jobs 101 to 110 in order.
inline constexpr const char* kStatusRound[] = {
    "ethstat\r\n", "netstat\r\n", "wstat\r\n",  "clstat\r\n",  "mstat\r\n",
    "simstat\r\n", "repstat\r\n", "iostat\r\n", "xiostat\r\n", "telstat\r\n"};

std::string config(const std::string& password);
// The password command of the main version: "passwd %s %s" (1), "setident AdminPass %s" (2).
std::string setPassword(int mainVersion, const std::string& newPassword);
std::string eventRead(int mainVersion);
std::string format(int mainVersion);
std::string setMac(int mainVersion, const std::string& mac);
std::string setManufacture(int mainVersion, const std::string& typeAndDate);
std::string selectSim(int sim);
std::string drive(int number);
std::string setParameter(const std::string& section, const std::string& parameter,
                         const std::string& value);
std::string removeParameter(const std::string& section, const std::string& parameter);
std::string clockPush(int hour, int minute, int second, int day, int month, int year);
std::string download(const std::string& fileName, long size, long checksum, long start);

// The command as it may be shown or logged: in "config %s", "passwd %s %s" and
// "setident AdminPass %s" every character of the password becomes '*'.
std::string maskPasswords(const std::string& command);

}  // namespace ostrel::cmd
