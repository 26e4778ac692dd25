#include "CommandSender.h"

#include "device/link/Commands.h"
#include "device/link/DeviceTimers.h"
#include "device/link/KeyValueMask.h"
#include "device/link/SerialLogText.h"

namespace ostrel {

CommandSender::CommandSender(LinkContext& ctx)
    : m_ctx(ctx), m_pause(ctx.scheduler, timer::kCommandPause, [this] { onPauseOver(); }) {}

CommandSender::~CommandSender() = default;

void CommandSender::send(const std::string& text) {
    enqueue(Step{Step::Kind::Write, text, {}, 0});
}

void CommandSender::sendExit() {
    send(cmd::kExit);
    enqueue(Step{Step::Kind::Pause, {}, {}, kExitPauseMs});
}

void CommandSender::sendStatus() {
    enqueue(Step{Step::Kind::Action,
                 {},
                 [this] {
                     if (!m_ctx.port->isOpen()) return;
                     m_ctx.state.setJob(job::kStatus);
                     m_ctx.statusRequested();
                     writeNow(cmd::kStatus);
                 },
                 0});
}

void CommandSender::sendConfig() {
    // A login starts the dialogue of a job: no result of it has gone out yet.
    m_ctx.reportedJob = job::kNone;
    // The password is taken when the command goes out, as the field holds it then.
    enqueue(Step{Step::Kind::Action,
                 {},
                 [this] { writeNow(cmd::config(m_ctx.forDevice(m_ctx.state.devicePassword))); },
                 0});
}

void CommandSender::after(int ms, std::function<void()> action) {
    enqueue(Step{Step::Kind::Pause, {}, {}, ms});
    enqueue(Step{Step::Kind::Action, {}, std::move(action), 0});
}

void CommandSender::clearPending() {
    m_steps.clear();
    m_paused = false;
    m_pause.stop();
}

bool CommandSender::hasCommandsWaiting() const {
    for (const Step& step : m_steps)
        if (step.kind != Step::Kind::Pause) return true;
    return false;
}

void CommandSender::enqueue(Step step) {
    m_steps.push_back(std::move(step));
    run();
}

// Runs steps in order until a pause starts. An action may enqueue more steps; they join the
// end of the queue, so the order of sends is the order of calls.
void CommandSender::run() {
    if (m_running) return;
    m_running = true;
    while (!m_paused && !m_steps.empty()) {
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        switch (step.kind) {
            case Step::Kind::Write:
                writeNow(step.text);
                break;
            case Step::Kind::Action:
                step.action();
                break;
            case Step::Kind::Pause:
                if (!m_ctx.port->isOpen()) break;
                m_paused = true;
                m_pause.start(step.pauseMs);
                break;
        }
    }
    m_running = false;
}

void CommandSender::onPauseOver() {
    m_pause.stop();
    m_paused = false;
    run();
}

void CommandSender::writeNow(const std::string& text) {
    if (!m_ctx.port->isOpen()) return;
    m_ctx.forgetReportedJobWhenIdle();
    const std::string shown = maskKeyValues(cmd::maskPasswords(text));
    if (m_ctx.log && (m_ctx.state.job() == job::kNone || m_ctx.logEveryExchange()))
        m_ctx.log->data(LogKind::Serial, serial_log::writeHeader(text.size()), shown.data(),
                        shown.size());
    if (!m_ctx.port->write(text)) {
        // The link failed or went away; its transport tells the link why, from the loop, and
        // the link ends the job. Nothing more goes out on it, and a "reset" that did not go out
        // neither ends its job nor waits for a device to come back.
        clearPending();
        return;
    }
    m_bytesSent += text.size();
    if (m_ctx.state.suppressEchoOnce)
        m_ctx.state.suppressEchoOnce = false;
    else
        m_ctx.shell.showConsoleText(m_ctx.forDisplay(shown));
    if (text == cmd::kReset) {
        if (m_ctx.state.job() == job::kReset)
            m_ctx.finishJob(job::kReset, JobOutcome::Succeeded, kResetSentText);
        m_ctx.state.reconnectAfterReset = true;
        m_ctx.buffer.clear();
        if (m_disconnect) m_disconnect();
    }
}

}  // namespace ostrel
