/*
 * Opens the progress window of a read or write after a delay and handles its cancel button.
 * openSoon remembers the kind and starts the timer; when it fires, the window opens only if the
 * matching job is still running. The kind is kept for the later cancel.
 */
#include "ProgressWindow.h"

#include "device/CommandSender.h"
#include "device/Commands.h"

namespace ostrel {

const char* ProgressWindow::titleFor(ProgressKind kind) {
    return kind == ProgressKind::Read ? kReadTitle : kWriteTitle;
}

ProgressWindow::ProgressWindow(LinkContext& ctx, JobSequencer& sequencer)
    : m_ctx(ctx), m_sequencer(sequencer) {
    m_ctx.scheduler.setTimerHandler(timer::kOpenProgressWindow, [this](int) { onTimer(); });
}

void ProgressWindow::openSoon(ProgressKind kind, int delayMs) {
    m_kind = kind;
    m_ctx.scheduler.startTimer(timer::kOpenProgressWindow, delayMs);
}

bool ProgressWindow::isPending() const {
    return m_ctx.scheduler.isRunning(timer::kOpenProgressWindow);
}

// A fast device may finish before the delay is over; the window then stays shut, since nobody
// would close it.
bool ProgressWindow::jobStillWants(ProgressKind kind) const {
    const int code = m_ctx.state.job();
    return kind == ProgressKind::Read ? code == job::kRead : code == job::kWrite;
}

void ProgressWindow::onTimer() {
    // Stopped before anything else, so one request opens the window at most once, even when the
    // job has already ended.
    m_ctx.scheduler.stopTimer(timer::kOpenProgressWindow);
    if (!jobStillWants(m_kind)) return;
    m_ctx.shell.showStatus(m_kind == ProgressKind::Read ? StatusEvent::ReadInProgress
                                                        : StatusEvent::WriteInProgress);
    m_ctx.shell.openProgress(m_kind, [this] { cancel(); });
    // A read's total is known once the frame announces its length.
    if (m_kind == ProgressKind::Read) m_ctx.shell.setProgress(-1);
}

void ProgressWindow::close() {
    stopPending();
    m_ctx.shell.closeProgress();
}

void ProgressWindow::stopPending() {
    m_ctx.scheduler.stopTimer(timer::kOpenProgressWindow);
}

void ProgressWindow::cancel() {
    // The kind and the job code are taken before the abort, since finishJob below must report the
    // job that was cancelled, not the state left after it.
    const ProgressKind kind = m_kind;
    const int code = m_ctx.state.job();
    m_sequencer.abortJob();
    const char* text = kind == ProgressKind::Read ? kReadCanceled : kWriteCanceled;
    // Only a cancelled write resets the device, and only after the job has been aborted.
    if (kind == ProgressKind::Write) m_ctx.sender.send(cmd::kReset);
    m_ctx.shell.showStatus(kind == ProgressKind::Read ? StatusEvent::ReadCanceled
                                                      : StatusEvent::WriteCanceled);
    close();
    m_ctx.finishJob(code, JobOutcome::Cancelled, text);
}

}  // namespace ostrel
