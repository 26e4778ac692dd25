/*
 * Shows the progress window of a read or write after a delay and takes it down again. openSoon
 * stores the kind and arms the timer; onTimer opens the window if the matching job is still the
 * current one. The job's end or Cancel then stops the timer and closes the window through close.
 */
#include "ProgressWindow.h"

#include "device/link/CommandSender.h"
#include "device/link/Commands.h"

namespace ostrel {

const char* ProgressWindow::titleFor(ProgressKind kind) {
    return kind == ProgressKind::Read ? kReadTitle : kWriteTitle;
}

ProgressWindow::ProgressWindow(LinkContext& ctx, JobSequencer& sequencer)
    : m_ctx(ctx),
      m_sequencer(sequencer),
      m_openTimer(ctx.scheduler, timer::kOpenProgressWindow, [this] { onTimer(); }) {}

void ProgressWindow::openSoon(ProgressKind kind, int delayMs) {
    m_kind = kind;
    m_openTimer.start(delayMs);
}

bool ProgressWindow::isPending() const {
    return m_openTimer.isRunning();
}

// A fast device may finish before the delay is over; the window then stays shut, since nobody
// would close it.
bool ProgressWindow::jobStillWants(ProgressKind kind) const {
    const int code = m_ctx.state.job();
    return kind == ProgressKind::Read ? code == job::kRead : code == job::kWrite;
}

void ProgressWindow::onTimer() {
    // The timer repeats until it is stopped, so the first tick ends it, whether or not the window
    // opens.
    m_openTimer.stop();
    if (!jobStillWants(m_kind)) return;
    m_ctx.shell.showStatus(m_kind == ProgressKind::Read ? StatusEvent::ReadInProgress
                                                        : StatusEvent::WriteInProgress);
    // The callback holds this object, so it must outlive the window the shell shows.
    m_ctx.shell.openProgress(m_kind, [this] { cancel(); });
    // A read's total is known once the frame announces its length.
    if (m_kind == ProgressKind::Read) m_ctx.shell.setProgress(-1);
}

void ProgressWindow::close() {
    stopPending();
    m_ctx.shell.closeProgress();
}

void ProgressWindow::stopPending() {
    m_openTimer.stop();
}

void ProgressWindow::cancel() {
    // Kind and job code are taken before abortJob, so finishJob names the job that was running
    // when Cancel came, whatever the abort does to the state.
    const ProgressKind kind = m_kind;
    const int code = m_ctx.state.job();
    m_sequencer.abortJob();
    const char* text = kind == ProgressKind::Read ? kReadCanceled : kWriteCanceled;
    if (kind == ProgressKind::Write) m_ctx.sender.send(cmd::kReset);
    m_ctx.shell.showStatus(kind == ProgressKind::Read ? StatusEvent::ReadCanceled
                                                      : StatusEvent::WriteCanceled);
    close();
    m_ctx.finishJob(code, JobOutcome::Cancelled, text);
}

}  // namespace ostrel
