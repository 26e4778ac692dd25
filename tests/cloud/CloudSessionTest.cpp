// The cloud session against the fake relay channel: the session start and key, the login per
// device state, the replies, the operations and every end of a session.
#include "CloudSessionRig.h"

#include "cloud/Keys.h"
#include "core/StatusLineTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::test {
namespace {

using Stage = CloudSession::Stage;

// Searches the whole report history, so an event counts even when later ones followed it. Tests
// that need the final event read reports.back() instead.
bool reported(const RecordingShell& shell, StatusEvent event) {
    return std::any_of(shell.reports.begin(), shell.reports.end(),
                       [&](const StatusReport& r) { return r.event == event; });
}

// The session key comes from the base key and the twelve digits that the heartbeat itself carries,
// so the test takes the digits out of the frame that was sent instead of working them out again.
TEST(CloudSession, StartsWithTheHeartbeatInTheBaseKeyThenSwitchesToTheSessionKey) {
    CloudSessionRig rig;
    // The loop's time is virtual and begins at a fixed moment, so the run does not depend on the
    // day it is made.
    rig.loop.setVirtualStart(CalendarTime{2026, 12, 18, 20, 5, 1});
    rig.session.setDeviceCode(CloudSessionRig::kCode);
    ASSERT_TRUE(rig.session.connect());
    EXPECT_EQ(rig.relay.addresses.back(), "relay.test:29199");
    EXPECT_EQ(rig.relay.connectTimeoutMs, CloudSession::kConnectTimeoutMs);
    // A true result from connect() means only that opening has begun. The stage stays at
    // Connecting until the channel announces the connection.
    EXPECT_EQ(rig.session.stage(), Stage::Connecting);

    rig.relay.announceConnected();
    ASSERT_EQ(rig.relay.frames.size(), 1u);
    EXPECT_EQ(rig.relay.frames[0].tag, "HB");
    const std::string heartbeat = rig.relay.frames[0].plain;
    // Asserted rather than expected, because the substr() calls below rely on the full length: two
    // opening characters, twelve digits and the closing bracket make 15.
    ASSERT_EQ(heartbeat.size(), 15u);  // "[@" + 12 digits + "]", deciphered with the base key
    EXPECT_EQ(heartbeat.substr(0, 2), "[@");
    // The key has already changed here, before any answer: the heartbeat leaves in the base key
    // and the switch follows at once, so the relay's reply is expected in the new key.
    EXPECT_EQ(rig.relay.currentKey(), deriveSessionKey(kHubxKey, heartbeat.substr(2, 12)));
    EXPECT_TRUE(rig.loop.isRunning(timer::kRelayHeartbeat));
    // Two timers run from the first heartbeat on: one repeats it, the other limits the wait for
    // its answer. The answer stops the second one, as checked below.
    EXPECT_TRUE(rig.loop.isRunning(timer::kRelayAnswerTimeout));

    rig.relay.deliver("[@OK]");  // in the session key
    // The relay's answer triggers the first question to the device. fromDevice() puts the session
    // ID in front, and commands to the device carry the same prefix, so the helper also builds the
    // texts expected to be sent.
    EXPECT_EQ(rig.relay.takeSent().back(), rig.fromDevice("[?#]"));
    EXPECT_FALSE(rig.loop.isRunning(timer::kRelayAnswerTimeout));
    EXPECT_TRUE(rig.view.connectedView);
    EXPECT_TRUE(reported(rig.shell, StatusEvent::CloudServerConnected));
}

TEST(CloudSession, FrameInTheWrongKeyIsIgnored) {
    CloudSessionRig rig;
    rig.session.setDeviceCode(CloudSessionRig::kCode);
    rig.session.connect();
    rig.relay.announceConnected();
    // deliver() would use the current session key, so the text is enciphered here with another key
    // and handed over as a raw payload. The plain text is a valid answer; the key alone makes it
    // unacceptable.
    rig.relay.deliverPayload(encryptText(kPlainKey, "[@OK]"));
    // Three bytes cannot fill an AES block, so this payload is malformed whatever the key.
    rig.relay.deliverPayload(std::string("\x01\x02\x03", 3));
    EXPECT_EQ(rig.session.stage(), Stage::AwaitingRelay);
    // The one frame is the heartbeat. Had either payload been taken as the answer, "[?#]" would
    // have followed as a second frame.
    EXPECT_EQ(rig.relay.frames.size(), 1u);
}

// ---- The login per device state -----------------------------------------------------------

struct LoginCase {
    const char* what;
    const char* state;            // the "#" token
    std::vector<Answer> answers;  // to the permission question
    // Written to USAdminReq in the settings. With 1 a device in state 1 needs the admin's
    // permission, with 0 the question is skipped.
    int usAdminReq;
    Stage stage;  // afterwards
    // nullopt means that the connect job has no result yet, which differs from a job that failed
    // or was cancelled.
    std::optional<JobOutcome> connectOutcome;
    // An empty list is a check too: nothing at all may be sent after the state arrives.
    std::vector<std::string> sent;  // after "[?#]", without the session ID
    StatusEvent shown;
    const char* box;  // the message box title and text, or empty
};

// State 1 appears three times because its result also depends on the setting and the user. With
// USAdminReq=0 it logs in directly as state 3 does, with OK it sends "[?PRG]" and waits, and with
// Cancel it closes as Cancelled, not Failed. States 5 and 9 end the job as Failed, while state 0
// leaves it open and waits for the device.
const LoginCase kLogins[] = {
    {"online and allowed",
     "[#|3]",
     {},
     1,
     Stage::AwaitingLogin,
     std::nullopt,
     {"[+|1234]"},
     StatusEvent::CloudServerConnected,
     ""},
    {"online, admin not asked when USAdminReq is 0",
     "[#|1]",
     {},
     0,
     Stage::AwaitingLogin,
     std::nullopt,
     {"[+|1234]"},
     StatusEvent::CloudServerConnected,
     ""},
    {"online, needs the admin: OK",
     "[#|1]",
     {Answer::Ok},
     1,
     Stage::AwaitingPermission,
     std::nullopt,
     {"[?PRG]"},
     StatusEvent::CloudPermissionRequest,
     "Device Connect|Permission must be requested from the admin user for programming"},
    {"online, needs the admin: Cancel",
     "[#|1]",
     {Answer::Cancel},
     1,
     Stage::Closed,
     JobOutcome::Cancelled,
     {},
     StatusEvent::CloudDisconnectedByUs,
     "Device Connect|Permission must be requested from the admin user for programming"},
    {"already being programmed",
     "[#|5]",
     {},
     1,
     Stage::Closed,
     JobOutcome::Failed,
     {},
     StatusEvent::CloudAlreadyProgrammed,
     "Device Connect|Unable to connect to the device because it is already being programmed!"},
    {"cannot connect",
     "[#|9]",
     {},
     1,
     Stage::Closed,
     JobOutcome::Failed,
     {},
     StatusEvent::CloudCannotConnect,
     "Device Connect|Unable to connect device to server!"},
    {"offline",
     "[#|0]",
     {},
     1,
     Stage::OfflineWait,
     std::nullopt,
     {},
     StatusEvent::CloudDeviceOffline,
     "Device Connect|The device is offline!\n\nUse the '+SCOUT' SMS command or the linkSCOUT "
     "utility\r\nto connect the device."},
};

TEST(CloudSession, LoginFollowsTheDeviceState) {
    for (const LoginCase& c : kLogins) {
        SCOPED_TRACE(c.what);
        CloudSessionRig rig("[CLOUD]\r\nUSAdminReq=" + std::to_string(c.usAdminReq) + "\r\n");
        // The answers are queued before the state is delivered, since the question is put while
        // deliver() is still running.
        for (Answer a : c.answers) rig.shell.answers.push_back(a);
        rig.reachRelay();
        // Drops what was sent up to this point, including "[?#]", so that the comparison below
        // sees only the reaction to the state.
        rig.relay.takeSent();
        rig.relay.deliver(rig.fromDevice(c.state));

        EXPECT_EQ(rig.session.stage(), c.stage);
        EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), c.connectOutcome);
        std::vector<std::string> expected;
        for (const std::string& s : c.sent) expected.push_back("[:" + rig.sessionId() + "]" + s);
        // The whole list is compared, so an extra command fails the case just as a missing one
        // does.
        EXPECT_EQ(rig.relay.takeSent(), expected);
        EXPECT_EQ(rig.shell.reports.back().event, c.shown);
        const auto boxes = rig.shell.callsStartingWith("message ");
        const std::string box = c.box;
        if (box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            // The table keeps title and text in one string, split at the first bar. For "Device
            // Connect|Unable..." the bar is at index 14, so the title is the 14 characters before
            // it and the text starts at 15. The shell records this as "message [Device Connect]
            // Unable...".
            const std::size_t bar = box.find('|');
            EXPECT_EQ(boxes, std::vector<std::string>{"message [" + box.substr(0, bar) + "] " +
                                                      box.substr(bar + 1)});
        }
        // The job code and the job's result are separate things: for an online device the code is
        // already 0 while the connect still has no result.
        EXPECT_EQ(rig.session.jobCode(), 0);  // the state clears the job code
    }
}

