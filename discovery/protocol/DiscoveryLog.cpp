/*
 * Passes discovery lines to the debug log when their switch bit is set. With a null log each call
 * does nothing, so callers need no test of their own.
 */
#include "DiscoveryLog.h"

namespace ostrel::scout {

// The null test must stay first, as the other two use the pointer.
bool DiscoveryLog::enabled(int bit) const {
    return m_log && m_log->isOpen(LogKind::Ip) && (m_log->switchBits(LogKind::Ip) & bit);
}

void DiscoveryLog::plain(const std::string& text) {
    if (m_log) m_log->text(LogKind::Ip, text);
}

void DiscoveryLog::line(const std::string& text) {
    if (enabled(ip_bit::kDiscovery)) m_log->text(LogKind::Ip, text);
}

void DiscoveryLog::failure(const std::string& text, int code) {
    line(code ? text + " [" + std::to_string(code) + "]" : text);
}

void DiscoveryLog::data(const std::string& header, const void* bytes, std::size_t length) {
    if (enabled(ip_bit::kDiscovery)) m_log->data(LogKind::Ip, header, bytes, length);
}

void DiscoveryLog::socketEvent(const std::string& event, const std::string& socket) {
    if (enabled(ip_bit::kSocketEvents))
        m_log->text(LogKind::Ip, "WSA " + event + " (" + socket + ")");
}

}  // namespace ostrel::scout
