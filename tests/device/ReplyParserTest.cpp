// The reply parsers of both generations and the version detection, fed chunk by chunk, with
// the commands they send recorded.
#include "ParserRig.h"
#include "core/CodePage.h"

#include "device/link/DeviceTimers.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

using Strings = std::vector<std::string>;

// One row of the table: a reply fed as a single chunk to a given generation in a given job, and
// what has to follow from it.
struct ReplyCase {
    // Becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    int version;
    int jobBefore;
    const char* reply;
    // Compared as a whole and in order, so an empty list demands that nothing was sent.
    Strings sent;      // commands sent at once (and after the 100 ms pause of an "exit")
    // With "" the hook calls are not checked at all; it does not demand that none happened.
    const char* hook;  // a hook that must have been called, or ""
    // Some rows give the bare number of a job, such as 8 for one that stays in job::kFirmware.
    int jobAfter;
};

// googletest finds this by argument lookup, so it must stay in the namespace of ReplyCase. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplyTable : public ::testing::TestWithParam<ReplyCase> {};

// A fresh rig per row keeps buffer, job and recorded hooks from leaking into the next one.
TEST_P(ReplyTable, SendsTheNextCommandAndMovesTheJob) {
    const ReplyCase& c = GetParam();
    ParserRig rig;
    // The link picks its parser by this value, so setting it directly skips the version detection.
    rig.state.mainVersion = c.version;
    rig.state.setJob(c.jobBefore);
    rig.feed(c.reply);
    // A login repeated after "exit" waits for this pause. In V1AlreadyInConfigLogsInAgain the list
    // would hold "exit" alone without the advance, and "config 6817" would be missing.
    rig.loop.advance(CommandSender::kExitPauseMs);
    EXPECT_EQ(rig.sent(), c.sent);
    if (*c.hook) {
        EXPECT_TRUE(rig.hooks.called(c.hook)) << c.hook;
    }
    EXPECT_EQ(rig.state.job(), c.jobAfter);
}

