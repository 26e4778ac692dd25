// Devices made up from a seed: valid and distinct codes, the same fleet for the same seed, the
// shares as exact numbers of devices, and the command line that asks for them.
#include "relaysim/GeneratedDevices.h"
#include "relaysim/RelayCommandLine.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace ostrel::relaysim {
namespace {

using ostrel::test::TempDir;

// Checks how a fleet is generated from a count, a seed and shares, first through generateDevices
// and then through the command line that calls for it. The helper here builds the request with no
// devices given beforehand; the test about given devices fills in its own request. Fleets are
// compared as the text of deviceListText, which holds code, password, generation and behaviour, so
// one string comparison covers a whole fleet. The command line tests go through
// parseRelayArguments, where generated devices end up in the same list as the ones named by hand.
std::vector<RelayDeviceSpec> fleetOf(int count, std::uint64_t seed, DeviceShares shares = {}) {
    FleetRequest request;
    request.count = count;
    request.seed = seed;
    request.shares = shares;
    return generateDevices(request, {});
}

// The first six characters are checked for duplicates apart from the whole code, because two codes
// that differ in the last two characters alone would still clash there.
TEST(GeneratedDevices, CodesAreValidDistinctAndPasswordsAreSixDigits) {
    const std::vector<RelayDeviceSpec> fleet = fleetOf(5000, 42);
    ASSERT_EQ(fleet.size(), 5000u);
    std::set<std::string> sessionDigits;
    int firstGeneration = 0;
    for (const RelayDeviceSpec& device : fleet) {
        EXPECT_EQ(device.code.size(), 8u) << device.code;
        EXPECT_TRUE(deviceCodeIsValid(device.code)) << device.code;
        // The second member of the result is false when the six characters were already in the
        // set.
        EXPECT_TRUE(sessionDigits.insert(device.code.substr(0, 6)).second) << device.code;
        EXPECT_EQ(device.password.size(), 6u);
        EXPECT_EQ(device.password.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_TRUE(device.generation == 1 || device.generation == 2);
        firstGeneration += device.generation == 1 ? 1 : 0;
        // The request has default shares, which must leave every device without a special
        // behaviour.
        EXPECT_FALSE(device.offline || device.refuseLogin || device.failUpload);
    }
    // Both generations have to occur, but their proportion is left open.
    EXPECT_GT(firstGeneration, 0);
    EXPECT_LT(firstGeneration, 5000);
}

// The shares are set so that the comparison also covers which devices get a behaviour, not the
// codes alone.
TEST(GeneratedDevices, TheSeedNamesTheFleet) {
    const DeviceShares shares{0.1, 0.1, 0.1};
    const std::string one = deviceListText(fleetOf(300, 7, shares), "");
    EXPECT_EQ(deviceListText(fleetOf(300, 7, shares), ""), one);
    EXPECT_NE(deviceListText(fleetOf(300, 8, shares), ""), one);
    // A larger fleet of the same seed begins with the same codes.
    const std::vector<RelayDeviceSpec> small = fleetOf(10, 7);
    // Just the codes are compared, and just over the length of the smaller fleet: devices 0 to 9
    // of both.
    const std::vector<RelayDeviceSpec> large = fleetOf(20, 7);
    for (std::size_t i = 0; i < small.size(); ++i) EXPECT_EQ(small[i].code, large[i].code);
}

// The first device of seed 11 is handed back as a given one under the same seed, so the generator
// is bound to meet its code again. It has to pass over it and still deliver three devices.
TEST(GeneratedDevices, CodesKeepClearOfTheGivenDevices) {
    const std::vector<RelayDeviceSpec> alone = fleetOf(3, 11);
    FleetRequest request;
    request.count = 3;
    request.seed = 11;
    const std::vector<RelayDeviceSpec> beside = generateDevices(request, {alone[0]});
    ASSERT_EQ(beside.size(), 3u);
    for (const RelayDeviceSpec& device : beside)
        EXPECT_NE(device.code.substr(0, 6), alone[0].code.substr(0, 6));
}

// A share is turned into a number by rounding count times share, and the groups do not overlap.
// With 7 devices and shares of 0.5 and 0.5 both come to 3.5 and round to 4, but after 4 offline
// ones 3 are left to refuse. With 3 devices a share of 0.1 gives 0.3, so none.
TEST(GeneratedDevices, SharesAreExactNumbersOfDistinctDevices) {
    struct Case {
        int count;
        DeviceShares shares;
        int offline, refusing, failing;
    };
    const std::vector<Case> cases = {
        {1000, {0.05, 0.1, 0.02}, 50, 100, 20},
        {1000, {0, 0, 0}, 0, 0, 0},
        {7, {0.5, 0.5, 0}, 4, 3, 0},  // rounded, and never more than there are devices
        {10, {0, 0, 1}, 0, 0, 10},
        {3, {0.1, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int offline = 0;
        int refusing = 0;
        int failing = 0;
        for (const RelayDeviceSpec& d : fleetOf(c.count, 5, c.shares)) {
            // A device with two behaviours would be counted in two groups, and the totals below
            // could still look right.
            EXPECT_LE(int(d.offline) + int(d.refuseLogin) + int(d.failUpload), 1) << d.code;
            offline += d.offline ? 1 : 0;
            refusing += d.refuseLogin ? 1 : 0;
            failing += d.failUpload ? 1 : 0;
        }
        EXPECT_EQ(offline, c.offline) << c.count;
        EXPECT_EQ(refusing, c.refusing) << c.count;
        EXPECT_EQ(failing, c.failing) << c.count;
    }
}

// Each spec is copied from the one before with its flag cleared and the next one set, so every
// line after the first shows a single behaviour. The plain device has no password of its own and
// gets the default passed as the second argument, 6817; the others keep 1234.
TEST(GeneratedDevices, TheListHasOneLineADeviceWithItsBehaviour) {
    RelayDeviceSpec plain;
    plain.code = "5A0E93EC";
    RelayDeviceSpec offline = plain;
    offline.code = "7B03E56D";
    offline.generation = 1;
    offline.password = "1234";
    offline.offline = true;
    RelayDeviceSpec refusing = offline;
    refusing.offline = false;
    refusing.refuseLogin = true;
    RelayDeviceSpec failing = refusing;
    failing.refuseLogin = false;
    failing.failUpload = true;
    RelayDeviceSpec silent = failing;
    silent.failUpload = false;
    silent.silent = true;
    EXPECT_EQ(deviceListText({plain, offline, refusing, failing, silent}, "6817"),
              "5A0E93EC 6817 2\n7B03E56D 1234 1 offline\n7B03E56D 1234 1 refuse-login\n"
              "7B03E56D 1234 1 fail-upload\n7B03E56D 1234 1 silent\n");
}

// The file is deliberately named 1000: what decides is whether the whole argument is a number, and
// the path in front of the name makes it none.
TEST(GeneratedDevicesCommandLine, ANumberGeneratesAndAnythingElseIsAFile) {
    TempDir dir;
    const std::string file = dir.file("1000");
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // the parser opens the file.
    std::ofstream(file) << "5A0E93EC\n";
    RelayArguments args;
    std::string error;
    ASSERT_TRUE(parseRelayArguments({"--device", "7B03E56D", "--devices", "1000", "--seed", "9",
                                     "--generated-password", "4321", "--offline-share", "0.1"},
                                    args, error))
        << error;
    // One device given by hand plus 1000 generated. The seed and the password come after --devices
    // on the line and still count, so options may stand in any order.
    ASSERT_EQ(args.devices.size(), 1001u);
    EXPECT_EQ(args.devices[0].code, "7B03E56D");  // the given devices come first
    EXPECT_EQ(args.devices[1].password, "4321");
    EXPECT_EQ(args.fleet.seed, 9u);
    // The same file name as a path is a device file.
    ASSERT_TRUE(parseRelayArguments({"--devices", file}, args, error)) << error;
    // The same args held 1001 devices before, so a parse starts from a clean state instead of
    // adding to the old list.
    ASSERT_EQ(args.devices.size(), 1u);
    EXPECT_EQ(args.devices[0].code, "5A0E93EC");
    // The seed's default, so that a fleet without one is still the same every time.
    RelayArguments first;
    RelayArguments second;
    ASSERT_TRUE(parseRelayArguments({"--devices", "20"}, first, error));
    // Seed 1 written out must give the same fleet as no seed at all.
    ASSERT_TRUE(parseRelayArguments({"--seed", "1", "--devices", "20"}, second, error));
    EXPECT_EQ(deviceListText(first.devices, ""), deviceListText(second.devices, ""));
}

TEST(GeneratedDevicesCommandLine, TheNewOptionsAndTheirBadValues) {
    RelayArguments args;
    std::string error;
    ASSERT_TRUE(
        parseRelayArguments({"--config-size", "30720", "--delay-ms", "20", "--max-sessions", "64",
                             "--list-devices", "--write-devices", "/tmp/x", "--version"},
                            args, error))
        << error;
    EXPECT_EQ(args.configSize, 30720u);
    EXPECT_EQ(args.delayMs, 20);
    EXPECT_EQ(args.maxSessions, 64);
    EXPECT_TRUE(args.listDevices);
    EXPECT_EQ(args.writeDevicesFile, "/tmp/x");
    EXPECT_TRUE(args.version);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--devices", "100001"},
             {"--devices", "12x"},  // a file that is not there
             {"--seed", "-1"},
             {"--seed", "x"},
             {"--devices", "10", "--offline-share", "1.5"},
             {"--devices", "10", "--refuse-share", "-0.1"},
             {"--devices", "10", "--fail-upload-share", "half"},
             {"--devices", "10", "--offline-share", "0.6", "--refuse-share", "0.5"},
             {"--offline-share", "0.1"},  // a share of no generated devices
             {"--generated-password", "two words"},
             {"--config-size", "2000000"},
             {"--delay-ms", "-5"},
             {"--max-sessions", "many"}}) {
        // Every entry has at least two words, so both can be named in the message.
        EXPECT_FALSE(parseRelayArguments(bad, args, error)) << bad[0] << " " << bad[1];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace ostrel::relaysim
