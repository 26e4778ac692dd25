/*
 * Reports misuse of a scheduler to the given reporter, or prints it and aborts when there is none.
 */
#include "SchedulerFault.h"

#include <cstdio>
#include <cstdlib>

namespace ostrel {

void abortOnSchedulerFault(const std::string& message) {
    std::fprintf(stderr, "scheduler fault: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

void checkTimerHasHandler(const SchedulerFaultReporter& report, int timerId, bool hasHandler) {
    if (!kReportSchedulerFaults || hasHandler) return;
    const std::string message = "timer " + std::to_string(timerId) + " started with no handler";
    // Calling an empty std::function would throw, hence the fallback.
    if (report)
        report(message);
    else
        abortOnSchedulerFault(message);
}

}  // namespace ostrel
