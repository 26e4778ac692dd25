#pragma once
// Network start-up of the tool: the host name, its first IPv4 address and the usable network
// adapters, into the ipdebug log as "IP Init (host, address)" and one "IP Adapter #n" line per
// adapter. Linux has no socket library to start, so it always succeeds and the network is ready
// from then on; nor does it need the network-share helpers of the desktop platform (its shares
// are mounted by the system, not connected by the program).
//
// Threads: the loop thread, once at start-up.
#include "platform/NetworkAdapters.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ostrel {

class DebugLog;

struct NetworkInfo {
    std::string hostName;
    std::string hostAddress;  // the host name's first IPv4 address, empty when none
    // Up, not loopback, one entry per IPv4 address, at most kMaxRecordedAdapters.
    std::vector<NetworkAdapter> adapters;
};

class NetworkStartup {
public:
    static constexpr std::size_t kMaxRecordedAdapters = 16;
    // Each adapter name in a log line is cut to this many characters.
    static constexpr std::size_t kAdapterNameChars = 100;

    // log may be null.
    explicit NetworkStartup(DebugLog* log) : m_log(log) {}

    // Reads the host and the adapters (gateways from routeTablePath) and logs them.
    bool start(const std::string& routeTablePath = kRouteTablePath);
    bool isReady() const { return m_ready; }
    const NetworkInfo& info() const { return m_info; }

    // The adapters worth recording: up, not loopback, the first kMaxRecordedAdapters.
    static std::vector<NetworkAdapter> recordedAdapters(const std::vector<NetworkAdapter>& all);
    // "IP Init (%s, %s)", then "IP Adapter #%d: %s / %s - %s [%s]" for each adapter: its
    // number from 0, address, hardware address "%02X:%02X:%02X:%02X:%02X:%02X" and two names.
    static std::vector<std::string> logLines(const NetworkInfo& info);

private:
    DebugLog* m_log;
    NetworkInfo m_info;
    bool m_ready = false;
};

}  // namespace ostrel
