#include "cloud/session/RelayCommands.h"
#include "core/CodePage.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

namespace rc = relay_command;

TEST(CloudCommands, EveryCommandHasItsTextAndTag) {
    const CodePage cp;
    const std::string id = "00A0B15A0E93";
    struct Case {
        RelayCommand command;
        const char* text;
        const char* tag;
    };
    const Case cases[] = {
        {rc::heartbeat("261218200501"), "[@261218200501]", "HB"},
        {rc::firmwareQuery(), "[$FW]", "iCS"},
        {rc::deviceState(id), "[:00A0B15A0E93][?#]", "iCS"},
        {rc::permissionRequest(id), "[:00A0B15A0E93][?PRG]", "iCS"},
        {rc::login(id, "pw", cp), "[:00A0B15A0E93][+|pw]", "iCS"},
        {rc::identification(id), "[:00A0B15A0E93][?;]", "iCS"},
        {rc::status(id), "[:00A0B15A0E93][?]", "iCS"},
        {rc::fullIdentity(id), "[:00A0B15A0E93][?*]", "iCS"},
        {rc::uploadConfig(id), "[:00A0B15A0E93][$UL|config.ini]", "iCS"},
        {rc::uploadChunk(id, 1000, 500), "[:00A0B15A0E93][$IUL|1000,500]", "iCS"},
        {rc::uploadReady(id), "[:00A0B15A0E93][$IUL|READY]", "iCS"},
        {rc::uploadFailed(id), "[:00A0B15A0E93][$IUL|FAIL]", "iCS"},
        {rc::readParameter(id, "GPRS", "APN", cp), "[:00A0B15A0E93][>PRG?GPRS:APN]", "iCS"},
        {rc::writeParameter(id, "GPRS", "APN", "net", cp), "[:00A0B15A0E93][>PRG+GPRS:APN,net]",
         "iCS"},
        {rc::defaultParameter(id, "GPRS", "APN", cp), "[:00A0B15A0E93][>PRG-GPRS:APN]", "iCS"},
        {rc::writeDone(id, cp), "[:00A0B15A0E93][>PRG!]", "iCS"},
        {rc::reset(id), "[:00A0B15A0E93][>RSC]", "iCS"},
        {rc::selectSim(id, 2), "[:00A0B15A0E93][>SIMSEL2]", "iCS"},
        {rc::readEventLog(id, cp), "[:00A0B15A0E93][>ERD 0,5#]", "iCS"},
        {rc::firmwareStart(id), "[:00A0B15A0E93][$FW|START]", "iCS"},
        {rc::firmwareStop(id), "[:00A0B15A0E93][$FW|STOP]", "iCS"},
        {rc::firmwareDelete(id), "[:00A0B15A0E93][$FW|DELETE]", "iCS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.command.text, c.text);
        EXPECT_STREQ(c.command.tag, c.tag);
    }
}

TEST(CloudCommands, ParameterTextsTravelInTheCodePage) {
    const CodePage cp("WINDOWS-1250");
    // "Ő" is 0xD5 in Windows-1250.
    EXPECT_EQ(rc::writeParameter("ID", "S", "NAME", "\xC5\x90", cp).text,
              "[:ID][>PRG+S:NAME,\xD5]");
    EXPECT_EQ(rc::login("ID", "\xC5\x90", cp).text, "[:ID][+|\xD5]");
}

TEST(CloudCommands, HeartbeatTimestampIsTwelveUtcDigits) {
    EXPECT_EQ(rc::heartbeatTimestamp(CalendarTime{2026, 12, 18, 20, 5, 1}), "261218200501");
    EXPECT_EQ(rc::heartbeatTimestamp(CalendarTime{2030, 1, 2, 3, 4, 5}), "300102030405");
}

}  // namespace
}  // namespace ostrel
