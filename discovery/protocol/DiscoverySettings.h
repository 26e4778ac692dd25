#pragma once
// linkSCOUT's own keys of its init.ini (in the current directory), beside the [DEBUG] and
// [SYSTEM] CodePage keys it shares with the tool (core/SettingsKeys.h). Nothing is written back.
#include "core/SettingsKeys.h"

namespace ostrel::scout {

// The adapter address to search on; empty: choose one by the default rule.
inline constexpr TextSetting kLocalIp{"SERVER", "LocalIP", SettingsFileId::Init, "", 21};
// The first state of the "Gateway" filter: only adapters with a default gateway.
inline constexpr IntSetting kIsGateway{"SERVER", "IsGateway", SettingsFileId::Init, 1};
// The port the devices answer to.
inline constexpr IntSetting kAnswerPort{"BROADCAST", "Port", SettingsFileId::Init, 61100};

// The port the devices listen on for requests and commands.
inline constexpr int kDevicePort = 61100;

// The answer port never equals the device port: a configured 61100 becomes 61101. A value that
// is no port at all (0, negative, above 65535) gives the default, so becomes 61101 too.
constexpr int answerPortFor(int configured) {
    if (configured <= 0 || configured > 65535) configured = kAnswerPort.defaultValue;
    return configured == kDevicePort ? kDevicePort + 1 : configured;
}

}  // namespace ostrel::scout
