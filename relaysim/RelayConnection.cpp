#include "relaysim/RelayConnection.h"

#include "relaysim/Tokens.h"

#include "cloud/Keys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ostrel::relaysim {
namespace {

constexpr std::size_t kTimestampDigits = 12;
constexpr std::size_t kSessionIdLength = 12;
// The payload of a frame sent too long on purpose: the first multiple of 16 above 5120.
constexpr std::size_t kLongPayload = 5136;
// Progress frames of an upgrade, in percent; "$FW|READY" follows the last.
constexpr int kUpgradeSteps[] = {0, 20, 40, 60, 80, 100};
constexpr int kProgressFramesBeforeRelayStop = 2;

bool isHeartbeat(const std::string& token) {
    return token.size() == 1 + kTimestampDigits && token[0] == '@' &&
           std::all_of(token.begin() + 1, token.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string joined(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& t : tokens) text += bracketed(t);
    return text;
}

// "ERD start,count#" with decimal numbers; false when it is not that form.
bool parseEventRequest(const std::string& command, int& start, int& count) {
    int s = 0;
    int c = 0;
    char hash = 0;
    int used = 0;
    if (std::sscanf(command.c_str(), ">ERD %d,%d%c%n", &s, &c, &hash, &used) != 3) return false;
    if (hash != '#' || static_cast<std::size_t>(used) != command.size()) return false;
    if (s < 0 || c < 0) return false;
    start = s;
    count = c;
    return true;
}

}  // namespace

RelayOutput RelayConnection::feed(std::string_view bytes, std::int64_t nowMs) {
    std::vector<std::string> texts;
    RelayOutput closing;
    for (const std::string& payload : m_stream.feed(bytes)) {
        if (m_ended) break;
        ++m_clientFrames;
        const int stallFrom = m_world.faults().stallFromClientFrame;
        if (stallFrom != 0 && m_clientFrames >= stallFrom) continue;
        handlePayload(payload, nowMs, texts);
        if (m_ended) closing.end = RelayEnd::Close;
    }
    RelayOutput out = send(texts);
    if (out.end == RelayEnd::None) out.end = closing.end;
    return out;
}

void RelayConnection::handlePayload(const std::string& payload, std::int64_t nowMs,
                                    std::vector<std::string>& texts) {
    if (!m_keyed) {
        // A client that does not open with a heartbeat in the relay's key is not a client.
        const std::vector<std::string> tokens =
            splitTokens(decryptText(m_world.setup().baseKey, payload));
        if (tokens.empty() || !isHeartbeat(tokens[0])) {
            m_ended = true;
            return;
        }
        m_key = deriveSessionKey(m_world.setup().baseKey, tokens[0].substr(1));
        m_keyed = true;
        texts.push_back(bracketed(tokens[0]));
        return;
    }
    const std::vector<std::string> tokens = splitTokens(decryptText(m_key, payload));
    if (tokens.empty()) return;
    const std::string& first = tokens[0];
    if (first[0] == '@') {
        if (isHeartbeat(first)) texts.push_back(bracketed(first));
    } else if (first == "$FW") {
        if (const auto& offer = m_world.setup().firmware)
            texts.push_back(bracketed("$FW|" + offer->version + ";" + offer->file));
    } else if (first[0] == ':') {
        handleDeviceFrame(tokens, nowMs, texts);
    }
}

void RelayConnection::handleDeviceFrame(const std::vector<std::string>& tokens, std::int64_t nowMs,
                                        std::vector<std::string>& texts) {
    const std::string echoId = tokens[0].substr(1);
    if (echoId.size() != kSessionIdLength) return;
    RelayDevice* device = m_world.deviceForSessionId(echoId);
    if (device != nullptr && device->spec().silent && !m_refused) return;  // a hanging device
    std::string body;
    std::vector<std::string> extraBodies;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (m_refused) {
            body += refusedCommand(tokens[i]);
        } else if (device != nullptr) {
            body += handleCommand(*device, echoId, tokens[i], nowMs, extraBodies);
        } else if (tokens[i] == "?#") {
            body += bracketed("#,0");  // a device the relay does not know is not online
        }
    }
    texts.push_back(echoToken(echoId) + body);
    for (const std::string& extra : extraBodies) texts.push_back(echoToken(echoId) + extra);
}

