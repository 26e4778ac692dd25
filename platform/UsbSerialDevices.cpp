/*
 * Walks the tty class folder of a sysfs tree and keeps the entries that have a USB device among
 * their nearest parent folders. For each entry the device link is resolved first, then
 * usbDeviceOf() and driverOf() climb from that real path, and the ids are read as single-line
 * attributes. Errors on one entry skip it or leave a field empty, so the listing itself reports no
 * failure. readTtyNodeName() works separately, from a tty name such as the listing returns.
 */
#include "UsbSerialDevices.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace ostrel {
namespace fs = std::filesystem;
namespace {

// The tty's device folder counts as the first level, so at most three parents above it are tried.
constexpr int kMaxLevelsToUsbDevice = 4;
constexpr std::size_t kMaxAttributeBytes = 4096;

// The whole attribute file, or false when it cannot be opened or read.
bool readAttribute(const fs::path& path, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[512];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
        // Tested after appending, so the text can pass the limit by part of a block: eight full
        // reads give 4096 and go on, a ninth gives 4608 and stops. The cut text still counts as
        // success.
        if (out.size() > kMaxAttributeBytes) break;
    }
    ::close(fd);
    return ok;
}

std::string firstLine(const std::string& text) {
    // Sysfs ends its values with a newline, which must not get into ids or names. Without a line
    // end, npos makes substr return the whole text.
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string attributeLine(const fs::path& path) {
    std::string text;
    return readAttribute(path, text) ? firstLine(text) : std::string();
}

// The USB device is the nearest folder above the tty's device that has an idVendor.
fs::path usbDeviceOf(const fs::path& device) {
    std::error_code ec;
    fs::path p = device;
    for (int i = 0; i < kMaxLevelsToUsbDevice && !p.empty(); ++i) {
        if (fs::exists(p / "idVendor", ec)) return p;
        p = p.parent_path();
    }
    return {};
}

// The driver bound to the interface: the last component of its "driver" link, looked for on
// the tty's device and, for USB serial converters, on its parent interface.
std::string driverOf(const fs::path& device) {
    std::error_code ec;
    // The root test ends the climb: the parent of "/" is "/" again, so an empty check alone would
    // loop forever.
    for (fs::path p = device; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        const fs::path link = p / "driver";
        if (fs::is_symlink(link, ec)) return fs::read_symlink(link, ec).filename().string();
        // Nothing above the USB device is searched, so the driver of a hub or host controller is
        // not reported.
        if (fs::exists(p / "idVendor", ec)) break;
    }
    return {};
}

}  // namespace

std::string UsbSerialDevice::hardwareId() const {
    std::string id = "USB\\VID_" + vendorId + "&PID_" + productId;
    // The whole text is upper-cased, so "04d8" and "0057" give "USB\VID_04D8&PID_0057". The
    // unsigned char parameter matters because toupper is undefined for negative values.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

std::vector<UsbSerialDevice> listUsbSerialDevices(const std::string& sysfsRoot) {
    std::vector<UsbSerialDevice> out;
    std::error_code ec;
    const fs::path ttyClass = fs::path(sysfsRoot) / "class" / "tty";
    for (fs::directory_iterator it(ttyClass, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path deviceLink = it->path() / "device";
        // A separate error code per entry: the loop condition tests ec, so a broken link recorded
        // there would end the listing early.
        std::error_code linkEc;
        if (!fs::exists(deviceLink, linkEc)) continue;  // virtual terminals have no device
        // The link has to be resolved before climbing, as parent_path() works on the text and
        // would otherwise lead back into class/tty.
        const fs::path device = fs::canonical(deviceLink, linkEc);
        if (linkEc) continue;
        const fs::path usb = usbDeviceOf(device);
        if (usb.empty()) continue;
        UsbSerialDevice d;
        d.ttyName = it->path().filename().string();
        d.driver = driverOf(device);
        d.vendorId = attributeLine(usb / "idVendor");
        d.productId = attributeLine(usb / "idProduct");
        d.description = attributeLine(usb / "product");
        if (d.description.empty()) d.description = d.ttyName;
        out.push_back(std::move(d));
    }
    // Directory order is unspecified. The comparison is by characters, so "ttyUSB10" comes before
    // "ttyUSB2".
    std::sort(out.begin(), out.end(), [](const UsbSerialDevice& a, const UsbSerialDevice& b) {
        return a.ttyName < b.ttyName;
    });
    return out;
}

bool readTtyNodeName(const std::string& sysfsRoot, const std::string& ttyName, std::string& name) {
    name.clear();
    std::string text;
    if (!readAttribute(fs::path(sysfsRoot) / "class" / "tty" / ttyName / "uevent", text))
        return false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a newline gives npos, which min() turns into the text size; pos then
        // passes the end and the loop stops.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string line = text.substr(pos, end - pos);
        if (line.rfind("DEVNAME=", 0) == 0) {
            name = line.substr(8);
            break;
        }
        pos = end + 1;
    }
    return true;
}

}  // namespace ostrel
