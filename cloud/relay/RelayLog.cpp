#include "RelayLog.h"

#include "core/DebugLog.h"
#include "platform/Scheduler.h"

#include <array>

namespace ostrel {
namespace {

constexpr const char* kSocketName = "Client";

struct EventName {
    int code;
    const char* name;
};

constexpr std::array<EventName, 6> kEventNames{{
    {socket_event::kRead, "FD_READ"},
    {socket_event::kWrite, "FD_WRITE"},
    {socket_event::kOutOfBand, "FD_OOB"},
    {socket_event::kAccept, "FD_ACCEPT"},
    {socket_event::kConnect, "FD_CONNECT"},
    {socket_event::kClose, "FD_CLOSE"},
}};

}  // namespace

std::string socketEventName(int code) {
    for (const EventName& e : kEventNames)
        if (e.code == code) return e.name;
    return {};
}

bool RelayLog::isOn() const {
    return m_log && m_log->isOpen(LogKind::Ip);
}

void RelayLog::line(const std::string& text) const {
    if (isOn()) m_log->text(LogKind::Ip, std::string(kSocketName) + " " + text);
}

void RelayLog::failure(const std::string& step, int code) const {
    if (isOn()) line(step + ": " + std::to_string(code));
}

void RelayLog::data(const std::string& header, std::string_view bytes) const {
    if (isOn())
        m_log->data(LogKind::Ip, std::string(kSocketName) + " " + header, bytes.data(),
                    bytes.size());
}

void RelayLog::socketEvents(int events) const {
    if (!isOn() || !(m_log->switchBits(LogKind::Ip) & relay_log_bit::kSocketEvents)) return;
    for (const EventName& e : kEventNames)
        if (events & e.code)
            m_log->text(LogKind::Ip, "WSA " + std::string(e.name) + " (" + kSocketName + ")");
}

}  // namespace ostrel