std::string RelayConnection::refusedCommand(const std::string& command) const {
    if (command == "?#") return bracketed("#," + std::to_string(kStateCannotConnect));
    if (command == "?PRG") return bracketed("PRG|0");
    if (command.rfind("+|", 0) == 0) return bracketed("+|0");
    return {};
}

std::string RelayConnection::handleCommand(RelayDevice& device, const std::string& echoId,
                                           const std::string& command, std::int64_t nowMs,
                                           std::vector<std::string>& extraBodies) {
    const RelayFaults& faults = m_world.faults();
    DeviceSession& session = m_sessions[device.spec().code];
    const bool online = (device.stateBits() & kStateOnline) != 0;
    if (command == "?#") return bracketed("#," + std::to_string(device.stateBits()));
    if (command == "?PRG") return bracketed(faults.refusePermission || !online ? "PRG|0" : "PRG|1");
    if (command.rfind("+|", 0) == 0) {
        session.loggedIn =
            online && !faults.refuseLogin && device.passwordMatches(command.substr(2));
        return bracketed(session.loggedIn ? "+|1" : "+|0");
    }
    if (!session.loggedIn || !online) return {};
    if (command == "?;") return bracketed(device.imeiToken());
    if (command == "?*") return joined(device.identityTokens());
    if (command == "?") return joined(device.statusTokens());
    if (command == ">RSC") {
        planReturn(device, echoId, nowMs);
        return {};
    }
    if (command == ">SIMSEL1" || command == ">SIMSEL2") {
        device.selectSim(command.back() - '0');
        return {};
    }
    int start = 0;
    int count = 0;
    if (parseEventRequest(command, start, count)) {
        for (const std::string& event : device.eventTokens(start, count))
            extraBodies.push_back(bracketed(event));
        return {};
    }
    if (command == "$FW|START") {
        if (!m_world.setup().firmware) return bracketed("$FW|STOP");  // nothing to install
        cancelUpgrade(device.spec().code);
        planUpgrade(device, echoId, nowMs);
        return {};
    }
    if (command == "$FW|STOP" || command == "$FW|DELETE") cancelUpgrade(device.spec().code);
    if (device.spec().failUpload && m_transfer.reachesSecondHalf(command)) {
        // The device drops off the relay halfway through: no chunk, the state without bit 1,
        // and it is back a reset's time later; the upload is gone.
        m_transfer.abandonUpload();
        planReturn(device, echoId, nowMs);
        return {};
    }
    std::string transferBody;
    m_transfer.answer(device.config(), command, faults, transferBody, extraBodies);
    return transferBody;
}

void RelayConnection::planUpgrade(const RelayDevice& device, const std::string& echoId,
                                  std::int64_t nowMs) {
    const int step = m_world.setup().firmwareStepMs;
    const std::string& code = device.spec().code;
    std::int64_t at = nowMs;
    int sent = 0;
    for (const int percent : kUpgradeSteps) {
        if (m_world.faults().firmwareStop && sent == kProgressFramesBeforeRelayStop) {
            m_planned.emplace(at, Planned{code, echoId, bracketed("$FW|STOP"), true, false});
            return;
        }
        m_planned.emplace(
            at, Planned{code, echoId, bracketed("%FW|" + std::to_string(percent)), true, false});
        ++sent;
        at += step;
    }
    m_planned.emplace(at, Planned{code, echoId, bracketed("$FW|READY"), true, true});
}

