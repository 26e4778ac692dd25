#pragma once
// A fault in the use of a scheduler, such as a timer started with no handler: a bug in the
// caller, never a condition of the running system. Builds without NDEBUG report each one through
// a replaceable reporter, by default one line on standard error and an abort, so the fault shows
// where it happens. Release builds report nothing and carry on as before.
#include <functional>
#include <string>

namespace ostrel {

using SchedulerFaultReporter = std::function<void(const std::string& message)>;

#ifdef NDEBUG
inline constexpr bool kReportSchedulerFaults = false;
#else
inline constexpr bool kReportSchedulerFaults = true;
#endif

// The default reporter: writes "scheduler fault: <message>" to standard error and aborts.
[[noreturn]] void abortOnSchedulerFault(const std::string& message);

// Reports, in builds that report faults, a timer started while no handler is set for it.
void checkTimerHasHandler(const SchedulerFaultReporter& report, int timerId, bool hasHandler);

}  // namespace ostrel