// Both answers start from the same point: state 1, the user agreeing to ask, and the session
// waiting for the admin. The reply "[PRG|1]" leads to the login, "[PRG|0]" ends the connect.
TEST(CloudSession, AdminAnswerDecidesTheLogin) {
    for (const char* answer : {"1", "0"}) {
        SCOPED_TRACE(answer);
        CloudSessionRig rig;
        rig.shell.answers.push_back(Answer::Ok);
        rig.reachRelay();
        rig.relay.deliver(rig.fromDevice("[#|1]"));
        // Asking the admin starts the same countdown that an offline device gets, so the wait for
        // a person is limited.
        EXPECT_EQ(rig.session.waitCounter(), CloudSession::kWaitSeconds);
        rig.relay.takeSent();
        rig.relay.deliver(rig.fromDevice(std::string("[PRG|") + answer + "]"));
        if (*answer == '1') {
            EXPECT_EQ(rig.relay.takeSent(), std::vector<std::string>{rig.fromDevice("[+|1234]")});
            // The permission clears the countdown, which would otherwise go on while the login is
            // being answered.
            EXPECT_EQ(rig.session.waitCounter(), 0);
        } else {
            EXPECT_EQ(rig.session.stage(), Stage::Closed);
            EXPECT_EQ(rig.shell.reports.back().event, StatusEvent::CloudPermissionRefused);
            EXPECT_TRUE(rig.shell.hasCall(
                "message [Device Connect] the admin user has not allowed programming"));
            // A refusal by the admin counts as Failed. Cancelled is the outcome when the user
            // declines to ask at all.
            EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), JobOutcome::Failed);
        }
    }
}

TEST(CloudSession, RepliesOutOfTheirPermissionStateAreIgnored) {
    CloudSessionRig rig;
    rig.reachRelay();
    rig.relay.takeSent();
    // Both replies are well formed and carry the right ID, but no state has arrived, so neither
    // the permission nor the login was asked for. Taking "[+|1]" here would connect the device
    // without a password having been sent.
    rig.relay.deliver(rig.fromDevice("[PRG|1][+|1]"));  // nothing was asked yet
    EXPECT_TRUE(rig.relay.takeSent().empty());
    EXPECT_FALSE(rig.session.deviceConnected());
}

