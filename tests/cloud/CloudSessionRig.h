#pragma once
// A cloud session on the fake relay channel: the virtual-time loop, the recording shell, the
// settings (init.ini as given; the shipped file with the default password 6817 and the vendor
// prefix 00A0B1), the Ip debug log, the live device the USB link would use, a recording view
// and the results. The relay's side is played through `relay`.
#include "cloud/session/CloudJobs.h"
#include "cloud/session/CloudSession.h"
#include "core/Checksums.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/HexText.h"
#include "core/Settings.h"
#include "device/link/DeviceLink.h"
#include "device/live/LiveDevice.h"
#include "platform/LoopScheduler.h"
#include "support/FakeRelayChannel.h"
#include "support/FakeTransport.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <optional>
#include <string>
#include <vector>

namespace ostrel::test {

inline constexpr Key128 kHubxKey{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
inline constexpr Key128 kPlainKey{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                  0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
inline constexpr const char* kRelayHost = "relay.test";
inline constexpr const char* kVendorPrefix = "00A0B1";
inline constexpr const char* kShippedPassword = "6817";

// Six hex digits and their check byte: a valid device code.
inline std::string codeFor(const std::string& six) {
    std::uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) bytes[i] = hexPairToByte(six[2 * i], six[2 * i + 1]);
    return six + byteToHex(crc8(bytes, sizeof bytes));
}

struct RecordingCloudView final : CloudSessionView {
    std::vector<std::string> calls;
    bool connectedView = false;
    bool readWriteReset = false;
    bool upgrade = false;
    bool discoveryLink = false;
    bool firmwareWindow = false;
    int firmwarePercent = -1;
    int generation = 0;
    std::string lastFirmwareText;

    void showCloudConnected(bool c) override { connectedView = c, note("connected", c); }
    void enableReadWriteReset(bool e) override { readWriteReset = e, note("rwr", e); }
    void enableUpgrade(bool e) override { upgrade = e, note("upgrade", e); }
    void showDiscoveryLink(bool s) override { discoveryLink = s, note("link", s); }
    void identityChanged() override { calls.push_back("identity"); }
    void generationChanged(int g) override { generation = g, calls.push_back("generation"); }
    void lastFirmwareKnown(const std::string&, const std::string&,
                           const std::string& text) override {
        lastFirmwareText = text;
    }
    void openFirmwareProgress() override { firmwareWindow = true, calls.push_back("fw open"); }
    void setFirmwareProgress(int p) override { firmwarePercent = p; }
    void closeFirmwareProgress() override { firmwareWindow = false, calls.push_back("fw close"); }

private:
    void note(const char* what, bool on) {
        calls.push_back(std::string(what) + (on ? " 1" : " 0"));
    }
};

struct ResultRecorder final : JobResultSink {
    std::vector<JobResult> results;
    void jobFinished(const JobResult& r) override { results.push_back(r); }
    // The results of one job code.
    std::vector<JobResult> of(int job) const {
        std::vector<JobResult> found;
        for (const JobResult& r : results)
            if (r.job == job) found.push_back(r);
        return found;
    }
    std::optional<JobOutcome> outcomeOf(int job) const {
        const auto found = of(job);
        if (found.empty()) return std::nullopt;
        return found.back().outcome;
    }
};

struct CloudSessionRig {
    static inline const std::string kCode = "5A0E93EC";  // below 0x810E20: an older device

    explicit CloudSessionRig(const std::string& initIni = {})
        : settings(SettingsFiles{dir.file("prog-init.ini"), dir.write("init.ini", initIni),
                                 dir.file("gui.ini"),
                                 dir.write("defaults.ini",
                                           "[DEFAULTS]\r\nPassword=6817\r\n[VENDOR]\r\n"
                                           "MacPrefix=00A0B1\r\n")}),
          log(settings, dir.str(), shell, loop.clock()) {
        log.setUp();
        log.open(false, nullptr);
        features.setLog(&log);
        features.setLiveStatus(&live);
        features.setEventLog(&live);
        relay.keysByAddress[std::string(kRelayHost) + ":29199"] = kHubxKey;
        relay.keysByAddress[std::string(kRelayHost) + ":23244"] = kPlainKey;
    }
    ~CloudSessionRig() { log.close(false); }

    std::string sessionId() const { return session.deviceCode().sessionId; }
    // "[:<session ID>]" and the token.
    std::string fromDevice(const std::string& tokens) const {
        return "[:" + sessionId() + "]" + tokens;
    }

    // The cloud button with a valid code and the password; the relay accepts the connection
    // and answers the heartbeat.
    void reachRelay(const std::string& code = kCode, const std::string& password = "1234") {
        session.setDeviceCode(code);
        session.setDevicePassword(password);
        session.connect();
        relay.announceConnected();
        relay.deliver("[@OK]");
    }
    // ... and the device is online, allowed, and takes the password.
    void loginToDevice(const std::string& password = "1234") {
        reachRelay(kCode, password);
        relay.deliver(fromDevice("[#|3]"));
        relay.deliver(fromDevice("[+|1]"));
    }
    std::string ipLog() const { return TempDir::read(log.fileName(LogKind::Ip)); }

    TempDir dir;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    RecordingShell shell;
    Settings settings;
    DebugLog log;
    FeatureSet features;
    FakeTransport port;
    DeviceLink link{loop, shell, settings, &log, features, port};
    LiveDevice live{link, loop.clock(), &log};
    CodePage codePage;
    FakeRelayChannel relay{kHubxKey};
    RecordingCloudView view;
    ResultRecorder results;
    CloudSession session{CloudSessionParts{loop, shell, settings, &log, loop.clock(), codePage,
                                           relay, features, &live, results, view},
                         RelayChoice(kRelayHost, DefaultRelayKeys{kHubxKey, kPlainKey})};
};

}  // namespace ostrel::test
