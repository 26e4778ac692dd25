// The configuration transfer through the relay against the fake relay channel: the upload's
// chunk requests and checks, the parameter-by-parameter read with its reply rules and retries,
// the write phase with its forms, refusals and confirmation, and Cancel in every phase.
#include "CloudTransferRig.h"

#include "core/Checksums.h"
#include "core/HexText.h"
#include "core/StatusLineTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace ostrel::test {
namespace {

using Phase = CloudTransfer::Phase;

// The digits are upper case and padded with zeros to four, so 0x1F becomes "001F"; the tests put
// them after the size in the upload's announcement.
std::string crcHex(std::string_view text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(configCrc16(text)));
    return hex;
}

// A configuration text of exactly `size` bytes that sets [SERVER] ip to 10.9.9.9.
std::string configTextOf(std::size_t size) {
    // The fixed part up to "fill=" takes 35 bytes and the closing line break two, so `size` must
    // be at least 37, or the resize would cut into the settings. For 200 the text is grown to 198
    // bytes with 163 'x' and the line break brings it to 200.
    std::string text = "[SERVER]\r\nip=10.9.9.9\r\n[PAD]\r\nfill=";
    text.resize(size - 2, 'x');
    return text + "\r\n";
}

// Compares whole texts, not parts of them, so callers pass a full request with its session prefix,
// as `rig.request` builds it.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// ---- The upload ----------------------------------------------------------------------------

struct UploadCase {
    // Length of the file in bytes, as announced to the transfer.
    std::size_t size;
    // The expected (offset, count) pairs, in the order they must be asked for.
    std::vector<std::pair<int, int>> requests;
};

class UploadChunks : public ::testing::TestWithParam<UploadCase> {};

// Plays the relay for a whole upload, which PrgParam 0 selects: fetch progress, announcement,
// READY, then one chunk for each request, cut from the same text the checksum was computed from.
// The end of the test checks that the text reached the table and that the transfer returned to
// Idle.
TEST_P(UploadChunks, AreRequestedFiveHundredBytesAtATimeAndTheTextIsStored) {
    CloudTransferRig rig(0);
    const UploadCase& c = GetParam();
    const std::string text = configTextOf(c.size);
    ASSERT_TRUE(rig.transfer->startRead());
    EXPECT_EQ(rig.sent(), std::vector<std::string>{rig.request("[$UL|config.ini]")});
    EXPECT_TRUE(rig.session.shell.progressOpen);
    rig.deliver("[%UL|60]");
    EXPECT_EQ(rig.session.shell.progressPercent, 30);  // the relay's fetch is the first half
    // The announcement must come before READY: it gives the size and checksum, while READY is what
    // releases the first chunk request.
    rig.deliver("[$UL|" + std::to_string(c.size) + "," + crcHex(text) + "][$UL|READY]");

    std::vector<std::pair<int, int>> requested;
    // Each delivered chunk can trigger the next request, so batches are taken until one comes back
    // empty. The closing "[$IUL|READY]" is also among the sent texts; it holds no numbers, so the
    // scan below finds fewer than two and skips it.
    for (std::vector<std::string> batch = rig.sent(); !batch.empty(); batch = rig.sent()) {
        for (const std::string& t : batch) {
            int offset = -1, count = -1;
            const std::string form = "[:" + rig.sessionId() + "][$IUL|%d,%d]";
            if (std::sscanf(t.c_str(), form.c_str(), &offset, &count) != 2) continue;
            requested.emplace_back(offset, count);
            // For the 1000-byte file the last request is 1000,0. An offset equal to the length is
            // still valid for substr and gives an empty text, so an empty chunk goes back and ends
            // the upload.
            rig.deliver("[$IUL|" + bufferToHex(text.substr(offset, count)) + "]");
        }
    }
    EXPECT_EQ(requested, c.requests);
    EXPECT_EQ(rig.session.shell.progressPercent, 100);
    EXPECT_EQ(rig.column("device_value", 2), "10.9.9.9");
    EXPECT_EQ(rig.column("value", 2), "10.9.9.9");
    EXPECT_EQ(rig.column("device_value", 3), "5000");  // missing from the text: its default
    ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Succeeded);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].text, status_text::kReadSucceeded);
    EXPECT_EQ(rig.autosaves, 1);
    EXPECT_FALSE(rig.session.shell.progressOpen);
    EXPECT_EQ(rig.transfer->phase(), Phase::Idle);
}

