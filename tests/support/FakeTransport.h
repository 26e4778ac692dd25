#pragma once
// A Transport for tests: records what the link writes, hands it to the device on the other end
// (a Peer, such as the scripted device), delivers what the device answered, and can refuse to
// open, announce the connection later, fail the next write, or go away with a given reason. With a
// loop it announces as a real link does, from the loop; without one, the connected notice comes at
// once from open() and a failed write is announced by the test (goAway).
#include "platform/Scheduler.h"
#include "platform/Transport.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::test {

class FakeTransport final : public Transport {
public:
    // The device on the other end: gets every write that went out, in order.
    class Peer {
    public:
        virtual ~Peer() = default;
        virtual void received(std::string_view bytes) = 0;
    };

    FakeTransport() = default;
    explicit FakeTransport(Scheduler& loop) : m_loop(&loop) {}

    bool isOpenNow = true;    // whether the link counts as open
    bool refuseOpen = false;  // open() fails with `openError`
    TransportError openError{2, "OpenPort()", "No such file or directory"};
    bool connectLater = false;   // open() succeeds; announceConnected() makes the link carry
    bool failNextWrite = false;  // the next write fails with EIO and the link goes away
    std::string failWriteOf;     // ... or the first write that starts with this text
    std::string address;         // of the last open
    int opens = 0;
    std::vector<std::string> written;  // what went out, one entry a write
    std::vector<std::string> refused;  // writes that failed

    bool open(const std::string& where, TransportError& error) override;
    bool isOpen() const override { return isOpenNow; }
    bool write(std::string_view bytes) override;
    void close() override;
    void setListener(TransportListener* listener) override { m_listener = listener; }
    void setPeer(Peer* peer) { m_peer = peer; }
    // Counts the links opened so far: an answer meant for an earlier link can be dropped.
    unsigned linkNumber() const { return *m_linkNumber; }

    // The device side: a chunk arrives, the link is there (after connectLater), or the link
    // goes away (hang-up: ClosedByPeer).
    void deliver(std::string_view chunk);
    void announceConnected();
    void goAway(GoneReason reason, int errorCode = 0);
    void hangUp() { goAway(GoneReason::ClosedByPeer); }
    // Whether the link went away (writes fail until the next open).
    bool isGone() const { return m_gone; }
    // Written before the connection was announced, not yet out.
    const std::vector<std::string>& held() const { return m_held; }
    // Everything written since the last call.
    std::vector<std::string> takeWritten();

private:
    void announceGoneLater(TransportGone gone);
    void goOut(const std::string& bytes);

    Scheduler* m_loop = nullptr;
    TransportListener* m_listener = nullptr;
    Peer* m_peer = nullptr;
    bool m_connected = true;
    bool m_gone = false;
    std::vector<std::string> m_held;
    // Counts opens and closes: a notice posted for an earlier link is dropped.
    std::shared_ptr<unsigned> m_linkNumber = std::make_shared<unsigned>(0);
};

}  // namespace ostrel::test
