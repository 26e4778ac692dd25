#pragma once
// The factory write (jobs 13, 14 and 16): the MAC address, the manufacturing text and the drive
// format, then the device is identified again. The whole write reports one result under job 13
// when the device has left configuration mode; a step the device refuses ends it as failed.
#include "device/link/JobEnding.h"
#include "device/link/LinkContext.h"

namespace ostrel {

class FactoryWrite {
public:
    // The first generation needs a pause before each next step.
    static constexpr int kStepDelayMs = 250;
    static constexpr const char* kRefusedText = "The device refused the factory write";

    FactoryWrite(LinkContext& ctx, JobEnding& ending) : m_ctx(ctx), m_ending(ending) {}

    static bool isFactoryJob(int code) {
        return code == job::kFactoryMac || code == job::kFactoryDate || code == job::kFactoryFormat;
    }

    // OnMacWritten (job 13): the manufacturing text follows (job 14).
    void macWritten();
    // Job 14: the drive is formatted (job 16).
    void manufactureWritten();
    // Job 16: the drive is formatted; the device is identified again (the job stays 16).
    void formatted();
    // The identification after the format: the write is done once the device logs out.
    void identified();
    // The device answered a step with an error: the write ends as failed, the device logs out.
    void refused();

private:
    bool isV1() const { return m_ctx.state.version() == 1; }

    LinkContext& m_ctx;
    JobEnding& m_ending;
};

}  // namespace ostrel
