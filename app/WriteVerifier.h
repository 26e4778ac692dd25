#pragma once
// The steps of a verified write, as the session takes them: a write starts (the device it goes
// to), the write set is taken just before the written values become the device's, the write
// ends (a confirmed write waits for the device to come back from its reset), the device is
// identified again, its configuration is read, and the read-back is compared with what was
// sent. It decides and keeps values only; the session sends, reads and reports.
//
// Loop thread only.
#include "core/JobResult.h"
#include "device/transfer/WriteVerification.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// The result of a verified write's check: one JobResult of this code follows the write's own.
namespace session_job {
inline constexpr int kWriteVerification = 301;
}

// Where the verifier takes its two sides from (the composition root wires the store in).
struct WriteVerifierSources {
    // The write set as it stands (before the written values become the device's).
    std::function<bool(std::vector<WriteRow>&)> writeSet;
    // Every parameter as the last read left it.
    std::function<bool(std::vector<ReadBackRow>&)> readBack;
};

class WriteVerifier {
public:
    static constexpr const char* kVerifiedText = "Write verified: %d parameters";
    static constexpr const char* kMismatchText =
        "Write not verified: %d of %d parameters differ from what was sent";
    static constexpr const char* kNotBackText =
        "Write not verified: the device did not come back after its reset";
    static constexpr const char* kOtherDeviceText =
        "Write not verified: another device (%s) answered after the reset";
    static constexpr const char* kNotReadText =
        "Write not verified: the configuration could not be read back";
    static constexpr const char* kNoWriteSetText =
        "Write not verified: the written parameters could not be listed";

    enum class Step {
        Idle,
        Writing,         // the write runs
        AwaitingDevice,  // the write was confirmed; the device resets and comes back
        Reading,         // the configuration is read back
    };

    void setSources(WriteVerifierSources sources) { m_sources = std::move(sources); }

    // A write to the device with this ID starts.
    void begin(const std::string& deviceId);
    // Nothing to verify any more (the write did not start).
    void drop();
    Step step() const { return m_step; }
    bool pending() const { return m_step != Step::Idle; }
    bool awaitingDevice() const { return m_step == Step::AwaitingDevice; }

    // Just before the written values become the device's: what was sent.
    void takeWriteSet();
    // The write's own result. True when the check follows (the write was confirmed with
    // parameters sent); otherwise nothing more happens.
    bool writeEnded(const JobResult& write);
    // The device is identified again: true when it is the one written to (the read follows).
    bool deviceBack(const std::string& deviceId);
    void readStarted() { m_step = Step::Reading; }

    // The check's result after the read-back ended (readOk: the configuration was stored), or
    // after the device failed to come back or answered as another one. Ends the verification.
    JobResult finishAfterRead(bool readOk);
    JobResult finishNotBack();
    JobResult finishOtherDevice(const std::string& deviceId);

    // The last check that compared values (a verified write's outcome), or none.
    const std::optional<WriteCheck>& lastCheck() const { return m_lastCheck; }
    // The device the last verified write went to.
    const std::string& deviceId() const { return m_deviceId; }

private:
    JobResult end(JobOutcome outcome, std::string text, std::string detail = {});

    WriteVerifierSources m_sources;
    Step m_step = Step::Idle;
    std::string m_deviceId;
    std::vector<WriteRow> m_sent;
    bool m_sentTaken = false;
    std::optional<WriteCheck> m_lastCheck;
};

// The mismatches as the command line and the logs list them: one line per parameter,
// "[SECTION] PARAMETER (name): sent "…", found "…"".
std::string mismatchLine(const ParameterMismatch& mismatch);

}  // namespace ostrel
