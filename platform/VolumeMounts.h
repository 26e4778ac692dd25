#pragma once
// The mount point of a filesystem found by its volume label, the Linux form of "the drive whose
// volume label is ...".
#include <string>

namespace ostrel {

struct VolumeRoots {
    std::string byLabelDir = "/dev/disk/by-label";  // links named after the labels
    std::string mountsFile = "/proc/self/mounts";
};

// A /dev/disk/by-label entry name with its "\xHH" escapes decoded ("MY\x20DISK" -> "MY DISK").
std::string decodeLabelName(const std::string& entryName);

// A /proc/self/mounts field with its octal escapes decoded ("\040" -> " ").
std::string decodeMountField(const std::string& field);

// The mount point of the device whose label equals the label exactly, or an empty text when no
// such device is present or it is not mounted. The first mount of the device is taken.
std::string mountPointOfLabel(const std::string& label, const VolumeRoots& roots = {});

}  // namespace ostrel
