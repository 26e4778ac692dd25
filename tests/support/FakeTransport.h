#pragma once
// A Transport for tests: records what the link writes, delivers what the test says the device
// answered, and can hang up or refuse to open.
#include "platform/Transport.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::test {

class FakeTransport final : public Transport {
public:
    bool isOpenNow = true;    // whether the link counts as open
    bool refuseOpen = false;  // open() fails with `openError`
    TransportError openError{2, "OpenPort()", "No such file or directory"};
    TransportEndpoint endpoint;  // of the last open
    int opens = 0;
    std::vector<std::string> written;

    bool open(const TransportEndpoint& where, TransportError& error) override;
    bool isOpen() const override { return isOpenNow; }
    bool write(std::string_view bytes) override;
    void close() override { isOpenNow = false; }
    void setListener(TransportListener* listener) override { m_listener = listener; }

    // The device side: a chunk arrives, or the device goes away.
    void deliver(std::string_view chunk);
    void hangUp();
    // Everything written since the last call.
    std::vector<std::string> takeWritten();

private:
    TransportListener* m_listener = nullptr;
};

}  // namespace ostrel::test
