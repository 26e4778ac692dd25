/*
 * Simulates a link whose writes go to a list and an optional peer, while chunks and notices go to
 * the listener. Writes made before the connection is announced are held, then flushed in order.
 * Once the link has gone away, writes and deliveries stop until the next open(), although isOpen()
 * stays true until close(). Posted notices carry a link number, so they reach the listener only if
 * that link is still the current one.
 */
#include "FakeTransport.h"

#include <cerrno>

namespace ostrel::test {

bool FakeTransport::open(const std::string& where, TransportError& error) {
    // Closing first drops held writes and raises the link number, which cancels notices still
    // queued for the previous link.
    close();
    ++opens;
    address = where;
    if (refuseOpen) {
        error = openError;
        return false;
    }
    isOpenNow = true;
    m_connected = false;
    if (connectLater) return true;
    if (!m_loop) {
        announceConnected();
        return true;
    }
    // The weak pointer covers a transport destroyed before the loop runs the task: lock() then
    // gives null and `this` is not touched. The number covers a reopen: a task posted with 1 does
    // nothing once close() has made it 2.
    m_loop->post([this, number = *m_linkNumber, link = std::weak_ptr<unsigned>(m_linkNumber)] {
        const auto current = link.lock();
        if (current && *current == number) announceConnected();
    });
    return true;
}

bool FakeTransport::write(std::string_view bytes) {
    if (!isOpenNow || m_gone) return false;
    const bool failThis = failNextWrite || (!failWriteOf.empty() &&
                                            bytes.substr(0, failWriteOf.size()) == failWriteOf);
    if (failThis) {
        // Both triggers are cleared together, so one failure uses up whichever was set.
        failNextWrite = false;
        failWriteOf.clear();
        refused.emplace_back(bytes);
        m_gone = true;
        m_held.clear();
        announceGoneLater(TransportGone{GoneReason::IoError, EIO});
        return false;
    }
    if (m_connected)
        goOut(std::string(bytes));
    else
        m_held.emplace_back(bytes);
    return true;
}

void FakeTransport::close() {
    isOpenNow = false;
    m_gone = false;
    m_held.clear();
    ++*m_linkNumber;
}

void FakeTransport::deliver(std::string_view chunk) {
    if (isOpenNow && !m_gone && m_listener) m_listener->onChunk(chunk);
}

void FakeTransport::announceConnected() {
    if (!isOpenNow || m_gone || m_connected) return;
    m_connected = true;
    // The flag is set and the list swapped out before flushing, because a peer may write or close
    // from received(): its write goes straight out, and clearing m_held cannot disturb this loop.
    std::vector<std::string> held;
    held.swap(m_held);
    for (const std::string& bytes : held) goOut(bytes);
    if (m_listener) m_listener->onConnected();
}

void FakeTransport::goAway(GoneReason reason, int errorCode) {
    if (!isOpenNow) return;
    m_gone = true;
    m_held.clear();
    if (m_listener) m_listener->onGone(TransportGone{reason, errorCode});
}

// Without a loop the test announces it (goAway), as the loop would.
void FakeTransport::announceGoneLater(TransportGone gone) {
    if (!m_loop) return;
    m_loop->post(
        [this, gone, number = *m_linkNumber, link = std::weak_ptr<unsigned>(m_linkNumber)] {
            const auto current = link.lock();
            if (current && *current == number && m_listener) m_listener->onGone(gone);
        });
}

void FakeTransport::goOut(const std::string& bytes) {
    written.push_back(bytes);
    if (m_peer) m_peer->received(bytes);
}

std::vector<std::string> FakeTransport::takeWritten() {
    std::vector<std::string> out;
    out.swap(written);
    return out;
}

}  // namespace ostrel::test