// A chunk shorter than 500 bytes ends the upload. With 999 the second chunk has 499 and is the
// last; with 1000 both chunks are full, so a third request for 0 bytes follows; with 200 the first
// request already asks for just what there is.
INSTANTIATE_TEST_SUITE_P(Sizes, UploadChunks,
                         ::testing::Values(UploadCase{999, {{0, 500}, {500, 499}}},
                                           UploadCase{1000, {{0, 500}, {500, 500}, {1000, 0}}},
                                           UploadCase{1001, {{0, 500}, {500, 500}, {1000, 1}}},
                                           UploadCase{200, {{0, 200}}}));

// The 300-byte text arrives whole in one chunk, so the announced checksum "0000" is the one thing
// that does not match.
TEST(CloudUpload, WrongChecksumSendsFailAndStoresNothing) {
    CloudTransferRig rig(0);
    const std::string text = configTextOf(300);
    rig.transfer->startRead();
    rig.deliver("[$UL|300,0000][$UL|READY]");
    // Drops the requests sent so far, so that the check below sees just the reaction to the chunk.
    rig.sent();
    rig.deliver("[$IUL|" + bufferToHex(text) + "]");
    EXPECT_TRUE(contains(rig.sent(), rig.request("[$IUL|FAIL]")));
    EXPECT_EQ(rig.column("device_value", 2), "<NULL>");
    // The value set up from the default when the table was made is still there, so a failed read
    // leaves the user's column alone too.
    EXPECT_EQ(rig.column("value", 2), "10.0.0.1");
    ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Failed);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].text, CloudTransfer::kReadFailedText);
    EXPECT_EQ(rig.session.shell.bottomText, CloudTransfer::kReadFailedText);
    EXPECT_EQ(rig.autosaves, 0);
}

// Counterpart of the wrong checksum: the same single chunk with the right one is confirmed to the
// relay with READY instead of FAIL.
TEST(CloudUpload, GoodChecksumSendsReady) {
    CloudTransferRig rig(0);
    const std::string text = configTextOf(300);
    rig.transfer->startRead();
    rig.deliver("[$UL|300," + crcHex(text) + "][$UL|READY]");
    rig.sent();
    rig.deliver("[$IUL|" + bufferToHex(text) + "]");
    EXPECT_TRUE(contains(rig.sent(), rig.request("[$IUL|READY]")));
}

struct AnnouncementCase {
    // The token without its brackets; the test adds them.
    const char* token;
    // False when the token is passed over and the read goes on waiting for a proper announcement.
    bool endsTheRead;
};

class UploadAnnouncements : public ::testing::TestWithParam<AnnouncementCase> {};

// READY follows the announcement in the same delivery, so a transfer that accepted a bad size
// would ask for its first chunk at once and be caught by the check for sent texts.
TEST_P(UploadAnnouncements, BadOnesEndTheReadAndTheCommaRuleIgnores) {
    CloudTransferRig rig(0);
    rig.transfer->startRead();
    rig.sent();
    rig.deliver(std::string("[") + GetParam().token + "][$UL|READY]");
    const std::vector<std::string> sent = rig.sent();
    if (GetParam().endsTheRead) {
        ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
        EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Failed);
        EXPECT_TRUE(sent.empty());  // no chunk is asked for
    } else {
        EXPECT_TRUE(rig.transfer->running());
        EXPECT_TRUE(sent.empty());  // READY without an announcement asks for nothing
    }
}

// An empty size, with the comma directly after the bar, makes the token ignored. Otherwise the
// size must be a plain number from 1 to 65536 with a checksum behind it: 0, -5 and 65537 lie
// outside that range, 99999999999999 does not fit 32 bits, "300," and "300" lack the checksum, and
// "3x0" is no number.
INSTANTIATE_TEST_SUITE_P(Tokens, UploadAnnouncements,
                         ::testing::Values(AnnouncementCase{"$UL|,1234", false},
                                           AnnouncementCase{"$UL|0,1234", true},
                                           AnnouncementCase{"$UL|-5,1234", true},
                                           AnnouncementCase{"$UL|65537,1234", true},
                                           AnnouncementCase{"$UL|99999999999999,1", true},
                                           AnnouncementCase{"$UL|300,", true},
                                           AnnouncementCase{"$UL|300", true},
                                           AnnouncementCase{"$UL|3x0,12", true}));