// Generation 1 ends a reply with "\r\n> ", generation 2 with "qx:>\r\n". Some texts are acted on
// without a prompt, among them CONFIG OFF, "?file download failed" and the TOOL> lines. The same
// text can mean different things by job: "?not found" moves on to the next line in a write and
// does nothing in a read. Jobs from 101 up are steps of a status round, so CONFIG MODE in job 101
// sends "ethstat".
const ReplyCase kReplies[] = {
    {"V1WriteLineOnBarePrompt", 1, job::kWrite, "\r\n> ", {}, "next write line", job::kWrite},
    {"V1BarePromptOutsideWrite", 1, job::kRead, "\r\n> ", {}, "", job::kRead},
    {"V1ConfigOnRead", 1, job::kRead, "\r\n< CONFIG ON >\r\n> ", {"ident\r\n"}, "", job::kRead},
    {"V1ConfigOnWinsOverLaterMarkers",
     1,
     job::kIdentify,
     "?already in config mode\r\n< CONFIG ON >\r\n> ",
     {"ident\r\n"},
     "",
     job::kIdentify},
    {"V1AlreadyInConfigLogsInAgain",
     1,
     job::kIdentify,
     "\r\n?already in config mode\r\n> ",
     {"exit\r\n", "config 6817\r\n"},
     "",
     job::kIdentify},
    {"V1AlreadyInConfigWithoutJob", 1, job::kNone, "?already in config mode\r\n> ", {}, "", 0},
    {"V2AlreadyInConfigLogsInAgain",
     2,
     job::kRead,
     "?already in config mode\r\nqx:>\r\n",
     {"exit\r\n", "config 6817\r\n"},
     "",
     job::kRead},
    {"V2AlreadyInConfigWithoutJob",
     2,
     job::kNone,
     "?already in config mode\r\nqx:>\r\n",
     {},
     "",
     0},
    {"V1UnknownCommand", 1, job::kWrite, "?unknown command\r\n> ", {}, "", job::kWrite},
    {"V1NotFoundSkipsTheLine", 1, job::kWrite, "?not found\r\n> ", {}, "next write line", 2},
    {"V1NotFoundOutsideWrite", 1, job::kRead, "?not found\r\n> ", {}, "", job::kRead},
    {"V1PasswordChanged",
     1,
     job::kDevicePassword,
     "\r\n!password changed\r\n> ",
     {"exit\r\n"},
     "",
     job::kDevicePassword},
    {"V1PasswordChangedOutsideItsJob", 1, job::kRead, "!password changed\r\n> ", {}, "", 1},
    {"V1PlainOk", 1, job::kFirmware, "\r\nOK\r\n> ", {}, "", job::kFirmware},
    {"V1FirmwareBlockAck", 1, job::kFirmware, "\r\nOK, 240\r\n> ", {}, "firmware block ack", 8},
    {"V1FirmwareError", 1, job::kFirmware, "?error\r\n> ", {}, "firmware download failed", 8},
    {"V1ErrorIgnoredInDateStep", 1, job::kFactoryDate, "?error\r\n> ", {}, "", 14},
    {"V1LogSwitchEndsRead",
     1,
     job::kReadFinished,
     "LOG: 0x01 (enabled)\r\n> ",
     {"exit\r\n"},
     "",
     job::kReadFinished},
    {"V1DriveReadyInFactory",
     1,
     job::kFactoryFormat,
     "SST-DRV: Drive: QX-81AB12 ready\r\n> ",
     {"ident\r\n"},
     "",
     job::kFactoryFormat},
    {"V1DriveReadyInFirmware",
     1,
     job::kFirmware,
     "SST-DRV: Drive: QX-81AB12 ready\r\n> ",
     {},
     "drive step 8",
     job::kFirmware},
    {"V1DownloadSuccess",
     1,
     job::kFirmware,
     "FILE DOWNLOAD SUCCESS\r\n> ",
     {},
     "firmware download done",
     8},
    {"V1IdentificationInRead",
     1,
     job::kRead,
     "Unit Identification\r\nS/N  : HX-81AB12\r\n> ",
     {"getconfig\r\n"},
     "",
     job::kRead},
    {"V1ConfigFrame",
     1,
     job::kRead,
     "*** START (LEN:0)\r\n*** END (CRC:0x0000)\r\n> ",
     {},
     "config frame v1",
     job::kRead},
    {"V1EventLog", 1, job::kEventLog, "1 E130 zone 1\r\n> ", {"exit\r\n"}, "events A", 20},
    {"V1UnsolicitedTextAtRest", 1, job::kNone, "garbage\r\n> ", {}, "", job::kNone},
    {"V1LoginErrorEndsNothingWithoutJob", 1, job::kNone, "?login error\r\n", {}, "", 0},
    {"V1ConfigOffEndsTheJob", 1, job::kIdentify, "\r\n< CONFIG OFF >\r\n", {}, "", job::kNone},
    {"V1ConfigWrittenOutsideWrite", 1, job::kNone, "EEPROM: CONFIG WRITTEN\r\n", {}, "", 0},

    {"V2ConfigModeRead", 2, job::kRead, "CONFIG MODE\r\nqx:>\r\n", {"getconfig\r\n"}, "", 1},
    {"V2ConfigModeWrite",
     2,
     job::kWrite,
     "CONFIG MODE\r\nqx:>\r\n",
     {"ident\r\n"},
     "stop status rounds",
     2},
    {"V2ConfigModeReset", 2, job::kReset, "CONFIG MODE\r\nqx:>\r\n", {"reset\r\n"}, "", 3},
    {"V2ConfigModePassword",
     2,
     job::kDevicePassword,
     "CONFIG MODE\r\nqx:>\r\n",
     {"setident AdminPass 9999\r\n"},
     "",
     job::kDevicePassword},
    {"V2ConfigModeEvents", 2, job::kEventLog, "CONFIG MODE\r\nqx:>\r\n", {"events\r\n"}, "", 20},
    {"V2ConfigModeSim2", 2, job::kSelectSim2, "CONFIG MODE\r\nqx:>\r\n", {"simsel 2\r\n"}, "", 25},
    {"V2ConfigModeRound", 2, 101, "CONFIG MODE\r\nqx:>\r\n", {"ethstat\r\n"}, "", 101},
    {"V2ConfigModeStatusJobSendsNothing", 2, job::kStatus, "CONFIG MODE\r\nqx:>\r\n", {}, "", 11},
    {"V2NormalModeEndsTheJob", 2, job::kIdentify, "NORMAL MODE\r\nqx:>\r\n", {}, "", 0},
    {"V2ConfigFrame",
     2,
     job::kRead,
     "SYSTEM CONFIGURATION FILE\r\nLength: 00011, CRC: 0000\r\n[A]\r\n[END]\r\nqx:>\r\n",
     {},
     "config frame v2",
     job::kRead},
    {"V2GeneralStatus",
     2,
     job::kStatus,
     "- GENERAL STATUS -\r\nqx:>\r\n",
     {},
     "general status",
     11},
    {"V2IdentificationIdentify",
     2,
     job::kIdentify,
     "UNIT IDENTIFICATION\r\nqx:>\r\n",
     {"exit\r\n"},
     "",
     job::kIdentify},
    {"V2IdentificationFirmware",
     2,
     job::kFirmware,
     "UNIT IDENTIFICATION\r\nqx:>\r\n",
     {},
     "compare firmware",
     job::kFirmware},
    {"V2StatusStep", 2, 103, "Local IP : 10.0.0.2\r\nqx:>\r\n", {}, "status step 103", 103},
    {"V2WriteLine", 2, job::kWrite, "qx:>\r\n", {}, "next write line", job::kWrite},
    {"V2PasswordChanged", 2, job::kDevicePassword, "qx:>\r\n", {"exit\r\n"}, "", 10},
    {"V2DriveStep", 2, job::kFirmware, "qx:>\r\n", {}, "drive step 8", job::kFirmware},
    {"V2SimSelectStartsRound", 2, job::kSelectSim1, "qx:>\r\n", {}, "start status round", 24},
    {"V2FileDownloadFailed",
     2,
     job::kFirmware,
     "?file download failed\r\n",
     {},
     "firmware download failed",
     8},
    {"V2DriveNotReadyEndsJob", 2, job::kFirmwareAttachDrive, "Drive not ready\r\n", {}, "", 0},
    {"V2ToolLinesWithoutPrompt",
     2,
     job::kNone,
     "TOOL>PWR|12.1\r\n",
     {},
     "tool lines TOOL>PWR|12.1\r\n",
     0},
    {"V2ToolLinesAfterPrompt",
     2,
     job::kIdentify,
     "NORMAL MODE\r\nqx:>\r\nTOOL>PTH|1111\r\n",
     {},
     "tool lines TOOL>PTH|1111\r\n",
     0},
    {"V2LogLineHidesNoMarker",
     2,
     job::kIdentify,
     "E 12:00:01 CLOUD___::ACCESS DENIED by relay\r\nCONFIG MODE\r\nqx:>\r\n",
     {"ident\r\n"},
     "",
     12},
    {"V2NormalModeAtRestSendsNothing", 2, job::kNone, "NORMAL MODE\r\nqx:>\r\n", {}, "", 0},
};

