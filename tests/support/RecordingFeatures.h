/*
 * Stands in for the features behind a device link, so a test can check which of them the link
 * called and in what order. One object implements all four interfaces and appends to a single
 * list, which keeps the order of calls across features visible. It does none of the real work: the
 * few methods that return something give a fixed value or one the test sets beforehand.
 */
#pragma once
// Every feature of the device link, recording each call as one line of text ("table 1",
// "config frame v1", "tool lines TOOL>PWR|12.0\r\n", ...). registerWith() puts it in all slots.
#include "device/link/Features.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel::test {

// The entry texts are what tests compare against, so changing a string here breaks every test that
// expects the old one.
class RecordingFeatures final : public ConfigTransfer,
                                public LiveStatus,
                                public EventLog,
                                public FirmwareUpgrade {
public:
    std::vector<std::string> calls;
    bool statusShowsNewEvents = false;  // what parseStatusReportV1 answers
    // Counts the same calls that add "next write line" to the list, and keeps its value when a
    // test clears `calls`.
    int writeLineRequests = 0;
    // Pieces are only counted, so the contents of `calls` do not depend on how many pieces a frame
    // arrived in.
    int framePieces = 0;

    // The set is given this object's own address, so the recorder must stay alive for as long as
    // the set may call it.
    void registerWith(FeatureSet& set) {
        set.setConfigTransfer(this);
        set.setLiveStatus(this);
        set.setEventLog(this);
        set.setFirmwareUpgrade(this);
    }
    // Matches a whole entry, not a part: after useParameterTable(1), "table 1" is found but
    // "table" is not.
    bool called(const std::string& c) const {
        return std::find(calls.begin(), calls.end(), c) != calls.end();
    }

    // ConfigTransfer
    void useParameterTable(int v) override { calls.push_back("table " + std::to_string(v)); }
    void configFrameV1(const ConfigFrameV1&) override { calls.push_back("config frame v1"); }
    void configFrameV2(const ConfigFrameV2&) override { calls.push_back("config frame v2"); }
    void transferStarting(ProgressKind kind) override {
        // Any kind other than Read is recorded as a write.
        calls.push_back(kind == ProgressKind::Read ? "read starting" : "write starting");
    }
    void frameArriving(std::string_view) override { ++framePieces; }
    bool sendNextWriteLine() override {
        ++writeLineRequests;
        calls.push_back("next write line");
        // Always reports success, so a caller that goes on until it gets false would not stop by
        // itself.
        return true;
    }
    void writeConfirmed() override { calls.push_back("write confirmed"); }

    // LiveStatus
    bool parseStatusReportV1(const std::string&) override {
        calls.push_back("status report v1");
        // The answer is the same for every report until the test changes the flag; the report's
        // text is not examined.
        return statusShowsNewEvents;
    }
    void generalStatus(const std::string&) override { calls.push_back("general status"); }
    // The text is kept unchanged, line ends included, so an expected entry must contain the "\r\n"
    // too. The other methods that take a text drop it.
    void parseToolLines(const std::string& t) override { calls.push_back("tool lines " + t); }
    void statusStep(int job, const std::string&) override {
        calls.push_back("status step " + std::to_string(job));
    }
    void startStatusRoundsAfter(int ms) override {
        // No timer is started: the delay is only written down, so a delay of 500 gives "status
        // rounds after 500" and no round follows from here.
        calls.push_back("status rounds after " + std::to_string(ms));
    }
    void stopStatusRounds() override { calls.push_back("stop status rounds"); }
    void startStatusRound() override { calls.push_back("start status round"); }
    void endStatusRound() override { calls.push_back("end status round"); }
    void resetStatusRecord() override { calls.push_back("reset status record"); }
    void resetStatusPage() override { calls.push_back("reset status page"); }
    void clearStatusList() override { calls.push_back("clear status list"); }

    // EventLog
    void resetEventPage() override { calls.push_back("reset event page"); }
    void addEvents(EventFormat format, const std::string&) override {
        // Formats other than A and B share the entry "add events".
        calls.push_back(format == EventFormat::A   ? "events A"
                        : format == EventFormat::B ? "events B"
                                                   : "add events");
    }

    // FirmwareUpgrade
    std::string expectedDownloadReply() const override { return {}; }
    void startFirmwareBlocks() override { calls.push_back("firmware blocks"); }
    void acknowledgeFirmwareBlock() override { calls.push_back("firmware block ack"); }
    void finishFirmwareDownload() override { calls.push_back("firmware download done"); }
    void failFirmwareDownload() override { calls.push_back("firmware download failed"); }
    void continueDriveStep(int job) override {
        calls.push_back("drive step " + std::to_string(job));
    }
    void checkDeviceDrive() override { calls.push_back("check device drive"); }
    void compareFirmware() override { calls.push_back("compare firmware"); }
    void copyFirmwareToDeviceDrive() override { calls.push_back("copy firmware"); }
    void installCopiedFirmware() override { calls.push_back("install firmware"); }
    void continueAfterConfigRead() override { calls.push_back("firmware after config read"); }
    void deviceLeftUpgrade() override { calls.push_back("device left upgrade"); }
    void deviceIdentified(bool checked, bool unchanged) override {
        // Two flags give four texts, from "identified checked unchanged" to plain "identified
        // unchecked"; a changed device is shown by the missing last word.
        calls.push_back(std::string("identified ") + (checked ? "checked" : "unchecked") +
                        (unchanged ? " unchanged" : ""));
    }
    void versionDetected(int v) override { calls.push_back("version " + std::to_string(v)); }
    void configStateDuringVersionChange(const std::string&) override {
        calls.push_back("config state");
    }
    void linkLost() override { calls.push_back("link lost"); }
    void closeFirmwareWindow() override { calls.push_back("close firmware window"); }
    // Stays false even after startFirmwareBlocks(), since no upgrade state is kept. The query also
    // leaves no entry in `calls`.
    bool upgradeInProgress() const override { return false; }
};

}  // namespace ostrel::test
