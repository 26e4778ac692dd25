#pragma once
// The serial ports of present USB devices, read from sysfs: for every entry of
// <root>/class/tty that has a device link, the driver bound to it, the vendor and product ids
// of the USB device above it and the device node. The root is a parameter so tests can use a
// fake tree.
#include <string>
#include <vector>

namespace ostrel {

struct UsbSerialDevice {
    std::string ttyName;      // e.g. "ttyACM0"
    std::string driver;       // e.g. "cdc_acm"
    std::string vendorId;     // idVendor as sysfs writes it, e.g. "04d8"
    std::string productId;    // idProduct, e.g. "0057"
    std::string description;  // the USB device's product string, else the tty name
    // "USB\VID_xxxx&PID_xxxx", the hardware ID text the matching rules search.
    std::string hardwareId() const;
};

// Every tty with a USB device behind it, ordered by tty name.
std::vector<UsbSerialDevice> listUsbSerialDevices(const std::string& sysfsRoot);

// Reads the node name of a tty from <root>/class/tty/<name>/uevent (DEVNAME). Returns false
// when the attributes cannot be read at all; a readable file without DEVNAME gives true and an
// empty name.
bool readTtyNodeName(const std::string& sysfsRoot, const std::string& ttyName, std::string& name);

}  // namespace ostrel
