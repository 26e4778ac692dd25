#pragma once
// The mount point of a filesystem found by its volume label, the Linux form of "the drive whose
// volume label is ...": udev's links in /dev/disk/by-label name the device, and
// /proc/self/mountinfo (or a /proc/self/mounts table) says where it is mounted. Both are read
// under a root that tests point at a fake tree.
#include <string>

namespace ostrel {

struct VolumeRoots {
    std::string byLabelDir = "/dev/disk/by-label";  // links named after the labels
    std::string mountsFile = "/proc/self/mountinfo";
    // The two places under another root ("" or "/" is the real system).
    static VolumeRoots under(const std::string& root);
};

// A /dev/disk/by-label entry name with its "\xHH" escapes decoded ("MY\x20DISK" -> "MY DISK").
std::string decodeLabelName(const std::string& entryName);

// A /proc/self/mounts or mountinfo field with its octal escapes decoded ("\040" -> " ").
std::string decodeMountField(const std::string& field);

enum class DriveState {
    Missing,     // no device has the label
    NotMounted,  // a device has it but no filesystem of it is mounted
    Mounted,
};

struct DriveLookup {
    DriveState state = DriveState::Missing;
    std::string device;      // the device the label leads to
    std::string mountPoint;  // when mounted: the first mount of the device
};

DriveLookup findDriveByLabel(const std::string& label, const VolumeRoots& roots = {});

// The mount point of the device whose label equals the label exactly, or an empty text when no
// such device is present or it is not mounted. The first mount of the device is taken.
std::string mountPointOfLabel(const std::string& label, const VolumeRoots& roots = {});

// Asks the desktop's own mounter, UDisks2, over the system D-Bus to mount the filesystem of the
// block device (what "udisksctl mount -b DEVICE" does), through busctl. True with the mount
// point; false with the reason. Blocks until UDisks answers (at most kMountTimeoutSeconds):
// call it from a worker thread.
inline constexpr int kMountTimeoutSeconds = 25;
bool mountWithUdisks(const std::string& device, std::string& mountPoint, std::string& error);

// The UDisks2 object path of a block device node ("/dev/sdb1" ->
// "/org/freedesktop/UDisks2/block_devices/sdb1"; characters other than letters, digits and "_"
// become "_" and two hexadecimal digits).
std::string udisksBlockObjectPath(const std::string& device);

}  // namespace ostrel