// 65536 is the upper limit itself and must pass, where 65537 ends the read. The checksum can be
// arbitrary here, since it is not compared before the chunks have come in.
TEST(CloudUpload, TheLargestFileIsTaken) {
    CloudTransferRig rig(0);
    rig.transfer->startRead();
    rig.deliver("[$UL|65536,1234][$UL|READY]");
    EXPECT_TRUE(contains(rig.sent(), rig.request("[$IUL|0,500]")));
}

// The chunk is one byte longer than the 600 announced. It is dropped without ending the read, so
// the transfer stays open with no result until Cancel ends it.
TEST(CloudUpload, ChunkThatDoesNotFitIsIgnoredAndNothingMoreIsAsked) {
    CloudTransferRig rig(0);
    rig.transfer->startRead();
    rig.deliver("[$UL|600,1234][$UL|READY]");
    rig.sent();
    rig.deliver("[$IUL|" + std::string(1202, 'A') + "]");  // 601 bytes
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.transfer->running());
    EXPECT_TRUE(rig.resultsOf(job::kRead).empty());
    // Cancel returns true while a transfer is running and reports its result before it returns, so
    // no timer has to be advanced.
    EXPECT_TRUE(rig.transfer->cancel());
    ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Cancelled);
}

// The first 500 bytes are right and 400 more are due, but the second chunk is "ZZ", three digits,
// or empty. None of them can supply more than two bytes, so the collected text cannot match the
// announced file and the read fails.
TEST(CloudUpload, HostileChunksNeverStoreAnything) {
    // Not hexadecimal, of odd length, repeated: the bytes differ from the announced file.
    for (const char* chunk : {"ZZ", "5B5", ""}) {
        // A new rig for each chunk, so that the table and the list of results start from the same
        // state.
        CloudTransferRig rig(0);
        const std::string text = configTextOf(900);
        rig.transfer->startRead();
        rig.deliver("[$UL|900," + crcHex(text) + "][$UL|READY]");
        rig.deliver("[$IUL|" + bufferToHex(text.substr(0, 500)) + "]");
        rig.deliver(std::string("[$IUL|") + chunk + "]");  // in place of the second half
        EXPECT_EQ(rig.column("device_value", 2), "<NULL>") << chunk;
        ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
        EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Failed);
    }
}

// The same good chunk is delivered three times: before READY, when it is due, and after the end.
// Exactly one result shows that the first did not finish the read early and the last did not
// finish it again.
TEST(CloudUpload, ChunksBeforeReadyAndAfterTheEndAreIgnored) {
    CloudTransferRig rig(0);
    const std::string text = configTextOf(300);
    rig.transfer->startRead();
    rig.deliver("[$UL|300," + crcHex(text) + "]");
    rig.deliver("[$IUL|" + bufferToHex(text) + "]");  // not asked for yet
    EXPECT_TRUE(rig.resultsOf(job::kRead).empty());
    rig.deliver("[$UL|READY]");
    rig.deliver("[$IUL|" + bufferToHex(text) + "]");
    rig.deliver("[$IUL|" + bufferToHex(text) + "]");  // after the end
    EXPECT_EQ(rig.resultsOf(job::kRead).size(), 1u);
}

// ---- Parameter by parameter ----------------------------------------------------------------

TEST(CloudParameterRead, AsksForEachRowAndStoresTheAnswers) {
    // The default PrgParam of 1 selects the read by single parameters.
    CloudTransferRig rig;
    // The device has no entry for dhcp and apn, so the rig answers those two without "=". The
    // apostrophe in "it's" would break a statement that pasted the value in unescaped.
    rig.device = {{"SERVER:ip", "10.1.2.3"}, {"SERVER:port", "6000"}, {"NET:name", "it's"}};
    ASSERT_TRUE(rig.transfer->startRead());
    const std::vector<std::string> asked = rig.serve();
    // Five requests in the order of the ids 2 to 6; the group header, row 1, has no section or
    // parameter and is not asked for.
    EXPECT_EQ(asked, (std::vector<std::string>{
                         rig.request("[>PRG?SERVER:ip]"), rig.request("[>PRG?SERVER:port]"),
                         rig.request("[>PRG?NET:name]"), rig.request("[>PRG?NET:dhcp]"),
                         rig.request("[>PRG?NET:apn]")}));
    EXPECT_EQ(rig.column("device_value", 3), "6000");
    EXPECT_EQ(rig.column("value", 4), "it's");
    EXPECT_EQ(rig.column("device_value", 6), "web");  // no "=": the default
    ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Succeeded);
    EXPECT_EQ(rig.autosaves, 1);
    // The retry timer must stop with the last answer, or it would ask again after the end.
    EXPECT_FALSE(rig.session.loop.isRunning(timer::kCloudReadRetry));
    EXPECT_TRUE(rig.session.shell.hasCall("refresh page 2"));
}

