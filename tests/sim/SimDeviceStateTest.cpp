// What the simulated device keeps: configuration mode, the configuration and its file, the
// password, and the faults that lose a reply or the whole device.
#include "SimTestSupport.h"

#include "sim/SimConfigFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace ostrel::sim;
using namespace ostrel::sim::test;
using ostrel::test::TempDir;

namespace {

// Each test runs once for either generation and builds its own device, so no state passes from one
// test to the next. Commands go in through feed() or send(), which adds the line end and joins the
// reply chunks. What the device did is then read from the reply or from its accessors.
class SimDeviceStateTest : public ::testing::TestWithParam<Generation> {
protected:
    Generation generation() const { return GetParam(); }
    // Returns the reply without checking it, so a test that needs a successful login has to look
    // at inConfigMode() itself.
    std::string login(SimDevice& device) {
        return send(device, std::string("config ") + kPassword);
    }
};

TEST_P(SimDeviceStateTest, SetAndRemChangeTheConfigurationTheDeviceShows) {
    SimDevice device = makeDevice(optionsFor(generation()));
    login(device);
    send(device, "set [ETH] Ip 10.0.0.5");
    send(device, "set [SERVER1] Host \"two words\"");
    send(device, "rem [ETH] Dhcp");
    const std::string text = device.configText();
    // Ip can follow the header directly only because Dhcp, the first line of [ETH] in
    // kSmallConfig, has been removed.
    EXPECT_NE(text.find("[ETH]\r\nIp=10.0.0.5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Host=\"two words\"\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Dhcp="), std::string::npos) << text;
    // Not stored yet: a reset goes back to the stored configuration.
    EXPECT_EQ(device.storedConfig().value("ETH", "Ip") != nullptr &&
                  *device.storedConfig().value("ETH", "Ip") == "192.168.1.50",
              true);
    // feed() is used here because send() returns only the joined text and loses the action.
    const SimOutput reset = device.feed("reset\r\n");
    EXPECT_EQ(reset.action, SimAction::Reset);
    EXPECT_FALSE(device.inConfigMode());
    EXPECT_EQ(*device.workingConfig().value("ETH", "Ip"), "192.168.1.50");
    // "set" brings a removed parameter back.
    login(device);
    // The reset brought Dhcp=1 back, so it has to be removed again. Setting it to 0 then tells the
    // new value from a restored old one.
    send(device, "rem [ETH] Dhcp");
    send(device, "set [ETH] Dhcp 0");
    EXPECT_EQ(*device.workingConfig().value("ETH", "Dhcp"), "0");
}

TEST_P(SimDeviceStateTest, ApplyconfigPersistsAndALaterRunReadsItBack) {
    TempDir dir;
    const std::string path = dir.file("device.ini");
    const auto persist = [&path](const std::string& text) { return saveConfigFile(path, text); };
    {
        // The inner scope destroys this device before the file is read, so the second device can
        // learn of the changes only from what persist wrote.
        SimDevice device = makeDevice(optionsFor(generation()), nullptr, persist);
        login(device);
        send(device, "set [ETH] Ip 10.0.0.5");
        send(device, "rem [ETH] Dhcp");
        send(device, "applyconfig");
    }
    const std::optional<SimConfig> stored = loadConfigFile(path);
    ASSERT_TRUE(stored);
    // makeDevice still passes kSmallConfig with the old Ip and Dhcp=1, so the checks below show
    // that the stored configuration wins over it.
    SimDevice later = makeDevice(optionsFor(generation()), &*stored, persist);
    login(later);
    const std::string reply = send(later, "getconfig");
    EXPECT_NE(reply.find("Ip=10.0.0.5\r\n"), std::string::npos) << reply;
    // A removed parameter must stay away after loading and not be filled in again from the
    // defaults.
    EXPECT_EQ(reply.find("Dhcp="), std::string::npos) << reply;
    // Comparing the two conditions checks both directions: the second generation must end its
    // listing with [END], and the first must not.
    EXPECT_EQ(generation() == Generation::Second, reply.find("[END]\r\n") != std::string::npos);
}

// The write dialogue goes on as if the parameter had been taken; only a read shows it was not.
TEST_P(SimDeviceStateTest, DroppedParameterIsAnsweredButKeepsItsOldValue) {
    SimOptions options = optionsFor(generation());
    options.faults.dropParameterSection = "ETH";
    options.faults.dropParameterName = "Ip";
    SimDevice device = makeDevice(options);
    login(device);
    const std::string dropped = send(device, "set [ETH] Ip 10.0.0.5");
    const std::string taken = send(device, "set [ETH] Dhcp 0");
    EXPECT_EQ(dropped, taken);  // the same bare prompt: nothing tells the tool
    EXPECT_EQ(send(device, "rem [ETH] Ip"), taken);
    // Copies the working values to the stored ones, so the next two checks show that the fault
    // held back Ip alone while Dhcp went through.
    send(device, "applyconfig");
    EXPECT_EQ(*device.storedConfig().value("ETH", "Ip"), "192.168.1.50");
    EXPECT_EQ(*device.storedConfig().value("ETH", "Dhcp"), "0");
    // A parameter of the same name in another section is not the dropped one.
    send(device, "set [SERVER1] Host 10.0.0.9");
    EXPECT_EQ(*device.workingConfig().value("SERVER1", "Host"), "10.0.0.9");
}

TEST_P(SimDeviceStateTest, SetDefaultsRestoresTheDefaultConfiguration) {
    TempDir dir;
    const std::string path = dir.file("device.ini");
    SimDevice device =
        makeDevice(optionsFor(generation()), nullptr,
                   [&path](const std::string& text) { return saveConfigFile(path, text); });
    login(device);
    send(device, "set [ETH] Ip 10.0.0.5");
    send(device, "applyconfig");
    send(device, "setdefaults");
    if (generation() == Generation::Second) send(device, "applyconfig");  // the tool's next step
    EXPECT_EQ(*device.workingConfig().value("ETH", "Ip"), "192.168.1.50");
    // An unreadable file becomes empty text, which fails the search instead of dereferencing an
    // empty optional.
    EXPECT_NE(readConfigFile(path).value_or("").find("Ip=192.168.1.50"), std::string::npos);
}

TEST_P(SimDeviceStateTest, AWrongPasswordLeavesTheDeviceInNormalMode) {
    SimDevice device = makeDevice(optionsFor(generation()));
    send(device, "config wrong");
    EXPECT_FALSE(device.inConfigMode());
    // The same device is used again, so this also shows that one refused password does not block
    // the next attempt.
    login(device);
    EXPECT_TRUE(device.inConfigMode());
    send(device, "exit");
    EXPECT_FALSE(device.inConfigMode());
}

TEST_P(SimDeviceStateTest, ChangedPasswordIsTheOneAskedForNext) {
    SimDevice device = makeDevice(optionsFor(generation()));
    login(device);
    // The first generation takes the new password twice in a command of its own; the second sets
    // it as a named identity field.
    send(device,
         generation() == Generation::First ? "passwd 7777 7777" : "setident AdminPass 7777");
    // Without leaving configuration mode, the mode checks below would still see the first login
    // and prove nothing about the passwords.
    send(device, "exit");
    EXPECT_EQ(device.password(), "7777");
    send(device, std::string("config ") + kPassword);
    EXPECT_FALSE(device.inConfigMode());
    send(device, "config 7777");
    EXPECT_TRUE(device.inConfigMode());
}

TEST_P(SimDeviceStateTest, DroppedReplyIsLostButTheCommandIsCarriedOut) {
    SimOptions options = optionsFor(generation());
    // Commands count from 1: status is 1, the login is 2 and ident is 3, so only the login loses
    // its reply.
    options.faults.dropReplyAt = 2;
    SimDevice device = makeDevice(options);
    EXPECT_FALSE(send(device, "status").empty());
    EXPECT_EQ(login(device), "");
    EXPECT_TRUE(device.inConfigMode());
    EXPECT_FALSE(send(device, "ident").empty());
}

TEST_P(SimDeviceStateTest, UnplugAtTheNthCommandEndsEverything) {
    SimOptions options = optionsFor(generation());
    options.faults.unplugAt = 2;
    SimDevice device = makeDevice(options);
    login(device);
    // The login was command 1, so ident is the one that unplugs. Sending getconfig in the same
    // write shows that input waiting behind the unplug gets no answer either.
    const SimOutput output = device.feed("ident\r\ngetconfig\r\n");
    EXPECT_TRUE(output.chunks.empty());
    EXPECT_EQ(output.action, SimAction::Unplug);
    EXPECT_FALSE(device.inConfigMode());
}

TEST_P(SimDeviceStateTest, EmptyLinesDoNotCountAsCommands) {
    SimOptions options = optionsFor(generation());
    // If the blank line counted, it would be command 1 and use up the fault, and status would then
    // be answered.
    options.faults.dropReplyAt = 1;
    SimDevice device = makeDevice(options);
    device.feed("\r\n");
    EXPECT_EQ(device.commandCount(), 0);
    EXPECT_EQ(send(device, "status"), "");
}

TEST_P(SimDeviceStateTest, LinesSplitOverWritesAreAnsweredOnce) {
    SimDevice device = makeDevice(optionsFor(generation()));
    EXPECT_TRUE(device.feed("con").chunks.empty());
    // A carriage return alone does not complete the line; the answer waits for the line feed in
    // the next write.
    EXPECT_TRUE(device.feed(std::string("fig ") + kPassword + "\r").chunks.empty());
    const SimOutput output = device.feed("\nexit\r\n");
    // Normal mode is also the starting state, so this proves little alone. The two chunks below,
    // one for each command, show that both lines were answered.
    EXPECT_FALSE(device.inConfigMode());
    EXPECT_EQ(output.chunks.size(), 2u);
}

TEST_P(SimDeviceStateTest, AnOverlongLineIsDroppedUpToItsEnd) {
    SimDevice device = makeDevice(optionsFor(generation()));
    const std::string garbage(SimDevice::kMaxLineLength + 10, 'x');
    EXPECT_TRUE(device.feed(garbage + "\r\n").chunks.empty());
    // A login that works right after the garbage shows that discarding stopped at the line end and
    // did not swallow the next command.
    login(device);
    EXPECT_TRUE(device.inConfigMode());
}

TEST_P(SimDeviceStateTest, ChunksAreCutAtTheChosenSize) {
    SimOptions options = optionsFor(generation());
    SimDevice whole = makeDevice(options);
    options.chunkSize = 7;
    SimDevice chunked = makeDevice(options);
    login(whole);
    login(chunked);
    const SimOutput output = chunked.feed("getconfig\r\n");
    // If the whole reply fitted into one chunk, the size check below would say nothing about
    // cutting.
    ASSERT_GT(output.chunks.size(), 1u);
    for (const std::string& chunk : output.chunks) EXPECT_LE(chunk.size(), 7u);
    // Joining the pieces must give the uncut reply, so cutting neither loses nor reorders bytes.
    EXPECT_EQ(output.joined(), send(whole, "getconfig"));
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, SimDeviceStateTest,
                         ::testing::Values(Generation::First, Generation::Second),
                         [](const auto& info) {
                             // GoogleTest needs names that are unique within the suite and made of
                             // letters, digits or underscores.
                             return info.param == Generation::First ? "First" : "Second";
                         });

}  // namespace
