#pragma once
// linkSCOUT without its window: the settings of init.ini in the current directory, the debug
// logs (ScoutLogFolder.h says where), the adapter table with the selected address and the "Gateway"
// filter, and the discovery. The dialog and the command line both drive it; tests build it with
// fake adapters and loopback endpoints.
#include "AdapterTable.h"
#include "Discovery.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel::scout {

struct ScoutOptions {
    // The folder of init.ini: the current directory. The logs go there only with SeparateLog=0
    // or when stateDir is empty.
    std::string workDir;
    // linkSCOUT's folder under the user's state folder (scoutStateFolder()): the daily logs'
    // LOG folder goes there. Created, for the user alone, when init.ini switches a log on.
    std::string stateDir;
    // broadcastAddress left empty: the adapter's subnet broadcast address.
    DiscoveryNetwork network;
    // Empty: the machine's adapters.
    AdapterTable::Lister adapters;
};

class ScoutCore {
public:
    ScoutCore(Scheduler& scheduler, Shell& shell, const Clock& clock, ScoutOptions options);
    ~ScoutCore();
    ScoutCore(const ScoutCore&) = delete;
    ScoutCore& operator=(const ScoutCore&) = delete;

    // Opens the logs with their start lines, reads [SERVER], chooses the address when LocalIP
    // is empty, logs "IP Init (host, address)", fills the adapter table and logs its lines.
    void startUp();
    // Stops the discovery, logs "IP Close", writes the stop lines and closes the logs.
    void shutDown();

    const Settings& settings() const { return m_settings; }
    DebugLog& log() { return *m_log; }
    const CodePage& codePage() const { return m_codePage; }
    const AdapterTable& adapters() const { return m_adapters; }
    Discovery& discovery() { return *m_discovery; }

    const std::string& localAddress() const { return m_discovery->localAddress(); }
    void setLocalAddress(const std::string& address);
    bool gatewayFilter() const { return m_gatewayOnly; }
    // For this run the "Gateway" filter starts off, as with [SERVER] IsGateway=0 (before startUp).
    void allowAllAdapters() { m_allAdapters = true; }
    void setGatewayFilter(bool gatewayOnly) { m_gatewayOnly = gatewayOnly; }

    // Fills the adapter table again and logs its lines.
    void refillAdapters();
    // The adapter list under the current filter.
    std::vector<AdapterLine> adapterLines() const { return m_adapters.lines(m_gatewayOnly); }

    // One discovery run on the selected address; false when none was started.
    bool refresh() { return m_discovery->start(); }

    // Firmware and other device texts for display (UTF-8).
    std::string displayText(const std::string& eightBit) const {
        return m_codePage.toUtf8(eightBit);
    }

private:
    Scheduler& m_scheduler;
    Settings m_settings;
    std::unique_ptr<DebugLog> m_log;
    CodePage m_codePage;
    AdapterTable m_adapters;
    std::unique_ptr<Discovery> m_discovery;
    bool m_gatewayOnly = true;
    bool m_allAdapters = false;
    bool m_started = false;
};

}  // namespace ostrel::scout