struct ReplyCase {
    const char* reply;
    // Whether the reply arrives in a plain read or in the read that a write starts with; the two
    // treat the `value` column differently.
    int job;
    const char* deviceValue;
    const char* value;
    // True if the reply settles the current row and the next one is asked for.
    bool advances;
};

class ParameterReplies : public ::testing::TestWithParam<ReplyCase> {};

// The first row asked for is [SERVER] ip (default 10.0.0.1). Before a write its value is
// emptied, so that a reply without a value fills it.
TEST_P(ParameterReplies, StoreInTheCurrentRowOnlyWhatBelongsThere) {
    const ReplyCase& c = GetParam();
    CloudTransferRig rig;
    // A write begins by reading the device, so the first request is the same in both jobs. The Yes
    // must be queued before `startWrite`, which asks for it.
    if (c.job == job::kWrite) {
        rig.store->setParameterValue(KeyColumn::Id, 2, "");
        rig.session.shell.answers.push_back(Answer::Yes);
        ASSERT_TRUE(rig.transfer->startWrite());
    } else {
        ASSERT_TRUE(rig.transfer->startRead());
    }
    // Takes the first request away, so that `next` holds just what the reply triggered.
    rig.sent();
    rig.deliver(c.reply);
    EXPECT_EQ(rig.column("device_value", 2), c.deviceValue) << c.reply;
    EXPECT_EQ(rig.column("value", 2), c.value) << c.reply;
    const std::vector<std::string> next = rig.sent();
    EXPECT_EQ(contains(next, rig.request("[>PRG?SERVER:port]")), c.advances) << c.reply;
    // Runs in both outcomes: for the next row's request if the reply was taken, for the request
    // still open if it was not.
    EXPECT_TRUE(rig.session.loop.isRunning(timer::kCloudReadRetry));
}

// The value starts after the first "=", so "a=b:c" arrives whole. "=" with nothing behind it
// stores an empty text, while a missing "=" stores the default. A reply without a colon names no
// row and counts as an answer without a value; one with a colon must name the current row, which
// "SERVER=x:ip" does not. In the first write case the emptied value stays empty, because the
// device did send a value.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParameterReplies,
    ::testing::Values(
        ReplyCase{"[<SERVER:ip=1.2.3.4]", job::kRead, "1.2.3.4", "1.2.3.4", true},
        ReplyCase{"[<SERVER:ip=a=b:c]", job::kRead, "a=b:c", "a=b:c", true},
        ReplyCase{"[<SERVER:ip=]", job::kRead, "", "", true},
        ReplyCase{"[<SERVER:ip]", job::kRead, "10.0.0.1", "10.0.0.1", true},
        ReplyCase{"[<nothing]", job::kRead, "10.0.0.1", "10.0.0.1", true},
        ReplyCase{"[<SERVER=ip]", job::kRead, "10.0.0.1", "10.0.0.1", true},
        // A reply naming another row (a late answer) lands nowhere; the request stays open.
        ReplyCase{"[<SERVER:port=7000]", job::kRead, "<NULL>", "10.0.0.1", false},
        ReplyCase{"[<NET:ip=7.7.7.7]", job::kRead, "<NULL>", "10.0.0.1", false},
        ReplyCase{"[<SERVER=x:ip]", job::kRead, "<NULL>", "10.0.0.1", false},
        // Before a write the edited value stays, but an empty one takes the default.
        ReplyCase{"[<SERVER:ip=1.2.3.4]", job::kWrite, "1.2.3.4", "", true},
        ReplyCase{"[<SERVER:ip]", job::kWrite, "10.0.0.1", "10.0.0.1", true}));

TEST(CloudParameterRead, LateAnswerToARetriedRequestLandsInNoRow) {
    CloudTransferRig rig;
    rig.transfer->startRead();
    rig.sent();
    rig.session.loop.advance(CloudTransfer::kRetryMs);  // no answer: asked again
    EXPECT_EQ(rig.sent(), std::vector<std::string>{rig.request("[>PRG?SERVER:ip]")});
    rig.deliver("[<SERVER:ip=10.4.4.4]");  // the answer to the retry
    rig.deliver("[<SERVER:ip=10.4.4.4]");  // the late answer to the first request
    EXPECT_EQ(rig.column("device_value", 3), "<NULL>");
    EXPECT_EQ(rig.column("value", 3), "5000");
    EXPECT_EQ(rig.column("device_value", 2), "10.4.4.4");
}