// The row name replaces the default numeric suffix, so a single row can be picked with a test
// filter. googletest refuses duplicate or malformed names.
INSTANTIATE_TEST_SUITE_P(Replies, ReplyTable, ::testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.name); });

// The login answer triggers the command, and the confirmation makes the new password the current
// one. The console must show the masked form while the device gets the real text, so both are
// compared.
TEST(ReplyParserV1, PasswordCommandRepeatsTheNewPasswordAndMasksBoth) {
    ParserRig rig;
    rig.state.mainVersion = 1;
    rig.state.newDevicePassword = "9999";
    rig.state.setJob(job::kDevicePassword);
    rig.feed("< CONFIG ON >\r\n> ");
    EXPECT_EQ(rig.sent(), (Strings{"passwd 9999 9999\r\n"}));
    EXPECT_EQ(rig.shell.console, "passwd **** ****\r\n");
    rig.feed("!password changed\r\n> ");
    EXPECT_EQ(rig.state.devicePassword, "9999");
    EXPECT_TRUE(rig.shell.hasCall("password field 9999"));
    EXPECT_EQ(rig.shell.topText, "Device password changed!");
}

// Passwords are held as typed (UTF-8) and go out as the device reads them, in its code page:
// the login and the password command of either generation.
TEST(ReplyParser, PasswordsGoOutInTheDeviceCodePage) {
    // Declared before the rigs that hold a pointer to it, so that it outlives them.
    const CodePage page;  // Windows-1250: "\xF3" is o acute, "\xFA" u acute
    for (const int generation : {1, 2}) {
        SCOPED_TRACE(generation);
        ParserRig rig;
        rig.ctx.codePage = &page;
        rig.state.mainVersion = generation;
        rig.state.setDevicePassword("jelsz\xC3\xB3");
        // The escape ends before "j" because that is not a hex digit; a letter from a to f there
        // would be read as part of the escape.
        rig.state.newDevicePassword = "\xC3\xBAj";
        rig.state.setJob(job::kDevicePassword);
        // The login is sent by hand here, so it comes first in the list below; the password
        // command follows from the reply.
        rig.sender.sendConfig();
        rig.feed(generation == 1 ? "< CONFIG ON >\r\n> " : "CONFIG MODE\r\nqx:>\r\n");
        EXPECT_EQ(rig.sent(), (Strings{"config jelsz\xF3\r\n",
                                       generation == 1 ? "passwd \xFAj \xFAj\r\n"
                                                       : "setident AdminPass \xFAj\r\n"}));
    }
}

