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
    EXPECT_EQ(ostrel::decodeLabelName("A\\x2fB\\x5c"), "A/B\\");
    EXPECT_EQ(ostrel::decodeLabelName("bad\\xZZ\\x2"), "bad\\xZZ\\x2");
    EXPECT_EQ(ostrel::decodeMountField("/media/u/MY\\040DISK"), "/media/u/MY DISK");
    EXPECT_EQ(ostrel::decodeMountField("/a\\011b\\134c\\04"), "/a\tb\\c\\04");
}

// A fake disk tree: device nodes, by-label links and a mounts table.
class VolumeMountsFakeTreeTest : public ::testing::Test {
protected:
    TempDir root;
    ostrel::VolumeRoots roots{root.file("by-label"), root.file("mounts")};

    void SetUp() override {
        for (const char* dev : {"sda1", "sdb1", "sdc1"}) root.write(std::string("dev/") + dev, "");
        fs::create_directories(root.file("by-label"));
        fs::create_directories(root.file("by-uuid"));
        fs::create_symlink("../dev/sdb1", root.file("by-label/QX-0A1B2C"));
        fs::create_symlink("../dev/sdc1", root.file("by-label/MY\\x20DISK"));
        fs::create_symlink("../dev/sda1", root.file("by-label/UNMOUNTED"));
        fs::create_symlink("../dev/sdc1", root.file("by-uuid/1234-ABCD"));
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
    EXPECT_EQ(ostrel::mountPointOfLabel("QX-0A1B2C", {root.file("nothing"), roots.mountsFile}), "");
    EXPECT_EQ(ostrel::mountPointOfLabel("QX-0A1B2C", {roots.byLabelDir, root.file("nothing")}), "");
}

}  // namespace
