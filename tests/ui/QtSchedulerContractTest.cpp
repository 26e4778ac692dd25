// The Scheduler contract (tests/support/SchedulerContract.h) against the Qt implementation, on
// a real Qt event loop: the loop turns until the awaited condition holds, bounded the way
// QTRY_VERIFY bounds it.
#include "support/SchedulerContract.h"
#include "ui/ports/QtScheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace {

using namespace ostrel::test;

// Qt allows one application object per process and its timers need one, so an existing instance is
// kept and later rigs share the first one made.
void ensureCoreApplication() {
    if (QCoreApplication::instance()) return;
    // QCoreApplication refers to argc and argv for as long as it lives, so all three are static.
    static int argc = 1;
    static char name[] = "ostrel-scheduler-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);  // kept to the end
    (void)app;
}

class QtRig final : public SchedulerRig {
public:
    QtRig() { ensureCoreApplication(); }
    ostrel::Scheduler& scheduler() override { return m_scheduler; }
    void setFaultReporter(ostrel::SchedulerFaultReporter report) override {
        m_scheduler.setFaultReporter(std::move(report));
    }
    bool runUntil(const std::function<bool()>& done) override {
        QDeadlineTimer deadline(kLimitMs);
        while (!done()) {
            // A last look, so a condition met just as the 10000 ms ran out still counts.
            if (deadline.hasExpired()) return done();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // Waits 2 ms between rounds instead of spinning; events are still handled meanwhile.
            if (!done()) QTest::qWait(kStepMs);
        }
        return true;
    }
    // Turns the event loop rather than sleeping, so work falling due within ms still runs.
    void pass(int ms) override { QTest::qWait(ms); }

private:
    static constexpr int kLimitMs = 10000;
    static constexpr int kStepMs = 2;
    ostrel::ui::QtScheduler m_scheduler;
};

const SchedulerRigKind kRigs[] = {
    {"Qt", [] { return std::unique_ptr<SchedulerRig>(new QtRig); }},
};

class QtSchedulerContract : public ::testing::TestWithParam<SchedulerContractParam> {};

TEST_P(QtSchedulerContract, Holds) {
    const auto& [kind, contractCase] = GetParam();
    // Each case gets a fresh rig, so no fault reporter carries over.
    auto rig = kind.make();
    contractCase.run(*rig);
}

// Crosses rigs with cases: one rig and N cases give N tests.
INSTANTIATE_TEST_SUITE_P(Qt, QtSchedulerContract,
                         ::testing::Combine(::testing::ValuesIn(kRigs),
                                            ::testing::ValuesIn(schedulerContractCases())),
                         schedulerContractName);

}  // namespace
