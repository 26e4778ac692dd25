// The support bundle of a tool that has read a simulated device: GNU tar lists and extracts
// it, it holds the identification, a status round, the event list and the configuration's
// differences, and no secret of the fixture appears anywhere in its bytes (as it is, as
// hexadecimal digits or as base64) - not the passwords of the credentials, the relay key, the
// credentials file, the key-kind and password parameters, the passwords of init.ini, nor what a
// log leaked. Symbolic links in LOG/ that lead out of the working directory are not followed.
#include "ToolRig.h"
#include "app/SupportBundle.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDevicePassword = "Dev1ce-Pw-8842";
constexpr const char* kProgramPassword = "Prog-Pw-5517";
constexpr const char* kRelayKey = "A1B2C3D4E5F60718293A4B5C6D7E8F90";
constexpr const char* kFilePassword = "File-Pw-3390";
constexpr const char* kServerKey = "0x00112233445566778899AABBCCDDEEFF";  // the device's srv1 key
constexpr const char* kMqttPassword = "MqttSecret42";
constexpr const char* kWifiPassword = "WifiPass-6654";
constexpr const char* kIniPassword = "IniPass-7781";
constexpr const char* kIniKey = "IniKey-2290";
constexpr const char* kOutsideMarker = "OUTSIDE-MARKER-31337";

// The caller's digit table picks the case: 'M' (0x4D) gives "4D" or "4d". Without the cast a byte
// from 0x80 up could be negative as a char and index before the table.
std::string hexOf(const std::string& bytes, const char* digits) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Encodes groups of three bytes and drops a rest of one or two, whose characters depend on padding
// or on what follows. The 14 bytes of kDevicePassword give four groups, so 16 characters, and the
// last two bytes are left out.
std::string base64Of(const std::string& bytes) {
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        // n holds 24 bits; the shifts by 18, 12, 6 and 0 take out its four 6-bit values, highest
        // first.
        for (int k = 18; k >= 0; k -= 6) out += kAlphabet[(n >> k) & 63];
    }
    // The unpadded whole groups are enough: a full encoding contains them.
    return out;
}

struct Ran {
    std::string out;
    // Stays -1 when popen fails, so a test that expects 0 fails instead of judging an empty
    // output.
    int status = -1;
};

Ran run(const std::string& command) {
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    // The output can be a tar archive with zero bytes in it, so it is appended by length and not
    // as a C string. Reading to the end before pclose lets the command finish its output.
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        ran.out.append(chunk.data(), n);
    ran.status = pclose(pipe);
    return ran;
}

void setModifiedTime(const std::string& path, std::time_t when) {
    const std::array<timeval, 2> times{{{when, 0}, {when, 0}}};
    ASSERT_EQ(utimes(path.c_str(), times.data()), 0) << path;
}

// Each test gets its own rig, with secrets planted in the simulator's defaults, in init.ini and in
// the credentials. A test then calls takeDevice() for device pages, plantLogs() for log files, and
// secrets() for the texts that must not turn up.
struct SupportBundle : ::testing::Test {
    void SetUp() override {
        std::string config =
            TempDir::read(std::string(OSTREL_PROGRAM_DIR) + "/devsim/config-gen2.ini");
        ASSERT_FALSE(config.empty());
        replaceValue(config, "[wifi]", "password=", kWifiPassword);
        replaceValue(config, "[mqtt]", "password=", kMqttPassword);
        // Written before the rig is made, because ToolRig's constructor starts the simulator with
        // this path.
        const std::string defaults = fixtures.write("device-defaults.ini", config);

        ToolRigOptions options;
        options.generation = 2;
        options.simArgs = {"--password",     kDevicePassword,     "--defaults", defaults,
                           "--status-lines", "--status-interval", "100"};
        options.extraInit =
            std::string("[MAIL]\r\nPassword=") + kIniPassword + "\r\nSmtpKey=" + kIniKey + "\r\n";
        rig = std::make_unique<ToolRig>(options);
        Credentials& credentials = rig->core->credentials();
        credentials.setProgramPassword(kProgramPassword);
        credentials.setDevicePassword(kDevicePassword);
        credentials.setCustomRelay(true, "127.0.0.1", "9", kRelayKey);
        // Comes after the setters, so that the credentials file holds the planted values when a
        // test searches the bundle for its contents.
        ASSERT_TRUE(credentials.write());
        rig->core->link().state().setDevicePassword(kDevicePassword);
        workDir = rig->core->paths().workDir;
    }

