// The relay's command line, device specs, fault switches and control lines as tables.
#include "relaysim/RelayCommandLine.h"
#include "relaysim/RelayControl.h"

#include <gtest/gtest.h>

namespace ostrel::relaysim {
namespace {

// Runs the parsers for device specs, fault switches, options, device files and control lines over
// tables of accepted and rejected text. They share one pattern: the result is true or false, the
// parsed value goes to an output argument, and the reason for a rejection goes to an error string.
// The tables fix what is accepted, and the checks after them fix the values. The control lines
// differ in that they act on a RelayWorld, so their effect is read back from its faults and
// devices.
TEST(RelayDeviceSpec, CodesAndOptions) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A single wrong last character is enough to reject a code: 5A0E93EC passes and 5A0E93ED does
    // not. Codes of eight characters and of six digits are both taken, but 5A0E93, the long one
    // cut short, is not. An empty password is allowed, while a bare switch such as silent takes no
    // value.
    const std::vector<Case> cases = {
        {"5A0E93EC", true},
        {"5a0e93ec,gen=1", true},
        {"5A0E93ED", false},
        {"810012", true},
        {"810212", false},
        {"5A0E93", false},
        {"5A0E9XEC", false},
        {"5A0E93EC,gen=3", false},
        {"5A0E93EC,admin=maybe", false},
        {"5A0E93EC,state=-1", false},
        {"5A0E93EC,colour=red", false},
        {"5A0E93EC,password=", true},
        {"5A0E93EC,gen=1,password=p w,admin=needed,offline,programmed,state=128", true},
        {"5A0E93EC,refuse-login,fail-upload,silent", true},
        {"5A0E93EC,silent=1", false},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that an empty error speaks for this text and not for an earlier
        // one.
        RelayDeviceSpec spec;
        std::string error;
        EXPECT_EQ(parseDeviceSpec(c.text, spec, error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    RelayDeviceSpec spec;
    std::string error;
    ASSERT_TRUE(parseDeviceSpec("5a0e93ec,gen=1,password=p w,admin=needed,state=9", spec, error));
    // The code is stored in capitals, while a blank inside the password is kept as typed.
    EXPECT_EQ(spec.code, "5A0E93EC");
    EXPECT_EQ(spec.generation, 1);
    EXPECT_EQ(spec.password, "p w");
    EXPECT_TRUE(spec.adminNeeded);
    EXPECT_EQ(spec.state, 9);
}

TEST(RelayFaults, SwitchesAndTheirNumbers) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Faults tied to a frame take an optional number counted from 1, so 0 is rejected; plain
    // switches such as wrong-id take none.
    const std::vector<Case> cases = {
        {"truncate", true},      {"truncate:3", true},   {"truncate:0", false},
        {"reset:x", false},      {"stall:2", true},      {"wrong-id", true},
        {"wrong-id:2", false},   {"refuse-login", true}, {"refuse-permission", true},
        {"long-length:4", true}, {"zero-length", true},  {"firmware-stop", true},
        {"melt", false},
    };
    for (const Case& c : cases) {
        RelayFaults faults;
        std::string error;
        EXPECT_EQ(applyFault(c.text, faults, error), c.ok) << c.text;
    }
    // Both go into the same object: a second fault adds to the first, and truncate without a
    // number means frame 1.
    RelayFaults faults;
    std::string error;
    ASSERT_TRUE(applyFault("truncate", faults, error));
    ASSERT_TRUE(applyFault("stall:4", faults, error));
    EXPECT_EQ(faults.truncateFrame, 1);
    EXPECT_EQ(faults.stallFromClientFrame, 4);
}

// With no port given the mode decides it. An explicit 0 has to come back as 0 and not as the
// mode's port, so "not given" must stay distinct from zero.
TEST(RelayArguments, OptionsPortsAndKeys) {
    RelayArguments args;
    std::string error;
    ASSERT_TRUE(parseRelayArguments({}, args, error));
    EXPECT_EQ(args.effectivePort(), kHubxPort);
    ASSERT_TRUE(parseRelayArguments({"--mode", "plain"}, args, error));
    EXPECT_EQ(args.effectivePort(), kPlainPort);
    ASSERT_TRUE(
        parseRelayArguments({"--port", "0", "--device", "5A0E93EC", "--device", "810012",
                             "--firmware", "PB10;fw.xtf", "--fault", "reset:2", "--split-at", "3",
                             "--coalesce", "--key", "00112233445566778899aabbccddeeff"},
                            args, error))
        << error;
    EXPECT_EQ(args.effectivePort(), 0);
    // A repeated --device adds to the list instead of replacing the one before.
    EXPECT_EQ(args.devices.size(), 2u);
    EXPECT_EQ(args.firmware->file, "fw.xtf");
    EXPECT_EQ(args.faults.resetAtFrame, 2);
    EXPECT_EQ(args.faults.splitAt, 3);
    EXPECT_TRUE(args.faults.coalesce);
    // Among these are an option without its value, a port one above 65535, a key of 4 hex digits
    // where 32 were accepted, a firmware version of three characters, a firmware without a file
    // name and a word that is no option.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--port"},
                                               {"--port", "65536"},
                                               {"--mode", "fast"},
                                               {"--key", "0011"},
                                               {"--firmware", "PB1;fw.xtf"},
                                               {"--firmware", "PB10;"},
                                               {"--fault", "melt"},
                                               {"--device", "123"},
                                               {"--devices", "/nonexistent/devices"},
                                               {"stray"}}) {
        EXPECT_FALSE(parseRelayArguments(bad, args, error)) << bad[0];
    }
}

// Comments, empty lines, blanks around a spec and a carriage return before the line end are passed
// over, so two devices remain. One bad line makes the whole list fail, even after a good one.
TEST(RelayArguments, ADeviceFileHasOneDeviceALine) {
    std::vector<RelayDeviceSpec> devices;
    std::string error;
    ASSERT_TRUE(
        parseDeviceList("# devices\n5A0E93EC,gen=2\n\n  810012,offline  \r\n", devices, error));
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices[1].offline);
    EXPECT_FALSE(parseDeviceList("5A0E93EC\nnot a code\n", devices, error));
}

