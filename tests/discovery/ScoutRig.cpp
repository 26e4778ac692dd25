/*
 * Sets up a search on loopback for tests: it writes an init.ini, starts the simulated responder,
 * then builds a ScoutCore pointed at it, and collects what both report in vectors. The responder
 * must be running before the core's options are filled in, because they take the port it got. The
 * callbacks capture the rig itself, so the core and the responder are torn down while those
 * vectors still exist.
 */
#include "ScoutRig.h"

#include <gtest/gtest.h>

namespace ostrel::scout::test {

std::vector<sim::SimulatedDevice> rigDevices() {
    return {
        {"127.0.0.10", "OSTREL", "02:1A:34:00:00:10", "2.15", "0000010"},
        {"127.0.0.11", "TMRE", "02:1A:34:00:00:11", "3.02", "0000011"},
        {"127.0.0.12", "TMXA", "02:1A:34:00:00:12", "1.00", "0000012"},
        {"127.0.0.13", "TMPC", "02:1A:34:00:00:13", "4.01", "0000013"},
    };
}

ScoutRig::ScoutRig(std::vector<sim::SimulatedDevice> devices, const std::string& extraIni,
                   bool withLocalIp, bool startCore) {
    const std::string localIp =
        withLocalIp ? std::string("[SERVER]\nLocalIP=") + kRigLocalAddress + "\n" : "";
    dir.write("init.ini", localIp + extraIni);
    sim::ResponderOptions r;
    r.listenAddress = kRigListenAddress;
    // Port 0 lets the system pick a free port, so responder->port() is read only after start().
    r.port = 0;
    r.devices = std::move(devices);
    r.resetDownMs = 2000;
    responder = std::make_unique<sim::DiscoveryResponder>(
        loop, r, [this](const std::string& l) { responderLog.push_back(l); });
    // EXPECT, since gtest's ASSERT macros can't be used in a constructor; after a failed start the
    // rest is still built.
    EXPECT_TRUE(responder->start()) << responder->error();

    ScoutOptions o;
    o.workDir = dir.str();
    o.network.devicePort = responder->port();
    o.network.answerPort = 0;
    o.network.broadcastAddress = [](const std::string&) {
        return std::string(kRigBroadcastAddress);
    };
    o.adapters = [] {
        NetworkAdapter a;
        a.name = a.description = "scout0";
        a.address = kRigLocalAddress;
        a.netmask = "255.0.0.0";
        a.gateway = "127.0.0.254";
        a.isUp = true;
        // Copied from the first, so it is also up and on the same subnet; only the name, address
        // and gateway differ.
        NetworkAdapter b = a;
        b.name = b.description = "scout1";
        b.address = "127.0.0.5";
        b.gateway = "0.0.0.0";
        return std::vector<NetworkAdapter>{a, b};
    };
    core = std::make_unique<ScoutCore>(loop, shell, loop.clock(), std::move(o));
    // Both handlers are in place before startUp(), so nothing it reports is lost.
    discovery().setEntryHandler([this](const DeviceEntry& e, int n) { entries.push_back({e, n}); });
    discovery().setRunEndHandler([this](bool timedOut) { runEnds.push_back(timedOut); });
    if (startCore) core->startUp();
}

ScoutRig::~ScoutRig() {
    // entries and runEnds are declared after core and would be destroyed before it; resetting here
    // keeps them alive for its handlers.
    core.reset();
    responder.reset();
}

bool ScoutRig::runUntilAnswered(std::size_t expectedEntries) {
    entries.clear();
    if (!core->refresh()) return false;
    // requestSent() matters when expectedEntries is 0: the size test alone would hold at once.
    return waitFor([&] { return discovery().requestSent() && entries.size() >= expectedEntries; });
}

std::string ScoutRig::ipLog() const {
    std::string all;
    std::error_code ec;
    // With the error code, a LOG folder that can't be opened gives an empty text instead of an
    // exception.
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir.path() / "LOG", ec))
        if (f.path().parent_path().filename() == "ipdebug")
            all += ostrel::test::TempDir::read(f.path().string());
    return all;
}

bool ScoutRig::responderLogged(const std::string& part) const {
    for (const std::string& l : responderLog)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace ostrel::scout::test
