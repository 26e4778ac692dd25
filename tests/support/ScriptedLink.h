#pragma once
// The real device link and its connection control on the fake transport, answered by the
// scripted device, in virtual time: the rig of the dialogue tests that need no real terminal
// and no simulated device program. The clock moves only when a test says so, in fixed steps.
#include "device/link/ConnectionControl.h"
#include "device/link/DeviceLink.h"
#include "support/FakeTransport.h"
#include "support/LinkEnvironment.h"
#include "support/ScriptedDevice.h"

#include <functional>
#include <string>

namespace ostrel::test {

struct ScriptedLink : LinkEnvironment {
    static constexpr const char* kQuietInit = "[SYSTEM]\r\nAutoRead=0\r\n";
    // The port the link opens: the scripted device answers whatever the address.
    static constexpr int kPort = 3;
    static constexpr const char* kNode = "/dev/scripted-device";
    // The step in which the run helpers move the virtual clock.
    static constexpr int kStepMs = 10;
    // How long a dialogue may run in virtual time before a run helper gives up.
    static constexpr int kDialogueLimitMs = 60000;
    // A dialogue is over when nothing was written for this long (longer than every pause the
    // link keeps between two commands).
    static constexpr int kQuietMs = 1000;

    explicit ScriptedLink(int generation = 2, const std::string& initIni = kQuietInit,
                          LinkFeatures registered = LinkFeatures::Recorded);

    // Runs what is posted (the device's answers and what the link does with them) until
    // nothing is left, without moving the clock.
    void settle();
    // Moves the clock by ms and settles.
    void advance(int ms);
    // Connects and identifies (the link's own opening: "\r\n", "status" 250 ms later, the
    // identification); true when the device ID is known and the link is idle.
    bool connectAndIdentify();
    // Moves the clock in steps until done() holds; false after limitMs of virtual time.
    bool runUntil(const std::function<bool()>& done, int limitMs = kDialogueLimitMs);
    // Until the job has a result.
    bool runUntilResult(int job, int limitMs = kDialogueLimitMs);
    // Until nothing was written for kQuietMs and no command waits.
    void runUntilQuiet(int limitMs = kDialogueLimitMs);
    // The non-empty command lines the device received, without "\r\n".
    std::vector<std::string> commands() const;

    FakeTransport port{loop};
    ScriptedDevice device;
    DeviceLink link{loop, shell, settings, &log, features, port};
    ConnectionControl control{link};
};

}  // namespace ostrel::test
