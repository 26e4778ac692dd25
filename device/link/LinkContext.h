#pragma once
// The objects every part of the device dialogue works with, handed around as one bundle.
// All are owned by the DeviceLink (or by the program, for scheduler, shell, settings, log and
// features) and outlive the parts that hold this bundle.
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "device/link/DeviceIdentity.h"
#include "device/link/Features.h"
#include "device/link/LinkState.h"
#include "device/link/ReplyBuffer.h"
#include "platform/Scheduler.h"
#include "platform/Transport.h"

#include <optional>

namespace ostrel {

class CommandSender;
class StatusAnswerGuard;
class VersionDetector;

struct LinkContext {
    Scheduler& scheduler;
    Shell& shell;
    const Settings& settings;
    DebugLog* log;  // may be null
    FeatureSet& features;
    Transport* port;  // the link the session chose; never null
    LinkState& state;
    ReplyBuffer& buffer;
    DeviceIdentity& identity;
    CommandSender& sender;
    // The code page of the device's 8-bit text; null shows the bytes as they are.
    const CodePage* codePage = nullptr;
    // [DEBUG] Log, read once when the link is made (start-up reads it once too); it is asked
    // for every chunk and command.
    bool logAlways = false;
    // A front end may switch "Reading after connection" for its own session without changing
    // init.ini (the command line reads only when asked to).
    std::optional<bool> autoReadOverride = std::nullopt;
    // Where job results go; without one (tests of a single module) straight to the shell.
    JobResultSink* results = nullptr;
    // The owners of the timers that other parts of the dialogue ask something of: the status
    // answer guard (the connection control's) and the identification timer (the version
    // detector's). Each owner puts itself here while it exists; null without one.
    StatusAnswerGuard* statusGuard = nullptr;
    VersionDetector* identification = nullptr;
    // The job whose result went out last, kept while that job goes on (the log-out after a
    // read, the reset after a write): a link lost then has no second result to give. It is
    // forgotten once no job is under way and when a new login starts.
    mutable int reportedJob = job::kNone;

    // Device text (8-bit) as the windows show it (UTF-8).
    std::string forDisplay(const std::string& eightBit) const {
        return codePage ? codePage->toUtf8(eightBit) : eightBit;
    }
    // UTF-8 text (a password typed in the window or on the command line) as the device reads it.
    std::string forDevice(const std::string& utf8) const {
        return codePage ? codePage->fromUtf8(utf8) : utf8;
    }
    bool factoryEnabled() const { return settings.get(settings::kFactoryEnable) == 1; }
    bool autoRead() const {
        return autoReadOverride ? *autoReadOverride : settings.get(settings::kSystemAutoRead) == 1;
    }
    bool logEveryExchange() const { return logAlways; }
    // "status" went out: the guard waits for its answer.
    void statusRequested() const;
    // The answer to "status" arrived: the guard is satisfied.
    void statusAnswered() const;
    // Log in for the identification after delayMs (timer 130), or no more.
    void identifyAfter(int delayMs) const;
    void cancelIdentification() const;
    // Ends a job with its result: the session keeps it, the window hears it through the Shell.
    void finishJob(int job, JobOutcome outcome, std::string text, std::string detail = {}) const {
        reportedJob = job;
        const JobResult result{job, outcome, std::move(text), std::move(detail)};
        if (results)
            results->jobFinished(result);
        else
            shell.jobFinished(result);
    }
    // Whether the job under way has given its result already (a read in its log-out counts).
    bool jobReported() const {
        const int code = state.job();
        return code != job::kNone &&
               (code == reportedJob || (code == job::kReadFinished && reportedJob == job::kRead));
    }
    void forgetReportedJobWhenIdle() const {
        if (state.job() == job::kNone) reportedJob = job::kNone;
    }
};

}  // namespace ostrel
