// The real ostrel-relaysim program on loopback: the port line, the session with the shipped
// keys and a custom one, several clients at once, the fault switches as a client sees them on
// the socket, control lines while it runs, and garbage that never brings it down.
#include "RelayTestClient.h"

#include "cloud/Keys.h"
#include "core/ProfileFile.h"
#include "core/SettingsKeys.h"
#include "support/RelaySimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include "core/VersionText.h"

namespace ostrel::relaysim {
namespace {

using ostrel::test::RelaySimProcess;
using ostrel::test::TempDir;
using test::TestClient;

// Only guards against a hang; nothing here measures speed.
constexpr int kGuardMs = 10000;
const std::string kId = "001EC05A0E93";

Key128 shippedKey(const TextSetting& setting) {
    const ProfileFile shipped(std::string(OSTREL_PROGRAM_DIR) + "/" + settings::kShippedFileName);
    std::vector<std::uint32_t> words;
    EXPECT_TRUE(parseWordList(shipped.readString(setting.section, setting.key, "", 100), words));
    EXPECT_EQ(words.size(), 4u);
    words.resize(4);
    return relayKeyFromConstants({words[0], words[1], words[2], words[3]});
}

// One TCP connection with the test's own client on it.
class Connection {
public:
    Connection(int port, const Key128& key) : client(key) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(port));
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    }
    ~Connection() { ::close(m_fd); }

    void send(const std::string& bytes) const {
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // One read: the bytes, empty at the end of the stream, or nullopt on a time-out. errno is
    // kept in lastError.
    std::optional<std::string> readOnce(int timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        lastError = n < 0 ? errno : 0;
        return n <= 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
    }
    // The next n texts the relay sends (fewer on a time-out or the end).
    std::vector<std::string> texts(std::size_t n) {
        std::vector<std::string> all;
        while (all.size() < n) {
            const std::optional<std::string> bytes = readOnce(kGuardMs);
            if (!bytes || bytes->empty()) break;
            for (std::string& t : client.take(*bytes)) all.push_back(std::move(t));
        }
        return all;
    }
    std::string ask(const std::string& text) {
        send(client.frame(text));
        const std::vector<std::string> answer = texts(1);
        return answer.empty() ? std::string("(none)") : answer[0];
    }
    std::string open(const std::string& timestamp = "251004120000") {
        send(client.heartbeat(timestamp));
        const std::vector<std::string> answer = texts(1);
        return answer.empty() ? std::string("(none)") : answer[0];
    }

    TestClient client;
    bool connected = false;
    int lastError = 0;

private:
    int m_fd = -1;
};

std::vector<std::string> withDevice(std::vector<std::string> args) {
    args.insert(args.begin(), {"--port", "0", "--device", "5A0E93EC,password=1234"});
    return args;
}

TEST(RelaySimProgram, PrintsTheChosenPortFirstAndServesASession) {
    RelaySimProcess relay(withDevice({"--firmware", "PB10;ostrel-2.10.xtf"}));
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    Connection c(relay.port(), shippedKey(settings::kRelayKeyHubx));
    ASSERT_TRUE(c.connected);
    EXPECT_EQ(c.open(), "[@251004120000]");
    EXPECT_EQ(c.ask("[$FW]"), "[$FW|PB10;ostrel-2.10.xtf]");
    EXPECT_EQ(c.ask("[:" + kId + "][?#]"), "[:" + kId + "][#,3]");
    EXPECT_EQ(c.ask("[:" + kId + "][+|1234]"), "[:" + kId + "][+|1]");
    EXPECT_EQ(c.ask("[:" + kId + "][?;]"), "[:" + kId + "][;|861536030123456]");
    EXPECT_EQ(relay.stop(), 0);
}

TEST(RelaySimProgram, TheModeAndACustomKeyChooseTheBaseKey) {
    const std::string custom = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
    struct Case {
        std::vector<std::string> args;
        Key128 key;
        Key128 wrongKey;
    };
    const std::vector<Case> cases = {
        {{"--mode", "plain"},
         shippedKey(settings::kRelayKeyPlain),
         shippedKey(settings::kRelayKeyHubx)},
        {{"--key", custom}, keyFromHexText(custom), shippedKey(settings::kRelayKeyHubx)},
    };
    for (const Case& c : cases) {
        RelaySimProcess relay(withDevice(c.args));
        ASSERT_GT(relay.port(), 0);
        Connection right(relay.port(), c.key);
        EXPECT_EQ(right.open(), "[@251004120000]") << c.args[0];
        Connection wrong(relay.port(), c.wrongKey);
        wrong.send(wrong.client.heartbeat());
        EXPECT_EQ(wrong.readOnce(kGuardMs), std::string()) << c.args[0];  // closed
    }
}

TEST(RelaySimProgram, ClientsAtOnceEachInTheirOwnKey) {
    RelaySimProcess relay(withDevice({}));
    const Key128 key = shippedKey(settings::kRelayKeyHubx);
    Connection a(relay.port(), key);
    Connection b(relay.port(), key);
    EXPECT_EQ(a.open("251004120000"), "[@251004120000]");
    EXPECT_EQ(b.open("251004130000"), "[@251004130000]");
    EXPECT_EQ(a.ask("[:" + kId + "][+|1234]"), "[:" + kId + "][+|1]");
    EXPECT_EQ(b.ask("[:" + kId + "][?;]"), "[:" + kId + "]");  // b has not logged in
    EXPECT_EQ(a.ask("[:" + kId + "][?;]"), "[:" + kId + "][;|861536030123456]");
}

TEST(RelaySimProgram, ASplitFrameArrivesInTwoReads) {
    RelaySimProcess relay(withDevice({"--split-at", "2", "--split-pause", "300"}));
    Connection c(relay.port(), shippedKey(settings::kRelayKeyHubx));
    c.send(c.client.heartbeat());
    const std::optional<std::string> first = c.readOnce(kGuardMs);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 2u);  // half of the length field
    EXPECT_TRUE(c.client.take(*first).empty());
    EXPECT_EQ(c.texts(1), std::vector<std::string>{"[@251004120000]"});
}

