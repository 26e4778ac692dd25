#include "StatusLineTexts.h"

#include <array>
#include <cstddef>

namespace ostrel {
namespace {

using Side = StatusLineSide;
using Kind = StatusKind;
using Event = StatusEvent;

struct Row {
    Event event;
    Side side;
    Kind kind;
    const char* text;  // null: the report's detail is the text
};

// One row per event, in the enum's order.
constexpr Row kRows[] = {
    {Event::BottomCleared, Side::Bottom, Kind::Cleared, ""},
    {Event::Connected, Side::Bottom, Kind::Success, status_text::kConnected},
    {Event::Disconnected, Side::Bottom, Kind::InProgress, status_text::kDisconnected},
    {Event::Reading, Side::Bottom, Kind::InProgress, status_text::kReading},
    {Event::ReadInProgress, Side::Bottom, Kind::InProgress, status_text::kReadInProgress},
    {Event::ReadSucceeded, Side::Bottom, Kind::Success, status_text::kReadSucceeded},
    {Event::ReadCanceled, Side::Bottom, Kind::Failure, status_text::kReadCanceled},
    {Event::ReadNotStored, Side::Bottom, Kind::Failure, status_text::kReadNotStored},
    {Event::ReadFailed, Side::Bottom, Kind::Failure, nullptr},
    {Event::Writing, Side::Bottom, Kind::InProgress, status_text::kWriting},
    {Event::WriteInProgress, Side::Bottom, Kind::InProgress, status_text::kWriteInProgress},
    {Event::WriteSucceeded, Side::Bottom, Kind::Success, status_text::kWriteSucceeded},
    {Event::WriteCanceled, Side::Bottom, Kind::Failure, status_text::kWriteCanceled},
    {Event::WriteSetUnreadable, Side::Bottom, Kind::Failure, status_text::kWriteSetUnreadable},
    {Event::ResetSent, Side::Bottom, Kind::InProgress, status_text::kResetSent},
    {Event::FileLoaded, Side::Bottom, Kind::Success, status_text::kFileLoaded},
    {Event::InvalidFilePassword, Side::Bottom, Kind::Failure, status_text::kInvalidFilePassword},
    {Event::DeviceWentAway, Side::Bottom, Kind::Failure, nullptr},
    {Event::FirmwareInProgress, Side::Bottom, Kind::InProgress, status_text::kFirmwareInProgress},
    {Event::FirmwareSucceeded, Side::Bottom, Kind::Success, status_text::kFirmwareSucceeded},
    {Event::FirmwareFailed, Side::Bottom, Kind::Failure, status_text::kFirmwareFailed},
    {Event::FirmwareUnchanged, Side::Bottom, Kind::Failure, status_text::kFirmwareUnchanged},
    {Event::FirmwareLinkLost, Side::Bottom, Kind::Failure, status_text::kFirmwareLinkLost},
    {Event::FirmwareConversionFailed, Side::Bottom, Kind::Failure,
     status_text::kFirmwareConversionFailed},
    {Event::FirmwareDriveNotMounted, Side::Bottom, Kind::Failure, nullptr},
    {Event::FirmwareCopyFailed, Side::Bottom, Kind::Failure, nullptr},
    {Event::FirmwareNotBack, Side::Bottom, Kind::Failure, nullptr},
    {Event::CloudConnecting, Side::Bottom, Kind::InProgress, status_text::kCloudConnecting},
    {Event::CloudServerConnected, Side::Bottom, Kind::Success, status_text::kCloudServerConnected},
    {Event::CloudDeviceConnected, Side::Bottom, Kind::Success, status_text::kCloudDeviceConnected},
    {Event::CloudDeviceReconnected, Side::Bottom, Kind::Success,
     status_text::kCloudDeviceReconnected},
    {Event::CloudAlreadyProgrammed, Side::Bottom, Kind::Failure,
     status_text::kCloudAlreadyProgrammed},
    {Event::CloudCannotConnect, Side::Bottom, Kind::Failure, status_text::kCloudCannotConnect},
    {Event::CloudDeviceOffline, Side::Bottom, Kind::Failure, status_text::kCloudDeviceOffline},
    {Event::CloudPermissionRequest, Side::Bottom, Kind::InProgress,
     status_text::kCloudPermissionRequest},
    {Event::CloudPermissionRefused, Side::Bottom, Kind::Failure,
     status_text::kCloudPermissionRefused},
    {Event::CloudMacAddressError, Side::Bottom, Kind::Failure, status_text::kCloudMacAddressError},
    {Event::CloudDeviceFailedToConnect, Side::Bottom, Kind::Failure,
     status_text::kCloudDeviceFailedToConnect},
    {Event::CloudWaiting, Side::Bottom, Kind::Failure, nullptr},
    {Event::CloudNoConnection, Side::Bottom, Kind::Failure, status_text::kCloudNoConnection},
    {Event::CloudDisconnectedByUs, Side::Bottom, Kind::InProgress, status_text::kCloudDisconnected},
    {Event::CloudDisconnectedByServer, Side::Bottom, Kind::Failure,
     status_text::kCloudDisconnected},
    {Event::CloudResetSent, Side::Bottom, Kind::InProgress, status_text::kCloudResetSent},
    {Event::CloudFirmwareGate, Side::Bottom, Kind::Failure, nullptr},
    {Event::CloudFirmwareCopied, Side::Bottom, Kind::InProgress, status_text::kCloudFirmwareCopied},
    {Event::CloudFirmwareStopped, Side::Bottom, Kind::Failure, status_text::kCloudFirmwareStopped},
    {Event::CloudFirmwareCanceled, Side::Bottom, Kind::Failure,
     status_text::kCloudFirmwareCanceled},
    {Event::CloudFirmwareInBackground, Side::Bottom, Kind::InProgress,
     status_text::kCloudFirmwareInBackground},
    {Event::CloudNameRefused, Side::Bottom, Kind::Failure, nullptr},
    {Event::TopCleared, Side::Top, Kind::Cleared, ""},
    {Event::ChangeDevicePassword, Side::Top, Kind::Warning, status_text::kChangeDevicePassword},
    {Event::WrongDevicePassword, Side::Top, Kind::Failure, status_text::kWrongDevicePassword},
    {Event::DevicePasswordChanged, Side::Top, Kind::Success, status_text::kDevicePasswordChanged},
};

constexpr Event kLastEvent = Event::DevicePasswordChanged;

constexpr bool rowsFollowTheEvents() {
    constexpr std::size_t count = static_cast<std::size_t>(kLastEvent) + 1;
    if (std::size(kRows) != count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (static_cast<std::size_t>(kRows[i].event) != i) return false;
    return true;
}
static_assert(rowsFollowTheEvents(), "one row per status event, in the enum's order");

constexpr int colourOf(Kind kind) {
    switch (kind) {
        case Kind::Cleared:
            return status_colour::kPlain;
        case Kind::InProgress:
            return status_colour::kInProgress;
        case Kind::Success:
            return status_colour::kSuccess;
        case Kind::Warning:
        case Kind::Failure:
            return status_colour::kError;
    }
    return status_colour::kPlain;
}

}  // namespace

StatusLineContent statusLineFor(const StatusReport& report) {
    const auto index = static_cast<std::size_t>(report.event);
    if (index >= std::size(kRows)) return {};
    const Row& row = kRows[index];
    return StatusLineContent{row.side, row.kind, colourOf(row.kind),
                             row.text ? std::string(row.text) : report.detail};
}

void showStatusLine(Shell& shell, const StatusReport& report) {
    const StatusLineContent line = statusLineFor(report);
    if (line.side == StatusLineSide::Top)
        shell.setTopStatus(line.colour, line.text);
    else
        shell.setBottomStatus(line.colour, line.text);
}

}  // namespace ostrel
