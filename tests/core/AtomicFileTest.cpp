// The atomic writer against folders that refuse it and against the leftovers of killed writers.
// Fixtures under tests/data/AtomicSave are copied into a temporary folder first.
#include "core/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace {

using ostrel::removeStaleTemporaries;
using ostrel::temporaryPrefixFor;
using ostrel::writeFileAtomically;
using ostrel::test::TempDir;
namespace fs = std::filesystem;

constexpr const char* kNew = "[SYSTEM]\r\nToolVer=2\r\n";

// The fixture folder's copy in the test's own folder.
std::string copyFixture(const TempDir& dir, const std::string& name) {
    const fs::path from = fs::path(OSTREL_TEST_DATA_DIR) / "AtomicSave" / name;
    const fs::path to = dir.path() / name;
    fs::copy(from, to, fs::copy_options::recursive);
    return to.string();
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

bool hasTemporary(const std::string& folder) {
    const std::set<std::string> names = entriesOf(folder);
    return std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return n.find(".ostrel-tmp-") != std::string::npos;
    });
}

TEST(AtomicFileTest, TemporariesAreNamedAfterTheirTarget) {
    EXPECT_EQ(temporaryPrefixFor("/w/OSTREL/init.ini"), "/w/OSTREL/.init.ini.ostrel-tmp-");
    EXPECT_EQ(temporaryPrefixFor("system.def"), "./.system.def.ostrel-tmp-");
    EXPECT_EQ(temporaryPrefixFor("/x.qxf"), "/.x.qxf.ostrel-tmp-");
    // A long name is cut so that the temporary's name fits in a folder entry.
    const std::string prefix = temporaryPrefixFor("/w/" + std::string(250, 'n'));
    EXPECT_LE(fs::path(prefix).filename().string().size() + 6, 255u);
}

TEST(AtomicFileTest, RefusedTargetsFailAndLeaveNothingBehind) {
    struct Case {
        const char* what;
        const char* fixture;  // copied into the test folder; nullptr: none
        std::string target;   // below the test folder
        std::string checkedFolder;
    };
    const Case cases[] = {
        {"target is a folder", "TargetIsAFolder", "TargetIsAFolder/init.ini", "TargetIsAFolder"},
        {"parent is a file", "ParentIsAFile", "ParentIsAFile/init.ini", ""},
        {"missing folder", nullptr, "no/such/folder/init.ini", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.fixture != nullptr) copyFixture(dir, c.fixture);
        EXPECT_FALSE(writeFileAtomically(dir.file(c.target), kNew)) << c.what;
        if (!c.checkedFolder.empty()) {
            EXPECT_FALSE(hasTemporary(dir.file(c.checkedFolder))) << c.what;
            EXPECT_TRUE(fs::is_directory(dir.file(c.target))) << c.what;
            EXPECT_TRUE(fs::exists(dir.file(c.target) + "/README")) << c.what;
        }
        EXPECT_FALSE(hasTemporary(dir.str())) << c.what;
    }
}

// A folder nobody may write into: without write permission, or (for root, who writes anyway)
// marked immutable, where the file system offers that.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path) : m_path(path) {
        if (geteuid() != 0) {
            m_readOnly = ::chmod(path.c_str(), 0555) == 0;
            return;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = m_readOnly = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
    }
    ~ReadOnlyFolder() {
        if (!m_immutable) {
            ::chmod(m_path.c_str(), 0755);
            return;
        }
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool isReadOnly() const { return m_readOnly; }

private:
    std::string m_path;
    bool m_readOnly = false;
    bool m_immutable = false;
};

TEST(AtomicFileTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string folder = copyFixture(dir, "StaleTemporaries");
    const std::set<std::string> before = entriesOf(folder);
    {
        const ReadOnlyFolder readOnly(folder);
        if (!readOnly.isReadOnly()) GTEST_SKIP() << "no way to make a folder read-only here";
        EXPECT_FALSE(writeFileAtomically(folder + "/init.ini", kNew));
    }
    EXPECT_EQ(TempDir::read(folder + "/init.ini"), "[SYSTEM]\r\nToolVer=1\r\n");
    EXPECT_EQ(entriesOf(folder), before);  // nor could the leftovers be removed
}

// A writer killed during a save leaves its temporary; the next save of the same target removes
// it, and only it: other targets' temporaries, names that merely look alike and a temporary a
// writer still holds stay.
TEST(AtomicFileTest, TheNextSaveRemovesLeftoversOfKilledWriters) {
    TempDir dir;
    const std::string folder = copyFixture(dir, "StaleTemporaries");
    const std::string held = folder + "/.init.ini.ostrel-tmp-InUse0";
    fs::copy_file(folder + "/.init.ini.ostrel-tmp-k1LLed", held);
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    ASSERT_TRUE(writeFileAtomically(folder + "/init.ini", kNew));
    EXPECT_EQ(TempDir::read(folder + "/init.ini"), kNew);
    const std::set<std::string> expected = {
        "init.ini", ".init.ini.ostrel-tmp-InUse0", ".init.ini.ostrel-tmp-short",
        ".gui.ini.ostrel-tmp-Ab12Cd", "init.ini.ostrel-tmp-Ab12Cd"};
    EXPECT_EQ(entriesOf(folder), expected);

    // Once its writer is gone, the held one goes too.
    ::close(holder);
    removeStaleTemporaries(folder + "/init.ini");
    EXPECT_EQ(entriesOf(folder).count(".init.ini.ostrel-tmp-InUse0"), 0u);
}

// Writers killed at whatever point of their save: the target always holds one whole version,
// and after the next save no temporary is left, wherever the kills fell.
TEST(AtomicFileTest, KilledWritersLeaveNothingAfterTheNextSave) {
    TempDir dir;
    const std::string target = dir.file("init.ini");
    const std::string versionA(256 * 1024, 'a'), versionB(256 * 1024, 'b');
    ASSERT_TRUE(writeFileAtomically(target, versionA));
    for (int kill = 0; kill < 20; ++kill) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            for (int round = 0;; ++round) {
                writeFileAtomically(target, round % 2 == 0 ? versionB : versionA);
                if (round == 0) (void)!::write(started[1], "s", 1);
            }
        }
        ::close(started[1]);
        char signal = 0;
        ASSERT_EQ(::read(started[0], &signal, 1), 1);
        ::close(started[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = TempDir::read(target);
        EXPECT_TRUE(now == versionA || now == versionB) << "kill " << kill;
    }
    ASSERT_TRUE(writeFileAtomically(target, kNew));
    EXPECT_EQ(entriesOf(dir.str()), std::set<std::string>{"init.ini"});
}

TEST(AtomicFileTest, ReplacesTheFileAndKeepsItsMode) {
    TempDir dir;
    const std::string path = dir.write("system.def", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new contents"));
    EXPECT_EQ(TempDir::read(path), "new contents");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(entriesOf(dir.str()), std::set<std::string>{"system.def"});
}

}  // namespace