TEST(RelayControl, LinesSwitchFaultsAndDevices) {
    RelayWorld world(RelaySetup{});
    RelayDeviceSpec spec;
    std::string error;
    ASSERT_TRUE(parseDeviceSpec("5A0E93EC", spec, error));
    ASSERT_TRUE(world.addDevice(spec, error));
    // A code may be in small letters here too, and an empty line or a comment counts as success
    // without doing anything.
    for (const char* line :
         {"fault wrong-id", "split-at 2", "coalesce on", "offline 5a0e93ec", "", "# note"})
        EXPECT_TRUE(applyControlLine(line, world, error)) << line << ": " << error;
    EXPECT_TRUE(world.faults().wrongEchoedId);
    EXPECT_EQ(world.faults().splitAt, 2);
    EXPECT_TRUE(world.faults().coalesce);
    EXPECT_EQ(world.deviceForCode("5A0E93EC")->stateBits() & kStateOnline, 0);
    EXPECT_TRUE(applyControlLine("online 5A0E93EC", world, error));
    // Puts every fault checked below back to its resting value, whether it is a switch or a
    // number.
    EXPECT_TRUE(applyControlLine("clear", world, error));
    EXPECT_FALSE(world.faults().wrongEchoedId);
    EXPECT_EQ(world.faults().splitAt, 0);
    // 810012 is a well-formed code, but no such device was added to this world.
    for (const char* line : {"fault", "split-at -1", "coalesce maybe", "offline 810012", "melt"})
        EXPECT_FALSE(applyControlLine(line, world, error)) << line;
}

}  // namespace
}  // namespace ostrel::relaysim
