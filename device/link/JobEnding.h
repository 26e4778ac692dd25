#pragma once
// The result a job's last step has decided, kept until the device leaves configuration mode:
// a job ends there, so its result goes out there once. Until then the job code stays set, and
// a device that goes away in between ends the job as lost instead (one result either way).
#include "core/JobResult.h"

#include <optional>
#include <string>

namespace ostrel {

class JobEnding {
public:
    void decide(int job, JobOutcome outcome, std::string text) {
        m_result = JobResult{job, outcome, std::move(text), {}};
    }
    // The result decided for the job, if its last step decided one; what was kept is forgotten
    // either way (a decision of another job, left by a link that went away, belongs to nobody).
    std::optional<JobResult> take(int job) {
        std::optional<JobResult> kept = std::move(m_result);
        m_result.reset();
        if (kept && kept->job != job) kept.reset();
        return kept;
    }

private:
    std::optional<JobResult> m_result;
};

}  // namespace ostrel
