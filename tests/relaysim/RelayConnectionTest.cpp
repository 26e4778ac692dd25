// One connection to the simulated relay without a socket: the heartbeat and the key switch,
// the answer to every command, the upgrade and the reset over time, and every fault switch as
// the bytes on the wire show it. The client side is the test's own (RelayTestClient.h).
#include "relaysim/RelayConnection.h"

#include "RelayTestClient.h"

#include "core/Checksums.h"

#include <gtest/gtest.h>

#include <random>

namespace ostrel::relaysim {
namespace {

// Plays a client's whole conversation with the simulated relay in memory. Encrypted frames go into
// RelayConnection::feed, frames that fall due later come from due, and TestClient decrypts the
// bytes of both. The RelayWorld holds the setup, the devices and the fault switches, and is shared
// by every connection made from it, while the session key, the frame counts and the end belong to
// one connection. A conversation has to open with a heartbeat, which sets the session key. Time is
// a plain number that the tests move on, so nothing sleeps.
std::string joinedWrites(const RelayOutput& out) {
    std::string bytes;
    for (const RelayWrite& w : out.writes) bytes += w.bytes;
    return bytes;
}

using test::announcedLength;
using test::clientFrame;
using test::TestClient;

const Key128 kBaseKey = keyFromHexText("00112233445566778899AABBCCDDEEFF");
// The id is macPrefix followed by the first six characters of the code: 001EC0 and 5A0E93. The
// last two characters, EC, do not appear in it.
const std::string kId = "001EC05A0E93";      // device 5A0E93EC behind the vendor prefix
const std::string kGen1Id = "001EC07B03E5";  // device 7B03E56D, first generation
// The status before any SIM switch, compared as a whole. After the switch C moves from the value
// of N1 to that of N2, 21670 to 21630, and M and ML change with it.
const std::string kGen2Status =
    "[STCH|100010000000][STSRV|1,0,0,0,][STPATH|1,B,B,B,][STETH|1,1,1,1,1][G|0][W|0][WL|-67]"
    "[M|4G][ML|23][C|21670][N1|21670][N2|21630][Q|12.1][IO|00000000/00/0][STTIME|0]";

// The two times set the schedule the tests count on: a device that resets is away for 1000 ms, and
// an upgrade moves on every 100 ms.
RelaySetup setupWith(const RelayFaults& faults = {}) {
    RelaySetup setup;
    setup.baseKey = kBaseKey;
    setup.macPrefix = "001EC0";
    setup.defaultPassword = "6817";
    setup.firmware = FirmwareOffer{"PB10", "ostrel-2.10.xtf"};
    setup.faults = faults;
    setup.resetAwayMs = 1000;
    setup.firmwareStepMs = 100;
    return setup;
}

// One world with a second-generation device that has its own password and a first-generation one
// that falls back on the default, plus one connection and its client. Derived fixtures pass
// another setup through the constructor.
class RelayConnectionTest : public ::testing::Test {
protected:
    explicit RelayConnectionTest(RelaySetup setup = setupWith()) : world(std::move(setup)) {
        std::string error;
        RelayDeviceSpec spec;
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(parseDeviceSpec("5A0E93EC,gen=2,password=1234", spec, error)) << error;
        EXPECT_TRUE(world.addDevice(spec, error)) << error;
        // The same spec object is parsed into again. The password 1234 of the first device must
        // not survive here: this device is later logged in with the default 6817.
        EXPECT_TRUE(parseDeviceSpec("7b03e56d,gen=1,admin=needed", spec, error)) << error;
        EXPECT_TRUE(world.addDevice(spec, error)) << error;
    }

    // Everything written, joined, and the texts the client reads from it.
    std::vector<std::string> texts(const RelayOutput& out) {
        std::string bytes;
        for (const RelayWrite& w : out.writes) bytes += w.bytes;
        return client.take(bytes);
    }
    // Sends one client frame and reads the immediate answers. The client encrypts in the key it
    // holds now, so the heartbeat has to be done first.
    std::vector<std::string> ask(const std::string& text) {
        return texts(connection.feed(client.frame(text), nowMs));
    }
    // For commands with exactly one answer. Any other number comes back as that number in
    // brackets, such as "(0)", so a failed comparison shows how many frames there were.
    std::string askOne(const std::string& text) {
        const std::vector<std::string> answers = ask(text);
        return answers.size() == 1 ? answers[0] : "(" + std::to_string(answers.size()) + ")";
    }
    // Has to come before ask, since the connection ends on a first frame that is no heartbeat. A
    // failed ASSERT leaves this function only, not the test that called it.
    void open() { ASSERT_EQ(texts(connection.feed(client.heartbeat(), nowMs)).size(), 1u); }
    // May be called again for another device on the same connection, as the upload test does: the
    // heartbeat is then simply answered once more.
    void logIn(const std::string& id = kId, const std::string& password = "1234") {
        open();
        ASSERT_EQ(askOne("[:" + id + "][+|" + password + "]"), "[:" + id + "][+|1]");
    }
    // The texts of the frames due up to the given time.
    std::vector<std::string> until(std::int64_t ms) {
        std::vector<std::string> all;
        // Time moves in steps of 50 ms up to and including ms, and nowMs is left one step beyond:
        // from 0, until(900) ends with 950. A following call therefore goes on where this one
        // stopped, and until(nowMs) makes a single step.
        for (; nowMs <= ms; nowMs += 50)
            for (std::string& t : texts(connection.due(nowMs))) all.push_back(std::move(t));
        return all;
    }

