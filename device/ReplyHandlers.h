#pragma once
// What the tool does on the replies that move a connection on: leaving configuration mode,
// the identification, a rejected or changed password, a written MAC address, a written
// configuration.
#include "device/LinkContext.h"

namespace ostrel {

class ReplyHandlers {
public:
    static constexpr int kAfterWriteResetDelayMs = 250;
    static constexpr const char* kWriteSuccessText = "Write device is successful";
    static constexpr const char* kWrongPasswordText = "Wrong device password!";
    static constexpr const char* kPasswordChangedText = "Device password changed!";
    static constexpr const char* kFirmwareUnchangedText =
        "The firmware has not changed, the upgarde failed!";

    explicit ReplyHandlers(LinkContext& ctx) : m_ctx(ctx) {}

    void onConfigOff();
    // Parses the identification in the layout of the main version, then moves the job on.
    void onIdentification();
    void onWrongPassword();
    void onPasswordChanged();
    void onMacWritten();
    void onWriteDone();

    // ParseIdentity: fills the identity record, derives the device ID and refreshes the page.
    void parseIdentity(const std::string& reply);

private:
    LinkContext& m_ctx;
};

}  // namespace ostrel
