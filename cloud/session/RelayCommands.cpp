#include "RelayCommands.h"

#include "core/CodePage.h"

#include <cstdio>

namespace ostrel::relay_command {
namespace {

std::string addressed(const std::string& sessionId, std::string_view command) {
    std::string text = "[:" + sessionId + "][";
    text += command;
    text += ']';
    return text;
}

RelayCommand iCS(std::string text) {
    return {std::move(text), relay_tag::kCommand};
}

// The "%S" forms: built as UTF-8 text and converted to the code page as a whole.
RelayCommand iCSInCodePage(const std::string& sessionId, const std::string& commandUtf8,
                           const CodePage& codePage) {
    return iCS(codePage.fromUtf8(addressed(sessionId, commandUtf8)));
}

}  // namespace

std::string heartbeatTimestamp(const CalendarTime& utc) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", (utc.year - 2000) % 100,
                  utc.month % 100, utc.day % 100, utc.hour % 100, utc.minute % 100,
                  utc.second % 100);
    return text;
}

RelayCommand heartbeat(const std::string& timestamp) {
    return {"[@" + timestamp + "]", relay_tag::kHeartbeat};
}
RelayCommand firmwareQuery() {
    return iCS("[$FW]");
}
RelayCommand deviceState(const std::string& sessionId) {
    return iCS(addressed(sessionId, "?#"));
}
RelayCommand permissionRequest(const std::string& sessionId) {
    return iCS(addressed(sessionId, "?PRG"));
}
RelayCommand login(const std::string& sessionId, const std::string& passwordUtf8,
                   const CodePage& codePage) {
    return iCS(addressed(sessionId, "+|" + codePage.fromUtf8(passwordUtf8)));
}
RelayCommand identification(const std::string& sessionId) {
    return iCS(addressed(sessionId, "?;"));
}
RelayCommand status(const std::string& sessionId) {
    return iCS(addressed(sessionId, "?"));
}
RelayCommand fullIdentity(const std::string& sessionId) {
    return iCS(addressed(sessionId, "?*"));
}
RelayCommand uploadConfig(const std::string& sessionId) {
    return iCS(addressed(sessionId, "$UL|config.ini"));
}
RelayCommand uploadChunk(const std::string& sessionId, int offset, int count) {
    return iCS(
        addressed(sessionId, "$IUL|" + std::to_string(offset) + "," + std::to_string(count)));
}
RelayCommand uploadReady(const std::string& sessionId) {
    return iCS(addressed(sessionId, "$IUL|READY"));
}
RelayCommand uploadFailed(const std::string& sessionId) {
    return iCS(addressed(sessionId, "$IUL|FAIL"));
}
RelayCommand readParameter(const std::string& sessionId, std::string_view section,
                           std::string_view parameter, const CodePage& codePage) {
    return iCSInCodePage(sessionId, ">PRG?" + std::string(section) + ":" + std::string(parameter),
                         codePage);
}
RelayCommand writeParameter(const std::string& sessionId, std::string_view section,
                            std::string_view parameter, std::string_view value,
                            const CodePage& codePage) {
    return iCSInCodePage(
        sessionId,
        ">PRG+" + std::string(section) + ":" + std::string(parameter) + "," + std::string(value),
        codePage);
}
RelayCommand defaultParameter(const std::string& sessionId, std::string_view section,
                              std::string_view parameter, const CodePage& codePage) {
    return iCSInCodePage(sessionId, ">PRG-" + std::string(section) + ":" + std::string(parameter),
                         codePage);
}
RelayCommand writeDone(const std::string& sessionId, const CodePage& codePage) {
    return iCSInCodePage(sessionId, ">PRG!", codePage);
}
RelayCommand reset(const std::string& sessionId) {
    return iCS(addressed(sessionId, ">RSC"));
}
RelayCommand selectSim(const std::string& sessionId, int sim) {
    return iCS(addressed(sessionId, ">SIMSEL" + std::to_string(sim)));
}
RelayCommand readEventLog(const std::string& sessionId, const CodePage& codePage) {
    return iCSInCodePage(sessionId, ">ERD 0," + std::to_string(kEventLogReadCount) + "#", codePage);
}
RelayCommand firmwareStart(const std::string& sessionId) {
    return iCS(addressed(sessionId, "$FW|START"));
}
RelayCommand firmwareStop(const std::string& sessionId) {
    return iCS(addressed(sessionId, "$FW|STOP"));
}
RelayCommand firmwareDelete(const std::string& sessionId) {
    return iCS(addressed(sessionId, "$FW|DELETE"));
}

}  // namespace ostrel::relay_command