// Covers all that an accepted login must start together: status polling, the read, write and reset
// controls, the follow-up questions and the one result of the connect job.
TEST(CloudSession, AcceptedLoginConnectsTheDevice) {
    CloudSessionRig rig;
    rig.loginToDevice(kShippedPassword);
    EXPECT_TRUE(rig.session.deviceConnected());
    EXPECT_TRUE(rig.session.statusPolling());
    EXPECT_EQ(rig.session.stage(), Stage::Connected);
    EXPECT_TRUE(rig.view.readWriteReset);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), JobOutcome::Succeeded);
    // outcomeOf() does not tell how many results there were, so the number is checked separately:
    // a job must report once.
    EXPECT_EQ(rig.results.of(cloud_job::kConnect).size(), 1u);
    const auto sent = rig.relay.takeSent();
    // Guards the index size() - 2 below, which would wrap around on a list with fewer than two
    // entries.
    ASSERT_GE(sent.size(), 2u);
    // The login sent earlier commands too, so only the last two are compared, and their order
    // matters: "[?;]" goes out before the status request "[?]".
    EXPECT_EQ(sent[sent.size() - 2], rig.fromDevice("[?;]"));
    EXPECT_EQ(sent.back(), rig.fromDevice("[?]"));
    EXPECT_EQ(rig.shell.topText, status_text::kChangeDevicePassword);  // still the default
    EXPECT_TRUE(reported(rig.shell, StatusEvent::CloudDeviceConnected));
}

TEST(CloudSession, WrongPasswordClosesAndAsksForTheField) {
    CloudSessionRig rig;
    rig.reachRelay();
    // The state has to come first: it makes the session send the password, and a login reply that
    // nobody asked for is ignored.
    rig.relay.deliver(rig.fromDevice("[#|3]"));
    rig.relay.deliver(rig.fromDevice("[+|0]"));
    EXPECT_EQ(rig.session.stage(), Stage::Closed);
    EXPECT_FALSE(rig.relay.isOpen());
    EXPECT_EQ(rig.shell.topText, status_text::kWrongDevicePassword);
    EXPECT_TRUE(rig.shell.hasCall("focus device password"));
    const auto results = rig.results.of(cloud_job::kConnect);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, JobOutcome::Failed);
    // The result carries the same text as the top line, so a receiver of results learns the reason
    // without reading the shell.
    EXPECT_EQ(results[0].text, status_text::kWrongDevicePassword);
}

// An offline device does not fail the connect at once. The session counts down second by second,
// shows the remaining time, and gives up with a message box and one Failed result.
TEST(CloudSession, OfflineDeviceIsWaitedForThenGivenUp) {
    CloudSessionRig rig;
    rig.reachRelay();
    rig.relay.deliver(rig.fromDevice("[#|0]"));
    EXPECT_TRUE(rig.view.discoveryLink);
    EXPECT_EQ(rig.session.waitCounter(), CloudSession::kWaitSeconds);
    rig.loop.advance(CloudSession::kWaitTickMs);
    EXPECT_EQ(rig.shell.bottomText,
              std::string(status_text::kCloudDeviceOffline) + " - Waiting... (120 sec)");
    rig.loop.advance(CloudSession::kWaitTickMs);
    EXPECT_EQ(rig.shell.bottomText,
              std::string(status_text::kCloudDeviceOffline) + " - Waiting... (119 sec)");
    // Heartbeats keep the relay answering meanwhile.
    for (int s = 0; s < CloudSession::kWaitSeconds; ++s) {
        rig.loop.advance(CloudSession::kWaitTickMs);
        // A running answer timer means that a heartbeat has just gone out. Left unanswered, it
        // would close the session as a lost relay, and the test would never reach the end of the
        // countdown.
        if (rig.loop.isRunning(timer::kRelayAnswerTimeout)) rig.relay.deliver("[@OK]");
    }
    EXPECT_EQ(rig.session.stage(), Stage::Closed);
    EXPECT_EQ(rig.shell.bottomText, status_text::kCloudDeviceFailedToConnect);
    EXPECT_TRUE(rig.shell.hasCall("message [Device Connect] The device failed to connect!"));
    // The loop adds kWaitSeconds ticks to the two above, so it runs past the end of the countdown.
    // The single result shows that the late ticks do not report the failure again.
    EXPECT_EQ(rig.results.of(cloud_job::kConnect).size(), 1u);
    EXPECT_EQ(rig.results.of(cloud_job::kConnect)[0].text,
              status_text::kCloudDeviceFailedToConnect);
}

// The device may come online during the wait. The new state then leads to the normal login on the
// same connection, and the countdown is cleared so that it cannot end the session later.
TEST(CloudSession, OfflineDeviceComingOnlineLogsIn) {
    CloudSessionRig rig;
    rig.reachRelay();
    rig.relay.deliver(rig.fromDevice("[#|0]"));
    rig.relay.takeSent();
    rig.relay.deliver(rig.fromDevice("[#|3]"));
    EXPECT_EQ(rig.relay.takeSent(), std::vector<std::string>{rig.fromDevice("[+|1234]")});
    EXPECT_EQ(rig.session.waitCounter(), 0);
}

