/*
 * Appends a fixed text to one list per hook call, with a number or string argument added in some
 * of them, and does almost none of the real work. A test feeds the parser and then looks entries
 * up by their exact text, so changing a text here means changing the tests that expect it. Two
 * hooks also return a value to the caller, one of them chosen by the test.
 */
#pragma once
// DeviceHooks that record which hooks the dialogue called, as text lines.
#include "device/DeviceHooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel::test {

class RecordingHooks : public DeviceHooks {
public:
    // In call order, with repeated calls kept.
    std::vector<std::string> calls;
    // What parseStatusReportV1 returns; set it before feeding the report.
    bool statusShowsNewEvents = false;

    // Compares whole entries, so "drive step" does not match "drive step 8". Says nothing about
    // order or number of calls.
    bool called(const std::string& c) const {
        return std::find(calls.begin(), calls.end(), c) != calls.end();
    }

    void useParameterTable(int v) override { calls.push_back("table " + std::to_string(v)); }
    // Empties the buffer, unlike the V2 hook below, which leaves the frame in place.
    void readConfigFrameV1(ReplyBuffer& b) override { calls.push_back("config frame v1"); b.clear(); }
    void readConfigFrameV2(ReplyBuffer&) override { calls.push_back("config frame v2"); }
    // The kind is not recorded: a delay of 500 gives "progress soon 500" for any kind.
    void openProgressWindowSoon(ProgressKind, int ms) override {
        calls.push_back("progress soon " + std::to_string(ms));
    }
    bool sendNextWriteLine() override { calls.push_back("next write line"); return true; }
    void markWritten() override { calls.push_back("mark written"); }
    void autosave() override { calls.push_back("autosave"); }
    bool parseStatusReportV1(const std::string&) override {
        calls.push_back("status report v1");
        return statusShowsNewEvents;
    }
    void parseGeneralStatus(ReplyBuffer&) override { calls.push_back("general status"); }
    void parseToolLines(const std::string& t) override { calls.push_back("tool lines " + t); }
    void parseStatusStep(int job, ReplyBuffer&) override { calls.push_back("status step " + std::to_string(job)); }
    void startStatusRound() override { calls.push_back("start status round"); }
    void endStatusRound() override { calls.push_back("end status round"); }
    void resetStatusPage() override { calls.push_back("reset status page"); }
    void readEventLogText(const std::string&) override { calls.push_back("event log"); }
    void acknowledgeFirmwareBlock() override { calls.push_back("firmware block ack"); }
    void failFirmwareDownload() override { calls.push_back("firmware download failed"); }
    void finishFirmwareDownload() override { calls.push_back("firmware download done"); }
    void continueDriveStep(int job) override { calls.push_back("drive step " + std::to_string(job)); }
    void compareFirmware() override { calls.push_back("compare firmware"); }
    void closeFirmwareWindow() override { calls.push_back("close firmware window"); }
};

}  // namespace ostrel::test
