#pragma once
// What the engine reports on the status lines, as values: one event per message it shows, and
// the few whose text the engine makes itself (a formatted failure, the text of a job's result)
// carry that text as their detail. core/StatusLineTexts turns them into the lines, colours and
// texts; a front end may decide by the event (the CLI knows an error by it), never by the text.
#include <string>
#include <utility>

namespace ostrel {

enum class StatusEvent {
    // The bottom line.
    BottomCleared,
    Connected,
    Disconnected,
    Reading,
    ReadInProgress,  // the progress window of a read opened
    ReadSucceeded,
    ReadCanceled,
    ReadNotStored,  // the store could not take the configuration read
    ReadFailed,     // detail: the frame's failure, with its lengths and checksums
    Writing,
    WriteInProgress,  // the progress window of a write opened
    WriteSucceeded,
    WriteCanceled,
    WriteSetUnreadable,  // the parameters to write could not be selected
    ResetSent,
    FileLoaded,
    InvalidFilePassword,
    DeviceWentAway,  // detail: what the interrupted job tells its user
    FirmwareInProgress,
    FirmwareSucceeded,
    FirmwareFailed,
    FirmwareUnchanged,
    FirmwareLinkLost,
    FirmwareConversionFailed,
    FirmwareDriveNotMounted,  // detail: the drive and the mount's error
    FirmwareCopyFailed,       // detail: the copy's error
    FirmwareNotBack,          // detail: how long the device was waited for
    // The cloud session.
    CloudConnecting,
    CloudServerConnected,
    CloudDeviceConnected,
    CloudDeviceReconnected,
    CloudAlreadyProgrammed,
    CloudCannotConnect,
    CloudDeviceOffline,
    CloudPermissionRequest,
    CloudPermissionRefused,
    CloudMacAddressError,
    CloudDeviceFailedToConnect,
    CloudWaiting,  // detail: the last message with its " - Waiting... (%d sec)" tail
    CloudNoConnection,
    CloudDisconnectedByUs,
    CloudDisconnectedByServer,
    CloudResetSent,
    CloudFirmwareGate,  // detail: the message with the build it needs
    CloudFirmwareCopied,
    CloudFirmwareStopped,
    CloudFirmwareCanceled,
    CloudFirmwareInBackground,
    CloudNameRefused,  // detail: the message naming the refused name
    // The top line: the device password's state.
    TopCleared,
    ChangeDevicePassword,
    WrongDevicePassword,
    DevicePasswordChanged,
};

struct StatusReport {
    // An event is its own report: showStatus(StatusEvent::ReadSucceeded) reads as what happened.
    StatusReport(StatusEvent e) : event(e) {}  // NOLINT(google-explicit-constructor)
    StatusReport(StatusEvent e, std::string text) : event(e), detail(std::move(text)) {}

    StatusEvent event;
    std::string detail;  // the text of the events that carry one; empty for the others
};

}  // namespace ostrel
