// The history of autosaves: every autosave is a version of its device, listed with its kind and
// changed count; a folder with damaged, foreign, truncated or hand-renamed files lists what it
// can and names the rest; a version loads back (restore) in both generations.
#include "FileTestSupport.h"
#include "ParameterFixture.h"
#include "core/AppPaths.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileHost.h"
#include "files/ConfigFileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ostrel {
namespace {

using test::kTestFileKey;
namespace fs = std::filesystem;

// The fixture saves real files into a temporary folder through ConfigFiles, and the tests then
// read the history of that folder back through files.history(). The store supplies the parameter
// values, the host the device identity and main version, and the clock the stamp that ends up in
// the file name. A test changes one of these, autosaves, and checks the listing: order, kind,
// changed count and the reasons for skipped files. The changed count depends on what was saved
// before, so the order of edits and autosaves inside a test matters.
constexpr const char* kDevice = "QX-0012AB34";

// A host with no USB port, relay or cloud login, so the tests work on files and the store alone.
// Version and identity are public because tests change them between two autosaves.
class Host final : public ConfigFileHost {
public:
    explicit Host(ParameterStore& store) : m_store(store) {}
    int mainVersion() const override { return version; }
    // The store keeps a main version of its own, so it is passed on here; otherwise host and store
    // could disagree about the generation after a load.
    void setMainVersion(int v) override {
        version = v;
        m_store.setMainVersion(v);
    }
    bool usbPortOpen() const override { return false; }
    bool relayConnected() const override { return false; }
    bool cloudDeviceLoggedIn() const override { return false; }
    std::string programPassword() const override { return "6817"; }
    std::string devicePassword() const override { return "1234"; }
    void setDevicePassword(const std::string&) override {}
    const DeviceIdentity& deviceIdentity() const override { return identity; }
    std::string notFoundMarker() const override { return "0123456789abcdef0123456789abcdef0123"; }

    int version = 2;
    DeviceIdentity identity;

private:
    ParameterStore& m_store;
};

// Time stands still until step() is called, so a test decides whether two autosaves share a second
// and can name the exact stamps it expects.
class SteppingClock final : public Clock {
public:
    CalendarTime localNow() const override { return now; }
    CalendarTime utcNow() const override { return now; }
    std::uint64_t tickMs() const override { return 0; }
    // There is no carry into the minute: starting from second 7, up to 52 steps give a valid time.
    void step() { ++now.second; }
    CalendarTime now{2025, 2, 3, 9, 5, 7};
};

class ConfigHistoryTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so ConfigFiles is given paths while its strings
    // are still empty, and the folders are filled in here before the first save. The reset comes
    // last and gives each test the same starting values.
    ConfigHistoryTest() {
        paths.workDir = fx.dir.str();
        paths.qxfDir = fx.dir.file("QXF");
        paths.autoSaveDir = fx.dir.file("QXF/AutoSave");
        host.identity.deviceId = kDevice;
        store.resetAtStartUp();
    }
    // Sets the version in the host, in its identity text ("1104" or "2104") and in the store, then
    // resets the store so that edits from the previous generation do not count as changes.
    void useMainVersion(int v) {
        host.version = v;
        host.identity.version = std::to_string(v) + "104";
        store.setMainVersion(v);
        store.resetAtStartUp();
    }
    // An autosave one second after the last.
    std::string autosave(VersionKind kind) {
        // Stepping before the save gives the first autosave second 8, not 7, and keeps successive
        // names apart without a counter.
        clock.step();
        // EXPECT rather than ASSERT, because the fatal form needs a function that returns void.
        EXPECT_TRUE(files.autosave(kind));
        return files.lastSavedPath();
    }
    HistoryListing listing() { return files.history().list(kDevice); }
    // Looks a skipped file up by its bare name. The fallback text makes a file that was not
    // skipped show up readably in the failed comparison.
    std::string reasonFor(const HistoryListing& l, const std::string& name) {
        for (const SkippedHistoryFile& s : l.skipped)
            if (s.name == name) return s.reason;
        return "(not skipped)";
    }
    // Reads the database column directly from the table the store currently uses, so after a load
    // it shows what was really stored for that generation.
    std::optional<std::string> value(int id) const {
        return fx.column(std::string(store.currentTable()), "value", id);
    }

    test::StoreFixture fx;
    // The members refer to those above them: store uses the database in fx, host uses store, and
    // files uses nearly all of them. Keep this order, since construction follows it and
    // destruction runs it backwards.
    ParameterStore store{*fx.db, fx.shell, fx.codePage, 2};
    Host host{store};
    AppPaths paths;
    SteppingClock clock;
    ConfigFiles files{*fx.db, store, fx.shell, fx.codePage, kTestFileKey, paths, clock, host};
};