TEST(RelaySimProgram, CoalescedFramesArriveInOneRead) {
    RelaySimProcess relay(withDevice({"--coalesce"}));
    Connection c(relay.port(), shippedKey(settings::kRelayKeyHubx));
    c.open();
    c.ask("[:" + kId + "][+|1234]");
    c.send(c.client.frame("[:" + kId + "][>ERD 0,5#]"));
    const std::optional<std::string> bytes = c.readOnce(kGuardMs);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(c.client.take(*bytes).size(), 6u);
}

TEST(RelaySimProgram, AResetConnectionAndAStalledOne) {
    RelaySimProcess reset(withDevice({"--fault", "reset:2"}));
    Connection r(reset.port(), shippedKey(settings::kRelayKeyHubx));
    r.open();
    r.send(r.client.frame("[:" + kId + "][?#]"));
    EXPECT_EQ(r.readOnce(kGuardMs), std::string());
    EXPECT_EQ(r.lastError, ECONNRESET);

    RelaySimProcess stalled(withDevice({"--fault", "stall"}));
    Connection s(stalled.port(), shippedKey(settings::kRelayKeyHubx));
    ASSERT_TRUE(s.connected);
    s.send(s.client.heartbeat());
    EXPECT_FALSE(s.readOnce(300));  // neither an answer nor a close
}

TEST(RelaySimProgram, GarbageNeverBringsItDown) {
    RelaySimProcess relay(withDevice({}));
    const Key128 key = shippedKey(settings::kRelayKeyHubx);
    std::mt19937 random(24);
    for (int round = 0; round < 20; ++round) {
        Connection g(relay.port(), key);
        if (round % 2 == 1) g.open();  // garbage inside a keyed session too
        std::string bytes(static_cast<std::size_t>(1 + random() % 3000), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        g.send(bytes);
        g.send(test::clientFrame(std::string(32, 'x')));
    }
    ASSERT_TRUE(relay.running());
    Connection c(relay.port(), key);
    EXPECT_EQ(c.open(), "[@251004120000]");
}

TEST(RelaySimProgram, ControlLinesSwitchFaultsWhileItRuns) {
    TempDir dir;
    const std::string control = dir.file("control");
    RelaySimProcess relay(withDevice({"--control", control}));
    Connection c(relay.port(), shippedKey(settings::kRelayKeyHubx));
    c.open();
    EXPECT_EQ(c.ask("[:" + kId + "][?#]"), "[:" + kId + "][#,3]");
    std::ofstream(control, std::ios::app) << "fault wrong-id\noffline 5A0E93EC\n";
    // The file is looked at every 50 ms: ask until both lines have been carried out.
    const std::string changed = "[:001EC05A0E90][#,2]";
    std::string answer;
    for (int i = 0; i < kGuardMs / 50 && answer != changed; ++i) {
        answer = c.ask("[:" + kId + "][?#]");
        if (answer != changed) ::usleep(50 * 1000);
    }
    EXPECT_EQ(answer, changed);
}

TEST(RelaySimProgram, TheVersionLine) {
    EXPECT_EQ(RelaySimProcess::outputOf({"--version"}),
              "ostrel-relaysim " + std::string(kVersionText) + "\n");
}

// The lines of a device list, split into their words.
std::vector<std::vector<std::string>> listWords(const std::string& list) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        lines.emplace_back();
        for (std::string w; words >> w;) lines.back().push_back(w);
    }
    return lines;
}

