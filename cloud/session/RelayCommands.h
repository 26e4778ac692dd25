#pragma once
// The command texts the tool sends to the relay, each with the log tag its frame carries. The
// session ID and the other fields are single-byte text already, except where a builder takes
// UTF-8 (parameter names and values, the password): those travel in the code page.
#include "platform/Clock.h"

#include <string>
#include <string_view>

namespace ostrel {

class CodePage;

struct RelayCommand {
    std::string text;
    const char* tag = "";
};

namespace relay_tag {
inline constexpr const char* kHeartbeat = "HB";
inline constexpr const char* kCommand = "iCS";
}  // namespace relay_tag

namespace relay_command {

// The 12 digits of the heartbeat: UTC "%02d%02d%02d%02d%02d%02d" (year - 2000, month, day,
// hour, minute, second).
std::string heartbeatTimestamp(const CalendarTime& utc);
RelayCommand heartbeat(const std::string& timestamp);  // "[@%s]"
RelayCommand firmwareQuery();                          // "[$FW]"

RelayCommand deviceState(const std::string& sessionId);        // "[:%s][?#]"
RelayCommand permissionRequest(const std::string& sessionId);  // "[:%s][?PRG]"
// "[:%s][+|%s]" with the device password (UTF-8, sent in the code page).
RelayCommand login(const std::string& sessionId, const std::string& passwordUtf8,
                   const CodePage& codePage);
RelayCommand identification(const std::string& sessionId);  // "[:%s][?;]"
RelayCommand status(const std::string& sessionId);          // "[:%s][?]"
RelayCommand fullIdentity(const std::string& sessionId);    // "[:%s][?*]"

// The configuration upload and the parameter commands of the cloud transfer.
RelayCommand uploadConfig(const std::string& sessionId);  // "[:%s][$UL|config.ini]"
RelayCommand uploadChunk(const std::string& sessionId, int offset, int count);  // "[$IUL|%d,%d]"
RelayCommand uploadReady(const std::string& sessionId);                         // "[$IUL|READY]"
RelayCommand uploadFailed(const std::string& sessionId);                        // "[$IUL|FAIL]"
RelayCommand readParameter(const std::string& sessionId, std::string_view section,
                           std::string_view parameter, const CodePage& codePage);
RelayCommand writeParameter(const std::string& sessionId, std::string_view section,
                            std::string_view parameter, std::string_view value,
                            const CodePage& codePage);
RelayCommand defaultParameter(const std::string& sessionId, std::string_view section,
                              std::string_view parameter, const CodePage& codePage);
RelayCommand writeDone(const std::string& sessionId, const CodePage& codePage);  // "[>PRG!]"

RelayCommand reset(const std::string& sessionId);               // "[:%s][>RSC]"
RelayCommand selectSim(const std::string& sessionId, int sim);  // "[:%s][>SIMSEL%d]"
inline constexpr int kEventLogReadCount = 5;
RelayCommand readEventLog(const std::string& sessionId, const CodePage& codePage);  // ERD 0,5#
RelayCommand firmwareStart(const std::string& sessionId);   // "[:%s][$FW|START]"
RelayCommand firmwareStop(const std::string& sessionId);    // "[:%s][$FW|STOP]"
RelayCommand firmwareDelete(const std::string& sessionId);  // "[:%s][$FW|DELETE]"

}  // namespace relay_command
}  // namespace ostrel