// The marker split over two chunks is not recognised, the same text in one chunk is. A wrong
// password in this generation leaves the connection up, where ACCESS DENIED in generation 2 asks
// for a disconnect.
TEST(ReplyParserV1, WrongPasswordKeepsTheLinkAndMarksThePassword) {
    ParserRig rig;
    rig.state.mainVersion = 1;
    rig.state.setJob(job::kIdentify);
    rig.feed("\r\n?login");
    rig.feed(" error\r\n");
    EXPECT_FALSE(rig.state.wrongPassword) << "the marker is looked for in the chunk";
    rig.feed("\r\n?login error\r\n");
    EXPECT_TRUE(rig.state.wrongPassword);
    EXPECT_EQ(rig.shell.topText, "Wrong device password!");
    EXPECT_EQ(rig.disconnects, 0);
    EXPECT_TRUE(rig.buffer.empty());
    EXPECT_TRUE(rig.sent().empty());
}

// The end line of the report is enough, no prompt follows it. As the hook reports new events, the
// job moves from status to event log and the login for it goes out at once.
TEST(ReplyParserV1, StatusEndStopsTheGuardAndReadsNewEvents) {
    ParserRig rig;
    rig.state.mainVersion = 1;
    rig.state.setJob(job::kStatus);
    rig.statusGuard.arm();
    rig.hooks.statusShowsNewEvents = true;
    rig.feed("Events: 5\r\n-------- Status End --------\r\n");
    EXPECT_FALSE(rig.statusGuard.isArmed());
    EXPECT_EQ(rig.state.job(), job::kEventLog);
    EXPECT_EQ(rig.sent(), (Strings{"config 6817\r\n"}));
    // The first sent() took the login away, so an empty list here means that the leftover line end
    // did not start a second one.
    rig.feed("\r\n");
    EXPECT_TRUE(rig.sent().empty()) << "the same report is not acted on twice";
}

// A reply that comes in the same read as the end of a status report (to a command sent while
// the report was still coming) is acted on, and the report is read too.
TEST(ReplyParserV1, AReplyInTheSameReadAsAStatusReportIsKept) {
    // The title line is 36 characters with its line ends. substr(30) below therefore starts at its
    // last four dashes, which leaves a report whose title is gone but whose end line is whole.
    const std::string report =
        "\r\n------ Status Information ------\r\nEvents: 0\r\n-------- Status End --------\r\n";
    // One way the report and the other reply can be cut into chunks, with the job before and
    // after.
    struct Split {
        const char* name;
        std::vector<std::string> chunks;
        int job;
        Strings sent;
        int jobAfter;
    };
    // In the first case the prompt itself is cut: the second chunk ends with the line end and the
    // third brings "> ". The command may go out only once both have come together.
    const Split splits[] = {
        {"ConfigOnAfterTheReportWithoutItsPrompt",
         {report.substr(30), "\r\n< CONFIG ON >\r\n", "> "},
         job::kIdentify,
         {"ident\r\n"},
         job::kIdentify},
        {"ConfigOnAfterTheReportWithItsPrompt",
         {report + "\r\n< CONFIG ON >\r\n> "},
         job::kIdentify,
         {"ident\r\n"},
         job::kIdentify},
        {"ConfigOffBeforeTheReport",
         {"\r\n< CONFIG OFF >\r\n" + report},
         job::kRead,
         {},
         job::kNone},
    };
    for (const Split& split : splits) {
        SCOPED_TRACE(split.name);
        ParserRig rig;
        rig.state.mainVersion = 1;
        // True just for the CONFIG OFF case, the one that ends without a job, since that reply
        // tells of leaving the config mode.
        rig.state.inConfigMode = split.jobAfter == job::kNone;
        rig.state.setJob(split.job);
        rig.statusGuard.arm();
        for (const std::string& chunk : split.chunks) rig.feed(chunk);
        EXPECT_EQ(rig.sent(), split.sent);
        EXPECT_EQ(rig.state.job(), split.jobAfter);
        // Whatever the other reply did, the report must have been passed on and the guard
        // disarmed, or the guard would later count the answer as overdue.
        EXPECT_TRUE(rig.hooks.called("status report v1"));
        EXPECT_FALSE(rig.statusGuard.isArmed());
    }
}

