// Port discovery against a fake sysfs tree and the port list built from it.
#include "device/link/PortList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace ostrel {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

// Lays out the paths by which a tty leads to its USB device: the tty's device entry links to the
// interface, the interface links to its driver, and the id files lie one directory above the
// interface. The constructor only joins the path, so the root does not exist until a first add or
// addVirtual.
class FakeSysfs {
public:
    explicit FakeSysfs(const TempDir& dir) : m_root(dir.path() / "sys") {}
    std::string root() const { return m_root.string(); }

    // An empty devName leaves the DEVNAME line out of uevent, while readable = false makes reading
    // uevent itself fail; the tests below expect different results from the two. They fill the
    // struct by position, so a new field belongs at the end.
    struct Device {
        std::string tty, driver, vid, pid, product = "OSTREL", devName;
        bool readable = true;
    };
    // The counter gives each device its own directory, so equal ids do not share files: the first
    // goes to devices/usb1/1-1/1-1:1.0, the second to devices/usb2/1-1/1-1:1.0. A tty name can be
    // added once, because create_symlink throws when the link exists.
    void add(const Device& d) {
        const fs::path usb = m_root / "devices" / ("usb" + std::to_string(++m_count)) / "1-1";
        const fs::path iface = usb / "1-1:1.0";
        fs::create_directories(iface);
        fs::create_directories(m_root / "bus/usb/drivers" / d.driver);
        fs::create_symlink(m_root / "bus/usb/drivers" / d.driver, iface / "driver");
        write(usb / "idVendor", d.vid + "\n");
        write(usb / "idProduct", d.pid + "\n");
        write(usb / "product", d.product + "\n");
        const fs::path tty = m_root / "class/tty" / d.tty;
        fs::create_directories(tty);
        fs::create_symlink(iface, tty / "device");
        if (d.readable)
            write(tty / "uevent", "MAJOR=166\nMINOR=0\n" +
                                      (d.devName.empty() ? "" : "DEVNAME=" + d.devName + "\n"));
        else
            fs::create_directories(tty / "uevent");  // reading a folder fails
    }
    // A virtual terminal: a tty without a device link.
    void addVirtual(const std::string& tty) { fs::create_directories(m_root / "class/tty" / tty); }

private:
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before discovery reads it. A failed write goes unreported; the parent directory has to
    // exist first.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    fs::path m_root;
    int m_count = 0;
};

// The constructor of sysfs takes its path from dir, so dir must stay declared before it.
class PortDiscovery : public ::testing::Test {
protected:
    PortDiscovery() : sysfs(dir) {}
    // The usb text lands inside the [USB] section, right after SysfsRoot; extra comes last and has
    // to open a section of its own.
    Settings settings(const std::string& extra = "", const std::string& usb = "") {
        dir.write("init.ini", "[USB]\r\nSysfsRoot=" + sysfs.root() + "\r\n" + usb + extra);
        return Settings(SettingsFiles{dir.file("p.ini"), dir.file("init.ini"), dir.file("g.ini"),
                                      dir.file("d.ini")});
    }
    // Starts at 0, which is not a valid port number, so that a flag set there by mistake would
    // show up in the comparison.
    std::vector<int> flagged(const PortFlags& f) {
        std::vector<int> out;
        for (int n = 0; n <= ports::kMaxFlaggedPort; ++n)
            if (f.test(static_cast<std::size_t>(n))) out.push_back(n);
        return out;
    }
    TempDir dir;
    FakeSysfs sysfs;
};