// The 1503-byte value is stored with 1000 characters. It starts with 1500 apostrophes, so quoting
// is tested along with the length, and the neighbouring row must stay untouched.
TEST(CloudParameterRead, LongValuesAreCutAndBytesOutsideTheCodePageStoredSafely) {
    CloudTransferRig rig;
    rig.transfer->startRead();
    rig.sent();
    const std::string longValue = std::string(1500, '\'') + "\x81\x98\xff";
    rig.deliver("[<SERVER:ip=" + longValue + "]");
    // `column` puts its name argument into the SQL text as it is, so an expression such as
    // length() works there; the result comes back as text.
    EXPECT_EQ(rig.column("length(device_value)", 2), "1000");
    EXPECT_EQ(rig.column("device_value", 3), "<NULL>");
}

struct RetryCase {
    int refusals;  // "<FAIL" answers before the real one; -1: no answer at all
    bool succeeds;
    // Counts the first request as well as the retries.
    int requestsSent;
};

class ReadRetries : public ::testing::TestWithParam<RetryCase> {};

// One request and three retries make four. After three refusals the fourth request is out and the
// read is still alive; the fourth refusal ends it without a fifth request. Silence counts the same
// way, with the timer in place of the refusals.
TEST_P(ReadRetries, ThreeRetriesThenFailedToReadDevice) {
    const RetryCase& c = GetParam();
    CloudTransferRig rig;
    rig.transfer->startRead();
    int sent = static_cast<int>(rig.sent().size());
    if (c.refusals < 0) {
        // The first three periods each bring a retry; the fourth finds none left and ends the
        // read, adding nothing to `sent`.
        for (int i = 0; i < 4; ++i) {
            rig.session.loop.advance(CloudTransfer::kRetryMs);
            sent += static_cast<int>(rig.sent().size());
        }
    } else {
        for (int i = 0; i < c.refusals; ++i) {
            rig.deliver("[<FAIL]");
            sent += static_cast<int>(rig.sent().size());
        }
    }
    EXPECT_EQ(sent, c.requestsSent);
    // The last retry is still unanswered here, so there is no result to check yet.
    if (c.succeeds) {
        EXPECT_TRUE(rig.transfer->running());
        EXPECT_TRUE(rig.resultsOf(job::kRead).empty());
        return;
    }
    ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Failed);
    EXPECT_EQ(rig.session.shell.bottomText, CloudTransfer::kReadFailedText);
    EXPECT_EQ(rig.session.shell.bottomColour, status_colour::kError);
    EXPECT_FALSE(rig.session.loop.isRunning(timer::kCloudReadRetry));
    EXPECT_EQ(rig.autosaves, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, ReadRetries,
                         ::testing::Values(RetryCase{3, true, 4}, RetryCase{4, false, 4},
                                           RetryCase{-1, false, 4}));

// The connection to the relay stays up; just the device behind it goes, and that alone must end
// the read and close the progress window.
TEST(CloudParameterRead, DeviceLeavingTheRelayFailsTheRead) {
    CloudTransferRig rig;
    rig.transfer->startRead();
    rig.deliver("[#|0]");
    ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Failed);
    EXPECT_FALSE(rig.session.shell.progressOpen);
}

// Here the relay connection itself closes, which must also give exactly one failed result.
TEST(CloudParameterRead, RelayClosingFailsTheRead) {
    CloudTransferRig rig;
    rig.transfer->startRead();
    rig.session.relay.goAway(GoneReason::ClosedByPeer);
    ASSERT_EQ(rig.resultsOf(job::kRead).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kRead)[0].outcome, JobOutcome::Failed);
}