// State 128 from the first relay makes the session open a second connection by itself, to another
// port and without hubx mode. The caller still sees one connect job.
TEST(CloudSession, OlderDeviceUnknownAtTheHubxRelayIsAskedForOnceAtThePlainRelay) {
    CloudSessionRig rig;
    rig.reachRelay();
    rig.relay.deliver(rig.fromDevice("[#|128]"));
    ASSERT_EQ(rig.relay.addresses.size(), 2u);
    EXPECT_EQ(rig.relay.addresses[1], "relay.test:23244");
    EXPECT_FALSE(rig.session.hubxMode());
    EXPECT_EQ(rig.session.jobCode(), cloud_job::kConnect);
    // The change of relay is a step inside the job, not its end, so no result may be reported
    // while the second relay is still to be tried.
    EXPECT_FALSE(rig.results.outcomeOf(cloud_job::kConnect).has_value());

    // The second connection goes through the same start as the first: a heartbeat, then the
    // relay's answer.
    rig.relay.announceConnected();
    rig.relay.deliver("[@OK]");
    rig.relay.deliver(rig.fromDevice("[#|128]"));  // a second 128 there: offline
    // Still two addresses: the retry happens once, so two relays that both answer 128 cannot send
    // the session round in a loop.
    EXPECT_EQ(rig.relay.addresses.size(), 2u);
    EXPECT_EQ(rig.session.stage(), Stage::OfflineWait);

    rig.relay.deliver(rig.fromDevice("[#|3]"));
    rig.relay.deliver(rig.fromDevice("[+|1]"));
    // One result over two connections and an offline wait.
    EXPECT_EQ(rig.results.of(cloud_job::kConnect).size(), 1u);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), JobOutcome::Succeeded);
}

TEST(CloudSession, NewerDeviceUnknownAtTheHubxRelayIsOffline) {
    CloudSessionRig rig;
    // This test and the one before differ in the device code alone, so it is the code that decides
    // whether the plain relay is tried. Here 128 means offline straight away.
    rig.reachRelay(codeFor("810E20"));
    rig.relay.deliver(rig.fromDevice("[#|128]"));
    EXPECT_EQ(rig.relay.addresses.size(), 1u);
    EXPECT_EQ(rig.session.stage(), Stage::OfflineWait);
}

// ---- Frames --------------------------------------------------------------------------------

TEST(CloudSession, MacAddressErrorDropsTheRestOfTheFrameAndKeepsTheConnection) {
    CloudSessionRig rig;
    rig.loginToDevice();
    // The frame holds a foreign ID with its token, then the right ID with another. Everything
    // after the foreign ID is dropped, even the part under the right one, so neither "other" nor
    // "mine" is stored.
    rig.relay.deliver("[:00A0B1FFFFFF][T|other][:" + rig.sessionId() + "][T|mine]");
    EXPECT_EQ(rig.shell.bottomText, status_text::kCloudMacAddressError);
    EXPECT_EQ(rig.session.identity().firmwareVersion, "");
    EXPECT_TRUE(rig.relay.isOpen());
    // The error lasts for that frame only: the same token in a new frame with the right ID is
    // taken.
    rig.relay.deliver(rig.fromDevice("[T|mine]"));
    EXPECT_EQ(rig.session.identity().firmwareVersion, "mine");
}

TEST(CloudSession, EchoedIdThenImeiAreBothHandledInOrder) {
    CloudSessionRig rig;
    rig.loginToDevice();
    rig.relay.takeSent();
    rig.relay.deliver(rig.fromDevice("[;|356938035643809]"));
    EXPECT_EQ(rig.session.identity().imei, "356938035643809");
    // The address is the echoed session ID with colons put in, so the ID at the head of the frame
    // must be handled as well as the IMEI that follows it.
    EXPECT_EQ(rig.session.identity().ethernetMac, "00:A0:B1:5A:0E:93");
    EXPECT_EQ(rig.relay.takeSent(), std::vector<std::string>{rig.fromDevice("[?*]")});
}

TEST(CloudSession, IdentityAndGenerationReachTheView) {
    CloudSessionRig rig;
    rig.loginToDevice();
    rig.relay.deliver(rig.fromDevice("[T|QX][V|2.10][F|O601][Z|QX-5A0E93EC][S1|89][S2|90]"));
    const DeviceIdentity& id = rig.session.identity();
    // The version is put together from three tokens joined by dots: T gives "QX", V gives "2.10"
    // and F gives "O601".
    EXPECT_EQ(id.firmwareVersion, "QX.2.10.O601");
    EXPECT_EQ(id.deviceId, "QX-5A0E93EC");
    EXPECT_EQ(id.ccid2, "90");
    EXPECT_EQ(rig.view.generation, 2);
    EXPECT_TRUE(rig.session.settingsTransferAllowed());
    EXPECT_TRUE(rig.view.readWriteReset);
}

TEST(CloudSession, OldBuildDisablesReadWriteAndResetWithItsMessage) {
    CloudSessionRig rig;
    rig.loginToDevice();
    // O521 is one below the first build that allows the transfer, so this checks the exact edge of
    // the rule.
    rig.relay.deliver(rig.fromDevice("[V|2.00][F|O521]"));
    EXPECT_FALSE(rig.view.readWriteReset);
    EXPECT_FALSE(rig.session.settingsTransferAllowed());
    EXPECT_EQ(rig.shell.bottomText,
              "Firmware upgrade is needed for settings read and write (O522 or later)");
    EXPECT_EQ(rig.shell.bottomColour, status_colour::kError);
    rig.relay.deliver(rig.fromDevice("[#|3]"));  // a reconnection does not lift the gate
    EXPECT_FALSE(rig.view.readWriteReset);
}

// A status request stays open until the device's replies arrive. They come as separate tokens in
// one frame, and each fills its own part of the live record.
TEST(CloudSession, StatusRepliesFillTheLiveRecordAndEndTheStatusRequest) {
    CloudSessionRig rig;
    rig.loginToDevice();
    rig.relay.deliver(rig.fromDevice("[V|2.10]"));
    ASSERT_TRUE(rig.session.requestStatus());
    EXPECT_EQ(rig.relay.takeSent().back(), rig.fromDevice("[?]"));
    rig.relay.deliver(
        rig.fromDevice("[STCH|111100000000][STSRV|1,0,1,1,][Q|12.8V][G|0][STTIME|30]"));
    // The lists are read by position. The first digit of STCH is 1, so channels[0] is OK; the
    // second entry of "1,0,1,1," is 0, so servers[1] is an error.
    const LiveStatusRecord& r = rig.live.record();
    EXPECT_EQ(r.channels[0], live_state::kOk);
    EXPECT_EQ(r.servers[1], live_state::kError);
    EXPECT_EQ(r.powerText, "12.8V");
    EXPECT_EQ(r.cloudLink(CloudMedium::Ethernet), live_state::kOk);
    EXPECT_EQ(r.clockState, live_state::kOk);
    EXPECT_TRUE(r.hasDeviceClock);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kStatus), JobOutcome::Succeeded);
}

