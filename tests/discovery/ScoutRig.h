#pragma once
// linkSCOUT's core on loopback in virtual time, with simulated devices answering in-process.
// Loopback is one 127.0.0.0/8 subnet with the broadcast address 127.255.255.255: the requests
// and commands are broadcast there, and both sides use free ports; the sockets are real. The
// core searches on 127.0.0.2 (set as LocalIP in init.ini), the responder listens on every
// address, the devices answer from 127.0.0.10 on.
#include "discovery/protocol/ScoutCore.h"
#include "discovery/sim/DiscoveryResponder.h"
#include "platform/LoopScheduler.h"
#include "support/QuietShell.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel::scout::test {

inline constexpr const char* kRigLocalAddress = "127.0.0.2";
inline constexpr const char* kRigListenAddress = "0.0.0.0";
inline constexpr const char* kRigBroadcastAddress = "127.255.255.255";
inline constexpr int kRigWaitMs = 5000;  // real time allowed for loopback traffic

// Three listed devices and one that is not listed.
std::vector<sim::SimulatedDevice> rigDevices();

struct FoundEntry {
    DeviceEntry entry;
    int number;
};

class ScoutRig {
public:
    // extraIni: more init.ini text after [SERVER] LocalIP; withLocalIp false leaves LocalIP out,
    // so the default choice finds no address among the rig's adapters. startCore false leaves
    // the core's start-up to the test (the command line's options act before it).
    explicit ScoutRig(std::vector<sim::SimulatedDevice> devices = rigDevices(),
                      const std::string& extraIni = "", bool withLocalIp = true,
                      bool startCore = true);
    ~ScoutRig();

    LoopScheduler loop{LoopScheduler::Time::Virtual};
    ostrel::test::TempDir dir;
    ostrel::test::QuietShell shell;
    std::vector<std::string> responderLog;
    std::unique_ptr<sim::DiscoveryResponder> responder;
    std::unique_ptr<ScoutCore> core;
    std::vector<FoundEntry> entries;
    std::vector<bool> runEnds;  // one per ended run: whether it timed out

    Discovery& discovery() { return core->discovery(); }
    // Processes real socket traffic until done() holds (virtual timers do not move).
    bool waitFor(const std::function<bool()>& done) { return loop.runUntil(done, kRigWaitMs); }
    // Handles what is ready on the sockets now, until nothing is. Loopback delivers a datagram
    // before its send returns, so this reads everything the responder has sent so far.
    void drain() {
        while (loop.processEvents(0)) {
        }
    }
    // Starts a run and waits until the request has gone out and every listed device answered.
    bool runUntilAnswered(std::size_t expectedEntries);
    // The ipdebug log's text (separate logs: today's file).
    std::string ipLog() const;
    bool responderLogged(const std::string& part) const;
};

}  // namespace ostrel::scout::test
