#pragma once
// The job sequencer: what to send when the device confirms configuration mode, and the starts
// and ends of jobs.
#include "device/LinkContext.h"

namespace ostrel {

class JobSequencer {
public:
    explicit JobSequencer(LinkContext& ctx) : m_ctx(ctx) {}

    // ContinueJob: the device confirmed configuration mode.
    void continueJob();
    // AbortJob: the user cancelled or disconnects.
    void abortJob();
    // EndJob: no job any more.
    void endJob() { m_ctx.state.setJob(job::kNone); }

    // Job starts of the user interface.
    void startRead();
    // Asks "Are you sure you are modifying the device?"; false when the user says No.
    bool startWrite();
    void startReset();
    // Set Password: asks for the new device password through the Shell and starts job 10;
    // false when the user cancelled.
    bool startSetDevicePassword();
    // The factory write (job 13): the manufacturing text (type and date code) and the MAC text.
    void startFactoryWrite(const std::string& manufacturing, const std::string& mac);
    // "config" with the device password (the console's CONFIG MODE button).
    void sendConfigMode();
    // Every other job: set the code, then log in with "config".
    void startJob(int code);

private:
    void warnAboutDefaultPassword();
    bool isV1() const { return m_ctx.state.version() == 1; }

    LinkContext& m_ctx;
};

}  // namespace ostrel
