// Every status event becomes exactly the line, colour and text the window has always shown;
// the events that carry a text show it as it stands.
#include "core/StatusLineTexts.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <set>

namespace ostrel {
namespace {

using E = StatusEvent;
constexpr auto kTop = StatusLineSide::Top;
constexpr auto kBottom = StatusLineSide::Bottom;
// Handed to every event, also those with a fixed text: a row with its own text must ignore it, and
// a row with a null text must show it unchanged.
constexpr const char* kDetail = "Failed to read device (LEN:10/9 | CRC:0x0001/0x0002)";

struct Case {
    E event;
    StatusLineSide side;
    // Written as a plain number, not as a named constant, so that a changed constant shows up as a
    // failure. 0 stands just in the two rows that clear a line.
    int colour;
    const char* text;  // null: the report's detail
};

// One row for each event. The texts are compared as they stand, spelling and punctuation included,
// so a change of wording has to be made both here and in the code. Text and colour are separate
// facts: CloudDisconnectedByUs and CloudDisconnectedByServer share one text but have colours 3 and
// 1.
constexpr Case kCases[] = {
    {E::BottomCleared, kBottom, 0, ""},
    {E::Connected, kBottom, 2, "Device is connected"},
    {E::Disconnected, kBottom, 3, "Device is disconnected"},
    {E::Reading, kBottom, 3, "Reading device..."},
    {E::ReadInProgress, kBottom, 3, "Reading parameters in progress..."},
    {E::ReadSucceeded, kBottom, 2, "Read device is successful"},
    {E::ReadCanceled, kBottom, 1, "Device reading canceled"},
    {E::ReadNotStored, kBottom, 1, "The configuration read could not be stored"},
    {E::ReadFailed, kBottom, 1, nullptr},
    {E::Writing, kBottom, 3, "Writing device..."},
    {E::WriteInProgress, kBottom, 3, "Writing parameters in progress..."},
    {E::WriteSucceeded, kBottom, 2, "Write device is successful"},
    {E::WriteCanceled, kBottom, 1, "Device writing canceled"},
    {E::WriteSetUnreadable, kBottom, 1, "The parameters to write could not be read"},
    {E::ResetSent, kBottom, 3, "Reset device..."},
    {E::FileLoaded, kBottom, 2, "File loaded"},
    {E::InvalidFilePassword, kBottom, 1, "Invalid file password!"},
    {E::DeviceWentAway, kBottom, 1, nullptr},
    {E::FirmwareInProgress, kBottom, 3, "Firmware upgrade in progress..."},
    {E::FirmwareSucceeded, kBottom, 2, "Firmware upgrade is successful"},
    {E::FirmwareFailed, kBottom, 1, "Upgrade failed!"},
    {E::FirmwareUnchanged, kBottom, 1, "The firmware has not changed, the upgarde failed!"},
    {E::FirmwareLinkLost, kBottom, 1,
     "The device went away during the firmware upgrade. Connect it again and start the upgrade "
     "once more."},
    {E::FirmwareConversionFailed, kBottom, 1,
     "The first-generation configuration could not be converted for the second generation; the "
     "upgrade was stopped and the device keeps its firmware."},
    {E::FirmwareDriveNotMounted, kBottom, 1, nullptr},
    {E::FirmwareCopyFailed, kBottom, 1, nullptr},
    {E::FirmwareNotBack, kBottom, 1, nullptr},
    // The cloud session.
    {E::CloudConnecting, kBottom, 3, "Connect to cloud server..."},
    {E::CloudServerConnected, kBottom, 2, "Connected to the server"},
    {E::CloudDeviceConnected, kBottom, 2, "Connected to the device"},
    {E::CloudDeviceReconnected, kBottom, 2, "Device is reconnected"},
    {E::CloudAlreadyProgrammed, kBottom, 1,
     "Unable to connect to the device because it is already being programmed!"},
    {E::CloudCannotConnect, kBottom, 1, "Unable to connect device to server!"},
    {E::CloudDeviceOffline, kBottom, 1,
     "The device is offline! Use the '+SCOUT' SMS command or the linkSCOUT utility to connect the "
     "device."},
    {E::CloudPermissionRequest, kBottom, 3, "Permission request for programming..."},
    {E::CloudPermissionRefused, kBottom, 1, "The admin user has not allowed programming!"},
    {E::CloudMacAddressError, kBottom, 1, "Mac address error!"},
    {E::CloudDeviceFailedToConnect, kBottom, 1, "The device failed to connect!"},
    {E::CloudWaiting, kBottom, 1, nullptr},
    {E::CloudNoConnection, kBottom, 1, "No connection to cloud server!"},
    {E::CloudDisconnectedByUs, kBottom, 3, "Disconnected from the server"},
    {E::CloudDisconnectedByServer, kBottom, 1, "Disconnected from the server"},
    {E::CloudResetSent, kBottom, 3, "Device reseting in progress..."},
    {E::CloudFirmwareGate, kBottom, 1, nullptr},
    {E::CloudFirmwareCopied, kBottom, 3, "Firmware copy is successful, upgrade in progess..."},
    {E::CloudFirmwareStopped, kBottom, 1, "Firmware upgrade is stopped"},
    {E::CloudFirmwareCanceled, kBottom, 1, "Firmware upgrade is canceled"},
    {E::CloudFirmwareInBackground, kBottom, 3, "Firmware upgrade is running in background..."},
    {E::CloudNameRefused, kBottom, 1, nullptr},
    {E::TopCleared, kTop, 0, ""},
    {E::ChangeDevicePassword, kTop, 1, "Change device password!"},
    {E::WrongDevicePassword, kTop, 1, "Wrong device password!"},
    {E::DevicePasswordChanged, kTop, 2, "Device password changed!"},
};

TEST(StatusLineTexts, EveryEventHasItsLineColourAndText) {
    // Collects the different event numbers, so a row entered twice counts once and can't make up
    // for one left out. The count at the end relies on the events being numbered from 0 without
    // gaps, with DevicePasswordChanged as the highest.
    std::set<int> seen;
    for (const Case& c : kCases) {
        const int index = static_cast<int>(c.event);
        // The checks below don't name the event, so this adds its number to their failure
        // messages.
        SCOPED_TRACE("event " + std::to_string(index));
        seen.insert(index);
        const StatusLineContent line = statusLineFor({c.event, kDetail});
        EXPECT_EQ(line.side, c.side);
        EXPECT_EQ(line.colour, c.colour);
        EXPECT_EQ(line.text, c.text ? c.text : kDetail);
        if (c.text) {
            // The same event again without a detail: the fixed text must not depend on one being
            // given.
            EXPECT_EQ(statusLineFor({c.event}).text, c.text) << "a fixed text needs no detail";
        }
    }
    // A new event without a row here fails: its text and colour are part of the behaviour.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(E::DevicePasswordChanged) + 1);
}

// The CLI tells an error by the kind: the default password's warning is red but no failure,
// and every red bottom line is one.
TEST(StatusLineTexts, OnlyFailuresAreFailuresWhateverTheirColour) {
    // Its row has colour 1, the same as the failures, so colour alone would make this warning look
    // like an error. That is why the kind is checked apart from the colour.
    EXPECT_EQ(statusLineFor({E::ChangeDevicePassword}).kind, StatusKind::Warning);
    for (const Case& c : kCases) {
        // The rule holds for the bottom line alone; on the top line ChangeDevicePassword already
        // breaks it.
        if (c.side != kBottom) continue;
        const StatusKind kind = statusLineFor({c.event, kDetail}).kind;
        // Compares two yes/no values, so it fails both ways: for a failure in another colour and
        // for an error colour on something that is no failure. ReadFailed with colour 1 gives true
        // on both sides, ReadCanceled as well, and Connected with colour 2 gives false on both.
        EXPECT_EQ(kind == StatusKind::Failure, c.colour == status_colour::kError)
            << "event " << static_cast<int>(c.event);
    }
}

TEST(StatusLineTexts, AReportReachesTheLineItNames) {
    test::RecordingShell shell;
    // The shell records each call as side, colour number and text, which makes this one "bottom 2
    // Read device is successful".
    showStatusLine(shell, {E::ReadSucceeded});
    showStatusLine(shell, {E::ChangeDevicePassword});
    // This event has no text of its own, so the sentence given here must reach the line word for
    // word.
    showStatusLine(shell, {E::DeviceWentAway, "The device went away during the read."});
    // Clearing is a call like the others, recorded with colour 0 and nothing after the blank.
    showStatusLine(shell, {E::TopCleared});
    // Comparing the whole list also proves the order and that each report made exactly one call. A
    // report that touched the other line as well would add an entry and fail here.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{
                               "bottom 2 Read device is successful",
                               "top 1 Change device password!",
                               "bottom 1 The device went away during the read.",
                               "top 0 ",
                           }));
}

}  // namespace
}  // namespace ostrel
