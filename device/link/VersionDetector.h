#pragma once
// DetectVersion: reads the status banner right after connecting and tells the generations
// apart; then arms the identification (timer 130, which it owns: the other parts of the dialogue
// ask for the identification through LinkContext::identifyAfter).
#include "device/link/LinkContext.h"
#include "platform/OwnedTimer.h"

#include <string_view>

namespace ostrel {

class VersionDetector {
public:
    static constexpr int kIdentifyDelayV1Ms = 2000;
    static constexpr int kIdentifyDelayAfterVersionChangeMs = 30000;
    static constexpr int kIdentifyDelayClockUnsetMs = 3000;
    static constexpr int kIdentifyDelayClockSetMs = 1;
    static constexpr int kStatusRoundsClockSet = 12;

    explicit VersionDetector(LinkContext& ctx);
    ~VersionDetector();
    VersionDetector(const VersionDetector&) = delete;
    VersionDetector& operator=(const VersionDetector&) = delete;

    void feed(std::string_view chunk);

    // Logs in for the identification after delayMs (restarts a wait under way).
    void identifyAfter(int delayMs) { m_identification.start(delayMs); }
    void cancelIdentification() { m_identification.stop(); }
    bool identificationDue() const { return m_identification.isRunning(); }

private:
    void versionKnown(int mainVersion);
    // Timer 130 (one-shot): log in for the identification.
    void onIdentificationTimer();

    LinkContext& m_ctx;
    OwnedTimer m_identification;
};

}  // namespace ostrel
