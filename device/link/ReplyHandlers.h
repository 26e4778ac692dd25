#pragma once
// What the tool does on the replies that move a connection on: leaving configuration mode,
// the identification, a rejected or changed password, a written configuration, the end of an
// event log read or a SIM switch, and the steps of the factory write.
//
// The jobs that end when the device leaves configuration mode (event log, password, factory
// write, and the first generation's SIM switch) report their result there, once: what their
// last step decided, or a failure when the device logged out before that step.
#include "core/StatusLineTexts.h"
#include "device/link/FactoryWrite.h"
#include "device/link/JobEnding.h"
#include "device/link/LinkContext.h"

namespace ostrel {

class ReplyHandlers {
public:
    static constexpr int kAfterWriteResetDelayMs = 250;
    static constexpr const char* kWriteSuccessText = status_text::kWriteSucceeded;
    static constexpr const char* kWrongPasswordText = status_text::kWrongDevicePassword;
    static constexpr const char* kPasswordChangedText = status_text::kDevicePasswordChanged;
    static constexpr const char* kFirmwareUnchangedText = status_text::kFirmwareUnchanged;
    static constexpr const char* kPasswordRefusedText = "The device refused the new password";
    static constexpr const char* kEventLogReadText = "The event log was read";
    static constexpr const char* kSimRefusedText = "The device refused the SIM switch";
    static constexpr const char* kEventLogRefusedText = "The device refused to send its event log";
    static constexpr const char* kConfigRefusedText =
        "The device refused to send its configuration; nothing was stored.";
    static constexpr const char* kEndedEarlyText =
        "The device left configuration mode before the job was done";

    explicit ReplyHandlers(LinkContext& ctx) : m_ctx(ctx), m_factory(ctx, m_ending) {}

    void onConfigOff();
    // Parses the identification in the layout of the main version, then moves the job on.
    void onIdentification();
    void onWrongPassword();
    // Job 10: the device took the new password; it logs out.
    void onPasswordChanged();
    // The device answered the command of job 10, 13, 20, 24 or 25 with an error: the job ends
    // as failed and the device logs out.
    void onJobRefused();
    // Job 20: the event log text was handed over; the device logs out.
    void onEventLogRead();
    // Jobs 24, 25: the device answered "simsel". The first generation logs out; the second
    // starts a status round at once, so the switch reports its end here.
    void onSimSelected();
    void onWriteDone();

    FactoryWrite& factory() { return m_factory; }

    // ParseIdentity: fills the identity record, derives the device ID and refreshes the page.
    void parseIdentity(const std::string& reply);

    // "SIM #1 selected" / "SIM #2 selected" for job 24 / 25.
    static std::string simSelectedText(int code);

private:
    // Reports the result decided for a job that ends at the log-out.
    void reportEndAtLogout(int code);

    LinkContext& m_ctx;
    JobEnding m_ending;
    FactoryWrite m_factory;
};

}  // namespace ostrel
