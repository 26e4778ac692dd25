/*
 * Turns a device's result into one line of text, either a JSON object or a table row, and the
 * run's counts into the progress text. fleetJsonLine and fleetTableRow write the parts common to
 * all jobs and leave the rest to resultJson and resultWords, which choose by job. The functions
 * only build strings and share no state; the caller does the printing.
 */
#include "FleetOutput.h"

#include "JsonText.h"
#include "app/FleetRunner.h"
#include "core/TerminalText.h"

#include <cstdio>

namespace ostrel::cli {
namespace {

// 1234 ms becomes "1.23". The JSON line uses this text as a bare number and the table as a column.
std::string secondsText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ms) / 1000.0);
    return text;
}

std::string identityJson(const FleetDeviceResult& r) {
    const DeviceIdentity& id = r.identity;
    JsonObject object;
    object.add("main_version", r.mainVersion);
    // The pairs hold pointers into the result, which outlives the loop. The keys are added in the
    // order of this list.
    for (const auto& [key, value] : std::vector<std::pair<const char*, const std::string*>>{
             {"device_id", &id.deviceId},
             {"serial_number", &id.serialNumber},
             {"type", &id.type},
             {"firmware", &id.firmwareVersion},
             {"version", &id.version},
             {"build", &id.build},
             {"imei", &id.imei},
             {"ccid1", &id.ccid1},
             {"ccid2", &id.ccid2}})
        object.addText(key, *value);
    return object.text();
}

// As `diff --json` lists a difference: the catalogue's group and name beside the file's section
// and key, the old and the new value.
std::string differenceJson(const ParameterDifference& d) {
    // A check's parameters and the output of diff share these keys, so a change here belongs in
    // HistoryCommands.cpp too.
    JsonObject object;
    object.add("id", static_cast<long long>(d.id));
    object.add("group", d.group);
    object.add("section", d.section);
    object.add("parameter", d.parameter);
    object.add("name", d.name);
    object.add("old", d.oldValue);
    object.add("new", d.newValue);
    object.add("kind", differenceKindName(d.kind));
    return object.text();
}

std::string filesJson(FleetJob job, const FleetJobFiles& files) {
    JsonObject object;
    object.add("file", files.file);
    object.addText("previous", files.previous);
    if (job == FleetJob::Check) {
        object.add("compared", files.compared);
        // Also false for a first backup, so a reader needs "compared" to tell that from an
        // unchanged configuration.
        object.add("changed", !files.changed.empty());
        std::string list = "[";
        for (std::size_t i = 0; i < files.changed.size(); ++i)
            list += (i ? ", " : "") + differenceJson(files.changed[i]);
        object.addJson("parameters", list + "]");
    }
    return object.text();
}

std::string resultJson(FleetJob job, const FleetDeviceResult& r, const FleetJobFiles& files,
                       const std::string& statusJson) {
    switch (job) {
        case FleetJob::Identify:
            return identityJson(r);
        case FleetJob::Status:
            // Already JSON text, so it is passed on as it is.
            return statusJson;
        case FleetJob::Backup:
        case FleetJob::Check:
            return filesJson(job, files);
    }
    return "{}";
}

std::string resultWords(FleetJob job, const FleetDeviceResult& r, const FleetJobFiles& files) {
    // A failed device shows its reason whatever the job was.
    if (r.outcome != FleetOutcome::Succeeded) return r.error;
    switch (job) {
        case FleetJob::Identify:
            return r.identity.deviceId + " " + r.identity.firmwareVersion;
        case FleetJob::Status: {
            std::string words = r.identity.deviceId;
            if (r.status) words += " power " + r.status->powerText;
            return words;
        }
        case FleetJob::Backup:
            return files.file;
        case FleetJob::Check:
            // Tested before the list of changes, which is empty for a first backup too.
            if (!files.compared) return "first backup " + files.file;
            if (files.changed.empty()) return "unchanged " + files.file;
            return "changed (" + std::to_string(files.changed.size()) + " parameters) " +
                   files.file;
    }
    return {};
}

}  // namespace

const char* fleetOutcomeWord(FleetOutcome outcome) {
    switch (outcome) {
        case FleetOutcome::Succeeded:
            return "ok";
        case FleetOutcome::Failed:
            return "failed";
        case FleetOutcome::Refused:
            return "refused";
        case FleetOutcome::TimedOut:
            return "timeout";
        case FleetOutcome::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enumeration.
    return "failed";
}

std::string fleetJsonLine(FleetJob job, const FleetDeviceResult& r, const FleetJobFiles& files,
                          const std::string& statusJson) {
    JsonObject line;
    line.add("code", r.code);
    line.add("outcome", fleetOutcomeWord(r.outcome));
    line.add("ok", r.outcome == FleetOutcome::Succeeded);
    // Added as raw JSON, so the value is a number and not a quoted string.
    line.addJson("seconds", secondsText(r.elapsedMs));
    line.addText("device_id", r.identity.deviceId);
    // A line has either "result" or "error", never both.
    if (r.outcome == FleetOutcome::Succeeded)
        line.addJson("result", resultJson(job, r, files, statusJson));
    else
        line.add("error", r.error);
    return line.text();
}

std::string fleetTableHeader() {
    return "CODE       OUTCOME    SECONDS  RESULT\n";
}

std::string fleetTableRow(FleetJob job, const FleetDeviceResult& r, const FleetJobFiles& files) {
    char head[64];
    // The widths match fleetTableHeader and have to change with it. They pad but do not cut, so a
    // code of more than 10 characters pushes its row to the right.
    std::snprintf(head, sizeof head, "%-10s %-10s %7s  ", r.code.c_str(),
                  fleetOutcomeWord(r.outcome), secondsText(r.elapsedMs).c_str());
    // The words can hold text from the device, whose control bytes could otherwise upset the
    // terminal.
    return head + terminalSafe(resultWords(job, r, files)) + "\n";
}

std::string fleetProgressText(const FleetProgress& p) {
    return std::to_string(p.done) + "/" + std::to_string(p.total) + " done, " +
           std::to_string(p.failed) + " failed, " + std::to_string(p.running) + " running";
}

}  // namespace ostrel::cli