// The confirmation has two stages: the progress window closes and the write is marked at once,
// while the reset command waits on a timer.
TEST(ReplyParserV1, WrittenConfigurationMarksAndResets) {
    ParserRig rig;
    rig.state.mainVersion = 1;
    rig.state.setJob(job::kWrite);
    // Opened beforehand, as otherwise the check that it gets closed would prove nothing.
    rig.shell.progressOpen = true;
    rig.feed("EEPROM: CONFIG WRITTEN\r\n");
    EXPECT_FALSE(rig.shell.progressOpen);
    EXPECT_EQ(rig.shell.bottomText, "Write device is successful");
    EXPECT_TRUE(rig.hooks.called("write confirmed"));
    EXPECT_TRUE(rig.sent().empty()) << "the reset waits 250 ms";
    // The disconnect request is counted without a further feed, so this advance has to deliver
    // both the reset command and the request.
    rig.loop.advance(ReplyHandlers::kAfterWriteResetDelayMs);
    EXPECT_EQ(rig.sent(), (Strings{"reset\r\n"}));
    EXPECT_TRUE(rig.state.reconnectAfterReset);
    EXPECT_EQ(rig.disconnects, 1);
}

// The rig turns AutoRead off by default, which is why this test brings its own settings. With it
// on, a pending identification goes on to "getconfig" under the read job instead of leaving the
// config mode.
TEST(ReplyParserV1, AutoReadTurnsTheIdentificationIntoARead) {
    ParserRig rig("[SYSTEM]\r\nAutoRead=1\r\n");
    rig.state.mainVersion = 1;
    rig.state.identificationPending = true;
    rig.state.setJob(job::kIdentify);
    rig.feed("Unit Identification\r\n> ");
    EXPECT_EQ(rig.state.job(), job::kRead);
    EXPECT_FALSE(rig.state.identificationPending);
    EXPECT_EQ(rig.sent(), (Strings{"getconfig\r\n"}));
}

// The parser owns its buffer: a frame whose end line has not come is kept for the next chunk
// (a "\r\n> " inside the text is not its end); a whole frame is handed over and cleared.
TEST(ReplyParserV1, AFrameIsHandedOverWholeAndTheBufferCleared) {
    ParserRig rig;
    rig.state.mainVersion = 1;
    rig.state.setJob(job::kRead);
    // The text after the start line is exactly the 10 bytes that LEN announces, and still the
    // frame does not count as complete: the end line decides, not the length.
    const std::string partial = "*** START (LEN:10)\r\n[A]\r\nb=1\r\n> ";
    rig.feed(partial);
    EXPECT_EQ(rig.buffer.text(), partial);
    EXPECT_FALSE(rig.hooks.called("config frame v1"));
    rig.feed("*** END (CRC:0x1234)\r\n> ");
    EXPECT_TRUE(rig.hooks.called("config frame v1"));
    EXPECT_TRUE(rig.buffer.empty());
}

// The line with "Length:" and "CRC:" is missing, compared with the V2ConfigFrame row. The prompt
// closes the reply, so waiting for more would be pointless: the text is dropped, no frame is
// handed over and the read job stays.
TEST(ReplyParserV2, AFrameWithoutItsHeaderIsDroppedWithTheReply) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.state.setJob(job::kRead);
    rig.feed("SYSTEM CONFIGURATION FILE\r\n[A]\r\n[END]\r\nqx:>\r\n");
    EXPECT_FALSE(rig.hooks.called("config frame v2"));
    EXPECT_TRUE(rig.buffer.empty());
    EXPECT_EQ(rig.state.job(), job::kRead);
}

// Each reply starts a delay and the next command goes out when it has run. The MAC confirmation
// leads to the date command, and a bare prompt after that leads to the format command.
TEST(ReplyParserV1, FactoryStepsWaitThenSendTheNextCommand) {
    ParserRig rig("[ELESZTES]\r\nEnable=1\r\n");
    rig.state.mainVersion = 1;
    // Goes out with a "#" in front, as the date command below shows.
    rig.state.factoryManufacture = "T6AV4C1";
    rig.state.setJob(job::kFactoryMac);
    rig.feed("!MAC set success\r\n> ");
    EXPECT_TRUE(rig.sent().empty());
    rig.loop.advance(FactoryWrite::kStepDelayMs);
    EXPECT_EQ(rig.sent(), (Strings{"setmfdate #T6AV4C1\r\n"}));
    rig.feed("\r\n> ");
    rig.loop.advance(FactoryWrite::kStepDelayMs);
    EXPECT_EQ(rig.sent(), (Strings{"sstformat\r\n"}));
    EXPECT_EQ(rig.state.job(), job::kFactoryFormat);
}

