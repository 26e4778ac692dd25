#include "RelayLog.h"

#include "core/DebugLog.h"
#include "platform/Scheduler.h"
#include "platform/SocketEventNames.h"

namespace ostrel {
namespace {

constexpr const char* kSocketName = "Client";

}  // namespace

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
    for (const SocketEventName& e : kSocketEventNames)
        if (events & e.code)
            m_log->text(LogKind::Ip, "WSA " + std::string(e.name) + " (" + kSocketName + ")");
}

}  // namespace ostrel
