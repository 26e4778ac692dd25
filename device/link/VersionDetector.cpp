#include "VersionDetector.h"

#include "device/link/CommandSender.h"

namespace ostrel {
namespace {
constexpr const char* kV2Banner = "- GENERAL STATUS -";
constexpr const char* kV2Prompt = "qx:>\r\n";
constexpr const char* kV2ClockUnset = "Machine time      :  0000:00:00:00";
constexpr const char* kV1Banner = "- Status Information -";
}  // namespace

VersionDetector::VersionDetector(LinkContext& ctx)
    : m_ctx(ctx),
      m_identification(ctx.scheduler, timer::kIdentification, [this] { onIdentificationTimer(); }) {
    m_ctx.identification = this;
}

VersionDetector::~VersionDetector() {
    if (m_ctx.identification == this) m_ctx.identification = nullptr;
}

void VersionDetector::onIdentificationTimer() {
    m_identification.stop();
    LinkState& s = m_ctx.state;
    s.setJob(s.firmwareCheckPending ? job::kIdentifyAfterFirmware : job::kIdentify);
    m_ctx.sender.sendConfig();
}

void VersionDetector::feed(std::string_view chunk) {
    LinkState& s = m_ctx.state;
    s.identificationPending = false;
    if (!m_ctx.buffer.append(chunk)) return;
    const ReplyBuffer& b = m_ctx.buffer;
    // The prompt must follow the banner: a prompt left from before "status" (the answer to the
    // first line end) must not let half a banner count, or its clock line would be missed.
    const std::size_t banner = b.text().find(kV2Banner);
    if (banner != std::string::npos && b.text().find(kV2Prompt, banner) != std::string::npos) {
        s.clockUnset = b.contains(kV2ClockUnset);
        s.statusRoundCounter = s.clockUnset ? 0 : kStatusRoundsClockSet;
        versionKnown(2);
    } else if (b.contains(kV1Banner)) {
        versionKnown(1);
    }
}

void VersionDetector::versionKnown(int mainVersion) {
    LinkState& s = m_ctx.state;
    m_ctx.buffer.clear();
    s.identificationPending = true;
    s.setVersion(mainVersion);
    // The banner is the answer to "status": the guard is satisfied (otherwise it would close
    // and reopen the link ten seconds into every connection).
    m_ctx.statusAnswered();
    m_ctx.features.transfer().useParameterTable(mainVersion);
    m_ctx.shell.refreshTitle();
    int delay = kIdentifyDelayV1Ms;
    if (mainVersion == 2) {
        if (s.mainVersionChange)
            delay = kIdentifyDelayAfterVersionChangeMs;
        else
            delay = s.clockUnset ? kIdentifyDelayClockUnsetMs : kIdentifyDelayClockSetMs;
    }
    identifyAfter(delay);
    m_ctx.features.firmware().versionDetected(mainVersion);
}

}  // namespace ostrel
