#pragma once
// Configuration read and write through the cloud relay, on a device the cloud session holds.
// A read is the upload of the device's configuration file in hexadecimal chunks ([CLOUD]
// PrgParam 0) or one request per parameter (PrgParam non-zero, timer 127 retries); a write
// reads first, then sends each row of the write set as one request, "[>PRG!]" after the last,
// and 3 s later (timer 129) takes the written values as the device's and resets the device.
// The progress goes through the Shell's progress window, whose Cancel stops the transfer.
// Each Read ends with one JobResult of job 1, each Write with one of job 2, with the outcomes
// and texts of the USB read and write.
//
// A write that fails (three refusals of one request, the device gone, Cancel) neither confirms
// the written values nor resets the device: only the rows the device acknowledged take their
// written value as the device's, and the result names the row that was not written.
//
// Loop thread only: the session's replies, the timers and the front ends' calls.
#include "cloud/session/RelayCommands.h"
#include "cloud/session/TransferReplies.h"
#include "cloud/session/UploadBuffer.h"
#include "core/JobResult.h"
#include "core/Shell.h"
#include "device/transfer/WriteSet.h"
#include "platform/OwnedTimer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

class CloudSession;
class CodePage;
class FeatureSet;
class DeviceValues;
class Scheduler;
class Settings;

// What the transfer works with; all outlive it.
struct CloudTransferParts {
    Scheduler& scheduler;
    Shell& shell;
    const Settings& settings;  // [CLOUD] PrgParam
    const CodePage& codePage;  // the relay's 8-bit text
    DeviceValues& store;       // the program's parameter store, or a session's own values
    CloudSession& session;
    FeatureSet& features;  // the Status page, cleared by the reset after a write
    JobResultSink& results;
};

class CloudTransfer final : private TransferReplies {
public:
    static constexpr int kRetryMs = 3000;     // timer 127: a request unanswered
    static constexpr int kMaxRetries = 3;     // of one request, then the transfer fails
    static constexpr int kWriteEndMs = 3000;  // timer 129: after the last write request
    static constexpr const char* kReadFailedText = "Failed to read device";
    static constexpr const char* kNotConnectedText =
        "The device is not connected through the cloud";
    static constexpr const char* kBusyText = "A configuration transfer is already running";
    static constexpr const char* kWriteQuestion = "Are you sure you are modifying the device?";
    static constexpr const char* kWriteTitle = "Write device";

    enum class Phase {
        Idle,
        Uploading,          // the configuration file, chunk by chunk
        ReadingParameters,  // one request per parameter
        Writing,            // one request per row of the write set, then "[>PRG!]"
        Confirming,         // timer 129 runs: the confirmation and the reset follow
    };

    explicit CloudTransfer(CloudTransferParts parts);
    ~CloudTransfer() override;
    CloudTransfer(const CloudTransfer&) = delete;
    CloudTransfer& operator=(const CloudTransfer&) = delete;

    // What autosaves a configuration file after a Read (QXF/AutoSave).
    void setAutosave(std::function<void()> autosave) { m_autosave = std::move(autosave); }

    // The main window's Read: job 1. False when nothing started (the device is not held
    // through the relay, its firmware is too old, a transfer runs); the result says why.
    bool startRead();
    // The main window's Write: asks "Are you sure you are modifying the device?"; on Yes job 2
    // reads and then writes. False on No (no result) or when nothing started (a result).
    bool startWrite();
    // The progress window's Cancel: stops the transfer wherever it is (the result: Cancelled).
    // False when no transfer runs.
    bool cancel();

    bool running() const { return m_job != 0; }
    int job() const { return m_job; }
    Phase phase() const { return m_phase; }

private:
    // One row of a parameter-by-parameter read.
    struct ReadRow {
        std::int64_t rowid = 0;
        std::string section;  // UTF-8
        std::string parameter;
        std::string section8;  // in the code page, as the device names them
        std::string parameter8;
    };

    // TransferReplies
    void transferReply(const std::string& token) override;
    void deviceLeftRelay() override;
    void sessionEnded() override;

    bool begin(int job);
    void startReadPhase();
    void openProgress(ProgressKind kind);
    bool send(const RelayCommand& command);

    // The upload.
    void startUpload();
    void uploadProgress(const std::string& percent);
    void uploadAnnounced(const std::string& announced);
    void uploadReady();
    void uploadChunk(const std::string& hex);
    void requestChunk();
    void finishUpload();

    // Parameter by parameter.
    void startParameterRead();
    void requestParameter();
    void parameterReply(const std::string& body);
    void retryRequest();

    // A read done: a Read ends, a Write goes on writing.
    void readSucceeded();

    // The write phase.
    void startWritePhase();
    void sendWriteRow();
    void writeReply(const std::string& body);
    void writeSent();
    void confirmWrite();

    void failRead(const std::string& detail);
    void failWrite(const std::string& what, const std::string& detail);
    void markAcknowledgedRows();
    std::string rowName(int index) const;
    void end(JobOutcome outcome, const std::string& text, const std::string& detail = {});
    void reset();

    CloudTransferParts m_parts;
    std::function<void()> m_autosave;
    OwnedTimer m_retry;     // 127
    OwnedTimer m_writeEnd;  // 129

    int m_job = 0;
    Phase m_phase = Phase::Idle;
    bool m_progressOpen = false;
    ProgressKind m_progressKind = ProgressKind::Read;

    UploadBuffer m_upload;
    bool m_chunkRequested = false;  // "$UL|READY" came: chunks are being requested

    std::vector<ReadRow> m_readRows;
    int m_readIndex = 0;  // 1-based; 0: no read runs
    int m_retries = 0;
    RelayCommand m_lastRequest;

    std::vector<WriteRow> m_writeRows;
    int m_writeIndex = 0;  // 1-based; count + 1: "[>PRG!]" is out; 0: no write runs
    int m_acknowledged = 0;
};

}  // namespace ostrel
