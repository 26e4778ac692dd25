#pragma once
// What the device dialogue hands to the modules built on it: configuration read and write,
// status, the event log, firmware upgrade, the parameter store and the pages that show them.
// Every method does nothing by default, so the dialogue runs before those modules exist; each
// module overrides what it does. All calls come on the loop thread, from a reply handler.
#include "core/Shell.h"
#include "device/ReplyBuffer.h"

#include <string>

namespace ostrel {

class DeviceHooks {
public:
    virtual ~DeviceHooks() = default;

    // The main version is known: switch the parameter store to its table.
    virtual void useParameterTable(int /*mainVersion*/) {}

    // Configuration read. The reply holds "*** START (LEN:" (first generation) or "SYSTEM
    // CONFIGURATION FILE" (second); the reader clears the buffer once it has acted.
    virtual void readConfigFrameV1(ReplyBuffer& /*buffer*/) {}
    virtual void readConfigFrameV2(ReplyBuffer& /*buffer*/) {}
    // Asks for the progress window of a read or write after delayMs (timer 128).
    virtual void openProgressWindowSoon(ProgressKind /*kind*/, int /*delayMs*/) {}

    // Configuration write: the next "set"/"rem" line; false when nothing was sent.
    virtual bool sendNextWriteLine() { return false; }
    // The device confirmed the written configuration: written values become device values.
    virtual void markWritten() {}
    virtual void autosave() {}

    // First-generation status report (up to "-------- Status End --------"); returns true when
    // it shows more events than were read, which starts an event log read.
    virtual bool parseStatusReportV1(const std::string& /*report*/) { return false; }
    // Second-generation status: the "GENERAL STATUS" answer, "TOOL>" lines, round steps.
    virtual void parseGeneralStatus(ReplyBuffer& /*buffer*/) {}
    virtual void parseToolLines(const std::string& /*text*/) {}
    virtual void parseStatusStep(int /*jobCode*/, ReplyBuffer& /*buffer*/) {}
    virtual void startStatusRound() {}
    virtual void endStatusRound() {}

    // Pages reset when a device connects, disconnects or is identified.
    virtual void resetStatusRecord() {}
    virtual void resetStatusPage() {}
    virtual void clearStatusList() {}
    virtual void resetEventPage() {}

    // The event log text in answer to "eread" / "events".
    virtual void readEventLogText(const std::string& /*text*/) {}

    // Firmware upgrade.
    // The "Download %s - %ld bytes (%04X) start at 0" line expected for the loaded file, or
    // empty when no download runs.
    virtual std::string expectedDownloadReply() const { return {}; }
    virtual void startFirmwareBlocks() {}
    virtual void acknowledgeFirmwareBlock() {}
    virtual void finishFirmwareDownload() {}
    virtual void failFirmwareDownload() {}
    // Formatting finished or the device answered in a drive step (jobs 8 and 16).
    virtual void continueDriveStep(int /*jobCode*/) {}
    // Job 21: look for the device drive.
    virtual void checkDeviceDrive() {}
    // Job 8 identified: compare the file with the device and ask the user.
    virtual void compareFirmware() {}
    // Job 23: the device left configuration mode; copy the file to its drive.
    virtual void copyFirmwareToDeviceDrive() {}
    // Job 23 in configuration mode again: install the copied file.
    virtual void installCopiedFirmware() {}
    virtual void closeFirmwareWindow() {}
    virtual bool isFirmwareWindowVisible() const { return false; }

    // The cloud relay holds the session (USB connect is refused meanwhile).
    virtual bool isCloudConnected() const { return false; }
};

}  // namespace ostrel