TEST(RelaySimProgram, AGeneratedFleetIsListedWrittenAndServed) {
    const std::vector<std::string> fleet = {"--devices",       "40",  "--seed",         "5",
                                            "--offline-share", "0.1", "--refuse-share", "0.1"};
    const std::string list = RelaySimProcess::deviceList(fleet);
    const std::vector<std::vector<std::string>> lines = listWords(list);
    ASSERT_EQ(lines.size(), 40u) << list;
    EXPECT_EQ(RelaySimProcess::deviceList(fleet), list);  // the seed names the fleet

    TempDir dir;
    const std::string written = dir.file("devices");
    std::vector<std::string> args = {"--port", "0", "--write-devices", written};
    args.insert(args.end(), fleet.begin(), fleet.end());
    RelaySimProcess relay(args);
    ASSERT_GT(relay.port(), 0) << relay.firstLine();
    std::ifstream in(written);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), list);
    struct stat info {};
    ASSERT_EQ(::stat(written.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // it holds the passwords

    Connection c(relay.port(), shippedKey(settings::kRelayKeyHubx));
    c.open();
    int offline = 0;
    int refusing = 0;
    for (const std::vector<std::string>& words : lines) {
        ASSERT_GE(words.size(), 3u);
        const std::string e = "[:001EC0" + words[0].substr(0, 6) + "]";
        const std::string behaviour = words.size() > 3 ? words[3] : "";
        offline += behaviour == "offline" ? 1 : 0;
        refusing += behaviour == "refuse-login" ? 1 : 0;
        EXPECT_EQ(c.ask(e + "[?#]"), e + (behaviour == "offline" ? "[#,2]" : "[#,3]"));
        const bool takesLogin = behaviour.empty();
        EXPECT_EQ(c.ask(e + "[+|" + words[1] + "]"), e + (takesLogin ? "[+|1]" : "[+|0]"));
        if (takesLogin) {
            EXPECT_NE(c.ask(e + "[?*]").find(words[2] == "1" ? "[V|1.23]" : "[V|2.05]"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(offline, 4);
    EXPECT_EQ(refusing, 4);
}

TEST(RelaySimProgram, TheSessionLimitAndThePaddingReachTheRelay) {
    RelaySimProcess relay(withDevice({"--max-sessions", "1", "--config-size", "30720"}));
    const Key128 key = shippedKey(settings::kRelayKeyHubx);
    const std::string e = "[:" + kId + "]";
    Connection served(relay.port(), key);
    served.open();
    EXPECT_EQ(served.ask(e + "[?#]"), e + "[#,3]");
    Connection refused(relay.port(), key);
    refused.open();
    EXPECT_EQ(refused.ask(e + "[?#]"), e + "[#,8]");
    served.ask(e + "[+|1234]");
    const std::string announcement = served.ask(e + "[$UL|config.ini]");
    std::size_t size = 0;
    ASSERT_EQ(std::sscanf(announcement.c_str() + e.size(), "[%%UL|50][%%UL|100][$UL|%zu,", &size),
              1)
        << announcement;
    EXPECT_GE(size, 30720u);
    EXPECT_LT(size, 30720u + 100);
}

TEST(RelaySimProgram, AnAnswerLeavesNoSoonerThanTheDelay) {
    RelaySimProcess relay(withDevice({"--delay-ms", "300"}));
    Connection c(relay.port(), shippedKey(settings::kRelayKeyHubx));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(c.open(), "[@251004120000]");
    // The relay's timers count whole milliseconds, so the answer may leave up to 1 ms before
    // 300 ms of this clock have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(299));
}

}  // namespace
}  // namespace ostrel::relaysim