// A refused start returns false but still leaves a result with its reason. Results add up over the
// test, so `back()` looks at the newest one.
TEST(CloudTransferStart, NeedsTheDeviceThroughTheRelayAndOneTransferAtATime) {
    CloudTransferRig rig;
    ASSERT_TRUE(rig.transfer->startRead());
    EXPECT_FALSE(rig.transfer->startRead());
    EXPECT_EQ(rig.resultsOf(job::kRead).back().text, CloudTransfer::kBusyText);
    // Ends the running read first; otherwise the next start would be refused as busy and not for
    // the missing connection.
    rig.transfer->cancel();
    rig.session.session.disconnect();
    EXPECT_FALSE(rig.transfer->startRead());
    EXPECT_EQ(rig.resultsOf(job::kRead).back().text, CloudTransfer::kNotConnectedText);
    // The device is not connected at this point, yet answering No leaves no result.
    rig.session.shell.answers.push_back(Answer::No);
    EXPECT_FALSE(rig.transfer->startWrite());
    EXPECT_TRUE(rig.resultsOf(job::kWrite).empty());  // No starts nothing
}

// ---- The write phase -----------------------------------------------------------------------

struct WriteFixture {
    CloudTransferRig rig;
    // The device starts out holding the defaults except for apn, where it has "old". A test's own
    // edits, apn and the always-written dhcp are therefore what a write has to send.
    explicit WriteFixture(int prgParam = 1) : rig(prgParam) {
        rig.device = {{"SERVER:ip", "10.0.0.1"},
                      {"SERVER:port", "5000"},
                      {"NET:name", "box"},
                      {"NET:dhcp", "1"},
                      {"NET:apn", "old"}};
    }
    // Confirms the question and then plays the device through both the read and the write phase.
    // Time does not advance here, so a write that succeeds stops in its confirmation phase and the
    // test has to run the closing timer itself.
    std::vector<std::string> write() {
        rig.session.shell.answers.push_back(Answer::Yes);
        EXPECT_TRUE(rig.transfer->startWrite());
        return rig.serve();
    }
    // Drops the "?" requests of the read phase and keeps what changes or confirms something on the
    // device.
    std::vector<std::string> writeRequests(const std::vector<std::string>& all) {
        std::vector<std::string> out;
        for (const std::string& t : all)
            if (t.find("[>PRG?") == std::string::npos) out.push_back(t);
        return out;
    }
};

// A row is sent if its value differs from what the device reported or if it is always written.
// Port has 5000 on both sides and is left out. Apn is back at its default "web" while the device
// holds "old", so it goes out as "-" without a value; dhcp also equals its default but uses "+"
// because of its flag. "!" closes the list.
TEST(CloudWrite, SendsTheWriteSetInItsFormsThenConfirmsAndResets) {
    WriteFixture f;
    CloudTransferRig& rig = f.rig;
    rig.store->setParameterValue(KeyColumn::Id, 2, "10.7.7.7");  // value
    rig.store->setParameterValue(KeyColumn::Id, 3, "5000");      // unchanged
    rig.store->setParameterValue(KeyColumn::Id, 4, "it's");      // value with an apostrophe
    // NET dhcp is always written; NET apn "web" is its default while the device holds "old".
    const std::vector<std::string> writes = f.writeRequests(f.write());
    EXPECT_EQ(writes, (std::vector<std::string>{
                          rig.request("[>PRG+SERVER:ip,10.7.7.7]"),
                          rig.request("[>PRG+NET:name,it's]"), rig.request("[>PRG+NET:dhcp,1]"),
                          rig.request("[>PRG-NET:apn]"), rig.request("[>PRG!]")}));
    // With the rows acknowledged the progress is at 100, but the window stays open and no result
    // is given until the closing timer has run.
    EXPECT_TRUE(rig.session.shell.progressOpen);
    EXPECT_EQ(rig.session.shell.progressPercent, 100);
    EXPECT_TRUE(rig.resultsOf(job::kWrite).empty());

    // The reset request goes out when this timer fires, not directly after the last
    // acknowledgement.
    rig.session.loop.advance(CloudTransfer::kWriteEndMs);  // timer 129
    EXPECT_EQ(rig.sent(), std::vector<std::string>{rig.request("[>RSC]")});
    EXPECT_EQ(rig.column("device_value", 2), "10.7.7.7");
    EXPECT_EQ(rig.column("device_value", 4), "it's");
    // The device answers the "-" request without a value, and the row then takes the default as
    // what the device holds.
    EXPECT_EQ(rig.column("device_value", 6), "web");
    ASSERT_EQ(rig.resultsOf(job::kWrite).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kWrite)[0].outcome, JobOutcome::Succeeded);
    EXPECT_EQ(rig.resultsOf(job::kWrite)[0].text, status_text::kWriteSucceeded);
    EXPECT_FALSE(rig.session.shell.progressOpen);
    // The read that opens a write does not trigger the autosave, unlike a read started on its own.
    EXPECT_EQ(rig.autosaves, 0);
    EXPECT_EQ(rig.session.session.replyMode(), 1);
}

