#include "RelayChoice.h"

#include <cctype>

namespace ostrel {

std::optional<RelayHostPort> parseRelayOverride(std::string_view text) {
    constexpr long kMaxPort = 65535;
    constexpr std::size_t kMaxPortDigits = 5;
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view port = text.substr(colon + 1);
    if (port.empty() || port.size() > kMaxPortDigits) return std::nullopt;
    long value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxPort) return std::nullopt;
    return RelayHostPort{std::string(text.substr(0, colon)), std::string(port)};
}

void RelayChoice::useCustomRelay(const std::string& host, const std::string& port,
                                 const Key128& key) {
    m_custom = Custom{host, port, key};
}

RelayEndpoint RelayChoice::choose(bool hubxMode) const {
    RelayEndpoint endpoint;
    endpoint.hubxMode = hubxMode;
    if (m_custom) {
        endpoint.custom = true;
        endpoint.host = m_custom->host;
        endpoint.port = m_custom->port;
        endpoint.baseKey = m_custom->key;
    } else {
        endpoint.host = m_builtInHost;
        endpoint.port = hubxMode ? kHubxPort : kPlainPort;
        endpoint.baseKey = hubxMode ? m_keys.hubx : m_keys.plain;
    }
    if (m_override) {
        endpoint.host = m_override->host;
        endpoint.port = m_override->port;
    }
    return endpoint;
}

}  // namespace ostrel