// The same kind of rejection is judged by the job: USER MODE with no job changes nothing, ACCESS
// DENIED during the identification marks the password and disconnects.
TEST(ReplyParserV2, AccessDeniedDisconnectsOnlyDuringAJob) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.feed("USER MODE\r\nqx:>\r\n");
    EXPECT_EQ(rig.disconnects, 0);
    // A rejection seen at rest does not poison the next login.
    rig.state.setJob(job::kIdentify);
    rig.feed("CONFIG MODE\r\nqx:>\r\n");
    EXPECT_EQ(rig.sent(), (Strings{"ident\r\n"}));
    rig.feed("ACCESS DENIED\r\nqx:>\r\n");
    // Counts from the start of the rig, so 1 also confirms that the earlier replies asked for no
    // disconnect.
    EXPECT_EQ(rig.disconnects, 1);
    EXPECT_TRUE(rig.state.wrongPassword);
    EXPECT_EQ(rig.shell.topText, "Wrong device password!");
}

// The identification reply alone does not finish the job; the return to NORMAL MODE does. The
// counter then chooses the wait before the first round: 12 gives the short one and 0 the long one.
// These are the values the version detection sets for a device clock that is set or unset.
TEST(ReplyParserV2, IdentificationEndStartsTheStatusRounds) {
    for (int counter : {12, 0}) {
        ParserRig rig;
        rig.state.mainVersion = 2;
        rig.state.identificationPending = true;
        rig.state.statusRoundCounter = counter;
        rig.state.setJob(job::kIdentify);
        rig.feed("UNIT IDENTIFICATION\r\nqx:>\r\n");
        EXPECT_TRUE(rig.state.identificationPending) << "pending until NORMAL MODE";
        rig.feed("NORMAL MODE\r\nqx:>\r\n");
        EXPECT_FALSE(rig.state.identificationPending);
        EXPECT_TRUE(rig.hooks.called("reset status page"));
        const int due =
            counter != 0 ? ReplyParserV2::kFirstRoundSoonMs : ReplyParserV2::kFirstRoundLaterMs;
        EXPECT_TRUE(rig.hooks.called("status rounds after " + std::to_string(due)));
        // The hook is recorded and nothing more, so a running timer could have come from the
        // parser alone.
        EXPECT_FALSE(rig.loop.isRunning(timer::kStatusRounds))
            << "the live status starts its own timer";
    }
}

// Job 110 is in the middle of a status round. NORMAL MODE has to close the round as well as clear
// the job.
TEST(ReplyParserV2, NormalModeEndsARunningRound) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.state.statusRoundRunning = true;
    rig.state.setJob(110);
    rig.feed("NORMAL MODE\r\nqx:>\r\n");
    EXPECT_TRUE(rig.hooks.called("end status round"));
    EXPECT_EQ(rig.state.job(), job::kNone);
}

// Bare prompts look alike, so the parser must remember that it has already applied the defaults.
// The first one after "setdefaults" sends "applyconfig", the second sends nothing, and the written
// message confirms the result.
TEST(ReplyParserV2, SetDefaultsAppliesOnceOnTheFirstPrompt) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.state.setJob(job::kSetDefaults);
    rig.feed("CONFIG MODE\r\nqx:>\r\n");
    EXPECT_EQ(rig.sent(), (Strings{"setdefaults\r\n"}));
    rig.feed("qx:>\r\n");
    EXPECT_EQ(rig.sent(), (Strings{"applyconfig\r\n"}));
    rig.feed("qx:>\r\n");
    EXPECT_TRUE(rig.sent().empty());
    rig.feed("Config written\r\nqx:>\r\n");
    EXPECT_TRUE(rig.hooks.called("write confirmed"));
}

// The first chunk holds a banner to pass over, a complete reply and the start of a third. The cut
// word "UNIT IDENTIF" must stay in the buffer until "ICATION" arrives.
TEST(ReplyParserV2, RepliesInOneChunkAreHandledInOrder) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.state.setJob(job::kIdentify);
    rig.feed("\r\n--- rest of a banner ---\r\nqx:>\r\nCONFIG MODE\r\nqx:>\r\nUNIT IDENTIF");
    EXPECT_EQ(rig.sent(), (Strings{"ident\r\n"})) << "the second reply is not lost";
    rig.feed("ICATION\r\nSerial No         :  HX-81AB12\r\nqx:>\r\nNORMAL MODE\r\nqx:>\r\n");
    // The stored id is not the serial number as received: HX-81AB12 becomes QX-81AB12EF.
    EXPECT_EQ(rig.identity.deviceId, "QX-81AB12EF");
    // The second chunk also carries the answer to this "exit", so the job is already over when the
    // call returns.
    EXPECT_EQ(rig.sent(), (Strings{"exit\r\n"}));
    EXPECT_EQ(rig.state.job(), job::kNone);
    EXPECT_TRUE(rig.buffer.empty());
}

