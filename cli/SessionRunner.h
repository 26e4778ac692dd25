#pragma once
// The loop of one device session of ostrel-cli: the tool core on a real-time event loop with the
// terminal shell, the port (or with --cloud the device code and --relay) and password of the
// command line, and running the loop until the session's job has its result. Connecting,
// reconnecting and cancelling are the session's.
#include "app/ToolCore.h"
#include "cli/CliArguments.h"
#include "cli/CliCloudView.h"
#include "cli/CliShell.h"
#include "cli/InterruptWatch.h"
#include "platform/Clock.h"
#include "platform/LoopScheduler.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace ostrel::cli {

class SessionRunner {
public:
    SessionRunner(const CliOptions& options, CliShell& shell);
    ~SessionRunner();
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    // Opens the database, chooses the port (or the device code and the relay) and takes the
    // device password. False with a message.
    bool prepare();
    // Connects and waits until the device has been identified after the right password (through
    // the relay: the login, then the full identity).
    bool connectAndIdentify();
    // The device is reached through the cloud relay (--cloud).
    bool throughRelay() const { return !m_options.cloud.empty(); }
    // After the last command through the relay: lets the relay take it before the socket
    // closes.
    void letRelayTakeCommand();
    CliCloudView& cloudView() { return m_cloudView; }
    // Runs the loop until done() holds; false (with a message) after the time-out.
    bool waitFor(const std::function<bool()>& done, const std::string& what);
    // Runs the loop until done() holds, for as long as it takes while no answer is awaited (a
    // watch between rounds); the time-out counts only while awaiting() holds. False (with a
    // message) after the time-out, or on a signal.
    bool waitForAnswers(const std::function<bool()>& done, const std::function<bool()>& awaiting,
                        const std::string& what);
    // Runs the loop until done() or the given time, without a message.
    void settle(const std::function<bool()>& done, int ms);
    // Runs the loop until one of the jobs has a result (a failed result is reported), the link
    // failed or the time-out; the result, or null (reported).
    std::optional<JobResult> waitForResult(std::initializer_list<int> jobs,
                                           const std::string& what);
    // Says why a job failed, unless an error line has said it already.
    void reportFailure(const JobResult& result);

    // After a reset: waits for the device's node to go away, so that the next command does not
    // open the port of a device that is leaving. The next command waits for it to come back.
    void waitForDeviceGone();

    // A signal arrived: the job is ended as the window's Cancel ends it (a read stops, a write
    // stops and the device is reset), configuration mode is left.
    void cancelForSignal();

    // Leaves configuration mode, closes the port and the logs.
    void finish();

    ToolCore& core() { return *m_core; }
    Session& session() { return m_core->session(); }
    CliShell& shell() { return m_shell; }

private:
    bool choosePort();
    void chooseRelay();
    bool connectThroughRelay();
    bool takePassword();
    void explainOpenFailure();

    const CliOptions& m_options;
    CliShell& m_shell;
    LoopScheduler m_loop{LoopScheduler::Time::Real};
    SystemClock m_clock;
    std::unique_ptr<ToolCore> m_core;
    CliCloudView m_cloudView;
    InterruptWatch m_interrupts;
    bool m_finished = false;
    bool m_cancelled = false;
};

}  // namespace ostrel::cli
