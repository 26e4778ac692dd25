/*
 * Runs one configuration transfer at a time as a state machine over Phase, driven by relay
 * replies, two timers and the front end's calls. An accepted job starts with a read, by upload or
 * parameter by parameter; readSucceeded() then ends a Read or moves a Write on to its write phase.
 * Reply tokens enter through transferReply(), which passes them to the current phase's handler and
 * drops the rest. Row indexes are 1-based, with 0 for inactive. An accepted job finishes in end(),
 * which clears the shared state before it reports the result.
 */
#include "CloudTransfer.h"

#include "cloud/session/CloudSession.h"
#include "cloud/session/ParameterReply.h"
#include "core/CodePage.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/Shell.h"
#include "core/StatusLineTexts.h"
#include "device/link/Features.h"
#include "device/link/LinkState.h"
#include "device/transfer/ConfigWriter.h"
#include "store/DeviceValues.h"
#include "store/ParameterStore.h"
#include "store/ResultSet.h"

#include <cstdio>
#include <cstdlib>

namespace ostrel {
namespace {

// substr() shortens the count to what the text holds, so a text shorter than the prefix compares
// unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// strtol() gives 0 for text without a leading number, so a malformed percent shows as 0; "150"
// becomes 100 and "-5" becomes 0.
int clampedPercent(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(value < 0 ? 0 : (value > 100 ? 100 : value));
}

// The width pads but does not cut: 0x1F gives "0x001F", and a full eight-digit value still fits
// the 16 bytes.
std::string hex4(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

// The timers and the session reach this object by its address, which is why it can be neither
// copied nor moved.
CloudTransfer::CloudTransfer(CloudTransferParts parts)
    : m_parts(parts),
      m_retry(parts.scheduler, timer::kCloudReadRetry, [this] { retryRequest(); }),
      m_writeEnd(parts.scheduler, timer::kCloudWriteEnd, [this] { confirmWrite(); }) {
    m_parts.session.attachTransfer(this);
}

// The session outlives the transfer, so it has to drop the pointer here or it would call into a
// destroyed object.
CloudTransfer::~CloudTransfer() {
    m_parts.session.attachTransfer(nullptr);
}

// ---- Starting and stopping -----------------------------------------------------------------

bool CloudTransfer::startRead() {
    return begin(job::kRead);
}

bool CloudTransfer::startWrite() {
    m_parts.shell.showStatus(StatusEvent::BottomCleared);
    // The question comes before the checks in begin(), so a Yes can still end in a refusal there.
    if (m_parts.shell.messageBox(kWriteQuestion, kWriteTitle, MessageButtons::YesNo,
                                 MessageIcon::Question) != Answer::Yes)
        return false;
    return begin(job::kWrite);
}

bool CloudTransfer::begin(int job) {
    m_parts.shell.showStatus(StatusEvent::BottomCleared);
    std::string refusal;
    if (running())
        refusal = kBusyText;
    else if (!m_parts.session.deviceConnected())
        refusal = kNotConnectedText;
    else if (!m_parts.session.settingsTransferAllowed())
        refusal = std::string("Firmware upgrade is needed for settings read and write (") +
                  CloudSession::kMinimumSettingsBuild + " or later)";
    if (!refusal.empty()) {
        // A refusal is reported directly and not through end(), which would wipe the state of the
        // transfer that is already running.
        m_parts.results.jobFinished(JobResult{job, JobOutcome::Failed, refusal, {}});
        return false;
    }
    // Set before the read phase starts, because that phase can reach end() before it returns, and
    // end() takes the job number for the result from here. begin() returns true in that case too.
    m_job = job;
    // A Write shows a read's progress until its write phase starts.
    openProgress(ProgressKind::Read);
    startReadPhase();
    return true;
}

bool CloudTransfer::cancel() {
    if (!running()) return false;
    const bool writing = m_phase == Phase::Writing || m_phase == Phase::Confirming;
    // These rows are on the device already, so they are marked before end() clears the write rows
    // and the count. A cancel while Confirming marks the whole set, but end() stops the timer, so
    // no reset is sent.
    if (writing) markAcknowledgedRows();
    m_parts.shell.showStatus(writing ? StatusEvent::WriteCanceled : StatusEvent::ReadCanceled);
    end(JobOutcome::Cancelled, writing ? status_text::kWriteCanceled : status_text::kReadCanceled);
    return true;
}

void CloudTransfer::openProgress(ProgressKind kind) {
    // A Write opens the window twice, as Read and then as Write; the first one has to close before
    // the second opens.
    if (m_progressOpen) m_parts.shell.closeProgress();
    m_progressKind = kind;
    m_parts.shell.showStatus(kind == ProgressKind::Read ? StatusEvent::ReadInProgress
                                                        : StatusEvent::WriteInProgress);
    m_parts.shell.openProgress(kind, [this] { cancel(); });
    m_progressOpen = true;
    m_parts.shell.setProgress(0);
}

bool CloudTransfer::send(const RelayCommand& command) {
    return m_parts.session.sendToDevice(command);
}

void CloudTransfer::startReadPhase() {
    m_parts.session.setReplyMode(0);
    if (m_parts.settings.get(settings::kCloudPrgParam) == 0)
        startUpload();
    else
        startParameterRead();
}

// ---- The session's replies -----------------------------------------------------------------

void CloudTransfer::transferReply(const std::string& token) {
    switch (m_phase) {
        case Phase::Uploading:
            if (startsWith(token, "%UL|"))
                uploadProgress(token.substr(4));
            else if (token == "$UL|READY")
                uploadReady();
            else if (startsWith(token, "$UL|"))
                uploadAnnounced(token.substr(4));
            else if (startsWith(token, "$IUL|"))
                uploadChunk(token.substr(5));
            return;
        case Phase::ReadingParameters:
            // For an empty token, token[0] is the terminating null, so the token is dropped.
            if (token[0] == '<') parameterReply(token.substr(1));
            return;
        case Phase::Writing:
            if (token[0] == '<') writeReply(token.substr(1));
            return;
        // Nothing is awaited in these phases, so a late answer cannot disturb an ended transfer or
        // a waiting confirmation.
        case Phase::Idle:
        case Phase::Confirming:
            return;
    }
}

// The write is complete once "[>PRG!]" is answered: losing the device while the confirmation
// waits changes nothing of what it holds.
void CloudTransfer::deviceLeftRelay() {
    if (!running() || m_phase == Phase::Confirming) return;
    if (m_phase == Phase::Writing)
        failWrite(rowName(m_writeIndex), "the device left the relay");
    else
        failRead("the device left the relay");
}

// Follows the same rule as deviceLeftRelay(): a waiting confirmation is left to its timer, and any
// other phase fails with the row or read it was at.
void CloudTransfer::sessionEnded() {
    if (!running() || m_phase == Phase::Confirming) return;
    if (m_phase == Phase::Writing)
        failWrite(rowName(m_writeIndex), "the relay connection closed");
    else
        failRead("the relay connection closed");
}

// ---- The upload ----------------------------------------------------------------------------

void CloudTransfer::startUpload() {
    // The upload starts no retry timer, unlike the parameter read: when replies stop, it lasts
    // until Cancel, the loss of the device or the end of the session.
    m_phase = Phase::Uploading;
    m_readIndex = 1;
    m_upload.clear();
    m_chunkRequested = false;
    send(relay_command::uploadConfig(m_parts.session.deviceCode().sessionId));
}

void CloudTransfer::uploadProgress(const std::string& percent) {
    // Halved, so "%UL|80" shows 40 and "%UL|100" leaves the bar at 50; once chunks arrive, the
    // values come from the upload buffer instead.
    m_parts.shell.setProgress(clampedPercent(percent) / 2);
}

void CloudTransfer::uploadAnnounced(const std::string& announced) {
    const UploadAnnouncement a = readUploadAnnouncement(announced);
    // An Ignored announcement leaves the upload as it was, while a Bad one ends the whole job.
    if (a.kind == UploadAnnouncement::Kind::Ignored) return;
    if (a.kind == UploadAnnouncement::Kind::Bad) {
        // Only the first 40 characters are quoted, so a long token cannot flood the result's
        // detail.
        failRead("the upload announcement \"" + announced.substr(0, 40) + "\" is refused");
        return;
    }
    m_upload.start(a.size, a.crc);
    // A new announcement starts over: chunks are ignored again until the next "$UL|READY".
    m_chunkRequested = false;
}

void CloudTransfer::uploadReady() {
    // Without an accepted announcement there is no size to request chunks by, so the token is
    // dropped.
    if (!m_upload.active()) return;
    m_chunkRequested = true;
    requestChunk();
}

void CloudTransfer::requestChunk() {
    // The offset and the count come from the buffer, so each request follows what take() has
    // accepted so far.
    send(relay_command::uploadChunk(m_parts.session.deviceCode().sessionId,
                                    static_cast<int>(m_upload.offset()), m_upload.nextCount()));
}

// A chunk that does not fit is ignored and nothing more is requested: the user ends the read
// from the progress window.
void CloudTransfer::uploadChunk(const std::string& hex) {
    if (!m_chunkRequested) return;
    switch (m_upload.take(hex)) {
        case UploadBuffer::Chunk::Ignored:
            m_chunkRequested = false;
            return;
        case UploadBuffer::Chunk::More:
            m_parts.shell.setProgress(m_upload.percent());
            requestChunk();
            return;
        case UploadBuffer::Chunk::Complete:
            m_parts.shell.setProgress(100);
            finishUpload();
            return;
    }
}

void CloudTransfer::finishUpload() {
    m_chunkRequested = false;
    const std::string& id = m_parts.session.deviceCode().sessionId;
    if (!m_upload.crcMatches()) {
        send(relay_command::uploadFailed(id));
        // The text is built before failRead() runs, since end() clears the buffer that holds both
        // checksums.
        failRead("the upload's checksum is " + hex4(m_upload.computedCrc()) + ", announced " +
                 hex4(m_upload.announcedCrc()));
        return;
    }
    // Sent once the checksum matches and before the store is tried, so a store failure below does
    // not change what the device is told.
    send(relay_command::uploadReady(id));
    // Copied out because the buffer is cleared before the store takes the text.
    const std::string text(m_upload.text());
    m_upload.clear();
    if (!m_parts.store.applyConfigurationText(text, ConfigSource::Device, m_job)) {
        m_parts.shell.showStatus(StatusEvent::ReadNotStored);
        end(JobOutcome::Failed, status_text::kReadNotStored);
        return;
    }
    readSucceeded();
}

// ---- Parameter by parameter ----------------------------------------------------------------

void CloudTransfer::startParameterRead() {
    m_phase = Phase::ReadingParameters;
    ResultSet rows;
    if (!m_parts.store.selectParametersToRead(rows)) {
        m_parts.shell.showStatus(StatusEvent::ReadNotStored);
        end(JobOutcome::Failed, status_text::kReadNotStored, "the parameters could not be listed");
        return;
    }
    constexpr int kRowid = 1, kSection = 2, kParameter = 3;
    m_readRows.clear();
    m_readRows.reserve(static_cast<std::size_t>(rows.rowCount()));
    for (int r = 1; r <= rows.rowCount(); ++r) {
        ReadRow row;
        row.rowid = static_cast<std::int64_t>(rows.cellNumber(r, kRowid));
        row.section = rows.cellText(r, kSection);
        row.parameter = rows.cellText(r, kParameter);
        // Converted once per row: parameterReply() compares the device's names in this form, while
        // the UTF-8 names serve the requests and messages.
        row.section8 = m_parts.codePage.fromUtf8(row.section);
        row.parameter8 = m_parts.codePage.fromUtf8(row.parameter);
        m_readRows.push_back(std::move(row));
    }
    // An empty list counts as a successful read, so a Write still goes on to its write phase.
    if (m_readRows.empty()) {
        readSucceeded();
        return;
    }
    m_readIndex = 1;
    requestParameter();
}

void CloudTransfer::requestParameter() {
    const ReadRow& row = m_readRows[static_cast<std::size_t>(m_readIndex - 1)];
    // Kept so that retryRequest() can repeat exactly the same request.
    m_lastRequest = relay_command::readParameter(m_parts.session.deviceCode().sessionId,
                                                 row.section, row.parameter, m_parts.codePage);
    send(m_lastRequest);
    // The bar moves when a row is requested, not when it is answered: with 8 rows, the first shows
    // 12 and the last 100.
    m_parts.shell.setProgress(m_readIndex * 100 / static_cast<int>(m_readRows.size()));
    // Retries are counted per request, so each new row starts with the full allowance.
    m_retries = 0;
    m_retry.start(kRetryMs);
}

// An answer that names another parameter than the one asked for (a late answer to an earlier
// request) is not this row's: it is ignored and the retry timer goes on. An answer without
// names is the current row's.
void CloudTransfer::parameterReply(const std::string& body) {
    if (m_readIndex == 0) return;
    const ParameterReply reply = readParameterReply(body);
    // A refusal repeats the request at once instead of waiting for the timer, and counts against
    // the same limit.
    if (reply.refused) {
        retryRequest();
        return;
    }
    const ReadRow& row = m_readRows[static_cast<std::size_t>(m_readIndex - 1)];
    if (reply.named && !reply.answers(row.section8, row.parameter8)) return;
    bool stored = false;
    if (reply.named) {
        // The value is cut in the device's 8-bit text, before the conversion, so the limit counts
        // characters and cannot split a UTF-8 sequence.
        const std::string value =
            m_parts.codePage.toUtf8(reply.value.substr(0, ParameterStore::kMaxValueLength));
        stored = m_parts.store.applyDeviceAnswer(row.rowid, value, m_job);
    } else {
        // A reply without names carries no value; nullopt lets the store tell that from an empty
        // value.
        stored = m_parts.store.applyDeviceAnswer(row.rowid, std::nullopt, m_job);
    }
    if (!stored) {
        m_parts.shell.showStatus(StatusEvent::ReadNotStored);
        end(JobOutcome::Failed, status_text::kReadNotStored, rowName(0));
        return;
    }
    if (++m_readIndex <= static_cast<int>(m_readRows.size())) {
        requestParameter();
        return;
    }
    m_parts.shell.refreshPage(page::kExpert);
    readSucceeded();
}

// Timer 127 and every "<FAIL": the last request again, three times at most.
void CloudTransfer::retryRequest() {
    // Both the phase and the index must show a request in progress; otherwise this is a leftover
    // tick, and the timer is stopped.
    const bool reading = m_phase == Phase::ReadingParameters && m_readIndex != 0;
    const bool writing = m_phase == Phase::Writing && m_writeIndex != 0;
    if (!reading && !writing) {
        m_retry.stop();
        return;
    }
    // One request goes out at most four times: three failures raise m_retries from 0 to 3 with a
    // repeat each, and the fourth ends the transfer. Hence the "+ 1" in the write's text.
    if (m_retries >= kMaxRetries) {
        if (reading)
            failRead("no answer for " + rowName(0) + " after " + std::to_string(kMaxRetries) +
                     " retries");
        else
            failWrite(rowName(m_writeIndex),
                      "refused " + std::to_string(kMaxRetries + 1) + " times");
        return;
    }
    ++m_retries;
    send(m_lastRequest);
    // Only a read waits on this timer; a write request gets here by a refusal.
    if (reading) m_retry.start(kRetryMs);
}

void CloudTransfer::readSucceeded() {
    m_readIndex = 0;
    // Must stop before a write phase begins, or a tick left from the read would repeat a write
    // request through retryRequest().
    m_retry.stop();
    m_readRows.clear();
    m_parts.shell.showStatus(StatusEvent::ReadSucceeded);
    if (m_job == job::kWrite) {
        startWritePhase();
        return;
    }
    // Reached by a Read only, and run before end(), so the autosave has been called when the
    // result is reported.
    if (m_autosave) m_autosave();
    end(JobOutcome::Succeeded, status_text::kReadSucceeded);
}

// ---- The write phase -----------------------------------------------------------------------

void CloudTransfer::startWritePhase() {
    m_phase = Phase::Writing;
    // The read phase used reply mode 0; the switch comes before the first write request, and the
    // next job's startReadPhase() sets it back.
    m_parts.session.setReplyMode(1);
    openProgress(ProgressKind::Write);
    if (!selectWriteRows(m_parts.store, m_writeRows)) {
        m_parts.shell.showStatus(StatusEvent::WriteSetUnreadable);
        end(JobOutcome::Failed, status_text::kWriteSetUnreadable);
        return;
    }
    m_acknowledged = 0;
    // With no rows, not even "[>PRG!]" is sent; the confirmation delay starts at once and
    // confirmWrite() reports NothingToDo.
    if (m_writeRows.empty()) {
        writeSent();
        return;
    }
    m_writeIndex = 1;
    sendWriteRow();
}

void CloudTransfer::sendWriteRow() {
    const WriteRow& row = m_writeRows[static_cast<std::size_t>(m_writeIndex - 1)];
    const std::string& id = m_parts.session.deviceCode().sessionId;
    const CodePage& cp = m_parts.codePage;
    // A "]" would end the request's token early: the device would take a cut value.
    if (!removesParameter(row) && valueToWrite(row).find(']') != std::string::npos) {
        // Rows are checked one at a time as they are sent, so earlier rows may be on the device
        // already; failWrite() marks those.
        failWrite(rowName(m_writeIndex),
                  "its value holds \"]\", which a relay request cannot carry");
        return;
    }
    m_lastRequest =
        removesParameter(row)
            ? relay_command::defaultParameter(id, row.section, row.parameter, cp)
            : relay_command::writeParameter(id, row.section, row.parameter, valueToWrite(row), cp);
    m_retries = 0;
    send(m_lastRequest);
    m_parts.shell.setProgress(m_writeIndex * 100 / static_cast<int>(m_writeRows.size()));
}

void CloudTransfer::writeReply(const std::string& body) {
    if (m_writeIndex == 0) return;
    if (readParameterReply(body).refused) {
        retryRequest();
        return;
    }
    // With 3 rows, the answer to row 3 raises m_writeIndex to 4 and sends "[>PRG!]"; the next
    // answer finds 4 > 3 and completes the write.
    const int count = static_cast<int>(m_writeRows.size());
    if (m_writeIndex > count) {
        writeSent();  // the answer to "[>PRG!]"
        return;
    }
    // The answer is credited to the current row by order, which relies on sending the next row
    // only after this one is answered.
    m_acknowledged = m_writeIndex;
    if (++m_writeIndex <= count) {
        sendWriteRow();
        return;
    }
    m_lastRequest =
        relay_command::writeDone(m_parts.session.deviceCode().sessionId, m_parts.codePage);
    m_retries = 0;
    send(m_lastRequest);
}

void CloudTransfer::writeSent() {
    m_parts.shell.setProgress(100);
    // Index 0 and the new phase make later replies and retries do nothing; m_acknowledged is kept,
    // because a Cancel during the delay still needs it.
    m_writeIndex = 0;
    m_phase = Phase::Confirming;
    m_writeEnd.start(kWriteEndMs);
}

// Timer 129: the written values become the device's, and the device restarts with them.
void CloudTransfer::confirmWrite() {
    m_writeEnd.stop();
    if (m_phase != Phase::Confirming) return;
    // Read now, because end() clears the rows.
    const bool nothingWritten = m_writeRows.empty();
    const bool stored = m_parts.store.markWritten();
    if (m_parts.shell.currentPage() == page::kExpert) m_parts.shell.refreshPage(page::kExpert);
    m_parts.shell.showStatus(StatusEvent::WriteSucceeded);
    reset();
    // A store failure leaves the outcome as it is, since the device has the values; it shows only
    // in the detail.
    const std::string detail = stored ? std::string() : "the store did not take the written values";
    if (nothingWritten)
        end(JobOutcome::NothingToDo, ConfigWriter::kNothingToWriteText, detail);
    else
        end(JobOutcome::Succeeded, status_text::kWriteSucceeded, detail);
}

void CloudTransfer::reset() {
    send(relay_command::reset(m_parts.session.deviceCode().sessionId));
    m_parts.shell.showStatus(StatusEvent::CloudResetSent);
    m_parts.features.status().resetStatusPage();
}

// ---- Endings -------------------------------------------------------------------------------

void CloudTransfer::failRead(const std::string& detail) {
    m_parts.shell.showStatus({StatusEvent::ReadFailed, kReadFailedText});
    end(JobOutcome::Failed, kReadFailedText, detail);
}

// The rows the device acknowledged hold their written values; the others stay unwritten, and
// the device is not reset.
void CloudTransfer::failWrite(const std::string& what, const std::string& detail) {
    markAcknowledgedRows();
    // For a row "[A] B" the text is "Failed to read device ([A] B not written)".
    const std::string text = std::string(kReadFailedText) + " (" + what + " not written)";
    m_parts.shell.showStatus({StatusEvent::ReadFailed, text});
    end(JobOutcome::Failed, text, what + ": " + detail);
}

void CloudTransfer::markAcknowledgedRows() {
    // Rows are acknowledged in order, so the count alone selects them: a failure on row 4 marks
    // indexes 0 to 2. Zeroing the count afterwards keeps a second call from marking them again.
    for (int i = 0; i < m_acknowledged && i < static_cast<int>(m_writeRows.size()); ++i) {
        const WriteRow& row = m_writeRows[static_cast<std::size_t>(i)];
        m_parts.store.markParameterWritten(row.section, row.parameter);
    }
    m_acknowledged = 0;
    if (m_parts.shell.currentPage() == page::kExpert) m_parts.shell.refreshPage(page::kExpert);
}

// The row a message names: index 0 the current read row, else the write row of that index
// (one past the last: the end of the write).
std::string CloudTransfer::rowName(int index) const {
    if (index == 0) {
        if (m_readIndex <= 0 || m_readIndex > static_cast<int>(m_readRows.size())) return {};
        const ReadRow& row = m_readRows[static_cast<std::size_t>(m_readIndex - 1)];
        return "[" + row.section + "] " + row.parameter;
    }
    if (index > static_cast<int>(m_writeRows.size())) return "the end of the write";
    const WriteRow& row = m_writeRows[static_cast<std::size_t>(index - 1)];
    return "[" + row.section + "] " + row.parameter;
}

void CloudTransfer::end(JobOutcome outcome, const std::string& text, const std::string& detail) {
    // Saved because m_job is cleared before the result is built.
    const int job = m_job;
    m_retry.stop();
    m_writeEnd.stop();
    m_upload.clear();
    m_chunkRequested = false;
    m_readRows.clear();
    m_readIndex = 0;
    m_writeRows.clear();
    m_writeIndex = 0;
    m_acknowledged = 0;
    m_retries = 0;
    m_phase = Phase::Idle;
    m_job = 0;
    if (m_progressOpen) {
        // The flag and the job are already cleared here, so if closing the window runs its Cancel
        // callback, cancel() finds nothing running.
        m_progressOpen = false;
        m_parts.shell.closeProgress();
    }
    // Comes last, with the state idle, so a receiver that starts another transfer from this call
    // is not refused as busy and has nothing wiped afterwards.
    m_parts.results.jobFinished(JobResult{job, outcome, text, detail});
}

}  // namespace ostrel
