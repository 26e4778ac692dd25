#pragma once
// Which relay a connection goes to: the custom relay of the credentials file when it is
// enabled, else the built-in host of the shipped settings on the port of the mode (HUBX or
// plain) with that mode's default key. An override (the command line's --relay HOST:PORT)
// replaces only host and port for one run; key and mode stay those of the chosen relay.
#include "cloud/EncryptedBuffer.h"
#include "cloud/Keys.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

struct RelayEndpoint {
    std::string host;
    std::string port;
    Key128 baseKey{};
    bool hubxMode = false;
    bool custom = false;

    // "host:port", the address a relay channel opens.
    std::string address() const { return host + ":" + port; }
    bool known() const { return !host.empty() && !port.empty(); }
};

struct RelayHostPort {
    std::string host;
    std::string port;
};

// "HOST:PORT" (the last ':' separates; the port 1 to 65535 in digits); nullopt otherwise.
std::optional<RelayHostPort> parseRelayOverride(std::string_view text);

class RelayChoice {
public:
    static constexpr const char* kHubxPort = "29199";
    static constexpr const char* kPlainPort = "23244";

    RelayChoice(std::string builtInHost, DefaultRelayKeys keys)
        : m_builtInHost(std::move(builtInHost)), m_keys(keys) {}

    // What the credentials file asks for (each time it is read).
    void useCustomRelay(const std::string& host, const std::string& port, const Key128& key);
    void useBuiltInRelay() { m_custom.reset(); }
    void setOverride(std::optional<RelayHostPort> hostPort) { m_override = std::move(hostPort); }

    RelayEndpoint choose(bool hubxMode) const;
    bool customEnabled() const { return m_custom.has_value(); }

private:
    struct Custom {
        std::string host;
        std::string port;
        Key128 key{};
    };
    std::string m_builtInHost;
    DefaultRelayKeys m_keys;
    std::optional<Custom> m_custom;
    std::optional<RelayHostPort> m_override;
};

}  // namespace ostrel
