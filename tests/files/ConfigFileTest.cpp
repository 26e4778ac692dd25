/*
 * Runs ConfigFiles through save, autosave and load against a test database, a scripted shell and a
 * fake host, and checks the file bytes, the stored values and the recorded shell calls. A test
 * first queues the answers to the dialogs in the shell, then makes the call, then looks at the
 * results. The store, the host and the fixture's helpers share one main version, which decides the
 * table that values are read from. Most refusals are checked twice: by the message shown and by
 * the values left untouched.
 */
#include "FileTestSupport.h"
#include "ParameterFixture.h"
#include "core/AppPaths.h"
#include "core/SettingsKeys.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileHost.h"
#include "files/ConfigFileText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ostrel {
namespace {

using test::FixtureRow;
using test::kTestFileKey;
using test::StoreFixture;
using test::TempDir;
namespace fs = std::filesystem;

// Stands in for the program around ConfigFiles, with public fields that a test sets directly.
// setMainVersion also passes the version on to the store, as a load that switches generation needs
// both to agree; writing the version field alone leaves the store behind.
class FakeHost final : public ConfigFileHost {
public:
    explicit FakeHost(ParameterStore& store) : m_store(store) {}
    int mainVersion() const override { return version; }
    void setMainVersion(int v) override {
        version = v;
        m_store.setMainVersion(v);
    }
    bool usbPortOpen() const override { return usb; }
    bool relayConnected() const override { return relay; }
    bool cloudDeviceLoggedIn() const override { return cloudDevice; }
    std::string programPassword() const override { return program; }
    std::string devicePassword() const override { return device; }
    void setDevicePassword(const std::string& p) override { device = p; }
    const DeviceIdentity& deviceIdentity() const override { return identity; }
    std::string notFoundMarker() const override { return marker; }

    // Matches the main version the fixture gives the store when it is built.
    int version = 2;
    std::string marker = "0123456789abcdef0123456789abcdef0123";
    bool usb = false, relay = false, cloudDevice = false;
    // The program password goes into [LOGIN] when a save is given no password of its own, and the
    // device password into [DEVICE].
    std::string program = "6817", device = "1234";
    DeviceIdentity identity;

private:
    ParameterStore& m_store;
};

// Fills in names only and creates no folder, so the tests can see which folders a save or autosave
// makes itself.
AppPaths pathsIn(const TempDir& dir) {
    AppPaths p;
    p.workDir = dir.str();
    p.qxfDir = dir.file("QXF");
    p.autoSaveDir = dir.file("QXF/AutoSave");
    return p;
}

class ConfigFileTest : public ::testing::Test {
protected:
    explicit ConfigFileTest(const std::vector<FixtureRow>& rows = test::defaultFixtureRows())
        : fx(0, rows), paths(pathsIn(fx.dir)) {
        store.resetAtStartUp();
    }

    // Looks in the table of the store's current main version, so after a load that switches
    // generation it reads the other table.
    std::optional<std::string> value(int id) const {
        return fx.column(std::string(store.currentTable()), "value", id);
    }
    // Filled by a load but not by setParameterValue, so no value here shows that no file was
    // applied.
    std::optional<std::string> fileValue(int id) const {
        return fx.column(std::string(store.currentTable()), "file_value", id);
    }
    // Sets both sides by hand, since assigning host.version doesn't reach the store.
    void useMainVersion(int v) {
        host.version = v;
        store.setMainVersion(v);
    }
    // Saves through the dialog under QXF/<name> and returns the path written.
    std::string saveAs(const std::string& name, const std::string& password = {}) {
        fx.shell.saveFiles.push_back(paths.qxfDir + "/" + name);
        EXPECT_TRUE(files.save(false, password));
        return files.lastSavedPath();
    }
    // The path is queued as the answer to the open dialog, so the load takes the same way as a
    // user's choice.
    bool loadPath(const std::string& path) {
        fx.shell.openFiles.push_back(path);
        return files.load();
    }
    // Counts since the shell's calls were last cleared, so a test with several loads clears them
    // in between.
    std::size_t prompts() const { return fx.shell.callsStartingWith("password prompt").size(); }
    bool hasMessage(const std::string& prefix) const {
        return !fx.shell.callsStartingWith("message " + prefix).empty();
    }

