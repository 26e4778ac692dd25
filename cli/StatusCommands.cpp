// status, events: the live status record and the event list of a device over USB or through the
// cloud relay, filled by the same parsers and jobs as the Status and Event pages.
#include "CliCommands.h"
#include "LiveStatusText.h"
#include "SessionRunner.h"

#include "cloud/session/CloudJobs.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace ostrel::cli {
namespace {

// The Status page's timer: through the relay a status is asked for every [CLOUD] StatusTimer
// of its ticks.
constexpr int kStatusTickMs = 1000;
// The Event page asks again this often while it is shown.
constexpr int kEventPollMs = 2500;

// A first-generation read of the log brings the newest ten events; the numbers of at least
// that many printed events are remembered, so that a read brings none of them twice.
constexpr std::size_t kRememberedEvents = 16;

// Counts the complete pictures of the record: a second-generation status round, or a
// first-generation status block.
class RoundWatch final : public LiveListener {
public:
    explicit RoundWatch(LiveView& view) : m_view(view) { m_view.addListener(this); }
    ~RoundWatch() override { m_view.removeListener(this); }
    RoundWatch(const RoundWatch&) = delete;
    RoundWatch& operator=(const RoundWatch&) = delete;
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
        out << statusLines(r, core.live().mainVersion(), displayOf(core)) << (o.watch ? "\n" : "");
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

bool reportLinkLoss(SessionRunner& run) {
    if (!run.session().linkFailed()) return false;
    run.shell().messageBox(
        "The device went away (unplugged or reset); connect it and run the command again", {},
        MessageButtons::Ok, MessageIcon::Error);
    return true;
}

// The events of a watch: each printed once, in the order of their numbers; the list is emptied
// after every print (memory stays flat), and the last numbers printed keep a read of the
// first generation's newest ten from printing them again.
class EventPrinter {
public:
    EventPrinter(const CliOptions& o, ToolCore& core, std::ostream& out)
        : m_options(o), m_core(core), m_out(out) {}

    bool hasNew() const {
        const auto& rows = m_core.live().eventList().rows();
        return std::any_of(rows.begin(), rows.end(),
                           [&](const EventRow& row) { return !printed(row.number); });
    }
    // The whole list as read from the device, in the page's order.
    void printLog() {
        const EventList& events = m_core.live().eventList();
        if (m_options.json) {
            m_out << (events.empty() && !m_options.watch ? "{\"ok\": true, \"events\": 0}\n"
                                                         : eventsJson(events, displayOf(m_core)));
        } else {
            m_out << eventLines(events, displayOf(m_core));
        }
        for (const EventRow& row : events.rows()) remember(row.number);
        m_out.flush();
    }
    // The rows not printed yet, oldest number first; then the list is let go.
    void printNew() {
        std::vector<const EventRow*> fresh;
        for (const EventRow& row : m_core.live().eventList().rows())
            if (!printed(row.number)) fresh.push_back(&row);
        std::sort(fresh.begin(), fresh.end(),
                  [](const EventRow* a, const EventRow* b) { return a->number < b->number; });
        for (const EventRow* row : fresh) {
            m_out << (m_options.json ? eventJson(*row, displayOf(m_core)) + "\n"
                                     : eventLine(*row, displayOf(m_core)));
            remember(row->number);
        }
        m_out.flush();
        m_core.live().resetEventPage();
    }

private:
    bool printed(unsigned long number) const {
        return std::find(m_printed.begin(), m_printed.end(), number) != m_printed.end();
    }
    void remember(unsigned long number) {
        if (printed(number)) return;
        m_printed.push_back(number);
        if (m_printed.size() > kRememberedEvents) m_printed.pop_front();
    }

