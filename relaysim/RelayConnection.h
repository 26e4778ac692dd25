#pragma once
// One client connection to the relay, without the socket: bytes from the client go in, the
// writes to make (frames, already cut or joined by the fault switches) come out. The first frame
// must be a heartbeat in the relay's base key; every later frame, both ways, uses the session
// key formed from that heartbeat's timestamp. Answers leave in the order the commands came.
#include "relaysim/FrameStream.h"
#include "relaysim/RelayTransfer.h"
#include "relaysim/RelayWorld.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::relaysim {

struct RelayWrite {
    std::string bytes;
    int pauseMs = 0;  // waited out before these bytes are written
};

enum class RelayEnd {
    None,
    Close,  // an orderly close, after the writes
    Reset,  // a reset (RST), after the writes
};

struct RelayOutput {
    std::vector<RelayWrite> writes;
    RelayEnd end = RelayEnd::None;
};

class RelayConnection {
public:
    explicit RelayConnection(RelayWorld& world) : m_world(world) {}

    RelayOutput feed(std::string_view bytes, std::int64_t nowMs);
    // Frames planned for later (upgrade progress, a device back from a reset) that are due.
    RelayOutput due(std::int64_t nowMs);
    std::optional<std::int64_t> nextDueMs() const;

    // A connection beyond the client's session limit: the relay still answers its heartbeats,
    // but every device on it "cannot connect" ("#,8"), and no login is taken.
    void refuseSessions() { m_refused = true; }

    bool keyed() const { return m_keyed; }
    const Key128& sessionKey() const { return m_key; }
    bool ended() const { return m_ended; }
    int framesSent() const { return m_framesSent; }

private:
    struct DeviceSession {
        bool loggedIn = false;
    };
    struct Planned {
        std::string code;       // the device it concerns
        std::string echoId;     // as the client wrote it
        std::string body;       // the tokens behind the echo
        bool upgrade = false;   // part of a running upgrade (STOP and DELETE cancel it)
        bool installs = false;  // the upgrade's end: the device takes the offered build
    };

    void handlePayload(const std::string& payload, std::int64_t nowMs,
                       std::vector<std::string>& texts);
    void handleDeviceFrame(const std::vector<std::string>& tokens, std::int64_t nowMs,
                           std::vector<std::string>& texts);
    std::string refusedCommand(const std::string& command) const;
    std::string handleCommand(RelayDevice& device, const std::string& echoId,
                              const std::string& command, std::int64_t nowMs,
                              std::vector<std::string>& extraBodies);
    void planUpgrade(const RelayDevice& device, const std::string& echoId, std::int64_t nowMs);
    void planReturn(const RelayDevice& device, const std::string& echoId, std::int64_t fromMs);
    void cancelUpgrade(const std::string& code);
    std::string echoToken(const std::string& echoId) const;
    RelayOutput send(const std::vector<std::string>& texts);
    std::string frameFor(const std::string& text, int number) const;

    RelayWorld& m_world;
    FrameStream m_stream;
    bool m_keyed = false;
    Key128 m_key{};
    bool m_ended = false;
    bool m_refused = false;
    int m_framesSent = 0;
    int m_clientFrames = 0;
    std::map<std::string, DeviceSession> m_sessions;  // by device code
    std::multimap<std::int64_t, Planned> m_planned;   // by due time, in planning order
    RelayTransfer m_transfer;
};

}  // namespace ostrel::relaysim
