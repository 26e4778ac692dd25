/*
 * Tests finding the mount point of a drive from its volume label. The label leads to a link in the
 * by-label folder, the link to a device, and the device to its line in a mounts table. Folder and
 * table are passed in as VolumeRoots, so the tests can build both in a temporary folder and need
 * no real drive. Both sources escape special characters, labels in hex and mount fields in octal,
 * and the decoders for these are tested by themselves first.
 */
#include "platform/VolumeMounts.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using ostrel::test::TempDir;

namespace {

TEST(VolumeMountsTest, Escapes) {
    EXPECT_EQ(ostrel::decodeLabelName("QX-0A1B2C"), "QX-0A1B2C");
    EXPECT_EQ(ostrel::decodeLabelName("MY\\x20DISK"), "MY DISK");
    // Each doubled backslash is one in the text. Hex 2f is the slash and 5c the backslash.
    EXPECT_EQ(ostrel::decodeLabelName("A\\x2fB\\x5c"), "A/B\\");
    // An escape without two hex digits stays as it is: ZZ is not hex, and the last one has a
    // single digit.
    EXPECT_EQ(ostrel::decodeLabelName("bad\\xZZ\\x2"), "bad\\xZZ\\x2");
    EXPECT_EQ(ostrel::decodeMountField("/media/u/MY\\040DISK"), "/media/u/MY DISK");
    // Octal 011 is 9, a tab, and 134 is 92, a backslash. The final escape has two digits instead
    // of three and is left alone.
    EXPECT_EQ(ostrel::decodeMountField("/a\\011b\\134c\\04"), "/a\tb\\c\\04");
}

// A fake disk tree: device nodes, by-label links and a mounts table.
class VolumeMountsFakeTreeTest : public ::testing::Test {
protected:
    TempDir root;
    // Must stay below root: members are initialised in the order they are declared, and this one
    // calls root.file().
    ostrel::VolumeRoots roots{root.file("by-label"), root.file("mounts")};

    void SetUp() override {
        // Empty ordinary files do as device nodes, since the lookup is by path.
        for (const char* dev : {"sda1", "sdb1", "sdc1"}) root.write(std::string("dev/") + dev, "");
        fs::create_directories(root.file("by-label"));
        fs::create_directories(root.file("by-uuid"));
        // Relative link targets count from the folder that holds the link, so this one leads to
        // dev/sdb1 under the root.
        fs::create_symlink("../dev/sdb1", root.file("by-label/QX-0A1B2C"));
        fs::create_symlink("../dev/sdc1", root.file("by-label/MY\\x20DISK"));
        fs::create_symlink("../dev/sda1", root.file("by-label/UNMOUNTED"));
        // The table below names sdc1 through this link while the label uses another, so the two
        // match only once both are resolved.
        fs::create_symlink("../dev/sdc1", root.file("by-uuid/1234-ABCD"));
        // sdb1 is listed twice, and the first mount point is the one expected. The line with too
        // few fields must not stop the search.
        root.write("mounts",
                   "proc /proc proc rw 0 0\n"
                   "/dev/root / ext4 rw 0 0\n"
                   "broken line\n" +
                       root.file("dev/sdb1") + " /media/user/QX-0A1B2C vfat rw 0 0\n" +
                       root.file("by-uuid/1234-ABCD") + " /media/user/MY\\040DISK vfat rw 0 0\n" +
                       root.file("dev/sdb1") + " /mnt/second vfat rw 0 0\n");
    }
};

TEST_F(VolumeMountsFakeTreeTest, FindsTheMountPointOfALabel) {
    EXPECT_EQ(ostrel::mountPointOfLabel("QX-0A1B2C", roots), "/media/user/QX-0A1B2C");
    EXPECT_EQ(ostrel::mountPointOfLabel("MY DISK", roots),
              "/media/user/MY DISK");  // via another link
}

TEST_F(VolumeMountsFakeTreeTest, MissingUnmountedOrDifferentLabelsGiveNothing) {
    EXPECT_EQ(ostrel::mountPointOfLabel("UNMOUNTED", roots), "");
    EXPECT_EQ(ostrel::mountPointOfLabel("QX-0A1B2", roots), "");  // a prefix is not the label
    EXPECT_EQ(ostrel::mountPointOfLabel("qx-0a1b2c", roots), "");
    EXPECT_EQ(ostrel::mountPointOfLabel("", roots), "");
    // A missing label folder or a missing table gives an empty result, just like an unknown label.
    EXPECT_EQ(ostrel::mountPointOfLabel("QX-0A1B2C", {root.file("nothing"), roots.mountsFile}), "");
    EXPECT_EQ(ostrel::mountPointOfLabel("QX-0A1B2C", {roots.byLabelDir, root.file("nothing")}), "");
}

}  // namespace

