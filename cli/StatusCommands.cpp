// status, events: the live status record and the event list of a device over USB, filled by
// the same parsers and jobs as the Status and Event pages.
#include "CliCommands.h"
#include "LiveStatusText.h"
#include "SessionRunner.h"

namespace ostrel::cli {
namespace {

// Counts the complete pictures of the record: a second-generation status round, or a
// first-generation status block.
class RoundWatch final : public LiveListener {
public:
    explicit RoundWatch(LiveView& view) : m_view(view) { m_view.addListener(this); }
    ~RoundWatch() override { m_view.removeListener(this); }
    void statusRoundEnded() override { ++rounds; }
    int rounds = 0;

private:
    LiveView& m_view;
};

DisplayText displayOf(ToolCore& core) {
    return [&core](const std::string& text) { return core.session().forDisplay(text); };
}

void printRound(const CliOptions& o, ToolCore& core, std::ostream& out) {
    const LiveStatusRecord& r = core.live().record();
    if (o.json)
        out << statusJson(r, displayOf(core)) << "\n";
    else
        out << statusLines(r, displayOf(core)) << (o.watch ? "\n" : "");
    out.flush();
}

// A watch prints the record and nothing else: the results of the rounds and the live events of
// the second generation (its "TOOL>" lines fill the Event page's list) are let go after each
// round, so that a watch of days keeps the memory it started with. The first generation's list
// stays: emptying it would make every status block read the event log again.
void keepOnlyWhatIsPrinted(SessionRunner& run, LiveDevice& live) {
    run.session().clearResults();
    run.shell().clearResults();
    if (live.mainVersion() == 2 && !live.eventList().empty()) live.resetEventPage();
}

}  // namespace

int runStatus(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    ToolCore& core = run.core();
    LiveDevice& live = core.live();
    RoundWatch watch(live);
    // A first-generation device reports its status while the Status page is current; the
    // rounds of the second generation run by themselves after the identification.
    live.statusPageCreated();
    live.setStatusPageCurrent(true);
    int printed = 0;
    const auto roundOrLoss = [&] { return watch.rounds > printed || run.session().linkFailed(); };
    // A watch waits for the next round as long as it takes; only an answer under way has the
    // time-out.
    const auto answerAwaited = [&] { return run.session().state().job() != job::kNone; };
    do {
        const bool arrived = o.watch
                                 ? run.waitForAnswers(roundOrLoss, answerAwaited, "a status round")
                                 : run.waitFor(roundOrLoss, "a status round");
        if (!arrived)
            return printed > 0 && InterruptWatch::received() ? kExitSuccess : kExitFailure;
        if (run.session().linkFailed()) {
            shell.messageBox("The device went away", {}, MessageButtons::Ok, MessageIcon::Error);
            return kExitFailure;
        }
        printed = watch.rounds;
        printRound(o, core, out);
        if (o.watch) keepOnlyWhatIsPrinted(run, live);
    } while (o.watch);
    live.setStatusPageCurrent(false);
    run.finish();
    return kExitSuccess;
}

int runEvents(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    ToolCore& core = run.core();
    core.useContactIdTexts();
    // The Event page's job: "eread 0 10" (first generation) or "events" (second).
    Session& session = run.session();
    session.clearResults();
    session.startEventLogRead();
    const JobResult* result = run.waitForResult({job::kEventLog}, "the event log");
    if (!result || !result->succeeded()) return kExitFailure;
    const EventList& events = core.live().eventList();
    if (o.json)
        out << eventsJson(events, displayOf(core)) << "\n";
    else
        out << eventLines(events, displayOf(core));
    run.finish();
    return kExitSuccess;
}

}  // namespace ostrel::cli
