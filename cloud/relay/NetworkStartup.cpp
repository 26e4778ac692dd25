#include "NetworkStartup.h"

#include "core/DebugLog.h"
#include "platform/HostName.h"
#include "platform/TcpClient.h"

#include <cstdio>

namespace ostrel {
namespace {

std::string hardwareText(const NetworkAdapter& adapter) {
    const auto& b = adapter.hardwareAddress;
    char text[18] = {};
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return text;
}

std::string cutName(const std::string& name) {
    return name.substr(0, NetworkStartup::kAdapterNameChars);
}

}  // namespace

bool NetworkStartup::start(const std::string& routeTablePath) {
    m_info.hostName = hostName();
    m_info.hostAddress = firstIpv4AddressOf(m_info.hostName);
    m_info.adapters = recordedAdapters(listNetworkAdapters(routeTablePath));
    if (m_log)
        for (const std::string& line : logLines(m_info)) m_log->text(LogKind::Ip, line);
    m_ready = true;
    return true;
}

std::vector<NetworkAdapter> NetworkStartup::recordedAdapters(
    const std::vector<NetworkAdapter>& all) {
    std::vector<NetworkAdapter> out = usableAdapters(all);
    if (out.size() > kMaxRecordedAdapters) out.resize(kMaxRecordedAdapters);
    return out;
}

std::vector<std::string> NetworkStartup::logLines(const NetworkInfo& info) {
    std::vector<std::string> lines;
    lines.push_back("IP Init (" + info.hostName + ", " + info.hostAddress + ")");
    int number = 0;
    for (const NetworkAdapter& a : info.adapters)
        lines.push_back("IP Adapter #" + std::to_string(number++) + ": " + a.address + " / " +
                        hardwareText(a) + " - " + cutName(a.name) + " [" + cutName(a.description) +
                        "]");
    return lines;
}

}  // namespace ostrel