// The single byte E9 from the device must become the two UTF-8 bytes C3 A9 before it is stored.
TEST(ReplyParserV2, IdentityAndConsoleTextsAreConvertedFromTheCodePage) {
    ParserRig rig;
    const CodePage windows1250("WINDOWS-1250");
    rig.ctx.codePage = &windows1250;
    rig.state.mainVersion = 2;
    rig.state.setJob(job::kIdentify);
    rig.feed("UNIT IDENTIFICATION\r\nType/MFT          :  T\xE9st\r\nqx:>\r\n");
    EXPECT_EQ(rig.identity.type, "T\xC3\xA9st");
    EXPECT_EQ(rig.shell.console, "exit\r\n");
}

// This notice comes with no job and no prompt. It must still be recognised and taken out of the
// buffer, and the request for an identification is noted in the context.
TEST(ReplyParserV2, ConfigReadyAsksForTheIdentification) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.feed("CONFIG|READY\r\n");
    EXPECT_TRUE(rig.ctx.identification->identificationDue());
    EXPECT_TRUE(rig.buffer.empty());
}

// A log line is told by its level letter, time, eight-character tag and "::". I, D and E pass as
// levels, X does not. A line without its end stays in the text, since the rest may come with the
// next chunk.
TEST(RemoveDeviceLogLines, RemovesWholeLogLinesAtLineStarts) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"I 12:34:56 NETWORK_::link up\r\nCONFIG MODE\r\n", "CONFIG MODE\r\n"},
        {"CONFIG MODE\r\nD 00:00:01 MODEM___::AT\r\nqx:>\r\n", "CONFIG MODE\r\nqx:>\r\n"},
        {"E 12:34:56 CLOUD___::no line end yet", "E 12:34:56 CLOUD___::no line end yet"},
        {"X 12:34:56 CLOUD___::other level\r\n", "X 12:34:56 CLOUD___::other level\r\n"},
        {"I 12:34:56 SHORT", "I 12:34:56 SHORT"},  // not yet long enough to tell
        {"text I 12:34:56 NETWORK_::inside a line\r\n",
         "text I 12:34:56 NETWORK_::inside a line\r\n"},
        {"I 12:34:56 A_______::one\r\nI 12:34:57 B_______::two\r\nok", "ok"},
    };
    for (auto& c : cases) {
        // The function edits its argument in place; the copy keeps the input for the failure
        // message.
        std::string t = c.in;
        removeDeviceLogLines(t);
        EXPECT_EQ(t, c.out) << c.in;
    }
}

// The log line arrives in many pieces between the reply and its prompt. It has to be removed whole
// once its end is there: its words NORMAL MODE would otherwise end the job, which must still be
// kIdentify afterwards.
TEST(ReplyParserV2, LogLinesCutIntoSmallChunksLeaveNothingBehind) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.state.setJob(job::kIdentify);
    // A piece of the log line left in the reply would make it read as "NORMAL MODE".
    const std::string reply =
        "UNIT IDENTIFICATION\r\nSerial No         :  HX-81AB12\r\n"
        "I 12:34:56 SYSTEM__::back in NORMAL MODE\r\nqx:>\r\n";
    // Three characters at a time cut the markers, the line ends and the prompt as well; substr
    // shortens the last piece by itself.
    for (std::size_t i = 0; i < reply.size(); i += 3) rig.feed(reply.substr(i, 3));
    EXPECT_EQ(rig.identity.deviceId, "QX-81AB12EF");
    EXPECT_EQ(rig.sent(), (Strings{"exit\r\n"}));
    EXPECT_EQ(rig.state.job(), job::kIdentify);
}

// A clock that is set gives counter 12 and an identification after 1 ms; an all-zero time gives
// counter 0 and 3000 ms. After a change of the main version the wait is 30000 ms even though the
// clock is set.
TEST(VersionDetector, ClockStateSetsTheRoundCounterAndTheIdentificationDelay) {
    struct Case {
        bool clockSet;
        bool versionChange;
        int delay;
        int counter;
    } cases[] = {{true, false, 1, 12}, {false, false, 3000, 0}, {true, true, 30000, 12}};
    for (const Case& c : cases) {
        ParserRig rig;
        rig.state.mainVersionChange = c.versionChange;
        rig.feed(std::string("- GENERAL STATUS -\r\nMachine time      :  ") +
                 (c.clockSet ? "2024:01:01:00" : "0000:00:00:00") + "\r\nqx:>\r\n");
        EXPECT_EQ(rig.state.version(), 2);
        EXPECT_EQ(rig.state.statusRoundCounter, c.counter);
        EXPECT_TRUE(rig.state.identificationPending);
        // Stopping one millisecond short and then adding it pins the delay exactly; for the first
        // case this advances by 0.
        rig.loop.advance(c.delay - 1);
        EXPECT_TRUE(rig.sent().empty());
        rig.loop.advance(1);
        EXPECT_EQ(rig.sent(), (Strings{"config 6817\r\n"})) << c.delay;
        EXPECT_EQ(rig.state.job(), job::kIdentify);
    }
}