TEST(CloudSession, EventRecordsGoToTheEventListInReplyModeTwoOnly) {
    CloudSessionRig rig;
    rig.loginToDevice();
    const std::string record = "<#12|1000|-|1A3A01005|1766087000|1766087001";
    rig.relay.deliver(rig.fromDevice("[" + record + "]"));
    // The record is well formed, yet it is dropped, because reply mode 2 is set by
    // requestEventLog() and not by the arrival of a record.
    EXPECT_EQ(rig.live.eventList().size(), 0u);  // nobody asked for events

    ASSERT_TRUE(rig.session.requestEventLog());
    EXPECT_EQ(rig.session.replyMode(), 2);
    EXPECT_EQ(rig.relay.takeSent().back(), rig.fromDevice("[>ERD 0,5#]"));
    rig.relay.deliver(rig.fromDevice("[" + record + "]"));
    EXPECT_EQ(rig.live.eventList().size(), 1u);
    // A record a frame: the read waits for more until none came for a while.
    EXPECT_FALSE(rig.results.outcomeOf(cloud_job::kEventLog));
    // Virtual time did not move since the record came, so the quiet time counts from there. One
    // millisecond short of it the read is still open, and the next one ends it. One record of the
    // five asked for is enough for success.
    rig.loop.advance(CloudSession::kEventLogQuietMs - 1);
    EXPECT_FALSE(rig.results.outcomeOf(cloud_job::kEventLog));
    rig.loop.advance(1);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kEventLog), JobOutcome::Succeeded);
}

// The other way a read can end: with all records in, it finishes at once, without waiting for the
// quiet time. Time is not advanced in this test.
TEST(CloudSession, EventLogReadEndsWithTheLastRecordAskedFor) {
    CloudSessionRig rig;
    rig.loginToDevice();
    ASSERT_TRUE(rig.session.requestEventLog());
    for (int n = 1; n <= relay_command::kEventLogReadCount; ++n) {
        // Checked before each record, the last included, so the result can come neither early nor
        // late.
        EXPECT_FALSE(rig.results.outcomeOf(cloud_job::kEventLog)) << n;
        rig.relay.deliver(
            rig.fromDevice("[<#" + std::to_string(n) + "|1000|-|1A3A01005|1766087000|1766087001]"));
    }
    EXPECT_EQ(rig.live.eventList().size(), 5u);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kEventLog), JobOutcome::Succeeded);
}

TEST(CloudSession, AnEventLogRequestDuringAReadJoinsItWithOneResult) {
    CloudSessionRig rig;
    rig.loginToDevice();
    ASSERT_TRUE(rig.session.requestEventLog());
    rig.relay.takeSent();
    // The false here means that no new read was begun, not that one failed: the running read goes
    // on and gives its one result. Without a connected device, false comes together with a Failed
    // result.
    EXPECT_FALSE(rig.session.requestEventLog()) << "the page's poll meets a refresh";
    EXPECT_TRUE(rig.relay.takeSent().empty()) << "the relay is not asked twice";
    for (int n = 1; n <= relay_command::kEventLogReadCount; ++n)
        rig.relay.deliver(
            rig.fromDevice("[<#" + std::to_string(n) + "|1000|-|1A3A01005|1766087000|1766087001]"));
    EXPECT_EQ(rig.results.of(cloud_job::kEventLog).size(), 1u);
}

TEST(CloudSession, ConnectEndsWhenTheDeviceNeverAnswers) {
    CloudSessionRig rig;
    rig.reachRelay();
    // The answer to "[?#]" is lost; the heartbeats keep the socket open.
    rig.loop.advance(CloudSession::kDeviceAnswerTimeoutMs);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), JobOutcome::Failed);
    // The device's silence ends the whole session, not just the job. A wrong echoed ID, tested
    // next, leaves the socket open.
    EXPECT_FALSE(rig.session.isCloudConnected());
}

TEST(CloudSession, WrongEchoedIdEndsTheConnectButKeepsTheSocket) {
    CloudSessionRig rig;
    rig.reachRelay();
    // The ID differs from the device's own in its last digit only. It stands before the state
    // token, so the state is dropped with the rest of the frame.
    rig.relay.deliver("[:00A0B15A0E94][#|3]");
    EXPECT_TRUE(reported(rig.shell, StatusEvent::CloudMacAddressError));
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), JobOutcome::Failed);
    EXPECT_TRUE(rig.session.isCloudConnected());
    EXPECT_EQ(rig.session.permissionState(), 0) << "the state in the bad frame is not taken";
}

// A refused operation returns false and still reports a Failed result under its own job, so
// whoever waits for the result is not left waiting. Nothing goes to the relay.
TEST(CloudSession, OperationsNeedTheDeviceConnected) {
    CloudSessionRig rig;
    EXPECT_FALSE(rig.session.reset());
    EXPECT_FALSE(rig.session.selectSim(1));
    EXPECT_FALSE(rig.session.requestEventLog());
    EXPECT_FALSE(rig.session.requestStatus());
    EXPECT_FALSE(rig.session.startUpgrade());
    for (int job : {cloud_job::kReset, cloud_job::kSelectSim1, cloud_job::kEventLog,
                    cloud_job::kStatus, cloud_job::kFirmwareUpgrade})
        EXPECT_EQ(rig.results.outcomeOf(job), JobOutcome::Failed) << job;
    EXPECT_TRUE(rig.relay.frames.empty());
}

