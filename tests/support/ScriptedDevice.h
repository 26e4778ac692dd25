#pragma once
// A device of either generation inside the test: just another link. Attached to a fake
// transport it gets every line the tool writes and answers it in the console dialect of its
// generation (first generation prompt "\r\n> ", second generation prompt "qx:>\r\n"): status,
// the login and log-out, identification, the configuration frame with its real length and
// checksum, write lines, "applyconfig", the jobs that end at the log-out, and "reset", after
// which it goes away as closed by the peer. Answers are posted to the loop, so they arrive in
// order and in virtual time, never by sleeping. Named fault switches break one thing each, as
// the simulated device program's do. Without a transport it only answers (a pseudo-terminal's
// responder).
#include "platform/Scheduler.h"
#include "support/FakeTransport.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::test {

// Each breaks exactly one thing. Command lines count from 1, empty lines not counted.
struct DeviceFaults {
    bool wrongChecksum = false;  // configuration frames carry a checksum off by one bit
    bool wrongLength = false;    // configuration frames announce a length one too long
    int dropReplyAt = 0;         // the reply to the Nth command line is lost (0: never)
    int unplugAt = 0;            // the device is unplugged at the Nth command line (0: never)
    std::string refuse;          // this command is answered with the dialect's error
    bool rejectLogin = false;    // every "config" is answered with the login error
};

class ScriptedDevice final : public FakeTransport::Peer {
public:
    ScriptedDevice() = default;
    ScriptedDevice(Scheduler& loop, FakeTransport& port, int generation = 2);
    ~ScriptedDevice() override;
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    int generation = 2;
    std::string password = "6817";
    std::string serialNumber = "HX-81AB12";
    bool clockSet = true;
    bool alreadyInConfigMode = false;  // the first "config" is refused as a double login
    bool answerStatus = true;          // false: "status" gets no answer
    bool answerIdent = true;           // false: the test writes the identification itself
    bool goneAfterReset = true;        // "reset": the device restarts and the link goes away
    std::string configText;            // what "getconfig" sends; empty: the generation's own
    DeviceFaults faults;

    // The answer to a command, by its first words (the longest that match), in place of the
    // built-in one; "" leaves it unanswered.
    void reply(const std::string& command, std::string text) {
        m_replies[command] = std::move(text);
    }
    void ignore(const std::string& command) { m_replies[command].clear(); }

    // The chunks answering one command line (without its "\r\n"), faults applied to the text;
    // the line-counting faults (dropped reply, unplug) belong to the attached device.
    std::vector<std::string> answer(const std::string& line);
    // The device side writes a chunk of its own, through the loop.
    void send(std::string chunk);
    // The cable is pulled: the link goes away as closed by the peer, through the loop, and the
    // port does not open again until plugIn(). A reset only restarts the device: the link goes
    // away the same way and the next open finds it back.
    void unplug();
    void plugIn();

    // Every line received, "" for an empty one, without "\r\n".
    const std::vector<std::string>& lines() const { return m_lines; }
    int commandsReceived() const { return m_commands; }

    static std::string statusBannerV1();
    static std::string statusBannerV2(bool clockSet);
    std::string identV1() const;
    std::string identV2() const;
    std::string prompt() const { return generation == 1 ? "\r\n> " : "qx:>\r\n"; }
    std::string errorReply() const;
    std::string configFrame() const;

private:
    void received(std::string_view bytes) override;
    void handleLine(const std::string& line);
    const std::string* scripted(const std::string& line) const;
    std::vector<std::string> builtIn(const std::string& line);
    void goAway();

    Scheduler* m_loop = nullptr;
    FakeTransport* m_port = nullptr;
    std::map<std::string, std::string> m_replies;
    std::vector<std::string> m_lines;
    std::string m_partial;
    int m_commands = 0;
    bool m_unplugged = false;
};

}  // namespace ostrel::test
