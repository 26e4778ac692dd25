#include "ReplyParserV2.h"

#include "device/link/CommandSender.h"
#include "device/link/Commands.h"

namespace ostrel {
namespace {
constexpr std::string_view kPrompt = "qx:>\r\n";
// What the device answers to a command it does not take.
constexpr std::string_view kUnknownCommand = "Unknown command";
constexpr std::size_t kLogLineMinLength = 22;  // the text must be longer than p + 21

bool isDeviceLogLineAt(const std::string& t, std::size_t p) {
    if (t.size() < p + kLogLineMinLength) return false;
    const char level = t[p];
    return (level == 'D' || level == 'I' || level == 'E') && t[p + 1] == ' ' && t[p + 4] == ':' &&
           t[p + 7] == ':' && t[p + 10] == ' ' && t[p + 19] == ':' && t[p + 20] == ':';
}
}  // namespace

void removeDeviceLogLines(std::string& text, std::size_t from) {
    std::size_t p = 0;
    if (from > kLogLineMinLength) {
        // The first line start at or after from - 22: lines before it were already judged.
        const std::size_t nl = text.rfind('\n', from - kLogLineMinLength);
        p = nl == std::string::npos ? 0 : nl + 1;
    }
    while (p < text.size()) {
        if (isDeviceLogLineAt(text, p)) {
            const std::size_t end = text.find("\r\n", p);
            // A log line whose end has not arrived stays until it has: cutting it to the end of
            // the text would leave the rest of it, read as reply text, in the next chunk.
            if (end == std::string::npos) return;
            text.erase(p, end + 2 - p);
            continue;  // the next line now starts at p
        }
        const std::size_t nl = text.find('\n', p);
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
}

void ReplyParserV2::feed(std::string_view chunk) {
    ReplyBuffer& b = m_ctx.buffer;
    const std::size_t before = b.text().size();
    if (!b.append(chunk)) return;
    removeDeviceLogLines(b.editableText(), before);
    if (m_ctx.state.job() == job::kRead && b.contains("SYSTEM CONFIGURATION FILE"))
        m_ctx.features.transfer().frameArriving(b.text());
    // One reply per prompt, in order. Text after a prompt is either pushed "TOOL>" lines or
    // the start of the next reply, which is kept rather than lost.
    while (!b.empty()) {
        const std::size_t prompt = b.text().find(kPrompt);
        if (prompt == std::string::npos) {
            if (b.endsWith("\r\n")) partialReply();
            return;
        }
        std::string after = b.text().substr(prompt + kPrompt.size());
        b.cut(prompt);
        const bool toolLines = after.size() > 2 && after.find("TOOL>") != std::string::npos;
        if (toolLines) m_ctx.features.status().parseToolLines(after);
        completeReply();
        b.clear();
        if (toolLines) return;
        b.assign(std::move(after));
    }
}

void ReplyParserV2::completeReply() {
    ReplyBuffer& b = m_ctx.buffer;
    LinkState& s = m_ctx.state;
    const int code = s.job();

    if (b.contains("ACCESS DENIED") || b.contains("USER MODE")) {
        // At rest the rejection answers a command typed on the console; it is dropped, so
        // that it cannot be taken for the answer to the next login.
        if (code == job::kNone) return;
        m_handlers.onWrongPassword();
        if (m_disconnect) m_disconnect();
    } else if (b.contains("?already in config mode")) {
        // As on the first generation: log out and in again, so the job starts from a login.
        if (code != job::kNone) {
            s.reloginPending = true;
            m_ctx.sender.sendExit();
            m_ctx.sender.sendConfig();
        }
    } else if (b.contains("CONFIG MODE")) {
        m_sequencer.continueJob();
    } else if (b.contains("NORMAL MODE")) {
        m_handlers.onConfigOff();
        if (s.identificationPending) {
            s.identificationPending = false;
            m_ctx.features.status().resetStatusPage();
            m_ctx.features.status().startStatusRoundsAfter(
                s.statusRoundCounter != 0 ? kFirstRoundSoonMs : kFirstRoundLaterMs);
        } else if (s.statusRoundRunning) {
            m_ctx.features.status().endStatusRound();
        }
    } else if (b.contains("SYSTEM CONFIGURATION FILE")) {
        // A frame without its end is dropped with the reply, as the device sends it only once.
        if (const ConfigFrameV2 frame = parseConfigFrameV2(b.text()); frame.complete)
            m_ctx.features.transfer().configFrameV2(frame);
    } else if (b.contains("GENERAL STATUS")) {
        m_ctx.statusAnswered();
        if (s.mainVersionChange) m_ctx.features.firmware().configStateDuringVersionChange(b.text());
        m_ctx.features.status().generalStatus(b.text());
    } else if (b.contains("UNIT IDENTIFICATION")) {
        if (s.identificationPending) {  // stays set until "NORMAL MODE"
            if (s.mainVersionChange) {
                s.mainVersionChange = false;
                s.writeLineIndex = 1;
            } else if (m_ctx.autoRead()) {
                s.setJob(job::kRead);
            }
        }
        m_handlers.onIdentification();
    } else if (b.contains("Config written")) {
        if (code == job::kWrite || code == job::kSetDefaults) m_handlers.onWriteDone();
    } else {
        replyByJob();
    }
}

void ReplyParserV2::replyByJob() {
    ReplyBuffer& b = m_ctx.buffer;
    LinkState& s = m_ctx.state;
    FeatureSet& features = m_ctx.features;
    const int code = s.job();
    if (job::isStatusRound(code)) {
        features.status().statusStep(code, b.text());
    } else if (code == job::kEventLog) {
        features.events().addEvents(EventFormat::B, b.text());
        m_handlers.onEventLogRead();
    } else if (code == job::kDevicePassword) {
        m_handlers.onPasswordChanged();
    } else if (code == job::kRead && s.inConfigMode && b.contains(kUnknownCommand)) {
        m_handlers.onJobRefused();  // "getconfig" refused: the read has nothing to wait for
    } else if (code == job::kWrite) {
        features.transfer().sendNextWriteLine();
    } else if (code == job::kSetDefaults) {
        if (!s.defaultsApplied) {  // the first prompt after "setdefaults"
            m_ctx.sender.send(cmd::kApplyConfig);
            s.defaultsApplied = true;
        }
    } else if (code == job::kFirmware) {
        features.firmware().continueDriveStep(code);
    } else if (code == job::kFactoryFormat) {
        m_handlers.factory().formatted();
    } else if (code == job::kFirmwareAttachDrive) {
        if (features.firmware().upgradeInProgress()) s.setJob(job::kFirmware);
        features.firmware().checkDeviceDrive();
    } else if (code == job::kSelectSim1 || code == job::kSelectSim2) {
        b.clear();
        m_handlers.onSimSelected();
        s.statusRoundCounter = 0;
        features.status().startStatusRound();
    } else if (m_ctx.factoryEnabled() && (code == job::kFactoryMac || code == job::kFactoryDate)) {
        factoryStepAnswered();
    }
}

// "Ident written" moves the factory write on; any other answer with text refuses the step. An
// empty answer (a bare prompt) is not the step's.
void ReplyParserV2::factoryStepAnswered() {
    const ReplyBuffer& b = m_ctx.buffer;
    FactoryWrite& factory = m_handlers.factory();
    if (b.contains("Ident written")) {
        if (m_ctx.state.job() == job::kFactoryMac)
            factory.macWritten();
        else
            factory.manufactureWritten();
    } else if (b.text().find_first_not_of("\r\n") != std::string::npos) {
        factory.refused();
    }
}

void ReplyParserV2::partialReply() {
    ReplyBuffer& b = m_ctx.buffer;
    FeatureSet& features = m_ctx.features;
    if (b.contains("CONFIG|READY\r\n")) {
        m_ctx.identifyAfter(kIdentifyAfterReadyMs);
    } else if (const std::string expected = features.firmware().expectedDownloadReply();
               !expected.empty() && b.contains(expected)) {
        features.firmware().startFirmwareBlocks();
    } else if (b.contains("\r\nOK, ")) {
        features.firmware().acknowledgeFirmwareBlock();
    } else if (b.contains("FILE DOWNLOAD SUCCESS")) {
        features.firmware().finishFirmwareDownload();
    } else if (b.contains("?file download failed")) {
        features.firmware().failFirmwareDownload();
    } else if (b.contains("Drive not ready")) {
        m_handlers.onConfigOff();
    } else if (b.contains("TOOL>")) {
        features.status().parseToolLines(b.text());
    } else {
        return;  // keep the text and wait for more
    }
    b.clear();
}

}  // namespace ostrel
