#pragma once
// A window on ostrel-relaysim over loopback, logged in, its start-up firmware query ended: the
// fixture of the window's cloud tests.
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "cloud/session/CloudJobs.h"
#include "support/RelaySimProcess.h"
#include "ui/pages/ConnectionPage.h"

#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace ostrel::ui::test {

inline constexpr const char* kCloudCode = "5A0E93EC";  // CRC-8/OPENSAFETY of 5A 0E 93 is EC
inline constexpr const char* kOfferedFirmware = "PB10";
inline constexpr int kRelayWaitMs = 10000;  // only a guard: every wait ends on a condition

inline QPushButton* cloudButton(ConnectionPage& page) {
    return child<QPushButton>(page, "cloudConnectButton");
}

struct CloudWindow {
    explicit CloudWindow(std::vector<std::string> relayArgs, const std::string& initIni = {})
        : relay(withPort(std::move(relayArgs))), gui(initIni) {}

    // The relay offers a firmware, so that the start-up's query ends.
    static std::vector<std::string> withPort(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--port", "0", "--firmware", std::string(kOfferedFirmware) + ";ostrel.xtf"});
        return args;
    }

    // The window started, logged in, and its start-up firmware query ended.
    bool start() {
        if (relay.port() <= 0) return false;
        gui.useRelay(relay.port());
        if (!gui.startAndLogin()) return false;
        page = gui.window().connectionPage();
        return page != nullptr &&
               waitFor([this] { return session().resultOf({cloud_job::kFirmwareQuery}); },
                       kRelayWaitMs) &&
               waitFor([this] { return !session().cloudConnected(); });
    }
    Session& session() { return gui.app().core().session(); }
    ToolCore& core() { return gui.app().core(); }
    const CloudSession& cloud() { return gui.app().core().cloud(); }
    void typeCode(const char* code) {
        child<QLineEdit>(*page, "deviceIdEdit")->setText(QString::fromLatin1(code));
    }
    // Types the code, presses the page's cloud Connect and waits for the login's result.
    const JobResult* connect(const char* code = kCloudCode) {
        typeCode(code);
        cloudButton(*page)->click();
        waitFor([this] { return session().resultOf({cloud_job::kConnect}) != nullptr; },
                kRelayWaitMs);
        return session().resultOf({cloud_job::kConnect});
    }

    ostrel::test::RelaySimProcess relay;
    GuiApp gui;
    ConnectionPage* page = nullptr;
};

}  // namespace ostrel::ui::test
