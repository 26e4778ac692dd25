#include "ReplyParserV1.h"

#include "device/link/CommandSender.h"
#include "device/link/Commands.h"

namespace ostrel {
namespace {
constexpr const char* kPrompt = "\r\n> ";
constexpr std::string_view kStatusEnd = "-------- Status End --------\r\n";
constexpr std::string_view kStatusHeading = "- Status Information -";

// The jobs whose command the device may refuse with a "?..." line.
bool canBeRefused(int code) {
    return code == job::kDevicePassword || code == job::kFactoryMac || code == job::kEventLog ||
           code == job::kSelectSim1 || code == job::kSelectSim2 || code == job::kRead;
}

bool hasErrorLine(const std::string& reply) {
    return reply.rfind('?', 0) == 0 || reply.find("\n?") != std::string::npos;
}
}  // namespace

void ReplyParserV1::feed(std::string_view chunk) {
    if (!m_ctx.buffer.append(chunk)) return;
    takeStatusReport();
    if (m_ctx.buffer.empty()) return;
    if (m_ctx.state.job() == job::kRead && m_ctx.buffer.contains("*** START (LEN:"))
        m_ctx.features.transfer().frameArriving(m_ctx.buffer.text());
    if (m_ctx.buffer.endsWith(kPrompt)) {
        if (completeReply()) m_ctx.buffer.clear();
    } else {
        partialReply(chunk);
    }
}

// The first marker that matches wins, in this order.
bool ReplyParserV1::completeReply() {
    ReplyBuffer& b = m_ctx.buffer;
    LinkState& s = m_ctx.state;
    CommandSender& out = m_ctx.sender;
    FeatureSet& features = m_ctx.features;
    const int code = s.job();

    if (b.is(kPrompt) && code == job::kWrite) {
        features.transfer().sendNextWriteLine();
    } else if (b.contains("< CONFIG ON >")) {
        m_sequencer.continueJob();
        return false;  // cleared by the sequencer
    } else if (b.contains("?already in config mode")) {
        if (code != job::kNone) {
            s.reloginPending = true;
            out.sendExit();
            out.sendConfig();
        }
    } else if (canBeRefused(code) && s.inConfigMode && hasErrorLine(b.text())) {
        m_handlers.onJobRefused();
    } else if (code == job::kSelectSim1 || code == job::kSelectSim2) {
        // The answer to "simsel": the first generation has no status rounds to restart; the
        // next status report shows the SIM in use.
        m_handlers.onSimSelected();
    } else if (b.contains("?unknown command")) {
    } else if (b.contains("?not found")) {
        if (code == job::kWrite) features.transfer().sendNextWriteLine();
    } else if (b.contains("!password changed")) {
        m_handlers.onPasswordChanged();
    } else if (b.is("\r\nOK\r\n> ") || b.is("\r\nOK\r\n\r\n> ")) {
    } else if (b.contains("\r\nOK, ")) {
        features.firmware().acknowledgeFirmwareBlock();
    } else if (b.contains("?error\r\n> ") && code != job::kFactoryDate) {
        features.firmware().failFirmwareDownload();
    } else if (b.contains("LOG: 0x")) {
        m_ctx.shell.setDeviceLogCheckBox(b.contains("(enabled)"));
        if (code == job::kReadFinished) out.sendExit();
    } else if (b.contains("SST-DRV: Drive: QX-") && b.contains("ready")) {
        if (code == job::kFactoryFormat) {
            m_handlers.factory().formatted();
        } else {
            features.firmware().continueDriveStep(code);
        }
    } else if (const std::string expected = features.firmware().expectedDownloadReply();
               !expected.empty() && b.contains(expected)) {
        features.firmware().startFirmwareBlocks();
    } else if (b.contains("FILE DOWNLOAD SUCCESS")) {
        features.firmware().finishFirmwareDownload();
    } else if (b.contains("Unit Identification")) {
        if (s.identificationPending) {
            s.identificationPending = false;
            if (m_ctx.autoRead()) s.setJob(job::kRead);
        }
        m_handlers.onIdentification();
    } else if (b.contains("*** START (LEN:")) {
        const ConfigFrameV1 frame = parseConfigFrameV1(b.text());
        if (!frame.complete) return false;  // a prompt inside the frame: wait for its end line
        b.clear();
        features.transfer().configFrameV1(frame);
        return false;  // cleared above, before the reader acted
    } else if (code == job::kEventLog) {
        features.events().addEvents(EventFormat::A, b.text());
        m_handlers.onEventLogRead();
    } else if (m_ctx.factoryEnabled()) {
        FactoryWrite& factory = m_handlers.factory();
        if (code == job::kFactoryMac && b.contains("!MAC set success")) {
            out.after(FactoryWrite::kStepDelayMs, [&factory] { factory.macWritten(); });
        } else if (code == job::kFactoryDate) {
            out.after(FactoryWrite::kStepDelayMs, [&factory] { factory.manufactureWritten(); });
        }
    }
    return true;
}

// The status report ends with its own line, not with the prompt. A command sent while the
// report was still coming (a read started during the Status page's polling, the identification
// after connecting) is answered right after it, often in the same read: the report is taken out
// and what came before and after it stays for the rules of the reply parser.
void ReplyParserV1::takeStatusReport() {
    ReplyBuffer& b = m_ctx.buffer;
    const std::string& text = b.text();
    const std::size_t at = text.find(kStatusEnd);
    if (at == std::string::npos) return;
    const std::size_t end = at + kStatusEnd.size();
    const std::size_t heading = text.rfind(kStatusHeading, at);
    const std::size_t start =
        heading == std::string::npos ? 0 : text.find_last_of('\n', heading) + 1;  // npos + 1 is 0
    const std::string report = text.substr(start, end - start);
    std::string others = text.substr(0, start) + text.substr(end);
    b.assign(std::move(others));
    m_ctx.statusAnswered();
    if (m_ctx.features.status().parseStatusReportV1(report)) {
        m_ctx.state.setJob(job::kEventLog);
        m_ctx.sender.sendConfig();
    }
}

void ReplyParserV1::partialReply(std::string_view chunk) {
    ReplyBuffer& b = m_ctx.buffer;
    const int code = m_ctx.state.job();
    if (chunk.find("?login error") != std::string_view::npos) {
        if (code != job::kNone) {
            m_handlers.onWrongPassword();
            b.clear();
        }
    } else if (b.contains("< CONFIG OFF >")) {
        m_handlers.onConfigOff();
    } else if (b.contains("EEPROM: CONFIG WRITTEN")) {
        if (code == job::kWrite || code == job::kSetDefaults) m_handlers.onWriteDone();
        b.clear();
    }
}

}  // namespace ostrel
