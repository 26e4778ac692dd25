#pragma once
// The adapter table of linkSCOUT: the IPv4 addresses of the adapters that are up and not
// loopback (the tool's own adapter listing), at most 16, with hardware address, names and
// gateway; the default choice of the address to search on; and the adapter list's lines.
#include "platform/NetworkAdapters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::scout {

inline constexpr std::size_t kMaxAdapters = 16;
inline constexpr std::size_t kAdapterAddressLength = 21;
inline constexpr std::size_t kAdapterNameLength = 100;
inline constexpr const char* kNoGateway = "0.0.0.0";

struct AdapterRow {
    std::string address;
    std::string netmask;
    std::string hardwareAddress;  // "%02X:%02X:%02X:%02X:%02X:%02X"
    std::string name;
    std::string description;
    std::string gateway;
    std::array<std::uint8_t, 6> hardwareBytes{};
    bool hasGateway() const { return gateway != kNoGateway && !gateway.empty(); }
};

// One line of the adapter list and the address it stands for.
struct AdapterLine {
    std::string text;  // "%s   [%s]": address, three blanks, description in brackets
    std::string address;
};

class AdapterTable {
public:
    using Lister = std::function<std::vector<NetworkAdapter>()>;
    // lister: the machine's adapters (the platform listing when empty).
    explicit AdapterTable(Lister lister = {});

    // Lists the adapters again.
    void fill();
    const std::vector<AdapterRow>& rows() const { return m_rows; }

    // The first adapter, in the system's order, on a private-looking network (its address
    // starts with 10, 172 or 192) and, when gatewayOnly, with a gateway; empty when none is.
    std::string defaultAddress(bool gatewayOnly) const;

    // The adapter of an address, nullptr when none has it.
    const AdapterRow* find(const std::string& address) const;
    // "0.0.0.0" when the address is no adapter's.
    std::string gatewayOf(const std::string& address) const;
    // The subnet broadcast address of the adapter (the /24 rule when the address is none).
    std::string broadcastAddressFor(const std::string& address) const;

    // The adapter list: every adapter with an address; when gatewayOnly only those with a gateway.
    std::vector<AdapterLine> lines(bool gatewayOnly) const;
    // The log line of each adapter: "#1 | Adapter Name: ... | Gateway: ...".
    std::vector<std::string> logLines() const;

private:
    Lister m_lister;
    std::vector<AdapterRow> m_rows;
};

// The address an adapter line stands for: its text up to the first blank.
std::string addressOfLine(const std::string& lineText);

// The index of the line for the address, -1 when none is.
int lineIndexOf(const std::vector<AdapterLine>& lines, const std::string& address);

}  // namespace ostrel::scout