void RelayConnection::planReturn(const RelayDevice& device, const std::string& echoId,
                                 std::int64_t fromMs) {
    // The device drops off the relay while it restarts and comes back resetAwayMs later.
    const std::string& code = device.spec().code;
    const int bits = device.stateBits();
    m_planned.emplace(
        fromMs, Planned{code, echoId, bracketed("#," + std::to_string(bits & ~kStateOnline)), false,
                        false});
    m_planned.emplace(fromMs + m_world.setup().resetAwayMs,
                      Planned{code, echoId, bracketed("#," + std::to_string(bits)), false, false});
}

void RelayConnection::cancelUpgrade(const std::string& code) {
    for (auto it = m_planned.begin(); it != m_planned.end();) {
        if (it->second.upgrade && it->second.code == code)
            it = m_planned.erase(it);
        else
            ++it;
    }
}

RelayOutput RelayConnection::due(std::int64_t nowMs) {
    std::vector<std::string> texts;
    const int stallFrom = m_world.faults().stallFromClientFrame;
    const bool stalled = stallFrom != 0 && m_clientFrames >= stallFrom;
    while (!m_ended && !m_planned.empty() && m_planned.begin()->first <= nowMs) {
        const std::int64_t at = m_planned.begin()->first;
        const Planned planned = m_planned.begin()->second;
        m_planned.erase(m_planned.begin());
        if (stalled) continue;
        texts.push_back(echoToken(planned.echoId) + planned.body);
        if (!planned.installs) continue;
        if (RelayDevice* device = m_world.deviceForCode(planned.code)) {
            device->installBuild(m_world.setup().firmware ? m_world.setup().firmware->version
                                                          : device->build());
            planReturn(*device, planned.echoId, at);
        }
    }
    return send(texts);
}

std::optional<std::int64_t> RelayConnection::nextDueMs() const {
    if (m_ended || m_planned.empty()) return std::nullopt;
    return m_planned.begin()->first;
}

std::string RelayConnection::echoToken(const std::string& echoId) const {
    std::string id = echoId;
    if (m_world.faults().wrongEchoedId && !id.empty()) id.back() = id.back() == '0' ? '1' : '0';
    return bracketed(":" + id);
}

std::string RelayConnection::frameFor(const std::string& text, int number) const {
    const RelayFaults& faults = m_world.faults();
    if (number == faults.zeroLengthFrame) return lengthField(0);
    std::string plain = text;
    if (number == faults.longFrame && plain.size() < kLongPayload)
        plain.resize(kLongPayload, '\0');  // zero bytes: the text still ends where it did
    const std::string payload = encryptText(m_key, plain);
    std::string frame = frameBytes(payload);
    if (number == faults.truncateFrame) frame.resize(kLengthFieldBytes + payload.size() / 2);
    return frame;
}

RelayOutput RelayConnection::send(const std::vector<std::string>& texts) {
    RelayOutput out;
    std::vector<std::string> frames;
    for (const std::string& text : texts) {
        const int number = ++m_framesSent;
        if (number == m_world.faults().resetAtFrame) {
            out.end = RelayEnd::Reset;
            m_ended = true;
            break;
        }
        frames.push_back(frameFor(text, number));
    }
    const RelayFaults& faults = m_world.faults();
    if (faults.coalesce && frames.size() > 1) {
        std::string all;
        for (const std::string& f : frames) all += f;
        frames.clear();
        frames.push_back(std::move(all));
    }
    for (std::string& bytes : frames) {
        const std::size_t cut = static_cast<std::size_t>(std::max(faults.splitAt, 0));
        if (cut > 0 && cut < bytes.size()) {
            out.writes.push_back({bytes.substr(0, cut), 0});
            out.writes.push_back({bytes.substr(cut), faults.splitPauseMs});
        } else {
            out.writes.push_back({std::move(bytes), 0});
        }
    }
    return out;
}

}  // namespace ostrel::relaysim
