#pragma once
// How a job ended, as a value: the front ends decide by the outcome (the window shows the
// text, the CLI exits by it, tests assert on it); none of them compares the text.
#include <string>

namespace ostrel {

enum class JobOutcome {
    Succeeded,
    NothingToDo,  // the job had nothing to change (a write whose values the device holds)
    Failed,
    Cancelled,
};

struct JobResult {
    int job = 0;  // the job code (job:: constants of the device link)
    JobOutcome outcome = JobOutcome::Failed;
    std::string text;    // what the user is told
    std::string detail;  // what went wrong, for logs and the command line; may be empty

    bool succeeded() const {
        return outcome == JobOutcome::Succeeded || outcome == JobOutcome::NothingToDo;
    }
};

// Where the engine hands each job's result: the device session, which keeps it for the front
// end that started the job and passes it on to the window.
class JobResultSink {
public:
    virtual ~JobResultSink() = default;
    virtual void jobFinished(const JobResult& result) = 0;
};

}  // namespace ostrel