TEST_F(ConfigHistoryTest, EveryAutosaveIsAVersionWithItsKindAndChangedCount) {
    // Nothing has been edited since the reset, hence the changed count of 0 for the first version.
    autosave(VersionKind::Read);
    store.setParameterValue(KeyColumn::Id, 1001, "10.1.2.3");
    store.setParameterValue(KeyColumn::Id, 1002, "6000");
    autosave(VersionKind::Write);
    autosave(VersionKind::Read);

    const HistoryListing l = listing();
    EXPECT_TRUE(l.skipped.empty());
    ASSERT_EQ(l.versions.size(), 3u);
    // The two edits fall between the first and second autosave, so only the Write counts 2; the
    // third saves the same values again and counts 0.
    const struct {
        VersionKind kind;
        int changed;
        const char* stamp;
    } want[] = {{VersionKind::Read, 0, "20250203_090508"},
                {VersionKind::Write, 2, "20250203_090509"},
                {VersionKind::Read, 0, "20250203_090510"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Versions are numbered from 1, oldest first.
        EXPECT_EQ(l.versions[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(l.versions[i].entry.kind, want[i].kind);
        EXPECT_EQ(l.versions[i].entry.changed, want[i].changed);
        EXPECT_EQ(l.versions[i].entry.stamp, want[i].stamp);
        EXPECT_EQ(l.versions[i].entry.mainVersion, 2);
        EXPECT_EQ(l.versions[i].path,
                  paths.autoSaveDir + "/" + kDevice + "_" + want[i].stamp + ".qxf");
    }
    HistoryVersion v;
    std::string problem;
    // With three versions, @latest resolves to number 3, @2 to the Write in the middle, and @4 is
    // refused with a message that gives the real count.
    ASSERT_TRUE(files.history().resolve(std::string(kDevice) + "@latest", v, problem));
    EXPECT_EQ(v.number, 3);
    ASSERT_TRUE(files.history().resolve(std::string(kDevice) + "@2", v, problem));
    EXPECT_EQ(v.entry.kind, VersionKind::Write);
    EXPECT_FALSE(files.history().resolve(std::string(kDevice) + "@4", v, problem));
    EXPECT_EQ(problem, std::string(kDevice) + "@4: " + kDevice + " has 3 versions");

    const std::vector<HistoryDevice> devices = files.history().devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].deviceId, kDevice);
    EXPECT_EQ(devices[0].versions, 3);
}

TEST_F(ConfigHistoryTest, TwoAutosavesInOneSecondAreTwoVersions) {
    const std::string first = autosave(VersionKind::Write);
    store.setParameterValue(KeyColumn::Id, 1001, "10.3.3.3");
    // Calls files.autosave directly, since the helper would step the clock and the names would no
    // longer collide.
    EXPECT_TRUE(files.autosave(VersionKind::Read));  // the same second: a read-back
    const std::string second = files.lastSavedPath();
    // The second file of a second gets the counter _2 before the extension, and the first keeps
    // its plain name and its content's place in the list.
    EXPECT_EQ(second, paths.autoSaveDir + "/" + kDevice + "_20250203_090508_2.qxf");
    EXPECT_TRUE(fs::exists(first));
    const HistoryListing l = listing();
    ASSERT_EQ(l.versions.size(), 2u);
    EXPECT_EQ(l.versions[0].path, first);
    EXPECT_EQ(l.versions[0].entry.kind, VersionKind::Write);
    EXPECT_EQ(l.versions[1].path, second);
    EXPECT_EQ(l.versions[1].entry.kind, VersionKind::Read);
    EXPECT_EQ(l.versions[1].entry.changed, 1);
}

TEST_F(ConfigHistoryTest, AnAutosaveWithoutAUsableDeviceIdIsNoVersion) {
    // An empty identifier and two with path separators, which could not serve as a plain file
    // name. The helper still expects autosave to report success: only the history entry is left
    // out.
    for (const char* id : {"", "../QX-1", "a/b"}) {
        host.identity.deviceId = id;
        autosave(VersionKind::Read);
    }
    EXPECT_TRUE(files.history().devices().empty());
    // Not even the index folder is created when there is nothing to record.
    EXPECT_FALSE(fs::exists(paths.qxfDir + "/History"));
}

TEST_F(ConfigHistoryTest, AFolderWithBadFilesListsWhatItCanAndNamesTheRest) {
    const std::string first = autosave(VersionKind::Read);
    const std::string second = autosave(VersionKind::Write);
    const std::string third = autosave(VersionKind::Read);
    const std::string dir = paths.autoSaveDir + "/";
    // Taken from the intact second autosave, to build the damaged file from real content further
    // down.
    const std::string bytes = test::TempDir::read(second);

    // Truncated: an indexed file cut short. Missing: one deleted.
    fs::resize_file(first, 32);
    fs::remove(third);
    // An autosave the index does not know (copied in by hand): listed as a file version.
    fs::copy_file(second, dir + kDevice + "_20250204_080000.qxf");
    // Foreign: another device's configuration under this device's name.
    host.identity.deviceId = "QX-99999999";
    // Saved under the other identifier and then renamed, so the name claims this device while the
    // content names another. The listing has to look inside the file to notice.
    const std::string other = autosave(VersionKind::Read);
    fs::rename(other, dir + kDevice + "_20250204_090000.qxf");
    host.identity.deviceId = kDevice;
    // Damaged: cut inside a block. Not a configuration: random bytes. Hand-renamed.
    fx.dir.write("QXF/AutoSave/" + std::string(kDevice) + "_20250204_100000.qxf",
                 bytes.substr(0, bytes.size() - 5));
    fx.dir.write("QXF/AutoSave/" + std::string(kDevice) + "_20250204_110000.qxf",
                 std::string(64, '\x7f'));
    // The name has no stamp, so it is refused although its content is a good configuration.
    fs::copy_file(second, dir + kDevice + "_copy.qxf");
    // A damaged line in the index.
    std::ofstream(paths.qxfDir + "/History/" + kDevice + ".history", std::ios::app)
        << "20250203\tread\tgarbage\n";

    const HistoryListing l = listing();
    ASSERT_EQ(l.versions.size(), 2u);
    EXPECT_EQ(l.versions[0].path, second);
    EXPECT_EQ(l.versions[0].entry.kind, VersionKind::Write);
    EXPECT_EQ(l.versions[1].entry.fileName, std::string(kDevice) + "_20250204_080000.qxf");
    EXPECT_EQ(l.versions[1].entry.kind, VersionKind::File);
    // Numbers run over the versions that are listed, not over the autosaves made: the skipped
    // first file takes none, so the copied file is number 2.
    EXPECT_EQ(l.versions[1].number, 2);

    const std::string name = kDevice;
    // rfind with position 0 tests for a prefix, leaving the rest of the reason free to vary.
    EXPECT_EQ(reasonFor(l, fs::path(first).filename().string()).rfind("truncated or changed", 0),
              0u);
    EXPECT_EQ(reasonFor(l, fs::path(third).filename().string()), "missing");
    EXPECT_EQ(reasonFor(l, name + "_20250204_090000.qxf"), "belongs to QX-99999999");
    EXPECT_NE(reasonFor(l, name + "_20250204_100000.qxf").find("is damaged"), std::string::npos);
    EXPECT_NE(reasonFor(l, name + "_20250204_110000.qxf").find("is not a configuration file"),
              std::string::npos);
    EXPECT_EQ(reasonFor(l, name + "_copy.qxf"), "not an autosave name");
    // A bad index line has no file of its own, so it is named by the index file and its line. The
    // number depends on what the index wrote before it and moves if its layout changes.
    EXPECT_EQ(reasonFor(l, name + ".history:5"), "not an index line");
    // Two indexed files, four unindexed ones and one index line make 7, so nothing is reported
    // twice or without cause.
    EXPECT_EQ(l.skipped.size(), 7u);
}

TEST_F(ConfigHistoryTest, AutosavesFromBeforeTheIndexAreVersionsToo) {
    store.setParameterValue(KeyColumn::Id, 1001, "10.7.7.7");
    autosave(VersionKind::Read);
    fs::remove_all(paths.qxfDir + "/History");  // as autosaves written before the history
    store.setParameterValue(KeyColumn::Id, 1001, "10.8.8.8");
    autosave(VersionKind::Write);
    const HistoryListing l = listing();
    ASSERT_EQ(l.versions.size(), 2u);
    // The kind was held in the deleted index, so the older autosave comes back as File, while its
    // main version is still known.
    EXPECT_EQ(l.versions[0].entry.kind, VersionKind::File);
    EXPECT_EQ(l.versions[0].entry.mainVersion, 2);
    EXPECT_EQ(l.versions[1].entry.kind, VersionKind::Write);
    EXPECT_EQ(l.versions[1].entry.changed, 1);  // against the autosave before it
}

TEST_F(ConfigHistoryTest, AVersionLoadsBackInBothGenerations) {
    // The folder is not emptied between rounds: the listing holds 2 versions after the first and 4
    // after the second.
    for (const int generation : {1, 2}) {
        SCOPED_TRACE(generation);
        useMainVersion(generation);
        store.setParameterValue(KeyColumn::Id, 1001, "10.9.9.9");
        autosave(VersionKind::Read);
        store.setParameterValue(KeyColumn::Id, 1001, "10.1.1.1");
        const std::string edited = autosave(VersionKind::Write);

        HistoryVersion v;
        std::string problem;
        ASSERT_TRUE(files.history().resolve(std::string(kDevice) + "@latest", v, problem));
        EXPECT_EQ(v.path, edited);
        EXPECT_EQ(v.entry.mainVersion, generation);
        EXPECT_EQ(v.entry.changed, 1);
        const std::size_t count = listing().versions.size();
        ASSERT_TRUE(files.history().resolve(std::string(kDevice) + "@" + std::to_string(count - 1),
                                            v, problem));
        ASSERT_TRUE(files.loadFrom(v.path));
        EXPECT_EQ(value(1001), "10.9.9.9");
        EXPECT_EQ(host.version, generation);
    }
}

TEST_F(ConfigHistoryTest, AFileIsRecordedAsAFileVersion) {
    store.setParameterValue(KeyColumn::Id, 1001, "10.4.4.4");
    // Queues the path under which the following save writes its file.
    fx.shell.saveFiles.push_back(paths.qxfDir + "/site.qxf");
    ASSERT_TRUE(files.save(false, {}));
    std::string problem;
    ASSERT_TRUE(files.history().recordFile(kDevice, paths.qxfDir + "/site.qxf",
                                           CalendarTime{2025, 3, 1, 12, 0, 0}, files.catalogue(),
                                           problem))
        << problem;
    const HistoryListing l = listing();
    ASSERT_EQ(l.versions.size(), 1u);
    EXPECT_EQ(l.versions[0].entry.kind, VersionKind::File);
    // The stamp comes from the time passed in, not from the fixture's clock, which stands in
    // February.
    EXPECT_EQ(l.versions[0].entry.stamp, "20250301_120000");
    EXPECT_EQ(l.versions[0].entry.changed, 1);  // against the defaults
    // The version is a copy: the user's file edited in place later leaves it as it was.
    std::ofstream(paths.qxfDir + "/site.qxf", std::ios::binary | std::ios::trunc) << "[X]\r\n";
    // Had the history pointed at the user's file, its new size would no longer fit the entry and
    // it would be skipped.
    EXPECT_EQ(listing().versions.size(), 1u);
    EXPECT_TRUE(listing().skipped.empty());

    fx.dir.write("QXF/broken.qxf", std::string(40, 'x'));
    EXPECT_FALSE(files.history().recordFile(kDevice, paths.qxfDir + "/broken.qxf",
                                            CalendarTime{2025, 3, 1, 12, 0, 1}, nullptr, problem));
    EXPECT_EQ(problem, paths.qxfDir + "/broken.qxf is not a configuration file");
    // A refused file leaves no version behind.
    EXPECT_EQ(listing().versions.size(), 1u);
}

TEST_F(ConfigHistoryTest, FilesRecordedInOneSecondAreVersionsOfTheirOwn) {
    fx.shell.saveFiles.push_back(paths.qxfDir + "/site.qxf");
    ASSERT_TRUE(files.save(false, {}));
    const CalendarTime noon{2025, 3, 1, 12, 0, 0};
    std::string problem;
    // Both rounds record the same file at the same time, so only the counter can tell the copies
    // apart.
    for (const VersionKind kind : {VersionKind::File, VersionKind::Read})
        ASSERT_TRUE(files.history().recordFile(kDevice, paths.qxfDir + "/site.qxf", noon,
                                               files.catalogue(), problem, kind))
            << problem;
    const HistoryListing l = listing();
    ASSERT_EQ(l.versions.size(), 2u);
    EXPECT_EQ(l.versions[0].entry.kind, VersionKind::File);
    EXPECT_EQ(l.versions[1].entry.kind, VersionKind::Read);
    EXPECT_EQ(l.versions[1].entry.fileName, withAutosaveCounter(l.versions[0].entry.fileName, 2));
    // The second copy is compared with the first, which has the same content.
    EXPECT_EQ(l.versions[1].entry.changed, 0);
    EXPECT_TRUE(l.skipped.empty());
}

}  // namespace
}  // namespace ostrel