TEST(CloudSession, ResetAndSimSelect) {
    CloudSessionRig rig;
    rig.loginToDevice();
    rig.relay.takeSent();
    ASSERT_TRUE(rig.session.reset());
    ASSERT_TRUE(rig.session.selectSim(2));
    EXPECT_EQ(rig.relay.takeSent(),
              (std::vector<std::string>{rig.fromDevice("[>RSC]"), rig.fromDevice("[>SIMSEL2]")}));
    EXPECT_TRUE(reported(rig.shell, StatusEvent::CloudResetSent));
    // No reply from the device was delivered, so both jobs succeed as soon as their command has
    // been sent.
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kReset), JobOutcome::Succeeded);
    // Each SIM has its own job code, so the result tells which one was chosen.
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kSelectSim2), JobOutcome::Succeeded);
}

TEST(CloudSession, ReconnectedDeviceRestartsStatusPolling) {
    CloudSessionRig rig;
    rig.loginToDevice();
    rig.relay.deliver(rig.fromDevice("[#|0]"));  // the device went offline at the relay
    EXPECT_FALSE(rig.view.readWriteReset);
    EXPECT_FALSE(rig.session.statusPolling());
    rig.relay.takeSent();
    // At a first login state 1 would bring up the admin question. Here the device was already
    // logged in, so its return only restores the controls and the polling and sends "[?*]", with
    // no new login.
    rig.relay.deliver(rig.fromDevice("[#|1]"));
    EXPECT_TRUE(rig.view.readWriteReset);
    EXPECT_TRUE(rig.session.statusPolling());
    EXPECT_EQ(rig.shell.bottomText, status_text::kCloudDeviceReconnected);
    EXPECT_EQ(rig.relay.takeSent(), std::vector<std::string>{rig.fromDevice("[?*]")});
}

// ---- Heartbeat -----------------------------------------------------------------------------

TEST(CloudSession, HeartbeatRepeatsAndAnUnansweredOneClosesTheSession) {
    // The setting is in seconds: 10 gives a heartbeat every 10000 ms.
    CloudSessionRig rig("[CLOUD]\r\nHeartBeatTimer=10\r\n");
    rig.loginToDevice();
    // Kept for comparison. Each heartbeat carries fresh digits, but only the first one of a
    // session may change the key; another change would leave the two sides with different keys.
    const Key128 key = rig.relay.currentKey();
    rig.relay.takeSent();
    rig.loop.advance(10000);
    const auto sent = rig.relay.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 2), "[@");
    EXPECT_EQ(rig.relay.frames.back().tag, "HB");
    EXPECT_EQ(rig.relay.currentKey(), key);  // later heartbeats keep the key
    rig.relay.deliver("[@OK]");
    // The full answer time passes after the reply without closing the session, so the reply really
    // did stop the timer.
    rig.loop.advance(CloudSession::kAnswerTimeoutMs);
    EXPECT_TRUE(rig.relay.isOpen());

    // Together with the step above this makes up the second 10000 ms, so the next heartbeat goes
    // out exactly here. The sum needs an answer timeout shorter than the heartbeat interval.
    rig.loop.advance(10000 - CloudSession::kAnswerTimeoutMs);  // the next one stays unanswered
    rig.loop.advance(CloudSession::kAnswerTimeoutMs);
    EXPECT_FALSE(rig.relay.isOpen());
    EXPECT_EQ(rig.shell.bottomText, status_text::kCloudDisconnected);
    // An unanswered heartbeat is shown in the same colour as a disconnection of our own, since the
    // session itself closes the link. The error colour is for a link that ended from outside.
    EXPECT_EQ(rig.shell.bottomColour, status_colour::kInProgress);
    EXPECT_FALSE(rig.loop.isRunning(timer::kRelayHeartbeat));
    EXPECT_FALSE(rig.view.connectedView);
}

// ---- Session end ---------------------------------------------------------------------------

struct EndCase {
    const char* what;
    std::function<void(CloudSessionRig&)> end;
    std::optional<int> colour;  // of "Disconnected from the server"; nullopt: not shown
    const char* lastText;
};

// The text is the same in all three rows and only the colour tells the reasons apart: in-progress
// when we close, error when the server or the network does.
const EndCase kEnds[] = {
    {"closed by us", [](CloudSessionRig& r) { r.session.disconnect(); }, status_colour::kInProgress,
     status_text::kCloudDisconnected},
    {"closed by the server", [](CloudSessionRig& r) { r.relay.goAway(GoneReason::ClosedByPeer); },
     status_colour::kError, status_text::kCloudDisconnected},
    {"an I/O error", [](CloudSessionRig& r) { r.relay.goAway(GoneReason::IoError); },
     status_colour::kError, status_text::kCloudDisconnected},
};

TEST(CloudSession, SessionEndShowsItsMessagePerReasonAndClearsTheState) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.what);
        CloudSessionRig rig;
        rig.loginToDevice();
        // Left unanswered on purpose, so that the session ends with a job still open. That job
        // must then get its Failed result instead of staying open for good.
        ASSERT_TRUE(rig.session.requestStatus());
        c.end(rig);
        EXPECT_EQ(rig.session.stage(), Stage::Closed);
        EXPECT_FALSE(rig.session.deviceConnected());
        EXPECT_FALSE(rig.session.statusPolling());
        EXPECT_EQ(rig.session.permissionState(), 0);
        EXPECT_FALSE(rig.view.connectedView);
        EXPECT_FALSE(rig.view.readWriteReset);
        EXPECT_FALSE(rig.loop.isRunning(timer::kRelayHeartbeat));
        EXPECT_EQ(rig.shell.bottomText, c.lastText);
        EXPECT_EQ(rig.shell.bottomColour, *c.colour);
        EXPECT_EQ(rig.results.outcomeOf(cloud_job::kStatus), JobOutcome::Failed);
        // A later connect works.
        rig.relay.deliver("[x]");
        // Logs in again on the same session object after a stray token came in on the closed link.
        // Any flag left over from the ended session would show up here.
        rig.loginToDevice();
        EXPECT_TRUE(rig.session.deviceConnected());
    }
}