// Port numbers are one above the ttyACM number. The first search drops ttyACM2 for its vendor and
// ttyACM3 for its product.
TEST_F(PortDiscovery, MatchesDriverAndIdsWithoutRegardToCase) {
    sysfs.add({"ttyACM0", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM0"});
    sysfs.add({"ttyACM1", "cdc_acm", "04D8", "0057", "OSTREL", "ttyACM1"});  // capitals in sysfs
    sysfs.add({"ttyACM2", "cdc_acm", "1234", "0057", "Other", "ttyACM2"});
    sysfs.add({"ttyACM3", "CDC_ACM", "04d8", "9999", "Other", "ttyACM3"});
    sysfs.add({"ttyUSB0", "ftdi_sio", "04d8", "0057", "Converter", "ttyUSB0"});
    sysfs.addVirtual("tty1");
    const Settings s = settings();
    EXPECT_EQ(flagged(findDevicePorts(s, "usbser", "04d8", "0057", nullptr)),
              (std::vector<int>{1, 2}));
    // An empty setting is not compared: without a product id ttyACM3 joins as port 4, which also
    // shows that the driver name CDC_ACM matches in capitals.
    EXPECT_EQ(flagged(findDevicePorts(s, "USBSER", "04D8", "", nullptr)),
              (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(flagged(findDevicePorts(s, "", "", "0057", nullptr)), (std::vector<int>{1, 2, 3}))
        << "ttyUSB0 has no port number without a Node setting";
    EXPECT_EQ(flagged(findDevicePorts(s, "ftdi", "", "", nullptr)), (std::vector<int>{}));
}

// Ports found before the failure are kept and later ones are lost: ttyACM0 gives 1, ttyACM2 stops
// the search, and ttyACM3 would have been 4. The result depends on the devices being visited in
// this order.
TEST_F(PortDiscovery, UnreadableMatchingDeviceEndsTheSearch) {
    sysfs.add({"ttyACM0", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM0"});
    sysfs.add({"ttyACM1", "cdc_acm", "1111", "0057", "Other", "", false});  // no match: passed over
    sysfs.add({"ttyACM2", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM2", false});
    sysfs.add({"ttyACM3", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM3"});
    EXPECT_EQ(flagged(findDevicePorts(settings(), "usbser", "04D8", "0057", nullptr)),
              (std::vector<int>{1}));
}

// Here uevent can be read but names no node. Unlike an unreadable one, it does not stop the
// search, so ttyACM4 is still found as port 5.
TEST_F(PortDiscovery, DeviceWithoutNodeNameIsSkipped) {
    sysfs.add({"ttyACM0", "cdc_acm", "04d8", "0057", "OSTREL", ""});
    sysfs.add({"ttyACM4", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM4"});
    EXPECT_EQ(flagged(findDevicePorts(settings(), "usbser", "04D8", "0057", nullptr)),
              (std::vector<int>{5}));
}

// Without a Node setting, port n stands for /dev/ttyACM(n-1), so 98 gives ttyACM97. Numbers
// outside 1 to 98 give an empty node.
TEST_F(PortDiscovery, NodeSettingGivesOtherNodesAPortNumber) {
    sysfs.add({"ttyUSB0", "ftdi_sio", "04d8", "0057", "Converter", "ttyUSB0"});
    const Settings s = settings("[SERIAL]\r\nNode7=/dev/ttyUSB0\r\n");
    EXPECT_EQ(flagged(findDevicePorts(s, "", "04d8", "", nullptr)), (std::vector<int>{7}));
    EXPECT_EQ(nodeForPort(s, 7), "/dev/ttyUSB0");
    EXPECT_EQ(nodeForPort(s, 1), "/dev/ttyACM0");
    EXPECT_EQ(nodeForPort(s, 98), "/dev/ttyACM97");
    EXPECT_EQ(nodeForPort(s, 0), "");
    EXPECT_EQ(nodeForPort(s, 99), "");
    EXPECT_EQ(portName(12), "COM12");
}

// With no USB setting to filter by, the port numbers are tried through the probe and the empty
// sysfs tree does not matter. Openable nodes become 2, 40 (through Node40) and 98; selected is an
// index into that list, so Port=40 gives 1.
TEST_F(PortDiscovery, AllUsbSettingsEmptyListsEveryPortThatOpens) {
    const Settings s = settings("[SERIAL]\r\nPort=40\r\nNode40=/tmp/devsim-tty\r\n",
                                "System=\r\nVID=\r\nPID=\r\n");
    const std::set<std::string> openable = {"/dev/ttyACM1", "/tmp/devsim-tty", "/dev/ttyACM97"};
    const PortListing l = listPorts(
        s, false, false, [&](const std::string& n) { return openable.count(n) > 0; }, nullptr);
    EXPECT_EQ(l.numbers, (std::vector<int>{2, 40, 98}));
    EXPECT_EQ(l.selected, 1);
    EXPECT_FALSE(l.startAutoConnect);
}

// Discovery finds 1 and 2, the probe refuses the node of 1, and the chosen port 2 ends up at index
// 0.
TEST_F(PortDiscovery, ListOffersOnlyDiscoveredPortsThatOpen) {
    sysfs.add({"ttyACM0", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM0"});
    sysfs.add({"ttyACM1", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM1"});
    const Settings s = settings("[SERIAL]\r\nPort=2\r\n");  // shipped [USB] defaults apply
    const auto probe = [](const std::string& n) { return n != "/dev/ttyACM0"; };  // COM1 is held
    const PortListing l = listPorts(s, false, true, probe, nullptr);
    EXPECT_EQ(l.numbers, (std::vector<int>{2}));
    EXPECT_EQ(l.selected, 0);
    EXPECT_TRUE(l.startAutoConnect) << "reconnect after reset and the chosen port is back";
}

// Port 5 has no sysfs entry and is listed because of its Node setting. The probe opens everything,
// so the absence of the other numbers comes from discovery. Key names match without regard to
// case, which makes node5 and Node5 the same key.
TEST_F(PortDiscovery, AnOverriddenNumberIsOfferedBesideDiscoveredPorts) {
    sysfs.add({"ttyACM0", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM0"});
    const Settings s = settings("[SERIAL]\r\nPort=5\r\nnode5=/tmp/devsim-tty\r\nNode5=/other\r\n");
    const PortListing l = listPorts(
        s, false, false, [](const std::string&) { return true; }, nullptr);
    EXPECT_EQ(l.numbers, (std::vector<int>{1, 5}));
    EXPECT_EQ(l.selected, 1);
    EXPECT_EQ(nodeForPort(s, 5), "/tmp/devsim-tty") << "the first line of the key counts";
}

// The saved port 1 is not in the list. With the second argument true, the listed port 6 is
// selected and also stored, as the setting read back afterwards shows.
TEST_F(PortDiscovery, MainVersionChangeChoosesTheListedPort) {
    sysfs.add({"ttyACM5", "cdc_acm", "04d8", "0057", "OSTREL", "ttyACM5"});
    const Settings s = settings("[SERIAL]\r\nPort=1\r\n");
    const PortListing l = listPorts(
        s, true, false, [](const std::string&) { return true; }, nullptr);
    EXPECT_EQ(l.numbers, (std::vector<int>{6}));
    EXPECT_EQ(l.selected, 0);
    EXPECT_EQ(s.get(settings::kSerialPort), 6);
}

// The probe would open every node, so the empty list proves that a missing sysfs tree does not
// fall back to trying them one after another.
TEST_F(PortDiscovery, NoSysfsMeansNoPortWhenAnyUsbSettingIsGiven) {
    dir.write("init.ini", "[USB]\r\nSysfsRoot=" + dir.file("missing") + "\r\n");
    const Settings s(SettingsFiles{dir.file("p.ini"), dir.file("init.ini"), dir.file("g.ini"),
                                   dir.file("d.ini")});
    const PortListing l = listPorts(
        s, false, false, [](const std::string&) { return true; }, nullptr);
    EXPECT_TRUE(l.numbers.empty());
}

}  // namespace
}  // namespace ostrel
