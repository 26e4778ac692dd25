// Connecting, version detection and identification of both generations on a real
// pseudo-terminal, with the real link, the virtual-time loop and the recording shell.
#include "DialogueFixture.h"

#include "device/link/Commands.h"
#include "device/link/DeviceId.h"

namespace ostrel::test {
namespace {

using Strings = std::vector<std::string>;

// Plays the opening dialogue against a scripted device: a blank line, "status", version detection
// from the banner, then the config, ident and exit exchange. A test sets the script's fields
// before connecting, because they decide how the device answers, then moves virtual time and
// compares the commands received with the link state, the identity and the recorded shell calls.
// advance() also settles the link, so expectations after it see replies already handled. Where a
// reply must arrive in pieces, the script is told to stay silent and the test sends the text
// itself.
class ConnectDialogue : public DialogueFixture {};

class LoggedDialogue : public DialogueFixture {
protected:
    // The extra section has to go through the base constructor, which writes init.ini and sets up
    // the log from it; by the time this body runs the log is already open.
    LoggedDialogue()
        : DialogueFixture("[DEBUG]\r\nSerial=1\r\nLog=1\r\nFormat=16\r\nSeparateLog=0\r\n") {}
};

// Every serial log line as written, the password masked. ([DEBUG] Log=1 logs the exchanges of
// running jobs too.)
TEST_F(LoggedDialogue, SerialLogLines) {
    script.generation = 1;
    connectAndIdentify();
    control->disconnect();
    const std::string text = TempDir::read(log->fileName(LogKind::Serial));
    const std::string expected =
        "AMS - COM3 Create (9600:8,None,1)\r\n"
        "Write (2 bytes) - '\r\n'\r\n"
        "Write (8 bytes) - 'status\r\n'\r\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The count is that of the bytes sent: 6 for "config", 1 space, 4 password characters and 2
    // for the line end make 13. One star per character keeps the masked text the same length.
    EXPECT_NE(text.find("Write (13 bytes) - 'config ****\r\n'"), std::string::npos);
    EXPECT_EQ(text.find("6817"), std::string::npos);
    EXPECT_NE(text.find("Read  (19 bytes) - '\r\n< CONFIG ON >\r\n> '"), std::string::npos);
    EXPECT_NE(text.find("AMS - COM3 Close\r\n"), std::string::npos);
}

class KeyLoggedDialogue : public DialogueFixture {
protected:
    KeyLoggedDialogue()
        : DialogueFixture("[DEBUG]\r\nSerial=3\r\nLog=1\r\nFormat=16\r\nSeparateLog=0\r\n") {}
};

// With the exchanges and their hex dumps logged, a server key reaches the serial log neither
// in the device's configuration text (cut inside its section line and inside the key) nor in
// the write command that sends it; the rest of the text is logged as it came.
TEST_F(KeyLoggedDialogue, KeysNeverReachTheSerialLog) {
    connectAndIdentify();
    const std::string key = "0x00112233445566778899AABBCCDDEEFF";
    const std::string text = "[srv1]\r\nhost=receiver.example.com\r\nkey=" + key +
                             "\r\nport=9999\r\n[mqtt]\r\ntopic=site/secret-7\r\nqx:>\r\n";
    for (const std::size_t cut :
         {text.find("v1]"), text.find("0x0011") + 8, text.find("secret") + 2}) {
        device.send(text.substr(0, cut));
        settle();
        device.send(text.substr(cut));
        settle();
    }
    link->sender().send(cmd::setParameter("srv1", "key", key));
    settle();
    control->disconnect();
    const std::string logged = TempDir::read(log->fileName(LogKind::Serial));
    for (const std::string& secret : {key, std::string("00112233445566778899"),
                                      std::string("secret-7"), std::string("7365637265742D37")})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in\n" << logged;
    EXPECT_NE(logged.find("host=receiver.example.com"), std::string::npos);
    EXPECT_NE(logged.find("'set [srv1] key **********************************\r\n'"),
              std::string::npos)
        << logged;
}

TEST_F(ConnectDialogue, FirstGenerationBannerSplitOverChunksThenIdentifies) {
    script.generation = 1;
    script.answerStatus = false;
    connectAndAskStatus();
    EXPECT_EQ(commands(), (Strings{"", "status"}));
    EXPECT_EQ(link->state().job(), job::kStatus);

    const std::string banner = ScriptedDevice::statusBannerV1();
    device.send(banner.substr(0, 8));  // "\r\n- Stat"
    settle();
    EXPECT_EQ(link->state().version(), 0) << "half a marker is not a version";
    device.send(banner.substr(8));
    settle();
    EXPECT_EQ(link->state().version(), 1);
    EXPECT_TRUE(hooks.called("table 1"));
    EXPECT_TRUE(shell.hasCall("refresh title"));
    ASSERT_NE(link->context().identification, nullptr);
    EXPECT_TRUE(link->context().identification->identificationDue());

    advance(1999);
    EXPECT_EQ(commands().size(), 2u) << "identification waits 2000 ms";
    advance(1);
    advance(100);
    EXPECT_EQ(commands(), (Strings{"", "status", "config 6817", "ident", "exit"}));
    EXPECT_EQ(link->state().job(), job::kNone);
    EXPECT_FALSE(link->state().inConfigMode);
    EXPECT_EQ(link->identity().deviceId, "QX-81AB12EF");
    EXPECT_EQ(link->identity().serialNumber, "HX-81AB12EF");
    EXPECT_EQ(link->identity().version, "1.05");
    EXPECT_EQ(link->identity().build, "V3AB");
    EXPECT_EQ(link->identity().imei, "351234567890123");
    EXPECT_TRUE(shell.hasCall("device buttons on"));
    EXPECT_EQ(shell.topText, "Change device password!");
    EXPECT_EQ(shell.topColour, status_colour::kError);
    EXPECT_NE(shell.console.find("config ****\r\n"), std::string::npos);
    EXPECT_EQ(shell.console.find("6817"), std::string::npos) << "the password is never shown";
}

TEST_F(ConnectDialogue, FirstGenerationReplyIsCompletedByTheNextChunk) {
    script.generation = 1;
    script.answerIdent = false;
    connectAndAskStatus();
    advance(2000);
    ASSERT_EQ(commands().back(), "ident");
    const std::string ident = script.identV1();
    // The reply is cut before the MAC line. Nothing is taken from the first part until the prompt
    // arrives, and the MAC address checked below comes from the second part.
    const std::size_t cut = ident.find("MAC  :");
    device.send(ident.substr(0, cut));
    settle();
    EXPECT_TRUE(link->identity().deviceId.empty()) << "no prompt yet: the reply is kept";
    device.send(ident.substr(cut));
    settle();
    EXPECT_EQ(link->identity().deviceId, "QX-81AB12EF");
    EXPECT_EQ(link->identity().ethernetMac, "00:11:22:33:44:55");
    EXPECT_EQ(commands().back(), "exit");
}

TEST_F(ConnectDialogue, SecondGenerationBannerNeedsBothMarkersThenIdentifies) {
    script.answerStatus = false;
    connectAndAskStatus();
    const std::string banner = ScriptedDevice::statusBannerV2(true);
    const std::size_t prompt = banner.find("qx:>");
    device.send(banner.substr(0, prompt + 2));
    settle();
    EXPECT_EQ(link->state().version(), 0) << "the prompt has not arrived whole";
    device.send(banner.substr(prompt + 2));
    settle();
    EXPECT_EQ(link->state().version(), 2);
    EXPECT_EQ(link->state().statusRoundCounter, 12);
    EXPECT_FALSE(control->statusAnswerAwaited());

    advance(1);  // the clock is set: identification at once
    advance(100);
    EXPECT_EQ(commands(), (Strings{"", "status", "config 6817", "ident", "exit"}));
    const DeviceIdentity& id = link->identity();
    EXPECT_EQ(id.deviceId, "QX-81AB12EF");
    EXPECT_EQ(id.type, "T6A V4C1");
    EXPECT_EQ(id.firmwareVersion, "OSTREL 2.01 W1C5 rel");
    EXPECT_EQ(id.version, "2.01");
    EXPECT_EQ(id.build, "W1C5");
    EXPECT_EQ(id.buildDate, "2024-01-05 10:00");
    EXPECT_EQ(id.wifiMac, "00:00:00:00:00:00");
    EXPECT_EQ(id.ccid2, "");
    EXPECT_EQ(link->state().job(), job::kNone);
    EXPECT_FALSE(link->state().identificationPending) << "cleared by NORMAL MODE";
    EXPECT_TRUE(hooks.called("reset status page"));
    EXPECT_TRUE(hooks.called("status rounds after 1"));
}

TEST_F(ConnectDialogue, SecondGenerationWithUnsetClockWaitsLonger) {
    script.clockSet = false;
    connectAndAskStatus();
    EXPECT_TRUE(link->state().clockUnset);
    EXPECT_EQ(link->state().statusRoundCounter, 0);
    // An unset clock delays identification to 3000 ms instead of 1 ms. That is why this test steps
    // the time itself: connectAndIdentify() moves on just 1 ms for the second generation.
    advance(2999);
    EXPECT_EQ(commands().size(), 2u);
    advance(1);
    advance(100);
    EXPECT_EQ(commands().back(), "exit");
    // Rounds start after 5000 ms when the counter is 0.
    EXPECT_TRUE(hooks.called("status rounds after 5000"));
}

TEST_F(ConnectDialogue, StatusGuardDoesNotRestartAnAnsweredLink) {
    connectAndIdentify();
    const std::size_t sent = commands().size();
    // A guard still running would restart the link when it expired and send the blank line and
    // "status" again, so the command count would grow.
    advance(15000);
    EXPECT_EQ(commands().size(), sent);
    EXPECT_TRUE(link->isPortOpen());
}

TEST_F(ConnectDialogue, UnansweredStatusRestartsTheLink) {
    script.answerStatus = false;
    connectAndAskStatus();
    advance(StatusAnswerGuard::kAnswerDueMs);
    EXPECT_TRUE(link->isPortOpen());
    EXPECT_TRUE(shell.hasCall("bottom 3 Device is disconnected"));
    advance(ConnectionControl::kStatusDelayMs);
    EXPECT_EQ(commands(), (Strings{"", "status", "", "status"}));
}

TEST_F(ConnectDialogue, WrongPasswordFirstGenerationStaysConnected) {
    script.generation = 1;
    // The link still sends the fixture's 6817, which the scripted device now refuses; "ident" must
    // therefore not follow.
    script.password = "other";
    connectAndIdentify();
    EXPECT_EQ(commands(), (Strings{"", "status", "config 6817"}));
    EXPECT_TRUE(link->isPortOpen());
    EXPECT_TRUE(link->state().wrongPassword);
    EXPECT_EQ(shell.topText, "Wrong device password!");
    EXPECT_EQ(shell.topColour, status_colour::kError);
    EXPECT_TRUE(shell.hasCall("focus device password"));
    EXPECT_FALSE(shell.hasCall("device buttons on"));
}

TEST_F(ConnectDialogue, WrongPasswordSecondGenerationDisconnects) {
    script.password = "other";
    connectAndIdentify();
    EXPECT_EQ(commands(), (Strings{"", "status", "config 6817"}));
    // Unlike the first generation, which keeps the port open after a refused password, the second
    // generation ends with the port closed.
    EXPECT_FALSE(link->isPortOpen());
    EXPECT_EQ(shell.topText, "Wrong device password!");
    EXPECT_EQ(shell.bottomText, "Device is disconnected");
    EXPECT_FALSE(shell.hasCall("device buttons on"));
}

TEST_F(ConnectDialogue, RightPasswordThatIsNotTheDefaultClearsTheTopLine) {
    script.password = "4242";
    // The script and the link must hold the same password, and it must differ from the default
    // 6817; otherwise the top line shows a password message.
    link->state().devicePassword = "4242";
    connectAndIdentify();
    EXPECT_EQ(shell.topText, "");
    // topText would also be empty if nothing had ever been written, so the recorded call proves
    // that the line was actively cleared.
    EXPECT_TRUE(shell.hasCall("top 0 "));
    EXPECT_NE(shell.console.find("config ****\r\n"), std::string::npos);
}

TEST_F(ConnectDialogue, AlreadyInConfigurationModeLogsOutAndInAgain) {
    script.generation = 1;
    script.alreadyInConfigMode = true;
    connectAndIdentify();
    // This dialogue has two "exit" commands, while connectAndIdentify() allows time for one. The
    // extra steps let the second login and its own "exit" finish.
    advance(100);
    advance(100);
    EXPECT_EQ(commands(),
              (Strings{"", "status", "config 6817", "exit", "config 6817", "ident", "exit"}));
    EXPECT_EQ(link->identity().deviceId, "QX-81AB12EF");
    EXPECT_EQ(link->state().job(), job::kNone);
}

TEST_F(ConnectDialogue, ResetTypedOnTheConsoleDisconnectsAndReconnects) {
    connectAndIdentify();
    shell.console.clear();
    link->sendTypedLine("reset\r\n");
    settle();
    EXPECT_EQ(commands().back(), "reset");
    EXPECT_EQ(shell.console, "") << "a typed line is not echoed again";
    EXPECT_FALSE(link->isPortOpen());
    EXPECT_TRUE(link->state().reconnectAfterReset);
    EXPECT_EQ(shell.bottomText, "Device is disconnected");

    // The port watch sees the port back and reconnects a second-generation device.
    control->startPortWatch();
    // Three waits follow in order: the port watch finds the port, the reconnect delay opens it,
    // and the status delay lets "status" go out. The pseudo-terminal still exists, so one watch
    // period is enough.
    advance(ConnectionControl::kPortWatchMs);
    EXPECT_TRUE(shell.hasCall("connect buttons on"));
    advance(ConnectionControl::kAutoReconnectMs);
    EXPECT_TRUE(link->isPortOpen());
    EXPECT_FALSE(link->state().reconnectAfterReset);
    advance(ConnectionControl::kStatusDelayMs);
    EXPECT_EQ(commands().back(), "status");
}

TEST_F(ConnectDialogue, UnplugDisconnectsWithoutAMessage) {
    connectAndIdentify();
    device.unplug();
    // settle() would not do here: it waits for byte counts to match, and they already do on a
    // quiet line. The loop has to run until the link notices the hang-up.
    loop.runUntil([&] { return !link->isPortOpen(); }, kSettleTimeoutMs);
    EXPECT_FALSE(link->isPortOpen());
    EXPECT_EQ(shell.bottomText, "Device is disconnected");
    EXPECT_TRUE(shell.callsStartingWith("message").empty());
    EXPECT_TRUE(shell.hasCall("device buttons off"));
}

TEST_F(ConnectDialogue, OpenFailureShowsTheErrorWithTheFailingStep) {
    // init.ini selects port 3, so replacing Node3 redirects the next connect() to a path that does
    // not exist.
    settings->file(SettingsFileId::Init).write("SERIAL", "Node3", dir.file("no-such-tty"));
    EXPECT_FALSE(control->connect());
    // The 2 is the system error number ENOENT; the failing step and the system's text follow it.
    EXPECT_EQ(shell.callsStartingWith("message"),
              (Strings{"message [2 - OpenPort()] No such file or directory"}));
    EXPECT_FALSE(link->isPortOpen());
    EXPECT_NE(shell.bottomText, "Device is connected");
}

TEST_F(ConnectDialogue, PortHeldByAnotherUserCannotBeOpened) {
    ASSERT_TRUE(control->connect());
    SerialPort secondPort(loop);
    // The second link shares the shell and settings, so it tries the same node and its error
    // appears among the same recorded calls.
    DeviceLink second(loop, shell, *settings, nullptr, features, secondPort);
    EXPECT_FALSE(second.openPort());
    EXPECT_EQ(shell.callsStartingWith("message").size(), 1u);
    EXPECT_NE(shell.calls.back().find("OpenPort()"), std::string::npos);
    EXPECT_FALSE(control->probeChosenPort());
}

// A message box raised by a reply handler lets the loop run, as a modal dialog's own loop
// does. Chunks arriving meanwhile must wait until the handler has returned.
TEST_F(ConnectDialogue, WrongCheckByteIsReportedWhileLaterChunksWait) {
    script.serialNumber = "HX-81AB1200";  // the check byte of 81AB12 is EF
    std::size_t queuedDuringModal = 0;
    bool toolLinesDuringModal = false;
    shell.whileModal = [&] {
        device.send("TOOL>PWR|12.0\r\n");
        loop.runUntil([&] { return link->queuedEvents() > 0; }, kSettleTimeoutMs);
        // The values are saved while the box is open, because the queue is emptied once the
        // handler returns and could no longer be checked afterwards.
        queuedDuringModal = link->queuedEvents();
        toolLinesDuringModal = hooks.called("tool lines TOOL>PWR|12.0\r\n");
    };
    connectAndIdentify();
    EXPECT_EQ(shell.callsStartingWith("message"),
              (Strings{"message [Qiuck MessageBox] CRC error: 00 != EF"}));
    EXPECT_EQ(queuedDuringModal, 1u);
    EXPECT_FALSE(toolLinesDuringModal) << "a chunk was handled inside the handler's message box";
    // The waiting chunk is handled after the handler returns, and the mismatch does not stop
    // identification: the device id is filled in and "exit" is sent.
    EXPECT_TRUE(hooks.called("tool lines TOOL>PWR|12.0\r\n"));
    EXPECT_EQ(link->identity().deviceId, "QX-81AB1200");
    EXPECT_EQ(commands().back(), "exit");
    EXPECT_EQ(link->state().job(), job::kNone);
}

}  // namespace
}  // namespace ostrel::test