TEST(CloudSession, ConnectTimeoutShowsNoConnection) {
    CloudSessionRig rig;
    rig.session.setDeviceCode(CloudSessionRig::kCode);
    rig.session.connect();
    // The connection was never announced, so this is a failed connect rather than the end of a
    // session, with its own message box and text.
    rig.relay.goAway(GoneReason::TimedOut);
    EXPECT_EQ(rig.session.stage(), Stage::Closed);
    EXPECT_TRUE(rig.shell.hasCall("message [Cloud Connect] No connection to cloud server!"));
    EXPECT_EQ(rig.shell.bottomText, status_text::kCloudNoConnection);
    const auto results = rig.results.of(cloud_job::kConnect);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, status_text::kCloudNoConnection);
}

TEST(CloudSession, NoConnectionNamesTheCustomRelay) {
    CloudSessionRig rig;
    rig.session.useCustomRelay("10.0.0.7", "4000", kPlainKey);
    // The channel refuses at once, so connect() itself returns false. In the timeout test before
    // this one the failure comes later, through goAway().
    rig.relay.refuseOpen = true;
    rig.session.setDeviceCode(CloudSessionRig::kCode);
    EXPECT_FALSE(rig.session.connect());
    EXPECT_EQ(rig.relay.addresses.back(), "10.0.0.7:4000");
    // For a custom relay the box gets a second line with host and port, spaced differently from
    // the address the channel is given.
    EXPECT_TRUE(rig.shell.hasCall(
        "message [Cloud Connect] No connection to cloud server!\r\n(10.0.0.7 : 4000)"));
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), JobOutcome::Failed);
}

TEST(CloudSession, ConnectNeedsAValidCode) {
    CloudSessionRig rig;
    // The code fails in its last character; the transfer tests use 5A0E93EC for the same device.
    // It is refused before a channel is opened, yet the connect job still gets its result.
    rig.session.setDeviceCode("5A0E93ED");
    EXPECT_FALSE(rig.session.connect());
    EXPECT_TRUE(rig.relay.addresses.empty());
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kConnect), JobOutcome::Failed);
}

// ---- The start-up firmware query and the relay's upgrade -----------------------------------

TEST(CloudSession, FirmwareQueryKeepsTheOfferAndCloses) {
    CloudSessionRig rig;
    ASSERT_TRUE(rig.session.queryLastFirmware());
    // The query has a connect timeout of its own, apart from the one for a device session.
    EXPECT_EQ(rig.relay.connectTimeoutMs, CloudSession::kFirmwareQueryConnectTimeoutMs);
    rig.relay.announceConnected();
    rig.relay.deliver("[@OK]");
    // No session ID stands in front, because this question is for the relay itself and no device
    // is involved.
    EXPECT_EQ(rig.relay.takeSent().back(), "[$FW]");
    // The semicolon separates the build from the file name. Both are kept after the session has
    // closed itself, which the upgrade button relies on later.
    rig.relay.deliver("[$FW|O610;fw_2_10_O610.xtf]");
    EXPECT_EQ(rig.session.lastFirmware(), "O610");
    EXPECT_EQ(rig.session.lastFirmwareFile(), "fw_2_10_O610.xtf");
    EXPECT_EQ(rig.view.lastFirmwareText, "Last firmware: O610");
    EXPECT_EQ(rig.session.jobCode(), 0);
    EXPECT_FALSE(rig.relay.isOpen());
    EXPECT_EQ(rig.results.of(cloud_job::kFirmwareQuery).size(), 1u);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kFirmwareQuery), JobOutcome::Succeeded);
}

TEST(CloudSession, FirmwareQueryTimeoutIsQuiet) {
    CloudSessionRig rig;
    rig.session.queryLastFirmware();
    rig.relay.goAway(GoneReason::TimedOut);
    // Unlike a failed device connect, this one brings up no message box. The Failed result is
    // still reported.
    EXPECT_TRUE(rig.shell.callsStartingWith("message ").empty());
    EXPECT_EQ(rig.session.jobCode(), 0);
    EXPECT_EQ(rig.results.of(cloud_job::kFirmwareQuery).size(), 1u);
    EXPECT_EQ(rig.results.outcomeOf(cloud_job::kFirmwareQuery), JobOutcome::Failed);
}

TEST(CloudSession, FirmwareNameThatCouldReachAPathIsRefused) {
    // The names cover a step to the parent folder, a forward slash, a bare ".." and a backslash,
    // which is written twice because of C++ escaping.
    for (const char* name : {"../fw.xtf", "FW/fw.xtf", "..", "a\\b.xtf"}) {
        SCOPED_TRACE(name);
        CloudSessionRig rig;
        rig.session.queryLastFirmware();
        rig.relay.announceConnected();
        rig.relay.deliver("[@OK]");
        rig.relay.deliver(std::string("[$FW|O610;") + name + "]");
        // The offer is refused as a whole: the build O610 is well formed, but it is not shown
        // either.
        EXPECT_EQ(rig.session.lastFirmwareFile(), "");
        EXPECT_EQ(rig.view.lastFirmwareText, "");
        EXPECT_EQ(rig.shell.reports.back().event == StatusEvent::CloudNameRefused ||
                      reported(rig.shell, StatusEvent::CloudNameRefused),
                  true);
        EXPECT_EQ(rig.results.outcomeOf(cloud_job::kFirmwareQuery), JobOutcome::Failed);
    }
}

