/*
 * Holds a snapshot of the network adapters and answers questions from it: which address to start
 * with, its gateway and broadcast address, and the lines for the list and the log. fill() replaces
 * the whole snapshot and the other methods only read it, so before the first fill() they find no
 * adapters. Rows are looked up by address text.
 */
#include "AdapterTable.h"

#include "BroadcastAddress.h"

#include <cstdio>

namespace ostrel::scout {
namespace {

// First numbers of the addresses the default choice takes.
constexpr std::array<int, 3> kPrivateFirstNumbers{10, 172, 192};

int firstNumber(const std::string& address) {
    int n = 0;
    std::size_t i = 0;
    for (; i < address.size() && i < 3 && address[i] >= '0' && address[i] <= '9'; ++i)
        n = n * 10 + (address[i] - '0');
    return i > 0 && i < address.size() && address[i] == '.' ? n : -1;
}

// format must take exactly six integers. Both formats used here give 17 characters, well within
// the buffer.
std::string hardwareText(const std::array<std::uint8_t, 6>& b, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, b[0], b[1], b[2], b[3], b[4], b[5]);
    return text;
}

AdapterRow rowOf(const NetworkAdapter& a) {
    AdapterRow r;
    // Lookups compare with this shortened address, so a row is found only by the text stored here.
    r.address = a.address.substr(0, kAdapterAddressLength);
    r.netmask = a.netmask;
    r.hardwareBytes = a.hardwareAddress;
    r.hardwareAddress = hardwareText(a.hardwareAddress, "%02X:%02X:%02X:%02X:%02X:%02X");
    r.name = a.name.substr(0, kAdapterNameLength);
    r.description = a.description.substr(0, kAdapterNameLength);
    r.gateway = a.gateway.empty() ? kNoGateway : a.gateway;
    return r;
}

}  // namespace

AdapterTable::AdapterTable(Lister lister) : m_lister(std::move(lister)) {
    // A caller can pass its own source of adapters; the system's list is used only when none is
    // given.
    if (!m_lister) m_lister = [] { return usableAdapters(listNetworkAdapters()); };
}

void AdapterTable::fill() {
    m_rows.clear();
    for (const NetworkAdapter& a : m_lister()) {
        // Only accepted rows count towards the limit, so skipped adapters take no place.
        if (m_rows.size() == kMaxAdapters) break;
        // Tested here as well because a passed-in lister may return adapters that are down or
        // loopback.
        if (!a.isUp || a.isLoopback) continue;
        m_rows.push_back(rowOf(a));
    }
}

std::string AdapterTable::defaultAddress(bool gatewayOnly) const {
    for (const AdapterRow& r : m_rows) {
        const int first = firstNumber(r.address);
        bool isPrivate = false;
        for (int n : kPrivateFirstNumbers) isPrivate = isPrivate || first == n;
        if (isPrivate && (!gatewayOnly || r.hasGateway())) return r.address;
    }
    return {};
}

// The pointer goes into m_rows and is valid only until the next fill(). If two rows share an
// address, the first is returned.
const AdapterRow* AdapterTable::find(const std::string& address) const {
    for (const AdapterRow& r : m_rows)
        if (r.address == address) return &r;
    return nullptr;
}

std::string AdapterTable::gatewayOf(const std::string& address) const {
    const AdapterRow* r = find(address);
    // An unknown address looks the same as an adapter without a gateway.
    return r ? r->gateway : kNoGateway;
}

std::string AdapterTable::broadcastAddressFor(const std::string& address) const {
    const AdapterRow* r = find(address);
    return broadcastAddressOf(address, r ? r->netmask : std::string());
}

std::vector<AdapterLine> AdapterTable::lines(bool gatewayOnly) const {
    std::vector<AdapterLine> out;
    // find() cannot return null in this loop, since the address comes from a row of the same
    // table. With a duplicate address, the first row's gateway decides for both.
    for (const AdapterRow& r : m_rows) {
        if (r.address.empty()) continue;
        // The gateway is looked up by the address, as the filter has always done.
        if (gatewayOnly && !find(r.address)->hasGateway()) continue;
        // The space after the address is what addressOfLine() cuts at.
        out.push_back({r.address + "   [" + r.description + "]", r.address});
    }
    return out;
}

std::vector<std::string> AdapterTable::logLines() const {
    std::vector<std::string> out;
    int number = 1;
    for (const AdapterRow& r : m_rows) {
        out.push_back("#" + std::to_string(number++) + " | Adapter Name: " + r.name +
                      " | Description: " + r.description + " | Mac Address: " +
                      hardwareText(r.hardwareBytes, "%02X-%02X-%02X-%02X-%02X-%02X") +
                      " | IP Address: " + r.address + " | Gateway: " + r.gateway);
    }
    return out;
}

std::string addressOfLine(const std::string& lineText) {
    // Without a space find() returns npos, and substr then keeps the whole text.
    return lineText.substr(0, lineText.find(' '));
}

int lineIndexOf(const std::vector<AdapterLine>& lines, const std::string& address) {
    // An empty address means nothing is chosen; -1 is also what a combo box takes for no
    // selection.
    if (address.empty()) return -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].address == address) return static_cast<int>(i);
    return -1;
}

}  // namespace ostrel::scout
