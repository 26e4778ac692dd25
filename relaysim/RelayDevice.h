#pragma once
// One simulated device behind the relay, known by its device code: what it answers to the
// tool's commands once the relay has put them through. The relay keeps it across connections.
#include "relaysim/RelayConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim {

// Device state bits of the "#" answer.
inline constexpr int kStateOnline = 1;
inline constexpr int kStateNoAdminNeeded = 2;
inline constexpr int kStateBeingProgrammed = 4;
inline constexpr int kStateCannotConnect = 8;

struct RelayDeviceSpec {
    std::string code;  // 8 hexadecimal digits (6 and the check byte), or 6 beginning 8100/8101
    int generation = 2;
    std::string password;  // empty: the shipped default password
    bool adminNeeded = false;
    bool offline = false;
    bool programmed = false;   // already being programmed by someone else
    std::optional<int> state;  // the "#" answer as given, in place of the flags above
    bool refuseLogin = false;  // every login is answered "+|0", whatever the password
    bool failUpload = false;   // drops off the relay halfway through every upload
    bool silent = false;       // nothing addressed to it is answered, not even with the echo
};

// "CODE[,gen=1|2][,password=P][,admin=needed|allowed][,offline][,programmed][,state=N]
// [,refuse-login][,fail-upload][,silent]".
// False with a message for bad input.
bool parseDeviceSpec(std::string_view text, RelayDeviceSpec& spec, std::string& error);

// Whether a device code is one the tool accepts: 8 or more hexadecimal digits whose 7th and 8th
// are the CRC-8 of the first 6, or exactly 6 beginning "8100" or "8101".
bool deviceCodeIsValid(std::string_view code);

// One event of the device's log, in the relay's list form ("#n|source|0|cid|received|path A").
struct RelayEvent {
    unsigned number = 0;
    int source = 64;
    std::string contactId;  // nine characters: code, group, zone
    std::int64_t receivedAt = 0;
    std::int64_t pathAAt = 0;
};

class RelayDevice {
public:
    explicit RelayDevice(RelayDeviceSpec spec);

    const RelayDeviceSpec& spec() const { return m_spec; }
    // The 6 hexadecimal digits (upper case) that follow the vendor prefix in the session ID.
    std::string idDigits() const;

    int stateBits() const;
    bool passwordMatches(std::string_view password) const {
        return !m_spec.refuseLogin && password == m_spec.password;
    }
    void setPassword(std::string password) { m_spec.password = std::move(password); }
    void setOffline(bool offline) { m_spec.offline = offline; }

    // The answer tokens (without brackets).
    std::string imeiToken() const;
    std::vector<std::string> identityTokens() const;
    std::vector<std::string> statusTokens() const;
    // Up to count events from the start-th newest on, newest first.
    std::vector<std::string> eventTokens(int start, int count) const;

    void selectSim(int slot) { m_workingSim = slot; }
    int workingSim() const { return m_workingSim; }
    // A finished upgrade: the device runs the offered firmware build from now on.
    void installBuild(std::string build) { m_build = std::move(build); }
    const std::string& build() const { return m_build; }
    // Its configuration: what the transfer through the relay reads and writes.
    RelayConfig& config() { return m_config; }
    void setConfig(RelayConfig config) { m_config = std::move(config); }

private:
    RelayDeviceSpec m_spec;
    std::string m_build;
    int m_workingSim = 1;
    std::vector<RelayEvent> m_events;  // oldest first
    RelayConfig m_config;
};

}  // namespace ostrel::relaysim