struct UpgradeCase {
    const char* what;
    std::function<void(CloudSessionRig&)> finish;
    JobOutcome outcome;
    // Empty where the ending sends no upgrade command of its own; the test then leaves the sent
    // texts unchecked.
    const char* lastSent;  // after the session ID, or empty
    StatusEvent shown;
    bool stillOpen;
};

// "[$FW|STOP]" from the relay and our own stop show the same event but differ in outcome: Failed
// when the relay stops, Cancelled when we do. Cancelling sends DELETE instead of STOP. Going on in
// the background counts as Succeeded although the link is closed, because the tool's part ends
// there.
const UpgradeCase kUpgrades[] = {
    {"ready", [](CloudSessionRig& r) { r.relay.deliver(r.fromDevice("[$FW|READY]")); },
     JobOutcome::Succeeded, "", StatusEvent::CloudFirmwareCopied, true},
    {"stopped by the relay",
     [](CloudSessionRig& r) { r.relay.deliver(r.fromDevice("[$FW|STOP]")); }, JobOutcome::Failed,
     "", StatusEvent::CloudFirmwareStopped, true},
    {"cancelled", [](CloudSessionRig& r) { r.session.cancelUpgrade(); }, JobOutcome::Cancelled,
     "[$FW|DELETE]", StatusEvent::CloudFirmwareCanceled, true},
    {"stopped by us", [](CloudSessionRig& r) { r.session.stopUpgrade(); }, JobOutcome::Cancelled,
     "[$FW|STOP]", StatusEvent::CloudFirmwareStopped, true},
    {"in background", [](CloudSessionRig& r) { r.session.continueUpgradeInBackground(); },
     JobOutcome::Succeeded, "", StatusEvent::CloudDisconnectedByUs, false},
};

TEST(CloudSession, RelayUpgradeShowsItsProgressAndEndsOnce) {
    for (const UpgradeCase& c : kUpgrades) {
        SCOPED_TRACE(c.what);
        CloudSessionRig rig;
        rig.loginToDevice();
        ASSERT_TRUE(rig.session.startUpgrade());
        // Taking the sent texts here also empties the list, so the last command checked further
        // down comes from the ending and not from the start.
        EXPECT_EQ(rig.relay.takeSent().back(), rig.fromDevice("[$FW|START]"));
        rig.relay.deliver(rig.fromDevice("[%FW|5]"));
        EXPECT_TRUE(rig.view.firmwareWindow);
        EXPECT_EQ(rig.view.firmwarePercent, 5);
        EXPECT_EQ(rig.shell.bottomText, status_text::kFirmwareInProgress);
        rig.relay.deliver(rig.fromDevice("[%FW|40]"));
        EXPECT_EQ(rig.view.firmwarePercent, 40);
        // Counts the "fw open" calls: std::remove() moves the others to the front and returns
        // their new end, so the distance to end() is the number removed. It must be 1, since the
        // second progress token may not open the window again. The call list is scrambled
        // afterwards and cannot be used further on.
        EXPECT_EQ(rig.view.calls.end() - std::remove(rig.view.calls.begin(), rig.view.calls.end(),
                                                     std::string("fw open")),
                  1);

        c.finish(rig);
        EXPECT_FALSE(rig.view.firmwareWindow);
        EXPECT_TRUE(reported(rig.shell, c.shown));
        const auto results = rig.results.of(cloud_job::kFirmwareUpgrade);
        // Each way of ending gives one result, even where the window closes and the link goes down
        // in the same step.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].outcome, c.outcome);
        if (*c.lastSent) {
            EXPECT_EQ(rig.relay.takeSent().back(), rig.fromDevice(c.lastSent));
        }
        EXPECT_EQ(rig.relay.isOpen(), c.stillOpen);
    }
}

TEST(CloudSession, UpgradeButtonFollowsTheOfferAndTheBuild) {
    CloudSessionRig rig;
    rig.session.queryLastFirmware();
    rig.relay.announceConnected();
    rig.relay.deliver("[@OK]");
    rig.relay.deliver("[$FW|O610;fw.xtf]");
    // The query has closed its own connection, so this is a second session on the same object, and
    // the offer has to survive the change.
    rig.loginToDevice();
    rig.relay.deliver(rig.fromDevice("[F|O601]"));
    // The button needs a device build older than the one offered: O601 is below O610, so it is on.
    // O700 is above it and turns it off again.
    EXPECT_TRUE(rig.view.upgrade);
    rig.relay.deliver(rig.fromDevice("[F|O700]"));
    EXPECT_FALSE(rig.view.upgrade);
}

// ---- Secrets in the log --------------------------------------------------------------------

TEST(CloudSession, PasswordNeverReachesTheLogWithEveryDebugBitOn) {
    // The value 255 sets the low eight bits of each debug setting, so the log is at its most
    // talkative.
    CloudSessionRig rig("[DEBUG]\r\nIp=255\r\nIpExt=255\r\nSerial=255\r\nMem=255\r\n");
    const std::string password = "s3cr3tPw";
    rig.loginToDevice(password);
    // A relay that echoes the login, or puts the password anywhere, still does not get it in.
    rig.relay.deliver(rig.fromDevice("[+|" + password + "][T|" + password + "]"));
    rig.log.close(false);
    const std::string log = rig.ipLog();
    // Shows that the traffic really was logged. Without this, an empty log would pass all the
    // checks that follow.
    EXPECT_NE(log.find("Client Read (AES)"), std::string::npos);
    EXPECT_EQ(log.find(password), std::string::npos);
    // Nor its hexadecimal dump, nor a key.
    EXPECT_EQ(log.find(bufferToHex(password)), std::string::npos);
    // Turned into a string of the same bytes so that bufferToHex() gives the form a dump of the
    // key would have.
    const std::string hubxKey(kHubxKey.begin(), kHubxKey.end());
    EXPECT_EQ(log.find(bufferToHex(hubxKey)), std::string::npos);
}

}  // namespace
}  // namespace ostrel::test