    // The order of these members matters, as they are built from top to bottom: the store needs
    // the fixture's database, the host needs the store, and files refers to all of them.
    StoreFixture fx;
    ParameterStore store{*fx.db, fx.shell, fx.codePage, 2};
    FakeHost host{store};
    AppPaths paths;
    test::FixedClock clock{CalendarTime{2025, 2, 3, 9, 5, 7}};
    ConfigFiles files{*fx.db, store, fx.shell, fx.codePage, kTestFileKey, paths, clock, host};
};

// For each generation it saves known values, resets the store, switches to the other main version
// and loads. The values and the version can then only have come from the file.
TEST_F(ConfigFileTest, SaveAndLoadRoundTripInBothGenerations) {
    for (const int generation : {1, 2}) {
        SCOPED_TRACE(generation);
        useMainVersion(generation);
        host.identity.version = generation == 2 ? "2104" : "";
        store.resetAtStartUp();
        store.setParameterValue(KeyColumn::Id, 1001, "10.1.2.3");
        store.setParameterValue(KeyColumn::Id, 1103,
                                "Győr");  // outside ASCII: through the code page
        const std::string path = saveAs("gen" + std::to_string(generation) + ".txt");
        // The chosen name ends in .txt, so the extension is added to it: gen1.txt becomes
        // gen1.txt.qxf.
        EXPECT_EQ(path, paths.qxfDir + "/gen" + std::to_string(generation) + ".txt.qxf");

        const std::string bytes = TempDir::read(path);
        ASSERT_FALSE(bytes.empty());
        // A plain file would begin with its first section's bracket; the enciphered one doesn't,
        // and its length is a whole number of 16-byte blocks.
        EXPECT_NE(bytes.front(), '[');
        EXPECT_EQ(bytes.size() % 16, 0u);
        const std::string text = configTextOf(bytes, kTestFileKey);
        EXPECT_EQ(text.rfind("[SERVER]\r\nip=10.1.2.3\r\nport=5000\r\nkey=\r\n[NET]\r\n", 0), 0u)
            << text;
        EXPECT_NE(text.find("name=Gy\xF5r\r\n"), std::string::npos);  // Windows-1250
        EXPECT_NE(text.find("[LOGIN]\r\nPassword=6817\r\n[DEVICE]\r\nPassword=1234\r\n"),
                  std::string::npos);
        // With no device version known, a first-generation save still writes ver=1, which lets the
        // load find the generation again.
        EXPECT_NE(text.find(generation == 2 ? "\r\nver=2104\r\n" : "\r\nver=1\r\n"),
                  std::string::npos);

        store.resetAtStartUp();
        useMainVersion(generation == 1 ? 2 : 1);  // the file sets the main version back
        ASSERT_TRUE(loadPath(path));
        EXPECT_EQ(host.version, generation);
        EXPECT_EQ(value(1001), "10.1.2.3");
        EXPECT_EQ(fileValue(1001), "10.1.2.3");
        EXPECT_EQ(value(1103), "Győr");
        EXPECT_EQ(fileValue(1102), "7");
        // No prompt, because the password in the file equals the host's program password.
        EXPECT_EQ(prompts(), 0u);
        EXPECT_TRUE(fx.shell.hasCall("refresh title"));
    }
}

// A value with every byte it can hold (no zero byte, CR or LF) is saved into the file as it
// came from the device and loads back unchanged, undefined bytes of the code page included.
TEST_F(ConfigFileTest, EveryValueByteSurvivesSaveAndLoad) {
    std::string bytes;
    // The counter is an int so that it can reach 256 and end the loop; an unsigned char would wrap
    // to 0. That makes 255 values less CR and LF, so 253 bytes.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    // Raw bytes go in as text from a device, since setParameterValue is given UTF-8 in these
    // tests.
    ASSERT_TRUE(store.applyConfigurationText("[NET]\r\nname=" + bytes + "\r\n",
                                             ConfigSource::Device, ParameterStore::kJobRead));
    const std::string path = saveAs("bytes.qxf");
    const std::string text = configTextOf(TempDir::read(path), kTestFileKey);
    EXPECT_NE(text.find("\r\nname=" + bytes + "\r\n"), std::string::npos);

    store.resetAtStartUp();
    ASSERT_TRUE(loadPath(path));
    // The database holds UTF-8, so the check goes both ways: the stored text matches the converted
    // bytes, and converting it back gives the same 253 bytes.
    EXPECT_EQ(fileValue(1103), fx.codePage.toUtf8(bytes));
    EXPECT_EQ(fx.codePage.fromUtf8(*fileValue(1103)), bytes);
}

TEST_F(ConfigFileTest, SaveDialogCarriesTheTitleFolderAndFilter) {
    // An empty name is the shell's way to say the dialog was cancelled.
    fx.shell.saveFiles = {""};
    EXPECT_FALSE(files.save(false, {}));  // cancelled
    EXPECT_TRUE(fx.shell.hasCall("choose save [Save OSTREL config file]"));
    // The folder is there even after a cancel, but nothing has been written into it.
    EXPECT_TRUE(fs::is_directory(paths.qxfDir));
    EXPECT_TRUE(fs::is_empty(paths.qxfDir));
    // The extension is matched without regard to case, so no second one is added.
    EXPECT_EQ(saveAs("upper.QXF"), paths.qxfDir + "/upper.QXF");
}

// The fixed clock stands at 2025-02-03 09:05:07, which gives 20250203_090507: each part is padded
// with zeros, so names of one device sort by time.
TEST_F(ConfigFileTest, AutosaveUsesTheDeviceIdAndTheLocalTime) {
    host.identity.deviceId = "QX-0012AB34";
    ASSERT_TRUE(files.autosave());
    EXPECT_EQ(files.lastSavedPath(), paths.autoSaveDir + "/QX-0012AB34_20250203_090507.qxf");
    EXPECT_TRUE(fs::exists(files.lastSavedPath()));
    EXPECT_TRUE(fx.shell.callsStartingWith("choose").empty());
}

// Nothing of such an id is kept, and the name starts at the underscore. Two levels up from
// QXF/AutoSave is the test's own folder, which is where the file would land if the id were used as
// it is.
TEST_F(ConfigFileTest, AutosaveKeepsAnUnsafeDeviceIdOutOfThePath) {
    host.identity.deviceId = "../../escape";
    ASSERT_TRUE(files.autosave());
    EXPECT_EQ(files.lastSavedPath(), paths.autoSaveDir + "/_20250203_090507.qxf");
    EXPECT_FALSE(fs::exists(fx.dir.file("escape_20250203_090507.qxf")));
}

// A password given to save replaces the program password in [LOGIN], so the host's own no longer
// opens the file. The wrong and the empty answer each bring a message and another prompt, and the
// third one loads it: three prompts, two messages.
TEST_F(ConfigFileTest, ExportedFileAsksUntilTheRightPassword) {
    const std::string path = saveAs("export.qxf", "secret");
    EXPECT_NE(
        configTextOf(TempDir::read(path), kTestFileKey).find("[LOGIN]\r\nPassword=secret\r\n"),
        std::string::npos);
    fx.shell.passwords = {"wrong", "", "secret"};
    ASSERT_TRUE(loadPath(path));
    EXPECT_EQ(prompts(), 3u);
    EXPECT_EQ(fx.shell.callsStartingWith("bottom 1 Invalid file password!").size(), 2u);
}

TEST_F(ConfigFileTest, CancelledPasswordLeavesTheTablesAsTheyWere) {
    store.setParameterValue(KeyColumn::Id, 1001, "1.1.1.1");
    const std::string path = saveAs("export.qxf", "secret");
    store.setParameterValue(KeyColumn::Id, 1001, "9.9.9.9");
    // No value means Cancel, unlike an empty string, which counts as a wrong password.
    fx.shell.passwords = {"wrong", std::nullopt};  // then Cancel
    EXPECT_FALSE(loadPath(path));
    EXPECT_EQ(value(1001), "9.9.9.9");
    EXPECT_EQ(fileValue(1001), std::nullopt);
    EXPECT_FALSE(fx.shell.hasCall("refresh file identity"));
}

// The file's version 2104 belongs to main version 2, while each case starts at 1. A device on USB
// or logged in through the cloud blocks the load; with neither, the load goes through and moves
// the host to 2.
TEST_F(ConfigFileTest, NewerFileIsRefusedOnlyWhileAFirstGenerationDeviceIsConnected) {
    host.identity.version = "2104";
    const std::string path = saveAs("v2.qxf");
    struct Case {
        bool usb, cloud, loads;
    };
    for (const Case c :
         {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        useMainVersion(1);
        host.usb = c.usb;
        host.cloudDevice = c.cloud;
        // Otherwise the refusal from an earlier case would still be found in the last one, which
        // expects none.
        fx.shell.calls.clear();
        EXPECT_EQ(loadPath(path), c.loads);
        EXPECT_EQ(host.version, c.loads ? 2 : 1);
        EXPECT_EQ(fx.shell.hasCall("message [Version problem] The file version is newer than the "
                                   "connected device, so it cannot be used!"),
                  !c.loads);
        EXPECT_EQ(files.fileIdentity().version, "2104");  // taken before the refusal
    }
}

// The password in a plain file isn't checked: "other" differs from the program password, yet no
// prompt appears. Parameters that are empty or absent get their defaults.
TEST_F(ConfigFileTest, PlainTextFileLoadsWithoutThePasswordDialog) {
    const std::string path = fx.dir.write(
        "plain.qxf", "[SERVER]\r\nip=1.1.1.1\r\nport=\r\n[LOGIN]\r\nPassword=other\r\n");
    ASSERT_TRUE(loadPath(path));
    EXPECT_EQ(prompts(), 0u);
    EXPECT_EQ(value(1001), "1.1.1.1");
    EXPECT_EQ(value(1002), "5000");   // empty in the file: the default
    EXPECT_EQ(fileValue(1101), "1");  // missing: the default
    EXPECT_EQ(host.version, 2);       // "0": the main version stays
}

// The [Ostrel] section alone marks the first generation, so the version is reported as 1 and the
// host leaves its starting version 2.
TEST_F(ConfigFileTest, FirstGenerationLayoutWithoutVersionSwitchesToMainVersion1) {
    ASSERT_TRUE(loadPath(fx.dir.write("old.qxf", "[Ostrel]\r\nx=1\r\n")));
    EXPECT_EQ(host.version, 1);
    EXPECT_EQ(files.fileIdentity().version, "1");
}

// Without a [LOGIN] password the marker is what the answer is compared with, so the program
// password is refused and the marker accepted. Once the program password is the marker itself, the
// two match and no prompt is needed.
TEST_F(ConfigFileTest, EncipheredFileWithoutPasswordAcceptsOnlyTheMarker) {
    const std::string path =
        fx.dir.write("nologin.qxf", encipherConfigText("[SERVER]\r\nip=2.2.2.2\r\n", kTestFileKey));
    fx.shell.passwords = {host.program, host.marker};
    ASSERT_TRUE(loadPath(path));
    EXPECT_EQ(prompts(), 2u);
    EXPECT_EQ(value(1001), "2.2.2.2");

    host.program = host.marker;
    fx.shell.calls.clear();
    ASSERT_TRUE(loadPath(path));
    EXPECT_EQ(prompts(), 0u);
}

// Each bad file has to leave the value, the file value and the main version alone, whether it is
// refused with a message or stopped at the password.
TEST_F(ConfigFileTest, BadFilesNeverApplyAnything) {
    Key128 otherKey = kTestFileKey;
    // One flipped bit in the key is enough to make the deciphered text unreadable as a
    // configuration.
    otherKey[0] ^= 1;
    const std::string saved = saveAs("good.qxf");
    const std::string bytes = TempDir::read(saved);
    struct Case {
        const char* name;
        std::string contents;
        std::string refusal;  // after the path; empty: asked for its password (and cancelled)
    };
    // The 7-byte file isn't a multiple of 16 either, but gets the same message as an unreadable
    // one; the length is named only when the start of the file still reads as a configuration. The
    // 64 zero bytes have a fitting length and fail on their contents alone.
    const Case cases[] = {
        {"other key",
         encipherConfigText("[LOGIN]\r\nPassword=6817\r\n[DEVICE]\r\nver=2\r\n", otherKey),
         " is not a configuration file"},
        {"empty", "", " is not a configuration file"},
        {"cut inside the first block", bytes.substr(0, 7), " is not a configuration file"},
        {"zeros", std::string(64, '\0'), " is not a configuration file"},
        {"last byte cut", bytes.substr(0, bytes.size() - 1),
         " is damaged (length " + std::to_string(bytes.size() - 1) + " is not a multiple of 16)"},
        {"bytes appended", bytes + "x",
         " is damaged (length " + std::to_string(bytes.size() + 1) + " is not a multiple of 16)"},
        // Cut at a block boundary the text shows nothing: it has no file password of its own.
        {"truncated to one block", bytes.substr(0, 16), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setParameterValue(KeyColumn::Id, 1001, "unchanged");
        fx.shell.calls.clear();
        // Assigned anew for each case, because a refused file never asks and leaves its answers in
        // the queue.
        fx.shell.passwords = {"6817", "guess", std::nullopt};  // then Cancel
        const std::string path = fx.dir.write(std::string(c.name) + ".qxf", c.contents);
        EXPECT_FALSE(loadPath(path));
        if (!c.refusal.empty()) {
            EXPECT_TRUE(fx.shell.hasCall("message [OSTREL Tool] " + path + c.refusal));
            EXPECT_EQ(prompts(), 0u);
        } else {
            // Two answers are refused, the program password among them, and the third prompt is
            // cancelled.
            EXPECT_EQ(prompts(), 3u);
        }
        EXPECT_EQ(value(1001), "unchanged");
        EXPECT_EQ(fileValue(1001), std::nullopt);
        EXPECT_EQ(host.version, 2);
    }
}

TEST_F(ConfigFileTest, MissingFileReturnsWithoutAMessage) {
    EXPECT_FALSE(loadPath(fx.dir.file("missing.qxf")));
    EXPECT_TRUE(fx.shell.callsStartingWith("message").empty());
    // An empty path is a cancelled dialog, which is as silent as a missing file.
    fx.shell.openFiles = {""};
    EXPECT_FALSE(files.load());  // dialog cancelled
    EXPECT_TRUE(fx.shell.hasCall("choose open [Load OSTREL config file]"));
}

// The 65536 characters encipher to the same length, and 16 more bytes make 65552, still a multiple
// of 16. So only the size limit can refuse the file, and it does so before any password prompt.
TEST_F(ConfigFileTest, OverLongFileIsRefusedWithAMessage) {
    std::string big =
        encipherConfigText(std::string(65536, 'a'), kTestFileKey) + std::string(16, 'b');
    EXPECT_FALSE(loadPath(fx.dir.write("big.qxf", big)));
    EXPECT_TRUE(fx.shell.hasCall(
        "message [OSTREL Tool] The file is too large to load (65552 bytes, at most 65536)."));
    EXPECT_EQ(prompts(), 0u);
    // The limit holds for plain text too: 3 + 65536 bytes is 3 too many.
    EXPECT_FALSE(loadPath(fx.dir.write("bigplain.qxf", "[A]" + std::string(65536, 'x'))));
}

// With USB open the password stays 1234 even though the relay is connected; once USB is closed,
// the same file sets it to 9999 and updates the password field.
TEST_F(ConfigFileTest, DevicePasswordIsTakenOnlyOverTheRelay) {
    const std::string path =
        fx.dir.write("pw.qxf", "[DEVICE]\r\nPassword=9999\r\ndev_id=QX-00000001\r\n");
    host.usb = true;
    host.relay = true;
    ASSERT_TRUE(loadPath(path));
    EXPECT_EQ(host.device, "1234");
    host.usb = false;
    ASSERT_TRUE(loadPath(path));
    EXPECT_EQ(host.device, "9999");
    EXPECT_TRUE(fx.shell.hasCall("password field 9999"));
}

TEST_F(ConfigFileTest, LoadFillsTheFileIdentity) {
    host.identity.deviceId = "QX-0012AB34";
    host.identity.serialNumber = "123456A";
    host.identity.imei = "356938035643809";
    host.identity.version = "2104";
    const std::string path = saveAs("id.qxf");
    // Cleared so that the identity checked below can't have come from the host.
    host.identity = DeviceIdentity{};
    ASSERT_TRUE(loadPath(path));
    EXPECT_EQ(files.fileIdentity().deviceId, "QX-0012AB34");
    EXPECT_EQ(files.fileIdentity().serialNumber, "123456A");
    EXPECT_EQ(files.fileIdentity().imei, "356938035643809");
    EXPECT_EQ(files.fileIdentity().version, "2104");
    EXPECT_TRUE(fx.shell.hasCall("refresh file identity"));
}

class ConfigFileLimitsTest : public ConfigFileTest {
protected:
    // Seventy parameters with defaults of 1000 characters come to 70000, above the limit of 65536
    // before names and line ends are counted. The function is static because its result is needed
    // before the base class is built.
    static std::vector<FixtureRow> bigRows() {
        std::vector<FixtureRow> rows{
            {1000, std::nullopt, std::nullopt, "Big", std::nullopt, 1, 0, std::nullopt}};
        for (int i = 1; i <= 70; ++i)
            rows.push_back({1000 + i, "BIG", "p" + std::to_string(i), "P", std::string(1000, 'v'),
                            1, 0, std::nullopt});
        return rows;
    }
    ConfigFileLimitsTest() : ConfigFileTest(bigRows()) {}
};

TEST_F(ConfigFileLimitsTest, TooLargeConfigurationIsRefusedAndNothingWritten) {
    fx.shell.saveFiles.push_back(paths.qxfDir + "/big.qxf");
    EXPECT_FALSE(files.save(false, {}));
    const auto messages = fx.shell.callsStartingWith(
        "message [OSTREL Tool] The configuration is too large to save (");
    // Exactly one message from the save; the check comes before the autosave, which is refused as
    // well.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("bytes, at most 65536)."), std::string::npos);
    EXPECT_FALSE(fs::exists(paths.qxfDir + "/big.qxf"));
    EXPECT_FALSE(files.autosave());
    // is_empty throws on a missing folder, so this also shows that autosave made the folder before
    // it gave up.
    EXPECT_TRUE(fs::is_empty(paths.autoSaveDir));
}

// A table whose only row has neither section nor parameter, so there is nothing to write into a
// file.
class ConfigFileNoRowsTest : public ConfigFileTest {
protected:
    ConfigFileNoRowsTest()
        : ConfigFileTest({{1000, std::nullopt, std::nullopt, "Only a header", std::nullopt, 1, 0,
                           std::nullopt}}) {}
};

TEST_F(ConfigFileNoRowsTest, NoParameterRowsMeansNoDialogAndNoFile) {
    EXPECT_FALSE(files.save(false, {}));
    EXPECT_FALSE(files.autosave());
    EXPECT_TRUE(fx.shell.callsStartingWith("choose").empty());
    // Here autosave stops before it makes its folder, unlike with a configuration that is too
    // large.
    EXPECT_FALSE(fs::exists(paths.autoSaveDir));
}

}  // namespace
}  // namespace ostrel
