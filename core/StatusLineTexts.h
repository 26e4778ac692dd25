#pragma once
// The one place where status reports become status lines: which line, which colour, which text.
// Every front end shows a report through statusLineFor (most through showStatusLine), so the
// window, the CLI and the tests see the same texts and colours.
#include "core/Shell.h"
#include "core/StatusEvent.h"

#include <string>

namespace ostrel {

// The texts of the status lines. Modules that hand the same text to a message box or a job
// result name it through these.
namespace status_text {
inline constexpr const char* kConnected = "Device is connected";
inline constexpr const char* kDisconnected = "Device is disconnected";
inline constexpr const char* kReading = "Reading device...";
inline constexpr const char* kReadInProgress = "Reading parameters in progress...";
inline constexpr const char* kReadSucceeded = "Read device is successful";
inline constexpr const char* kReadCanceled = "Device reading canceled";
inline constexpr const char* kReadNotStored = "The configuration read could not be stored";
inline constexpr const char* kWriting = "Writing device...";
inline constexpr const char* kWriteInProgress = "Writing parameters in progress...";
inline constexpr const char* kWriteSucceeded = "Write device is successful";
inline constexpr const char* kWriteCanceled = "Device writing canceled";
inline constexpr const char* kWriteSetUnreadable = "The parameters to write could not be read";
inline constexpr const char* kResetSent = "Reset device...";
inline constexpr const char* kFileLoaded = "File loaded";
inline constexpr const char* kInvalidFilePassword = "Invalid file password!";
inline constexpr const char* kFirmwareInProgress = "Firmware upgrade in progress...";
inline constexpr const char* kFirmwareSucceeded = "Firmware upgrade is successful";
inline constexpr const char* kFirmwareFailed = "Upgrade failed!";
inline constexpr const char* kFirmwareUnchanged =
    "The firmware has not changed, the upgarde failed!";
inline constexpr const char* kFirmwareLinkLost =
    "The device went away during the firmware upgrade. Connect it again and start the "
    "upgrade once more.";
inline constexpr const char* kFirmwareConversionFailed =
    "The first-generation configuration could not be converted for the second generation; "
    "the upgrade was stopped and the device keeps its firmware.";
// The cloud session.
inline constexpr const char* kCloudConnecting = "Connect to cloud server...";
inline constexpr const char* kCloudServerConnected = "Connected to the server";
inline constexpr const char* kCloudDeviceConnected = "Connected to the device";
inline constexpr const char* kCloudDeviceReconnected = "Device is reconnected";
inline constexpr const char* kCloudAlreadyProgrammed =
    "Unable to connect to the device because it is already being programmed!";
inline constexpr const char* kCloudCannotConnect = "Unable to connect device to server!";
inline constexpr const char* kCloudDeviceOffline =
    "The device is offline! Use the '+SCOUT' SMS command or the linkSCOUT utility to connect "
    "the device.";
inline constexpr const char* kCloudPermissionRequest = "Permission request for programming...";
inline constexpr const char* kCloudPermissionRefused =
    "The admin user has not allowed programming!";
inline constexpr const char* kCloudMacAddressError = "Mac address error!";
inline constexpr const char* kCloudDeviceFailedToConnect = "The device failed to connect!";
inline constexpr const char* kCloudNoConnection = "No connection to cloud server!";
inline constexpr const char* kCloudDisconnected = "Disconnected from the server";
inline constexpr const char* kCloudResetSent = "Device reseting in progress...";
inline constexpr const char* kCloudFirmwareCopied =
    "Firmware copy is successful, upgrade in progess...";
inline constexpr const char* kCloudFirmwareStopped = "Firmware upgrade is stopped";
inline constexpr const char* kCloudFirmwareCanceled = "Firmware upgrade is canceled";
inline constexpr const char* kCloudFirmwareInBackground =
    "Firmware upgrade is running in background...";
inline constexpr const char* kChangeDevicePassword = "Change device password!";
inline constexpr const char* kWrongDevicePassword = "Wrong device password!";
inline constexpr const char* kDevicePasswordChanged = "Device password changed!";
}  // namespace status_text

enum class StatusLineSide { Top, Bottom };

// What a report means to the user; the colour follows from it.
enum class StatusKind {
    Cleared,     // plain, no text
    InProgress,  // steel blue
    Success,     // cadet blue
    Warning,     // indian red, nothing failed (the default device password)
    Failure,     // indian red, something failed
};

struct StatusLineContent {
    StatusLineSide side = StatusLineSide::Bottom;
    StatusKind kind = StatusKind::Cleared;
    int colour = status_colour::kPlain;  // status_colour:: code
    std::string text;
};

StatusLineContent statusLineFor(const StatusReport& report);

// Shows the report on the shell's two status lines, as setTopStatus or setBottomStatus.
void showStatusLine(Shell& shell, const StatusReport& report);

}  // namespace ostrel
