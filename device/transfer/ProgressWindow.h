#pragma once
// The progress window of a configuration read or write, as the device link drives it through
// the Shell: timer 128 opens it a moment after the job starts (0 ms for a read, 100 ms for a
// write), Cancel aborts the job, and a finished job closes it.
#include "core/StatusLineTexts.h"
#include "device/link/JobSequencer.h"
#include "device/link/LinkContext.h"
#include "platform/OwnedTimer.h"

namespace ostrel {

class ProgressWindow {
public:
    static constexpr int kReadDelayMs = 0;
    static constexpr int kWriteDelayMs = 100;
    static constexpr const char* kReadTitle = status_text::kReadInProgress;
    static constexpr const char* kWriteTitle = status_text::kWriteInProgress;
    static constexpr const char* kReadCanceled = status_text::kReadCanceled;
    static constexpr const char* kWriteCanceled = status_text::kWriteCanceled;

    // The window's title and the bottom status text while it is open.
    static const char* titleFor(ProgressKind kind);

    ProgressWindow(LinkContext& ctx, JobSequencer& sequencer);

    // OpenProgressWindow after delayMs (timer 128).
    void openSoon(ProgressKind kind, int delayMs);
    // The job finished before or while the window shows: no window opens any more, an open one
    // closes.
    void close();
    // Only the first half of close(): for the finish paths that close the window themselves.
    void stopPending();
    // The Cancel button.
    void cancel();

    bool isPending() const;

private:
    void onTimer();
    bool jobStillWants(ProgressKind kind) const;

    LinkContext& m_ctx;
    JobSequencer& m_sequencer;
    ProgressKind m_kind = ProgressKind::Read;
    OwnedTimer m_openTimer;
};

}  // namespace ostrel