    const CliOptions& m_options;
    ToolCore& m_core;
    std::ostream& m_out;
    std::deque<unsigned long> m_printed;
};

// Follows the device's new events until a signal: the second generation reports each one on
// its status channel, the first is asked for its newest events every 2.5 seconds, as the Event
// page asks while it is shown.
int watchEvents(SessionRunner& run, EventPrinter& printer) {
    LiveDevice& live = run.core().live();
    live.resetEventPage();
    // The second generation's page would read the whole stored log again when it becomes
    // current with an empty list; its new events come by themselves.
    if (live.mainVersion() == 1) {
        live.eventPageCreated();
        live.setEventPageCurrent(true);
    }
    const auto newOrLoss = [&] { return printer.hasNew() || run.session().linkFailed(); };
    const auto answerAwaited = [&] { return run.session().state().job() != job::kNone; };
    for (;;) {
        if (!run.waitForAnswers(newOrLoss, answerAwaited, "the device's events"))
            return InterruptWatch::received() ? kExitSuccess : kExitFailure;
        if (reportLinkLoss(run)) return kExitFailure;
        printer.printNew();
        run.session().clearResults();
        run.shell().clearResults();
    }
}

// Through the relay: the first status at once, then one every [CLOUD] StatusTimer seconds of the
// Status page's timer (the session counts the ticks); each answer is one round.
int cloudStatus(const CliOptions& o, SessionRunner& run, std::ostream& out) {
    Session& session = run.session();
    session.clearResults();
    run.shell().clearError();
    session.requestStatus();
    const int patienceSeconds = o.timeoutSeconds + session.statusPeriodTicks();
    int secondsWaited = 0;
    for (;;) {
        const JobResult* result = nullptr;
        run.settle(
            [&] {
                result = session.resultOf({cloud_job::kStatus});
                return InterruptWatch::received() != 0 || result || session.linkFailed();
            },
            kStatusTickMs);
        if (InterruptWatch::received()) {
            run.cancelForSignal();
            return kExitSuccess;  // a watch ends so; a single round never started one
        }
        if (result) {
            if (!result->succeeded()) {
                run.reportFailure(*result);
                return kExitFailure;
            }
            printRound(o, run.core(), out);
            if (!o.watch) return kExitSuccess;
            session.clearResults();
            run.shell().clearResults();
            secondsWaited = 0;
        } else if (reportLinkLoss(run)) {
            return kExitFailure;
        } else if (++secondsWaited > patienceSeconds) {
            run.shell().messageBox(
                "Timed out waiting for a status round through the cloud "
                "server after " +
                    std::to_string(o.timeoutSeconds) + " s; give it longer with --timeout SECONDS",
                {}, MessageButtons::Ok, MessageIcon::Error);
            return kExitFailure;
        }
        session.statusTick();
    }
}

// Through the relay the Event page's read is asked again while the page is shown: each new
// event is printed once.
int watchCloudEvents(SessionRunner& run, EventPrinter& printer) {
    Session& session = run.session();
    for (;;) {
        run.settle([] { return InterruptWatch::received() != 0; }, kEventPollMs);
        if (InterruptWatch::received()) break;
        session.clearResults();
        run.shell().clearResults();
        session.startEventLogRead();
        const std::optional<JobResult> result =
            run.waitForResult({cloud_job::kEventLog}, "the event log");
        if (InterruptWatch::received()) break;
        if (!result || !result->succeeded()) return kExitFailure;
        printer.printNew();
    }
    run.cancelForSignal();
    return kExitSuccess;
}

}  // namespace

int runStatus(const CliOptions& o, CliShell& shell, std::ostream& out) {
    SessionRunner run(o, shell);
    if (!run.prepare() || !run.connectAndIdentify()) return kExitFailure;
    if (run.throughRelay()) return cloudStatus(o, run, out);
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
        if (reportLinkLoss(run)) return kExitFailure;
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
    const std::optional<JobResult> result =
        run.waitForResult({job::kEventLog, cloud_job::kEventLog}, "the event log");
    if (!result || !result->succeeded()) return kExitFailure;
    EventPrinter printer(o, core, out);
    printer.printLog();
    if (o.watch)
        return run.throughRelay() ? watchCloudEvents(run, printer) : watchEvents(run, printer);
    run.finish();
    return kExitSuccess;
}

}  // namespace ostrel::cli
