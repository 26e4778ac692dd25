#include "ScoutCore.h"

#include "DiscoverySettings.h"
#include "ScoutLogFolder.h"
#include "core/DateTimeFormats.h"
#include "platform/HostName.h"

namespace ostrel::scout {
namespace {

// Both the init and the programInit entries name the same init.ini, while gui.ini stays a separate
// file.
SettingsFiles scoutSettingsFiles(const std::string& workDir) {
    SettingsFiles files;
    files.init = workDir + "/init.ini";
    files.programInit = files.init;
    files.gui = workDir + "/gui.ini";
    return files;
}

// The log folder for the settings; linkSCOUT's state folder is made when a log will be written
// there (the logs make their own folders below it).
std::string prepareLogRoot(const Settings& settings, const ScoutOptions& options) {
    std::string root = scoutLogRoot(settings, options.workDir, options.stateDir);
    if (root != options.workDir && anyLogSwitchedOn(settings)) createPrivateFolder(root);
    return root;
}

}  // namespace

ScoutCore::ScoutCore(Scheduler& scheduler, Shell& shell, const Clock& clock, ScoutOptions options)
    : m_scheduler(scheduler),
      m_settings(scoutSettingsFiles(options.workDir)),
      m_log(std::make_unique<DebugLog>(m_settings, prepareLogRoot(m_settings, options), shell,
                                       clock)),
      m_codePage(m_settings.get(settings::kSystemCodePage)),
      m_adapters(std::move(options.adapters)) {
    if (!options.network.broadcastAddress)
        options.network.broadcastAddress = [this](const std::string& address) {
            return m_adapters.broadcastAddressFor(address);
        };
    m_discovery = std::make_unique<Discovery>(m_scheduler, m_settings, m_log.get(),
                                              std::move(options.network));
    m_log->setUp();
    m_log->setDatePattern(deriveDatePattern(localeShortDateOf30Oct2000(), "."));
}

ScoutCore::~ScoutCore() {
    shutDown();
}

void ScoutCore::startUp() {
    if (m_started) return;
    m_started = true;
    m_log->open(true, &m_scheduler);
    m_gatewayOnly = !m_allAdapters && m_settings.get(kIsGateway) != 0;
    m_adapters.fill();
    std::string address = m_settings.get(kLocalIp);
    if (address.empty()) address = m_adapters.defaultAddress(m_gatewayOnly);
    m_discovery->setLocalAddress(address);
    DiscoveryLog(m_log.get()).plain("IP Init (" + hostName() + ", " + address + ")");
    for (const std::string& line : m_adapters.logLines()) m_log->text(LogKind::Ip, line);
}

void ScoutCore::shutDown() {
    // Makes a second call harmless: the destructor calls this again after an explicit shutDown().
    if (!m_started) return;
    m_started = false;
    if (m_discovery->isServerOpen()) m_discovery->stop();
    m_log->text(LogKind::Ip, "IP Close");
    m_log->close(true);
}

void ScoutCore::setLocalAddress(const std::string& address) {
    m_discovery->setLocalAddress(address);
}

void ScoutCore::refillAdapters() {
    m_adapters.fill();
    for (const std::string& line : m_adapters.logLines()) m_log->text(LogKind::Ip, line);
}

}  // namespace ostrel::scout
