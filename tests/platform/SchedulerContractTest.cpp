// The Scheduler contract (tests/support/SchedulerContract.h) against the poll loop, in virtual
// time (the tests' loop) and in real time (the CLI's and the simulators').
#include "platform/LoopScheduler.h"
#include "support/SchedulerContract.h"

#include <chrono>

namespace {

using ostrel::LoopScheduler;
using namespace ostrel::test;

// Holds what both rigs share. The derived class picks the time mode and supplies the two ways of
// letting time go by, runUntil() and pass().
class LoopRig : public SchedulerRig {
public:
    explicit LoopRig(LoopScheduler::Time mode) : m_loop(mode) {}
    ostrel::Scheduler& scheduler() override { return m_loop; }
    void setFaultReporter(ostrel::SchedulerFaultReporter report) override {
        m_loop.setFaultReporter(std::move(report));
    }

protected:
    // Caps a wait in real milliseconds, for the virtual rig too: virtual time could advance
    // forever if the condition never came true.
    static constexpr int kRealLimitMs = 10000;
    LoopScheduler m_loop;
};

// Virtual time moves one millisecond whenever nothing else is ready.
class VirtualLoopRig final : public LoopRig {
public:
    VirtualLoopRig() : LoopRig(LoopScheduler::Time::Virtual) {}
    bool runUntil(const std::function<bool()>& done) override {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRealLimitMs);
        while (!done()) {
            // The condition is asked once more, so one that came true just at the limit still
            // counts.
            if (std::chrono::steady_clock::now() > end) return done();
            // Ready events are handled before the clock moves, so they run at the virtual time at
            // which they became ready.
            if (!m_loop.processEvents(0)) m_loop.advance(1);
        }
        return true;
    }
    void pass(int ms) override {
        // This call clears what was ready before the time moves; the one after advance() handles
        // what the timers made ready.
        m_loop.processEvents(0);
        m_loop.advance(ms);
        m_loop.processEvents(0);
    }
};

class RealLoopRig final : public LoopRig {
public:
    RealLoopRig() : LoopRig(LoopScheduler::Time::Real) {}
    bool runUntil(const std::function<bool()>& done) override {
        return m_loop.runUntil(done, kRealLimitMs);
    }
    void pass(int ms) override {
        // A condition that is never true keeps the loop handling events for the full time.
        m_loop.runUntil([] { return false; }, ms);
    }
};

const SchedulerRigKind kRigs[] = {
    {"Virtual", [] { return std::unique_ptr<SchedulerRig>(new VirtualLoopRig); }},
    {"Real", [] { return std::unique_ptr<SchedulerRig>(new RealLoopRig); }},
};

class LoopSchedulerContract : public ::testing::TestWithParam<SchedulerContractParam> {};

TEST_P(LoopSchedulerContract, Holds) {
    const auto& [kind, contractCase] = GetParam();
    // Each case gets a fresh rig, so timers and events left by one case cannot reach the next.
    auto rig = kind.make();
    contractCase.run(*rig);
}

// Combine pairs both rig kinds with every contract case, and the name function labels each pair.
INSTANTIATE_TEST_SUITE_P(Loop, LoopSchedulerContract,
                         ::testing::Combine(::testing::ValuesIn(kRigs),
                                            ::testing::ValuesIn(schedulerContractCases())),
                         schedulerContractName);

}  // namespace