    // Inserts the value right after the key's "=" and keeps what followed on that line, so the
    // result is exact only where the key was empty. The search does not stop at the section's end:
    // a section without the key would get the next match further down.
    static void replaceValue(std::string& text, const std::string& section, const std::string& key,
                             const std::string& value) {
        // A missing section gives npos, and a search from npos gives npos again, so the one check
        // covers both.
        const std::size_t at = text.find(key, text.find(section));
        ASSERT_NE(at, std::string::npos) << section << key;
        text.insert(at + key.size(), value);
    }

    // Logs of the working directory: one that leaked secrets, an old one, and links out.
    void plantLogs() {
        const std::time_t now = std::time(nullptr);
        // Holds the device password as text and as hexadecimal digits, the server key, and the
        // password given as an extra secret. A test looks for the start of the first line with
        // asterisks in the password's place.
        const std::string leaked = std::string("13:01:02.003 - send 'config ") + kDevicePassword +
                                   "'\r\n" + "13:01:02.004 - send (0x" +
                                   hexOf(kDevicePassword, "0123456789ABCDEF") + ")\r\n" +
                                   "13:01:03.000 - set [srv1] key " + kServerKey + "\r\n" +
                                   "13:01:04.000 - export with " + kFilePassword + "\r\n";
        dayLog = "LOG/serialdebug/" + std::to_string(now) + ".log";
        fixturesInWork(dayLog, leaked);
        // Set after the file is written, since writing moves the time to now. Six days lie inside
        // the seven that the bundle takes and eight lie outside; the day's margin makes the
        // seconds until the bundle is built harmless.
        setModifiedTime(workDir + "/" + dayLog, now - 6 * 24 * 3600);
        fixturesInWork("LOG/serialdebug/old.log", "OLD-LOG-MARKER\r\n");
        setModifiedTime(workDir + "/LOG/serialdebug/old.log", now - 8 * 24 * 3600);
        // Freshly written, so its age cannot be what keeps it out of the bundle. One link leads to
        // the file itself and the other to its folder, the two ways a walk through LOG/ could
        // reach it.
        const std::string outside = fixtures.write("outside/secret.log", kOutsideMarker);
        fs::create_symlink(outside, workDir + "/LOG/outside.log");
        fs::create_symlink(fixtures.file("outside"), workDir + "/LOG/outside-folder");
    }
    void fixturesInWork(const std::string& name, const std::string& contents) {
        fs::create_directories(fs::path(workDir + "/" + name).parent_path());
        FILE* f = std::fopen((workDir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }

    // Fetches the identity, the status, the event list and the configuration in turn, then edits
    // one value. Returns false at the first step that fails or exceeds pump's default of 20
    // seconds of real time.
    bool takeDevice() {
        rig->core->useContactIdTexts();
        if (!rig->connectAndIdentify()) return false;
        LiveDevice& live = rig->core->live();
        if (!rig->pump([&] { return live.record().powerState == live_state::kOk; })) return false;
        rig->core->session().startEventLogRead();
        if (!rig->pump([&] { return rig->shell.outcomeOf(job::kEventLog).has_value(); }))
            return false;
        // The edit that follows makes the stored MQTT password differ from the one just read. It
        // is 12 + 7 = 19 characters long, the count the config-diff check expects.
        if (!rig->read()) return false;
        // Edited values of secrets that never reached the device are secrets too.
        return rig->setValue("mqtt", "password", std::string(kMqttPassword) + "-edited");
    }

    // The pointers lead into objects of the rig's core, so the result must be used while the rig
    // lives. Call takeDevice() first, or there is nothing behind them to show.
    SupportBundleSources sourcesOfDevice() {
        SupportBundleSources s;
        s.origin = "the device over USB";
        s.identity = &rig->core->session().identity();
        s.mainVersion = 2;
        s.status = &rig->core->live().record();
        s.events = &rig->core->live().eventList();
        // The fixture gives this password to the core nowhere else, yet the planted log contains
        // it.
        s.extraSecrets = {kFilePassword};
        s.now = std::time(nullptr);
        return s;
    }

    // The edited MQTT password needs no entry of its own: it begins with the planted one, whose 12
    // bytes are whole base64 groups, so a search for the planted one finds it in each form.
    std::vector<std::string> secrets() const {
        std::vector<std::string> all = {kDevicePassword, kProgramPassword, kRelayKey,
                                        kFilePassword,   kServerKey,       kMqttPassword,
                                        kWifiPassword,   kIniPassword,     kIniKey};
        // The shipped defaults: the default password and the key material.
        const Settings& settings = rig->core->settings();
        for (const TextSetting* s :
             {&settings::kDefaultPassword, &settings::kFileKeyWords, &settings::kRelayKeyHubx,
              &settings::kDefaultCustomRelayKey, &settings::kNotFoundMarker})
            all.push_back(settings.get(*s));
        // The key is raw bytes without a terminating zero, hence the explicit size.
        const Key128& key = rig->core->fileKey();
        all.emplace_back(reinterpret_cast<const char*>(key.data()), key.size());
        return all;
    }

    TempDir fixtures;
    std::unique_ptr<ToolRig> rig;
    std::string workDir;
    std::string dayLog;
};

TEST_F(SupportBundle, GnuTarReadsItAndItHoldsTheDevicePages) {
    ASSERT_TRUE(takeDevice());
    const std::string path = fixtures.file("bundle.tar.gz");
    SupportBundleReport report;
    std::string error;
    ASSERT_TRUE(writeSupportBundle(*rig->core, sourcesOfDevice(), path, report, error)) << error;

    const Ran listed = run("tar -tzf " + path);
    ASSERT_EQ(listed.status, 0);
    // The newline ties the match to the end of a listed name, so an entry is not taken as found
    // inside a longer one.
    for (const std::string& entry : report.entries)
        EXPECT_NE(listed.out.find(entry + "\n"), std::string::npos) << entry;
    const std::string out = fixtures.file("out");
    ASSERT_EQ(run("mkdir -p " + out + " && tar -xzf " + path + " -C " + out).status, 0);
    // The top folder's name is cut from the first entry: "name/identity.txt" gives "name".
    const std::string top =
        out + "/" + report.entries.front().substr(0, report.entries.front().find('/'));

    EXPECT_NE(TempDir::read(top + "/identity.txt").find("device_id: QX-"), std::string::npos);
    EXPECT_NE(TempDir::read(top + "/status.txt").find("power_state: 1"), std::string::npos);
    EXPECT_NE(TempDir::read(top + "/events.txt").find("\t1305\t"), std::string::npos);
    // Secrets show up in the differences as their length only: the server key has 2 + 32 = 34
    // characters, the Wi-Fi password 13. The port is no secret and is expected in plain digits.
    const std::string diff = TempDir::read(top + "/config-diff.txt");
    EXPECT_NE(diff.find("Servers\tServer #1 encryption key\tsrv1\tkey\t<34 characters>\t"),
              std::string::npos)
        << diff;
    EXPECT_NE(diff.find("\tmqtt\tpassword\t<19 characters>\t"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\twifi\tpassword\t<13 characters>\t"), std::string::npos) << diff;
    EXPECT_NE(diff.find("Servers\tServer #1 port\tsrv1\tport\t9999\t0"), std::string::npos);
    const std::string init = TempDir::read(top + "/settings/init.ini");
    EXPECT_NE(init.find("Password=********"), std::string::npos) << init;
    EXPECT_NE(init.find("ToolVer=2"), std::string::npos) << init;
    EXPECT_NE(TempDir::read(top + "/version.txt").find("version: v26.0901"), std::string::npos);
    // Neither the credentials file, the shipped defaults nor a configuration file.
    for (const std::string& entry : report.entries) {
        EXPECT_EQ(entry.find("system.def"), std::string::npos);
        EXPECT_EQ(entry.find("defaults.ini"), std::string::npos);
        EXPECT_EQ(entry.find(".qxf"), std::string::npos);
    }
}

TEST_F(SupportBundle, NoSecretOfTheFixtureIsInItsBytes) {
    ASSERT_TRUE(takeDevice());
    plantLogs();
    const std::string path = fixtures.file("bundle.tar.gz");
    SupportBundleReport report;
    std::string error;
    ASSERT_TRUE(writeSupportBundle(*rig->core, sourcesOfDevice(), path, report, error)) << error;
    const std::string bytes = TempDir::read(path);
    // Compression usually hides plain text, so the search in the unpacked archive is the telling
    // one. The packed bytes are searched too, for anything the gzip header or an uncompressed
    // block would show.
    const Ran tar = run("gzip -dc " + path);
    ASSERT_EQ(tar.status, 0);
    // The leaking log is there, scrubbed.
    ASSERT_NE(tar.out.find("send 'config ********'"), std::string::npos);

    std::vector<std::string> all = secrets();
    // The credentials file and its plain text go in as whole strings, so these two entries catch a
    // complete copy; single values are covered by secrets().
    all.push_back(TempDir::read(rig->core->paths().systemDef));
    all.push_back(rig->core->credentials().plainText());
    for (const std::string& secret : all) {
        // A shorter text could turn up by chance, and an empty one is found at position 0 of any
        // string. Four bytes also give base64Of at least one whole group.
        ASSERT_GE(secret.size(), 4u);
        for (const std::string& form : {secret, hexOf(secret, "0123456789ABCDEF"),
                                        hexOf(secret, "0123456789abcdef"), base64Of(secret)}) {
            if (form.empty()) continue;
            EXPECT_EQ(bytes.find(form), std::string::npos) << "in the bundle: " << form;
            EXPECT_EQ(tar.out.find(form), std::string::npos) << "in the archive: " << form;
        }
    }
}

TEST_F(SupportBundle, FollowsNoLinkOutOfTheWorkingDirectoryAndTakesTheLastDays) {
    plantLogs();
    // Identity, status and events stay at their defaults here, so the bundle has to come from the
    // working directory alone.
    SupportBundleSources sources;
    sources.origin = "the working directory";
    sources.now = std::time(nullptr);
    const std::string path = fixtures.file("bundle.tar.gz");
    SupportBundleReport report;
    std::string error;
    ASSERT_TRUE(writeSupportBundle(*rig->core, sources, path, report, error)) << error;
    const Ran tar = run("gzip -dc " + path);
    ASSERT_EQ(tar.status, 0);
    EXPECT_EQ(tar.out.find(kOutsideMarker), std::string::npos);
    EXPECT_EQ(tar.out.find("OLD-LOG-MARKER"), std::string::npos);  // older than 7 days
    const Ran listed = run("tar -tzf " + path);
    EXPECT_NE(listed.out.find("/logs/" + dayLog + "\n"), std::string::npos) << listed.out;
    // The word may not occur even in an entry's name, so a link that was packed as a link, without
    // its target's contents, fails as well.
    EXPECT_EQ(listed.out.find("outside"), std::string::npos) << listed.out;
    // Compares whole lines, so both the path relative to the working directory and the wording are
    // checked.
    const auto named = [&](const std::string& line) {
        return std::find(report.skipped.begin(), report.skipped.end(), line) !=
               report.skipped.end();
    };
    EXPECT_TRUE(named("LOG/outside.log: a symbolic link, not followed"));
    EXPECT_TRUE(named("LOG/outside-folder: a symbolic link, not followed"));
    // The README says what was left out.
    EXPECT_NE(tar.out.find("LOG/outside-folder: a symbolic link, not followed"), std::string::npos);
}

TEST_F(SupportBundle, ALogFolderOrInitIniThatIsALinkIsNotFollowed) {
    const std::string elsewhere = fixtures.file("elsewhere");
    fs::create_directories(elsewhere + "/serialdebug");
    // A new file, so the age limit cannot explain its absence from the bundle.
    fixtures.write("elsewhere/serialdebug/today.log", kOutsideMarker);
    // The real folder has to go first, because create_symlink throws when the name is taken.
    fs::remove_all(workDir + "/LOG");
    fs::create_symlink(elsewhere, workDir + "/LOG");
    const std::string outsideInit =
        fixtures.write("elsewhere/init.ini", std::string("[X]\r\nY=") + kOutsideMarker + "\r\n");
    fs::remove(workDir + "/init.ini");
    fs::create_symlink(outsideInit, workDir + "/init.ini");
    SupportBundleSources sources;
    sources.now = std::time(nullptr);
    SupportBundleReport report;
    const std::string bytes = buildSupportBundle(*rig->core, sources, report);
    const std::string path = fixtures.write("bundle.tar.gz", bytes);
    const Ran tar = run("gzip -dc " + path);
    ASSERT_EQ(tar.status, 0);
    EXPECT_EQ(tar.out.find(kOutsideMarker), std::string::npos);
    // The expected lines name the links themselves and no path below them, so LOG must be
    // recognised as a link before its contents are listed.
    for (const char* line :
         {"LOG: a symbolic link, not followed", "init.ini: a symbolic link, not followed"})
        EXPECT_NE(std::find(report.skipped.begin(), report.skipped.end(), line),
                  report.skipped.end())
            << line;
}

}  // namespace
}  // namespace ostrel::test
