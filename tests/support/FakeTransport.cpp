/*
 * Stands in for a device link: it records writes and passes a test's chunks or hang-up to the
 * listener while open.
 */
#include "FakeTransport.h"

namespace ostrel::test {

bool FakeTransport::open(const TransportEndpoint& where, TransportError& error) {
    // Counted before the refusal, so failed attempts show too.
    ++opens;
    endpoint = where;
    if (refuseOpen) {
        error = openError;
        return false;
    }
    isOpenNow = true;
    return true;
}

bool FakeTransport::write(std::string_view bytes) {
    if (!isOpenNow) return false;
    written.emplace_back(bytes);
    return true;
}

void FakeTransport::deliver(std::string_view chunk) {
    if (isOpenNow && m_listener) m_listener->onChunk(chunk);
}

void FakeTransport::hangUp() {
    if (isOpenNow && m_listener) m_listener->onGone();
}

std::vector<std::string> FakeTransport::takeWritten() {
    std::vector<std::string> out;
    // The swap leaves `written` empty for the next call.
    out.swap(written);
    return out;
}

}  // namespace ostrel::test