    // Stands before connection because that is built on it; the reverse order would hand over a
    // world not yet constructed.
    RelayWorld world;
    RelayConnection connection{world};
    TestClient client{kBaseKey};
    std::int64_t nowMs = 0;
};

TEST_F(RelayConnectionTest, TheFirstHeartbeatIsAnsweredInTheSessionKey) {
    const RelayOutput out = connection.feed(client.heartbeat("251004120000"), nowMs);
    ASSERT_EQ(out.writes.size(), 1u);
    // The first four bytes are the length field; the encrypted text begins after them.
    const std::string payload = out.writes[0].bytes.substr(4);
    EXPECT_EQ(decryptText(deriveSessionKey(kBaseKey, "251004120000"), payload), "[@251004120000]");
    // Shows that the key has really changed: the first heartbeat travels in the base key, its
    // answer no longer does.
    EXPECT_NE(decryptText(kBaseKey, payload), "[@251004120000]");
    EXPECT_TRUE(connection.keyed());
    // Later heartbeats keep the key.
    EXPECT_EQ(askOne("[@251004120030]"), "[@251004120030]");
    // Only a heartbeat's form is echoed: an answer never grows with what the client sent.
    EXPECT_TRUE(ask("[@" + std::string(6000, '9') + "]").empty());
    // Twelve characters as in a real heartbeat, but not all of them digits.
    EXPECT_TRUE(ask("[@2510041200xx]").empty());
}

TEST_F(RelayConnectionTest, AFirstFrameThatIsNoHeartbeatInTheBaseKeyEndsTheConnection) {
    // Each frame departs from a good heartbeat in one respect: the key, the command, or the number
    // of digits, ten in place of twelve.
    for (const std::string& first :
         {clientFrame(encryptText(keyFromHexText("FF"), "[@251004120000]")),
          clientFrame(encryptText(kBaseKey, "[:001EC05A0E93][?#]")),
          clientFrame(encryptText(kBaseKey, "[@2510041200]"))}) {
        // An ended connection stays ended, so each case needs its own; the world can be shared.
        RelayConnection fresh(world);
        const RelayOutput out = fresh.feed(first, 0);
        EXPECT_TRUE(out.writes.empty());
        EXPECT_EQ(out.end, RelayEnd::Close);
        EXPECT_TRUE(fresh.feed(client.heartbeat(), 0).writes.empty());  // nothing after the end
    }
}

TEST_F(RelayConnectionTest, EveryCommandHasItsAnswer) {
    open();
    struct Case {
        std::string ask;
        std::string answer;
    };
    const std::string e = "[:" + kId + "]";
    // The order matters, since all cases run on one connection. The queries before the right
    // password show what is withheld, the same ones after it show the data, and the full status
    // has to be asked for before the SIM switch changes it.
    const std::vector<Case> cases = {
        {"[$FW]", "[$FW|PB10;ostrel-2.10.xtf]"},
        {e + "[?#]", e + "[#,3]"},
        {e + "[?;]", e},  // nothing but the echo before the login
        {e + "[+|wrong]", e + "[+|0]"},
        {e + "[?]", e},
        {e + "[?PRG]", e + "[PRG|1]"},
        {e + "[+|1234]", e + "[+|1]"},
        {e + "[?;]", e + "[;|861536030123456]"},
        {e + "[?*]", e + "[T|OSTREL][V|2.05][F|PA03][Z|OST2-5A0E93EC][S1|8936300000007654321]"
                         "[S2|8936300000007654322]"},
        {e + "[?]", e + kGen2Status},
        {e + "[>SIMSEL2]", e},
        {e + "[>UNKNOWN]", e},
        {"[:001EC0123456][?#]", "[:001EC0123456][#,0]"},        // a device the relay does not know
        {"[:001ec05a0e93][?#]", "[:001ec05a0e93][#,3]"},        // echoed as asked
        {"[:" + kGen1Id + "][?#]", "[:" + kGen1Id + "][#,1]"},  // admin permission needed
        {"[:" + kGen1Id + "][+|6817]", "[:" + kGen1Id + "][+|1]"},  // the shipped password
        {"[:" + kGen1Id + "][?*]", "[:" + kGen1Id +
                                       "][T|OSTREL][V|1.23][F|P612][Z|OST1-7B03E56D]"
                                       "[S1|8936300000001234567][S2|-]"},
    };
    for (const Case& c : cases) EXPECT_EQ(askOne(c.ask), c.answer) << c.ask;
    // The SIM switch shows in the status.
    EXPECT_NE(askOne(e + "[?]").find("[M|2G][ML|17][C|21630]"), std::string::npos);
}

// The number is a sum of bits. A plain device has 3; offline takes away 1, a needed admin
// permission takes away 2 and programmed adds 4, which gives 2, 7 and, for offline and admin
// needed together, 0. A state option replaces the whole number, as 128 and 9 show.
TEST_F(RelayConnectionTest, DeviceStatesFollowTheDeviceOptions) {
    struct Case {
        const char* spec;
        const char* state;
    };
    const std::vector<Case> cases = {
        {"810012", "#,3"},
        {"810112,offline", "#,2"},
        {"810113,programmed", "#,7"},
        {"810114,admin=needed,offline", "#,0"},
        {"810115,state=128", "#,128"},
        {"810116,state=9", "#,9"},
    };
    for (const Case& c : cases) {
        std::string error;
        RelayDeviceSpec spec;
        ASSERT_TRUE(parseDeviceSpec(c.spec, spec, error)) << error;
        ASSERT_TRUE(world.addDevice(spec, error)) << error;
    }
    open();
    for (const Case& c : cases) {
        // For a code of six digits the whole code goes into the id, so cutting the spec after six
        // characters is enough.
        const std::string e = "[:001EC0" + std::string(c.spec).substr(0, 6) + "]";
        EXPECT_EQ(askOne(e + "[?#]"), e + "[" + c.state + "]") << c.spec;
    }
    // An offline device takes no login.
    EXPECT_EQ(askOne("[:001EC0810112][+|6817]"), "[:001EC0810112][+|0]");
}

TEST_F(RelayConnectionTest, TheEventLogComesNewestFirstOneRecordAFrame) {
    logIn();
    const std::vector<std::string> answers = ask("[:" + kId + "][>ERD 0,5#]");
    // The echo of the command and five records, each in a frame of its own. The first number of
    // the request is how many of the newest to skip: with 3 skipped out of 5, the echo and two
    // records are left.
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[0], "[:" + kId + "]");
    EXPECT_EQ(answers[1], "[:" + kId + "][<#5|64|0|160201000|1759656600|1759656602]");
    EXPECT_EQ(answers[5], "[:" + kId + "][<#1|64|0|160201000|1759570200|1759570203]");
    EXPECT_EQ(ask("[:" + kId + "][>ERD 3,5#]").size(), 3u);  // the two oldest
    EXPECT_EQ(ask("[:" + kId + "][>ERD 0,5]").size(), 1u);   // not the request form
}

TEST_F(RelayConnectionTest, AResetTakesTheDeviceOffTheRelayForAWhile) {
    logIn();
    EXPECT_EQ(askOne("[:" + kId + "][>RSC]"), "[:" + kId + "]");
    // The device reports its departure at once and its return exactly at 1000 ms. The first call
    // stops at 900, so the second, which looks at 950 and 1000, shows that it is not back early.
    EXPECT_EQ(until(900), std::vector<std::string>{"[:" + kId + "][#,2]"});
    EXPECT_EQ(until(1000), std::vector<std::string>{"[:" + kId + "][#,3]"});
    // Nothing is left in the schedule, so whoever drives the connection has no time to wake up
    // for.
    EXPECT_FALSE(connection.nextDueMs());
}

TEST_F(RelayConnectionTest, AnUpgradeReportsProgressThenReadyAndTheDeviceComesBackWithIt) {
    logIn();
    EXPECT_EQ(askOne("[:" + kId + "][$FW|START]"), "[:" + kId + "]");
    const std::string e = "[:" + kId + "]";
    // Six progress steps of 100 ms from 0 to 100 percent, then ready and the departure, all in by
    // 600 ms. The return follows resetAwayMs later, at 1600 at the latest.
    const std::vector<std::string> expected = {e + "[%FW|0]",     e + "[%FW|20]", e + "[%FW|40]",
                                               e + "[%FW|60]",    e + "[%FW|80]", e + "[%FW|100]",
                                               e + "[$FW|READY]", e + "[#,2]"};
    EXPECT_EQ(until(600), expected);
    EXPECT_EQ(until(1600), std::vector<std::string>{e + "[#,3]"});
    // The offered version shows after the device is back. Before the upgrade the same query gave
    // PA03.
    EXPECT_NE(askOne(e + "[?*]").find("[F|PB10]"), std::string::npos);
}

TEST_F(RelayConnectionTest, StopAndDeleteEndTheUpgrade) {
    logIn();
    for (const char* command : {"[$FW|STOP]", "[$FW|DELETE]"}) {
        ask("[:" + kId + "][$FW|START]");
        // The bound is worked out before the call, so this covers 0, 50 and 100 ms after the start
        // and catches exactly the first two steps.
        EXPECT_EQ(until(nowMs + 100).size(), 2u);  // 0 % and 20 %
        EXPECT_EQ(askOne("[:" + kId + "]" + command), "[:" + kId + "]");
        // A second is longer than the rest of the upgrade would take, so silence means that the
        // remaining steps were dropped and not just delayed.
        EXPECT_TRUE(until(nowMs + 1000).empty()) << command;
    }
    EXPECT_NE(askOne("[:" + kId + "][?*]").find("[F|PA03]"), std::string::npos);
}

TEST_F(RelayConnectionTest, WithoutAnOfferThereIsNoFirmwareToInstall) {
    // The connection already exists at this point. It looks the offer up in the world when asked,
    // so a change to the setup takes effect at once.
    world.setup().firmware.reset();
    logIn();
    EXPECT_TRUE(ask("[$FW]").empty());
    EXPECT_EQ(askOne("[:" + kId + "][$FW|START]"), "[:" + kId + "][$FW|STOP]");
}

TEST_F(RelayConnectionTest, HostileFramesAreIgnoredAndTheSessionGoesOn) {
    logIn();
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(23);
    const std::string e = "[:" + kId + "]";
    std::vector<std::string> hostile = {"no brackets at all",
                                        "[",
                                        "]",
                                        "[]",
                                        "[:]",
                                        "[:" + kId,
                                        e + "[+|" + std::string(2000, '\'') + "]",
                                        e + "[>ERD 0,99999999999#]",
                                        e + "[>ERD -1,5#]",
                                        std::string(3000, '['),
                                        e + "[" + std::string(1500, 'x') + "]",
                                        std::string("\0[@251004120000]", 16)};
    for (int i = 0; i < 50; ++i) {
        std::string bytes(static_cast<std::size_t>(random() % 200), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        hostile.push_back(bytes);
    }
    for (const std::string& text : hostile) {
        const RelayOutput out = connection.feed(client.frame(text), nowMs);
        EXPECT_EQ(out.end, RelayEnd::None);
        // An answer is allowed, but it must begin with the echo of the device's own id; nothing
        // else may come out of such input.
        for (const std::string& t : texts(out)) EXPECT_EQ(t.rfind(e, 0), 0u) << t;
    }
    // Random bytes on the wire itself (lengths included), then a clean frame after a drop.
    for (int i = 0; i < 50; ++i) {
        std::string bytes(static_cast<std::size_t>(random() % 64), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        // Put in front so that the random bytes are thrown away with it. Left in the buffer, they
        // could pass for the start of a long frame and swallow the good ones below.
        bytes.insert(0, std::string("\xff\xff\xff\xff", 4));  // an impossible length: dropped
        EXPECT_EQ(connection.feed(bytes, nowMs).end, RelayEnd::None);
    }
    // Answered correctly in the same session key, so neither the key nor the framing has suffered.
    EXPECT_EQ(askOne("[@251004120100]"), "[@251004120100]");
    EXPECT_EQ(askOne(e + "[?#]"), e + "[#,3]");
}

TEST_F(RelayConnectionTest, ARefusingDeviceTakesNoLoginWhateverThePassword) {
    std::string error;
    RelayDeviceSpec spec;
    ASSERT_TRUE(parseDeviceSpec("810012,refuse-login,password=1", spec, error)) << error;
    ASSERT_TRUE(world.addDevice(spec, error)) << error;
    open();
    const std::string e = "[:001EC0810012]";
    EXPECT_EQ(askOne(e + "[?#]"), e + "[#,3]");  // online, nothing to see from outside
    // The password is the right one, so it is the option that refuses. The query after it shows
    // that the device counts as not logged in.
    EXPECT_EQ(askOne(e + "[+|1]"), e + "[+|0]");
    EXPECT_EQ(askOne(e + "[?;]"), e);
}

TEST_F(RelayConnectionTest, ASilentDeviceLeavesEveryFrameForItUnanswered) {
    std::string error;
    RelayDeviceSpec spec;
    ASSERT_TRUE(parseDeviceSpec("810012,silent,password=1", spec, error)) << error;
    ASSERT_TRUE(world.addDevice(spec, error)) << error;
    open();
    // Not even the echo comes back, unlike an unknown command, which is at least echoed.
    for (const char* command : {"[?#]", "[?PRG]", "[+|1]", "[?]", "[$UL|config.ini]"})
        EXPECT_TRUE(ask(std::string("[:001EC0810012]") + command).empty()) << command;
    EXPECT_EQ(askOne("[@251004120030]"), "[@251004120030]");  // the relay itself answers
    EXPECT_EQ(askOne("[:" + kId + "][?#]"), "[:" + kId + "][#,3]");
}

TEST_F(RelayConnectionTest, AConnectionOverTheSessionLimitSaysNoDeviceCanConnect) {
    // The refusal belongs to this connection, not to the world, which is why the second connection
    // below works as usual.
    connection.refuseSessions();
    open();  // the relay itself still answers
    const std::string e = "[:" + kId + "]";
    struct Case {
        std::string ask;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"[$FW]", "[$FW|PB10;ostrel-2.10.xtf]"},
        {"[@251004120030]", "[@251004120030]"},
        {e + "[?#]", e + "[#,8]"},
        {e + "[?PRG]", e + "[PRG|0]"},
        {e + "[+|1234]", e + "[+|0]"},
        {e + "[?;]", e},
        {"[:001EC0123456][?#]", "[:001EC0123456][#,8]"},  // unknown devices alike
    };
    for (const Case& c : cases) EXPECT_EQ(askOne(c.ask), c.answer) << c.ask;
    // The next connection of the same relay is not touched by it.
    RelayConnection other(world);
    // Needs a client of its own, because the session key and the unread bytes belong to one
    // connection.
    TestClient otherClient(kBaseKey);
    EXPECT_EQ(otherClient.take(joinedWrites(other.feed(otherClient.heartbeat(), 0))).size(), 1u);
    EXPECT_EQ(otherClient.take(joinedWrites(other.feed(otherClient.frame(e + "[?#]"), 0))),
              std::vector<std::string>{e + "[#,3]"});
}

TEST(RelayConfig, PaddingRepeatsTheCurrentLinesUpToTheSizeInFrontOfTheEnd) {
    const std::string text = "[system]\r\nname=OSTREL\r\ntest=1\r\n[eth]\r\nip=1.2.3.4\r\n";
    struct Case {
        std::string defaultText;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {text + "[END]\r\n", 0}, {text + "[END]\r\n", 1000}, {text, 1000}, {text, 30720}, {text, 5},
        {"[END]\r\n", 1000},
    };
    for (const Case& c : cases) {
        RelayConfig config(c.defaultText);
        // Set before padding, so that the copies must be taken from the current values. The
        // section is created when the text has none, as in the case with nothing but the end line.
        config.set("system", "name", "Changed");
        const std::string plain = config.text();
        config.padTo(c.size);
        const std::string padded = config.text();
        // Padding never shortens: the text with this name and no end line is 51 bytes, so a size
        // of 5 leaves it alone, while 1000 extends it.
        const std::size_t wanted = std::max(c.size, plain.size());
        EXPECT_GE(padded.size(), wanted) << c.size;
        EXPECT_LT(padded.size(), wanted + 40) << c.size;  // it stops at the end of a line
        const bool ended = c.defaultText.find("[END]") != std::string::npos;
        // The end line has 7 bytes. It must stay last when the text had one and must not appear
        // when it had none.
        EXPECT_EQ(padded.size() >= 7 && padded.substr(padded.size() - 7) == "[END]\r\n", ended);
        // Without its end line the plain text is the unchanged beginning of the padded one, so the
        // copies stand between it and the end line.
        EXPECT_EQ(padded.substr(0, plain.size() - (ended ? 7 : 0)),
                  plain.substr(0, plain.size() - (ended ? 7 : 0)));
        // Every copy of a line says what the configuration holds now.
        std::size_t at = 0;
        int names = 0;
        while ((at = padded.find("name=", at)) != std::string::npos) {
            EXPECT_EQ(padded.substr(at, 14), "name=Changed\r\n");
            ++names;
            // Moves past this match, or find would return the same place for ever.
            ++at;
        }
        // More than one copy appears exactly when the size asked for is larger than the text
        // itself.
        EXPECT_EQ(names > 1, c.size > plain.size()) << c.size;
    }
    // Sections without a line give nothing to repeat.
    RelayConfig empty("[empty]\r\n[END]\r\n");
    // The size cannot be reached here, so padding has to give up instead of going round for ever.
    empty.padTo(500);
    EXPECT_EQ(empty.text(), "[empty]\r\n[END]\r\n");
}

// Devices of a fleet: a padded configuration, and a device that fails its uploads.
RelaySetup paddedSetup() {
    RelaySetup setup = setupWith();
    setup.configTextGen2 =
        "[system]\r\nname=OSTREL\r\ntest_code=1602\r\n[eth]\r\ndhcp=1\r\n[END]\r\n";
    // Large enough for several chunks of 500 bytes and for a clear first and second half.
    setup.configSize = 2000;
    return setup;
}

// The base fixture with a padded configuration for the second-generation devices, plus the two
// steps of an upload: the announcement and the chunks.
class RelayFleetDeviceTest : public RelayConnectionTest {
protected:
    RelayFleetDeviceTest() : RelayConnectionTest(paddedSetup()) {}

    // "$UL|config.ini": the announced size and checksum.
    void announce(const std::string& e, std::size_t& size, unsigned& crc) {
        const std::vector<std::string> answers = ask(e + "[$UL|config.ini]");
        // The size and checksum come first and the ready message second, each in a frame of its
        // own.
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[1], e + "[$UL|READY]");
        const std::size_t at = answers[0].find("[$UL|");
        ASSERT_NE(at, std::string::npos);
        // The size is decimal and the checksum hexadecimal; 2 means that both were read. They go
        // out through references because ASSERT needs a function that returns nothing.
        ASSERT_EQ(std::sscanf(answers[0].c_str() + at, "[$UL|%zu,%X]", &size, &crc), 2);
    }
    // The bytes of one chunk, or nullopt when the answer holds none.
    std::optional<std::string> chunk(const std::string& e, std::size_t offset) {
        const std::string answer =
            askOne(e + "[$IUL|" + std::to_string(offset) + "," + std::to_string(kChunk) + "]");
        // A bare echo gives nullopt. An answer with no data in it, "[$IUL|]", passes this check
        // and gives an empty string, so the two cases stay apart.
        if (answer.rfind(e + "[$IUL|", 0) != 0) return std::nullopt;
        // Cuts off the echo, the 6 characters of "[$IUL|" and the closing bracket, hence the 7.
        // From "[$IUL|4142]" this leaves "4142", which the loop turns into the bytes "AB".
        const std::string hex = answer.substr(e.size() + 6, answer.size() - e.size() - 7);
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    }
    static constexpr std::size_t kChunk = 500;
};

TEST_F(RelayFleetDeviceTest, APaddedUploadIsAnnouncedWithItsSizeAndChecksum) {
    logIn();
    const std::string e = "[:" + kId + "]";
    std::size_t size = 0;
    unsigned crc = 0;
    announce(e, size, crc);
    // The upper bound allows for the last repeated line, which may run past 2000.
    EXPECT_GE(size, 2000u);
    EXPECT_LT(size, 2040u);
    std::string file;
    // The last chunk asks for more than is left when the size is no multiple of 500, and must come
    // back shorter, or the joined file would exceed the announced size.
    for (std::size_t offset = 0; offset < size; offset += kChunk) {
        const std::optional<std::string> bytes = chunk(e, offset);
        ASSERT_TRUE(bytes) << offset;
        file += *bytes;
    }
    EXPECT_EQ(file.size(), size);
    // Taken over the joined chunks, so it also shows that they arrived in order and undamaged.
    EXPECT_EQ(configCrc16(file.data(), file.size()), crc);
    EXPECT_EQ(file.substr(file.size() - 7), "[END]\r\n");
}

TEST_F(RelayFleetDeviceTest, AFailingDeviceDropsOffHalfwayThroughEveryUpload) {
    std::string error;
    RelayDeviceSpec spec;
    ASSERT_TRUE(parseDeviceSpec("810012,fail-upload,password=1", spec, error)) << error;
    ASSERT_TRUE(world.addDevice(spec, error)) << error;
    logIn("001EC0810012", "1");
    const std::string e = "[:001EC0810012]";
    // The second round shows that the failure repeats after the device's return, and that the
    // login outlasts its absence, since nobody logs in again.
    for (int round = 0; round < 2; ++round) {
        std::size_t size = 0;
        unsigned crc = 0;
        announce(e, size, crc);
        // 0-499 and 500-999 lie in the first half of the 2000 and more bytes; 1000-1499 not.
        EXPECT_TRUE(chunk(e, 0)) << round;
        EXPECT_TRUE(chunk(e, 500)) << round;
        // The bare echo stands for the failure. The offline report is due at the same moment, so a
        // single step of time fetches it.
        EXPECT_EQ(askOne(e + "[$IUL|1000,500]"), e) << round;
        EXPECT_EQ(until(nowMs), std::vector<std::string>{e + "[#,2]"}) << round;
        EXPECT_EQ(until(nowMs + 1000), std::vector<std::string>{e + "[#,3]"}) << round;
        EXPECT_EQ(askOne(e + "[$IUL|1500,500]"), e + "[$IUL|]") << round;  // the upload is gone
    }
    // Another device's upload on the same connection is whole.
    logIn();
    std::size_t size = 0;
    unsigned crc = 0;
    announce("[:" + kId + "]", size, crc);
    // The offset at which the failing device dropped off.
    EXPECT_TRUE(chunk("[:" + kId + "]", 1000));
}

// Fault switches: each observable in the bytes written.
class RelayFaultTest : public RelayConnectionTest {
protected:
    // The raw output, not read through the client, so that a test can look at damaged bytes.
    RelayOutput heartbeatOutput() { return connection.feed(client.heartbeat(), nowMs); }
};

TEST_F(RelayFaultTest, SplitAtAnyByteIncludingInsideTheLengthField) {
    // The answer to a heartbeat is 20 bytes, 4 of length and 16 of payload. So 1 to 3 fall inside
    // the length field, 4 between the two, and 19 leaves a single byte for the second write.
    for (const int at : {1, 2, 3, 4, 5, 19}) {
        world.faults().splitAt = at;
        // Each cut needs an unused connection, because the frame under test is the answer to the
        // first heartbeat.
        RelayConnection fresh(world);
        TestClient freshClient(kBaseKey);
        const RelayOutput out = fresh.feed(freshClient.heartbeat(), 0);
        ASSERT_EQ(out.writes.size(), 2u) << at;
        EXPECT_EQ(out.writes[0].bytes.size(), static_cast<std::size_t>(at));
        EXPECT_EQ(out.writes[0].pauseMs, 0);
        EXPECT_EQ(out.writes[1].pauseMs, world.faults().splitPauseMs);
        // The first part must not yield a text, and the client keeps it until the second completes
        // the frame.
        EXPECT_TRUE(freshClient.take(out.writes[0].bytes).empty());
        EXPECT_EQ(freshClient.take(out.writes[1].bytes),
                  std::vector<std::string>{"[@251004120000]"});
    }
    world.faults().splitAt = 20;  // the end of the 20-byte frame: one write
    RelayConnection fresh(world);
    EXPECT_EQ(fresh.feed(TestClient(kBaseKey).heartbeat(), 0).writes.size(), 1u);
}

TEST_F(RelayFaultTest, CoalesceJoinsTheFramesOfOneAnswer) {
    logIn();
    // Switched on after the login, so the opening exchange runs as usual.
    world.faults().coalesce = true;
    const RelayOutput out = connection.feed(client.frame("[:" + kId + "][>ERD 0,5#]"), nowMs);
    ASSERT_EQ(out.writes.size(), 1u);
    EXPECT_EQ(client.take(out.writes[0].bytes).size(), 6u);
    // Several client frames in one block: their answers leave together, in order.
    const RelayOutput two =
        connection.feed(client.frame("[@251004120001]") + client.frame("[:" + kId + "][?#]"), 0);
    // Joining goes by what one call of feed produces, not by client frame.
    ASSERT_EQ(two.writes.size(), 1u);
    EXPECT_EQ(client.take(two.writes[0].bytes),
              (std::vector<std::string>{"[@251004120001]", "[:" + kId + "][#,3]"}));
}

TEST_F(RelayFaultTest, FrameFaultsHitTheNumberedFrameOnly) {
    // Frames are counted as the relay sends them: the heartbeat's answer is 1 and the device state
    // is 2.
    world.faults().truncateFrame = 2;
    open();
    const RelayOutput cut = connection.feed(client.frame("[:" + kId + "][?#]"), nowMs);
    ASSERT_EQ(cut.writes.size(), 1u);
    const std::string& bytes = cut.writes[0].bytes;
    // The length field still announces the whole payload, but half of it follows, so a client
    // keeps waiting for the rest.
    EXPECT_EQ(bytes.size(), 4u + announcedLength(bytes) / 2);
    EXPECT_TRUE(client.take(bytes).empty());
    EXPECT_GT(client.pendingBytes(), 0u);  // the rest never comes
    // A cut frame counts like a whole one, so the numbering of later faults does not shift.
    EXPECT_EQ(connection.framesSent(), 2);
}

TEST_F(RelayFaultTest, ZeroAndOverlongLengths) {
    world.faults().zeroLengthFrame = 1;
    world.faults().longFrame = 2;
    const RelayOutput zero = heartbeatOutput();
    ASSERT_EQ(zero.writes.size(), 1u);
    // The length field is all there is: the heartbeat's answer is replaced, not sent after it.
    EXPECT_EQ(zero.writes[0].bytes, std::string(4, '\0'));
    const RelayOutput lengthy = connection.feed(client.frame("[@251004120001]"), nowMs);
    ASSERT_EQ(lengthy.writes.size(), 1u);
    EXPECT_EQ(announcedLength(lengthy.writes[0].bytes), 5136u);
    // The announced bytes really are sent. A client that accepts such a length could read the
    // frame to its end.
    EXPECT_EQ(lengthy.writes[0].bytes.size(), 4u + 5136u);
    // The text still decrypts, so the extra bytes do not spill into it. These bytes are not passed
    // to the client, whose buffer is therefore empty for frame 3.
    EXPECT_EQ(decryptText(client.key(), lengthy.writes[0].bytes.substr(4)), "[@251004120001]");
    EXPECT_EQ(askOne("[@251004120002]"), "[@251004120002]");  // frame 3 is whole again
}

TEST_F(RelayFaultTest, ResetInPlaceOfTheNumberedFrame) {
    world.faults().resetAtFrame = 2;
    open();
    const RelayOutput out = connection.feed(client.frame("[:" + kId + "][?#]"), nowMs);
    // The frame is not sent in part before the reset, and the end is told apart from an ordinary
    // close.
    EXPECT_TRUE(out.writes.empty());
    EXPECT_EQ(out.end, RelayEnd::Reset);
    EXPECT_TRUE(connection.ended());
}

TEST_F(RelayFaultTest, AStalledRelayAnswersNothingFromTheNumberedClientFrameOn) {
    // Counts the client's frames, not the relay's. The heartbeat is number 1 and is still
    // answered; number 2 and those after it are not.
    world.faults().stallFromClientFrame = 2;
    open();
    EXPECT_TRUE(ask("[:" + kId + "][?#]").empty());
    EXPECT_TRUE(ask("[@251004120001]").empty());
    world.faults().stallFromClientFrame = 1;
    // The count belongs to a connection, so stalling from frame 1 on can be seen on a new one
    // only.
    RelayConnection fresh(world);
    const RelayOutput out = fresh.feed(TestClient(kBaseKey).heartbeat(), 0);
    EXPECT_TRUE(out.writes.empty());
    EXPECT_EQ(out.end, RelayEnd::None);  // it holds the connection open
}

TEST_F(RelayFaultTest, WrongIdRefusedLoginAndRefusedPermission) {
    open();
    // The switches are read at each answer and add up: the ones set earlier stay on while the next
    // is tried.
    world.faults().refusePermission = true;
    EXPECT_EQ(askOne("[:" + kId + "][?PRG]"), "[:" + kId + "][PRG|0]");
    world.faults().refuseLogin = true;
    EXPECT_EQ(askOne("[:" + kId + "][+|1234]"), "[:" + kId + "][+|0]");
    world.faults().wrongEchoedId = true;
    // The last digit of the id goes from 3 to 0, but the state is still that of the device asked
    // for: the echo alone is wrong.
    EXPECT_EQ(askOne("[:" + kId + "][?#]"), "[:001EC05A0E90][#,3]");
}

TEST_F(RelayFaultTest, TheRelayStopsTheUpgradeItself) {
    world.faults().firmwareStop = true;
    logIn();
    ask("[:" + kId + "][$FW|START]");
    const std::string e = "[:" + kId + "]";
    // Waits well beyond the 600 ms of a full upgrade, so neither a ready message nor a departure
    // of the device follows the stop.
    EXPECT_EQ(until(1000),
              (std::vector<std::string>{e + "[%FW|0]", e + "[%FW|20]", e + "[$FW|STOP]"}));
}

}  // namespace
}  // namespace ostrel::relaysim