// The store is given UTF-8, where the two accented letters take two bytes each; on the wire each
// is the single byte F8 or E1. The name comes first in the list because ip and port are unchanged.
TEST(CloudWrite, ValuesTravelInTheCodePage) {
    WriteFixture f;
    f.rig.store->setParameterValue(KeyColumn::Id, 4, "Dvo\u0159\u00e1k");
    const std::vector<std::string> writes = f.writeRequests(f.write());
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0], f.rig.request("[>PRG+NET:name,Dvo\xF8\xE1k]"));
}

// Clearing the always-write flag and giving the device "web" removes the last two reasons to send
// a row. Not even the closing "!" is sent then, yet the reset still follows after the timer and
// the outcome is NothingToDo.
TEST(CloudWrite, NothingChangedStillConfirmsAndResets) {
    WriteFixture f;
    CloudTransferRig& rig = f.rig;
    rig.db.executeStatement("UPDATE Ostrel_v2 SET write_default=0");
    rig.device["NET:apn"] = "web";
    const std::vector<std::string> writes = f.writeRequests(f.write());
    EXPECT_TRUE(writes.empty());
    rig.session.loop.advance(CloudTransfer::kWriteEndMs);
    EXPECT_EQ(rig.sent(), std::vector<std::string>{rig.request("[>RSC]")});
    ASSERT_EQ(rig.resultsOf(job::kWrite).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kWrite)[0].outcome, JobOutcome::NothingToDo);
}

// Covers the three states a row can be left in when a write stops halfway: acknowledged, refused
// and not reached. `device_value` must show what the device really holds for each, so that a later
// comparison starts from the truth.
TEST(CloudWrite, RefusedRowInTheMiddleLeavesTheStoreHonestAndTheDeviceAsItIs) {
    WriteFixture f;
    CloudTransferRig& rig = f.rig;
    rig.store->setParameterValue(KeyColumn::Id, 2, "10.7.7.7");
    rig.store->setParameterValue(KeyColumn::Id, 4, "it's");
    // Just the presence of the key counts; the number is not looked at.
    rig.refuse["NET:name"] = 1;
    const std::vector<std::string> writes = f.writeRequests(f.write());
    // Asked once and retried three times, then the write ends.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), rig.request("[>PRG+NET:name,it's]")), 4);
    EXPECT_FALSE(contains(writes, rig.request("[>PRG!]")));
    // Waits well past the closing delay, to show that a failed write has no reset left pending.
    rig.session.loop.advance(10 * CloudTransfer::kWriteEndMs);
    EXPECT_FALSE(contains(rig.sent(), rig.request("[>RSC]")));
    EXPECT_EQ(rig.column("device_value", 2), "10.7.7.7");  // acknowledged
    EXPECT_EQ(rig.column("device_value", 4), "box");       // refused: what the device holds
    EXPECT_EQ(rig.column("device_value", 6), "old");       // never sent
    ASSERT_EQ(rig.resultsOf(job::kWrite).size(), 1u);
    // The message must name the row that was refused, both in the result and in the bottom line.
    const JobResult r = rig.resultsOf(job::kWrite)[0];
    EXPECT_EQ(r.outcome, JobOutcome::Failed);
    EXPECT_NE(r.text.find("[NET] name"), std::string::npos) << r.text;
    EXPECT_NE(rig.session.shell.bottomText.find("[NET] name"), std::string::npos);
    EXPECT_FALSE(rig.session.shell.progressOpen);
}

TEST(CloudWrite, DeviceLeavingTheRelayMidWriteIsAFailure) {
    WriteFixture f;
    CloudTransferRig& rig = f.rig;
    rig.store->setParameterValue(KeyColumn::Id, 2, "10.7.7.7");
    rig.session.shell.answers.push_back(Answer::Yes);
    rig.transfer->startWrite();
    // `sent` empties the list, so each pass sees the one request its predecessor triggered. The
    // fifth answer completes the read and brings out the first write request.
    for (int i = 0; i < 5; ++i) rig.answer(rig.sent().back());  // the read
    ASSERT_EQ(rig.sent().back(), rig.request("[>PRG+SERVER:ip,10.7.7.7]"));
    rig.deliver("[#|0]");
    rig.session.loop.advance(10 * CloudTransfer::kWriteEndMs);
    EXPECT_FALSE(contains(rig.sent(), rig.request("[>RSC]")));
    // The write was sent but not acknowledged, so the column keeps the value from the read phase.
    EXPECT_EQ(rig.column("device_value", 2), "10.0.0.1");
    ASSERT_EQ(rig.resultsOf(job::kWrite).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kWrite)[0].outcome, JobOutcome::Failed);
}

