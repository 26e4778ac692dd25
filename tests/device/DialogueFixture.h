#pragma once
// The real device link on a real pseudo-terminal, the virtual-time loop and the recording
// shell. settle() runs the loop until every byte each side wrote has been read and handled
// by the other, so each step of a test sees the dialogue at rest.
#include "PtyDevice.h"
#include "device/link/ConnectionControl.h"
#include "device/link/DeviceLink.h"
#include "device/link/StatusAnswerGuard.h"
#include "platform/LoopScheduler.h"
#include "platform/SerialPort.h"
#include "support/RecordingFeatures.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostrel::test {

// The recording shell, whose message boxes can run the loop like a modal dialog does.
class ModalShell : public RecordingShell {
public:
    std::function<void()> whileModal;
    Answer ask(const std::string& text, const std::string& title, MessageButtons buttons,
               MessageIcon icon) override {
        if (whileModal) whileModal();
        return RecordingShell::ask(text, title, buttons, icon);
    }
};

class DialogueFixture : public ::testing::Test {
protected:
    static constexpr int kSettleTimeoutMs = 5000;

    explicit DialogueFixture(const std::string& extraInit = "") {
        dir.write("init.ini", "[SERIAL]\r\nPort=3\r\nNode3=" + device.node() +
                                  "\r\n[SYSTEM]\r\nAutoRead=0\r\n" + extraInit);
        dir.write("defaults.ini", "[DEFAULTS]\r\nPassword=6817\r\n");
        settings = std::make_unique<Settings>(
            SettingsFiles{dir.file("program.ini"), dir.file("init.ini"), dir.file("gui.ini"),
                          dir.file("defaults.ini")});
        log = std::make_unique<DebugLog>(*settings, dir.str(), shell, loop.clock());
        log->setUp();
        log->open(false, nullptr);
        features.setLog(log.get());
        hooks.registerWith(features);
        link = std::make_unique<DeviceLink>(loop, shell, *settings, log.get(), features, serial);
        control = std::make_unique<ConnectionControl>(*link);
        link->state().devicePassword = "6817";
        device.setResponder([this](const std::string& line) { return script.answer(line); });
    }
    ~DialogueFixture() override {
        control.reset();
        link.reset();
        log->close(false);
    }

    // Until both directions are quiet: every byte written has been read and handled.
    // Also runs what the handlers posted, which may send more.
    bool settle() {
        bool quiet = false;
        do {
            quiet = loop.runUntil(
                [&] {
                    return device.bytesRead() == link->bytesSent() &&
                           link->bytesReceived() == device.bytesWritten();
                },
                kSettleTimeoutMs);
        } while (loop.processEvents(0));
        return quiet;
    }
    void advance(int ms) {
        loop.advance(ms);
        settle();
    }
    // Connects and lets the "\r\n" / 250 ms / "status" opening run.
    void connectAndAskStatus() {
        ASSERT_TRUE(control->connect());
        settle();
        advance(ConnectionControl::kStatusDelayMs);
    }
    // Connects and runs the identification of the scripted device to its end.
    void connectAndIdentify() {
        connectAndAskStatus();
        advance(script.generation == 1 ? 2000 : 1);
        advance(100);  // the pause after "exit"
    }
    std::vector<std::string> commands() const { return device.lines(); }

    TempDir dir;
    PtyDevice device;
    ScriptedDevice script;
    LoopScheduler loop{LoopScheduler::Time::Virtual};
    ModalShell shell;
    RecordingFeatures hooks;
    FeatureSet features;
    SerialPort serial{loop};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DebugLog> log;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<ConnectionControl> control;
};

}  // namespace ostrel::test