namespace {

// The same kind of tree with /proc/self/mountinfo lines, found under one root as the tool's
// [FW] DriveRoot gives it.
TEST(VolumeMountInfoTest, FindsTheDriveUnderARoot) {
    TempDir root;
    root.write("dev/sdz1", "");
    root.write("dev/sdy1", "");
    fs::create_directories(root.file("dev/disk/by-label"));
    fs::create_symlink("../../sdz1", root.file("dev/disk/by-label/QX-7B03E5"));
    fs::create_symlink("../../sdy1", root.file("dev/disk/by-label/QX-000001"));
    // In this format the mount point is the fifth field, and the device comes second after the
    // lone "-". The number of fields before the dash varies: the first line has the same count as
    // the second here, but the format allows more or none of the "shared" kind.
    root.write("proc/self/mountinfo",
               "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
               "901 22 8:33 / /media/u/QX-7B03E5 rw,nosuid shared:9 - vfat " +
                   root.file("dev/sdz1") +
                   " rw,uid=1000\n"
                   "garbage\n");
    const ostrel::VolumeRoots roots = ostrel::VolumeRoots::under(root.str());
    EXPECT_EQ(roots.byLabelDir, root.str() + "/dev/disk/by-label");
    EXPECT_EQ(roots.mountsFile, root.str() + "/proc/self/mountinfo");

    const ostrel::DriveLookup found = ostrel::findDriveByLabel("QX-7B03E5", roots);
    EXPECT_EQ(found.state, ostrel::DriveState::Mounted);
    EXPECT_EQ(found.mountPoint, "/media/u/QX-7B03E5");
    // This label has a link but no line in the table, so the device is known and the mount point
    // is not. A label without a link is Missing instead.
    const ostrel::DriveLookup unmounted = ostrel::findDriveByLabel("QX-000001", roots);
    EXPECT_EQ(unmounted.state, ostrel::DriveState::NotMounted);
    // The device is reported with its links resolved, so the expected path is made canonical too.
    EXPECT_EQ(unmounted.device, fs::canonical(root.file("dev/sdy1")).string());
    EXPECT_EQ(ostrel::findDriveByLabel("QX-999999", roots).state, ostrel::DriveState::Missing);
    // An empty root gives the system's own paths.
    EXPECT_EQ(ostrel::VolumeRoots::under("").mountsFile, "/proc/self/mountinfo");
}

TEST(VolumeMountInfoTest, UdisksObjectPaths) {
    EXPECT_EQ(ostrel::udisksBlockObjectPath("/dev/sdb1"),
              "/org/freedesktop/UDisks2/block_devices/sdb1");
    EXPECT_EQ(ostrel::udisksBlockObjectPath("/dev/mmcblk0p1"),
              "/org/freedesktop/UDisks2/block_devices/mmcblk0p1");
    // D-Bus object paths allow only letters, digits and underscores between slashes, so other
    // bytes become an underscore and two hex digits: "-" is 2d and "." is 2e.
    EXPECT_EQ(ostrel::udisksBlockObjectPath("/dev/my-disk.1"),
              "/org/freedesktop/UDisks2/block_devices/my_2ddisk_2e1");
}

}  // namespace