// A "]" would end the token early on the relay's channel. The write fails on this row before a
// request goes out, and the later rows, dhcp and apn, are not sent either.
TEST(CloudWrite, ValueTheRelayCannotCarryIsNotSent) {
    WriteFixture f;
    f.rig.store->setParameterValue(KeyColumn::Id, 2, "a]b");
    const std::vector<std::string> writes = f.writeRequests(f.write());
    EXPECT_TRUE(writes.empty());
    ASSERT_EQ(f.rig.resultsOf(job::kWrite).size(), 1u);
    EXPECT_EQ(f.rig.resultsOf(job::kWrite)[0].outcome, JobOutcome::Failed);
}

// ---- Cancel --------------------------------------------------------------------------------

enum class CancelAt { Upload, ParameterRead, Writing, Confirming };

class CancelPhases : public ::testing::TestWithParam<CancelAt> {};

// Starts a write and stops it in one of four phases. The first two lie in the read that opens a
// write, and PrgParam decides which kind of read that is; for them no answer is given before the
// Cancel.
TEST_P(CancelPhases, StopsCleanlyWithOneCancelledResultAndNoReset) {
    const CancelAt at = GetParam();
    WriteFixture f(at == CancelAt::Upload ? 0 : 1);
    CloudTransferRig& rig = f.rig;
    rig.store->setParameterValue(KeyColumn::Id, 2, "10.7.7.7");
    rig.store->setParameterValue(KeyColumn::Id, 4, "it's");
    rig.session.shell.answers.push_back(Answer::Yes);
    ASSERT_TRUE(rig.transfer->startWrite());
    if (at == CancelAt::Writing) {
        for (int i = 0; i < 5; ++i) rig.answer(rig.sent().back());  // the read
        // After this answer the request for [NET] name is out and unanswered, so the Cancel falls
        // between two rows.
        rig.answer(rig.sent().back());                              // [SERVER] ip written
        ASSERT_EQ(rig.transfer->phase(), Phase::Writing);
    } else if (at == CancelAt::Confirming) {
        // Answers everything up to the closing "!", which leaves the transfer waiting for its
        // closing timer.
        rig.serve();
        ASSERT_EQ(rig.transfer->phase(), Phase::Confirming);
    }
    // The callback must be set before it is called below; calling an empty one would end the test
    // with an exception.
    ASSERT_TRUE(rig.session.shell.progressCancel);
    rig.session.shell.progressCancel();  // the progress window's Cancel
    // Lets a leftover retry or closing timer fire, which would show up as a reset request or a
    // second result.
    rig.session.loop.advance(10 * CloudTransfer::kRetryMs);
    rig.deliver("[<SERVER:ip=1.1.1.1][$IUL|00]");  // answers after the end change nothing
    EXPECT_FALSE(contains(rig.sent(), rig.request("[>RSC]")));
    ASSERT_EQ(rig.resultsOf(job::kWrite).size(), 1u);
    EXPECT_EQ(rig.resultsOf(job::kWrite)[0].outcome, JobOutcome::Cancelled);
    EXPECT_FALSE(rig.session.shell.progressOpen);
    EXPECT_FALSE(rig.transfer->running());
    const bool written = at == CancelAt::Writing || at == CancelAt::Confirming;
    EXPECT_EQ(rig.session.shell.bottomText,
              written ? status_text::kWriteCanceled : status_text::kReadCanceled);
    EXPECT_EQ(rig.column("device_value", 2), written ? "10.7.7.7" : "<NULL>");
    if (at == CancelAt::Writing) {
        // The request for this row was sent but not answered before the Cancel, so the value from
        // the read phase stands.
        EXPECT_EQ(rig.column("device_value", 4), "box");
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, CancelPhases,
                         ::testing::Values(CancelAt::Upload, CancelAt::ParameterRead,
                                           CancelAt::Writing, CancelAt::Confirming));

}  // namespace
}  // namespace ostrel::test