// The prompt counts only after the banner. The earlier one belongs to a log line, so the version
// stays 0 until the machine time and a new prompt have come.
TEST(VersionDetector, APromptBeforeTheBannerDoesNotCount) {
    ParserRig rig;
    rig.feed("I 11:21:45 MODEM   ::registered\r\nqx:>\r\n");
    rig.feed("\r\n------ GENERAL STATUS ------\r\n");
    EXPECT_EQ(rig.state.version(), 0);
    rig.feed("Machine time      :  0000:00:00:00\r\nqx:>\r\n");
    EXPECT_EQ(rig.state.version(), 2);
    EXPECT_TRUE(rig.state.clockUnset);
}

// The status banner of generation 1 is enough by itself, no prompt follows. The pending firmware
// check changes the job of the delayed identification from kIdentify to kIdentifyAfterFirmware.
TEST(VersionDetector, FirmwareCheckIdentifiesWithJob9) {
    ParserRig rig;
    rig.state.firmwareCheckPending = true;
    rig.feed("\r\n- Status Information -\r\n");
    rig.loop.advance(VersionDetector::kIdentifyDelayV1Ms);
    EXPECT_EQ(rig.state.job(), job::kIdentifyAfterFirmware);
}

// The chunks add up to 70000 bytes. After the overflow nothing of either may remain, or the CONFIG
// ON reply would be appended to old text.
TEST(BadInput, OverflowDropsTheChunkAndTheNextReplyWorks) {
    ParserRig rig;
    rig.state.mainVersion = 1;
    rig.state.setJob(job::kIdentify);
    rig.feed(std::string(40000, 'x'));
    rig.feed(std::string(30000, 'y'));
    EXPECT_TRUE(rig.buffer.empty());
    rig.feed("\r\n< CONFIG ON >\r\n> ");
    EXPECT_EQ(rig.sent(), (Strings{"ident\r\n"}));
}

// The valid reply at the end of the chunk is lost with the rest: a chunk that does not fit is
// refused whole, not cut to its tail, so no "ident" goes out.
TEST(BadInput, OverlongChunkAtOnceIsDropped) {
    ParserRig rig;
    rig.state.mainVersion = 2;
    rig.state.setJob(job::kIdentify);
    rig.feed(std::string(ReplyBuffer::kCapacity, 'z') + "CONFIG MODE\r\nqx:>\r\n");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.buffer.empty());
}

// Without a job, even texts that would end one or confirm a write must send nothing, in either
// generation and before the version is known. The chunks go to one rig, so leftovers of one meet
// the next.
TEST(BadInput, BinaryAndUnsolicitedRepliesAtRestSendNothing) {
    for (int version : {0, 1, 2}) {
        ParserRig rig;
        rig.state.mainVersion = version;
        std::string binary;
        // As 37 is odd, 256 steps run through every byte value once, and 512 steps do so twice.
        for (int i = 0; i < 512; ++i) binary += static_cast<char>((i * 37) & 0xFF);
        for (const std::string& chunk :
             {binary, std::string("NORMAL MODE\r\nqx:>\r\n"), std::string("< CONFIG OFF >\r\n"),
              std::string("EEPROM: CONFIG WRITTEN\r\n"), std::string("Config written\r\nqx:>\r\n"),
              std::string("\0\0\0\r\n> ", 7), std::string("UNIT IDENTIFICATION\r\nqx:>\r\n")})
            rig.feed(chunk);
        // Longer than the longest identification delay of 30000 ms, so a command sent late by a
        // timer would be seen too.
        rig.loop.advance(60000);
        EXPECT_TRUE(rig.sent().empty()) << version;
        EXPECT_EQ(rig.state.job(), job::kNone);
    }
}

// The limit is exclusive: kCapacity - 1 bytes fit, and one more byte, which would make exactly
// kCapacity, is refused. A refused append also empties the buffer, so the caller loses what was
// stored before.
TEST(ReplyBufferTest, KeepsChunksBelowTheCapacity) {
    ReplyBuffer b;
    EXPECT_TRUE(b.append(std::string(ReplyBuffer::kCapacity - 1, 'a')));
    EXPECT_FALSE(b.append("b"));
    EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace ostrel::test
