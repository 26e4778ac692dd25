#pragma once
// SendCommand: writes one command to the port, echoes it to the console (passwords masked),
// logs it, and applies the reset rule. A write the link refuses sends nothing more: the link
// reports its loss and the job ends there. Commands that must wait for a pause the device needs
// (after "exit", before "status", ...) are kept in order and sent when the pause is over, so
// the loop never sleeps and a whole dialogue runs in virtual time.
#include "device/link/LinkContext.h"
#include "platform/OwnedTimer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace ostrel {

class CommandSender {
public:
    static constexpr int kExitPauseMs = 100;
    static constexpr const char* kResetSentText = "The device is resetting";

    explicit CommandSender(LinkContext& ctx);
    ~CommandSender();
    CommandSender(const CommandSender&) = delete;
    CommandSender& operator=(const CommandSender&) = delete;

    // SendCommand: sends the text (after any pause under way); nothing when no port is open.
    void send(const std::string& text);
    // "exit\r\n" and the 100 ms the device needs before the next command.
    void sendExit();
    // "status\r\n": job 11, and the status answer guard is armed.
    void sendStatus();
    // "config %s\r\n" with the device password.
    void sendConfig();
    // Runs the action after a pause of ms (commands sent meanwhile follow it).
    void after(int ms, std::function<void()> action);
    // Drops everything waiting; used when the port closes and when a write fails.
    void clearPending();
    // Commands (or a pause) still wait to go out.
    bool hasPending() const { return m_paused || !m_steps.empty(); }
    // A command or an action still waits; a pause with nothing after it does not count (a link
    // that closes owes the device nothing more).
    bool hasCommandsWaiting() const;

    // Called when "reset\r\n" went out: the link disconnects (posted by the owner).
    void setDisconnectRequest(std::function<void()> request) { m_disconnect = std::move(request); }

    std::uint64_t bytesSent() const { return m_bytesSent; }

private:
    struct Step {
        enum class Kind { Write, Action, Pause } kind;
        std::string text;
        std::function<void()> action;
        int pauseMs = 0;
    };
    void enqueue(Step step);
    void run();
    void onPauseOver();
    void writeNow(const std::string& text);

    LinkContext& m_ctx;
    OwnedTimer m_pause;
    std::deque<Step> m_steps;
    bool m_paused = false;
    bool m_running = false;
    std::function<void()> m_disconnect;
    std::uint64_t m_bytesSent = 0;
};

}  // namespace ostrel
