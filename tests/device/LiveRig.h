#pragma once
// A device link on a fake transport with the live device registered as its status and event
// feature, a settable clock, and the local time zone set to UTC so that event times read
// plainly. A test feeds device text and reads the commands that were sent.
#include "device/link/ConnectionControl.h"
#include "device/link/DeviceLink.h"
#include "device/live/LiveDevice.h"
#include "support/FakeTransport.h"
#include "support/LinkEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace ostrel::test {

class SettableClock final : public Clock {
public:
    CalendarTime utc{2026, 12, 18, 20, 0, 0};
    CalendarTime localNow() const override { return utc; }
    CalendarTime utcNow() const override { return utc; }
    std::uint64_t tickMs() const override { return 0; }
};

struct UtcZone {
    UtcZone() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// Counts the notices of the live device.
struct CountingListener final : LiveListener {
    int status = 0, linkStates = 0, paths = 0, list = 0, events = 0, ticks = 0, rounds = 0;
    void statusChanged() override { ++status; }
    void linkStatesChanged() override { ++linkStates; }
    void pathStatesChanged() override { ++paths; }
    void statusListChanged() override { ++list; }
    void eventsChanged() override { ++events; }
    void clockTicked() override { ++ticks; }
    void statusRoundEnded() override { ++rounds; }
};

struct LiveRig {
    explicit LiveRig(int version = 2) {
        link.state().setVersion(version);
        link.state().setDevicePassword("6817");
        features.setLiveStatus(&live);
        features.setEventLog(&live);
        live.addListener(&heard);
    }
    ~LiveRig() { live.removeListener(&heard); }

    void feed(const std::string& chunk) { link.receive(chunk); }
    std::vector<std::string> sent() { return port.takeWritten(); }
    LinkState& state() { return link.state(); }
    const LiveStatusRecord& record() const { return live.record(); }

    UtcZone zone;
    LinkEnvironment base;  // settings, log, shell and loop
    SettableClock clock;
    FeatureSet features;
    FakeTransport port;
    DeviceLink link{base.loop, base.shell, base.settings, &base.log, features, port};
    ConnectionControl control{link};  // owns the status answer guard
    LiveDevice live{link, clock, &base.log};
    CountingListener heard;
};

}  // namespace ostrel::test
