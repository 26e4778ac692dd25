/*
 * Runs a dialogue by draining the loop and moving its clock in small steps by turns. The waiting
 * helpers all go through runUntil(), so their conditions are tested after posted work has settled,
 * and their limits count virtual time.
 */
#include "ScriptedLink.h"

namespace ostrel::test {

ScriptedLink::ScriptedLink(int generation, const std::string& initIni, LinkFeatures registered)
    : LinkEnvironment(initIni, registered), device(loop, port, generation) {
    link.state().setDevicePassword("6817");
    link.usePortForSession(kPort, kNode);
}

void ScriptedLink::settle() {
    while (loop.processEvents(0)) {
    }
}

void ScriptedLink::advance(int ms) {
    loop.advance(ms);
    settle();
}

bool ScriptedLink::connectAndIdentify() {
    if (!control.connect()) return false;
    return runUntil([this] {
        const LinkState& state = link.state();
        return !link.identity().deviceId.empty() && state.job() == job::kNone &&
               !state.inConfigMode && !link.sender().hasPending();
    });
}

bool ScriptedLink::runUntil(const std::function<bool()>& done, int limitMs) {
    settle();
    // The condition is tested before the limit, so success on the last step still counts. A limit
    // of 25 gives up after three steps, at 30 ms.
    for (int elapsed = 0; !done(); elapsed += kStepMs) {
        if (elapsed >= limitMs) return false;
        advance(kStepMs);
    }
    return true;
}

bool ScriptedLink::runUntilResult(int job, int limitMs) {
    return runUntil([this, job] { return shell.outcomeOf(job).has_value(); }, limitMs);
}

void ScriptedLink::runUntilQuiet(int limitMs) {
    std::size_t heard = device.lines().size();
    int quiet = 0;
    runUntil(
        [&] {
            if (device.lines().size() != heard || link.sender().hasPending()) {
                heard = device.lines().size();
                quiet = 0;
                return false;
            }
            // The first check adds a step before the clock has moved, so the total passes 1000 on
            // the 101st quiet check, after 1000 ms.
            quiet += kStepMs;
            return quiet > kQuietMs;
        },
        limitMs);
}

std::vector<std::string> ScriptedLink::commands() const {
    std::vector<std::string> out;
    for (const std::string& line : device.lines())
        if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace ostrel::test
