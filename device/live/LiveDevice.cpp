/*
 * Turns the device's replies into the live record, the status list and the event rows, and tells
 * the listeners about changes. A status round is a chain: startStatusRound sends the login,
 * statusStep stores each answer and has nextStep send the following command, until "status" is
 * asked; generalStatus then sends "exit", and endStatusRound schedules the next round. The job
 * code in the link state says who holds the link, so code here checks it before taking the link
 * and sets it before sending. Both ways of reading events, in blocks or singly, fill the same
 * event list.
 */
#include "LiveDevice.h"

#include "core/CalendarMath.h"
#include "core/DebugLog.h"
#include "device/link/CommandSender.h"
#include "device/link/Commands.h"
#include "device/link/DeviceLink.h"
#include "device/live/StatusBlockV1.h"
#include "device/live/StatusStepParser.h"
#include "device/live/ToolLineParser.h"

#include <algorithm>
#include <cstdio>

namespace ostrel {
namespace {

constexpr int kIgnoredYear = 2020;  // a format A time in this year is not shown

std::string timeOfDayText(const CalendarTime& t) {
    return dateOrTimeText(t, false);
}

}  // namespace

// No timer is started here. The round timer waits for startStatusRoundsAfter or the end of a
// round, the clock tick for a "TOOL>" line, and the two page timers for the creation of their
// page.
LiveDevice::LiveDevice(DeviceLink& link, const Clock& clock, DebugLog* log)
    : m_link(link),
      m_clock(clock),
      m_log(log),
      m_roundTimer(link.scheduler(), timer::kStatusRounds, [this] { onRoundTimer(); }),
      m_clockTick(link.scheduler(), timer::kDeviceClockTick, [this] { onClockTick(); }),
      m_statusPageTimer(link.scheduler(), timer::kStatusOrEventPage,
                        [this] { onStatusPageTimer(); }),
      m_eventPagePoll(link.scheduler(), timer::kEventPagePoll, [this] { onEventPagePoll(); }) {}

LiveDevice::~LiveDevice() = default;

int LiveDevice::mainVersion() const {
    return m_link.state().version();
}

// ---- Notices ---------------------------------------------------------------------------------

void LiveDevice::addListener(LiveListener* listener) {
    // Null and repeated registrations are ignored, so a listener gets each notice once.
    if (listener &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void LiveDevice::removeListener(LiveListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

void LiveDevice::notify(void (LiveListener::*notice)()) {
    // A listener may remove itself while it is told.
    const std::vector<LiveListener*> listeners = m_listeners;
    // The loop walks the copy but checks the current list before each call, so a listener removed
    // by an earlier one, and perhaps already destroyed, is not called. One added during the notice
    // hears only the next.
    for (LiveListener* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            (l->*notice)();
}

void LiveDevice::recordChanged() {
    notify(&LiveListener::statusChanged);
    notify(&LiveListener::linkStatesChanged);
}

// ---- First generation ------------------------------------------------------------------------

bool LiveDevice::parseStatusReportV1(const std::string& report) {
    // A status block that answers nobody's "status" (another job runs) is dropped.
    if (m_link.state().job() != job::kStatus) return false;
    const auto lines = splitStatusBlock(report);
    if (!lines) return false;
    // The list is replaced as a whole, then its items are folded into the record, which keeps
    // whatever this block does not mention.
    m_statusList = *lines;
    for (const StatusListLine& item : m_statusList) applyStatusItem(item, m_record, m_operators);
    // The link is released before the notices, so a listener that looks at the job already finds
    // it free.
    m_link.state().setJob(job::kNone);
    notify(&LiveListener::statusListChanged);
    recordChanged();
    notify(&LiveListener::statusRoundEnded);
    // True means the device holds events that format A has not delivered yet: newest 120 against
    // highest seen 118 gives true, 120 against 120 gives false.
    return m_record.newestDeviceEvent > m_highestEventSeen;
}

// ---- Second generation: "TOOL>" lines, rounds and their steps --------------------------------

void LiveDevice::parseToolLines(const std::string& text) {
    // The qualifier is needed: the member function of the same name hides the free parser.
    const ToolLineEffects fx = ostrel::parseToolLines(text, m_record, m_clock.utcNow());
    if (!fx.anyLine) return;
    if (fx.tick == ToolLineEffects::Tick::Start) startClockTick();
    if (fx.tick == ToolLineEffects::Tick::Stop) stopClockTick();
    for (const std::string& e : fx.liveEvents) addLiveEvent(e);
    for (const std::string& a : fx.acknowledgements) addPathAcknowledgement(a);
    LinkState& s = m_link.state();
    // The single "ethstat" step reads the new Ethernet address; it waits for no job of the
    // user's, which it would otherwise cut short.
    if (fx.readEthernetAddress && m_link.isPortOpen() && s.job() == job::kNone &&
        !s.statusRoundRunning) {
        // The job is that of a round's first step, but statusRoundRunning stays false. That
        // difference tells nextStep to log out after this answer instead of going on to the second
        // step.
        s.setJob(job::kStatusRoundFirst);
        m_link.sender().sendConfig();
    }
    if (fx.startRound) startStatusRound();
    if (fx.pushClock) pushClock();
    if (fx.linkStatesChanged) notify(&LiveListener::linkStatesChanged);
    if (fx.pathStatesChanged) notify(&LiveListener::pathStatesChanged);
    notify(&LiveListener::statusChanged);
}

void LiveDevice::startStatusRoundsAfter(int delayMs) {
    m_roundTimer.start(delayMs);
}

void LiveDevice::stopStatusRounds() {
    m_roundTimer.stop();
}

void LiveDevice::onRoundTimer() {
    // Rounds exist only for main version 2; with another version the timer stops itself.
    if (mainVersion() != 2) {
        m_roundTimer.stop();
        return;
    }
    startStatusRound();
}

void LiveDevice::startStatusRound() {
    LinkState& s = m_link.state();
    // While a version change is pending, a plain "status" is asked instead of a round, and the
    // timer stays stopped until something starts it again.
    if (s.mainVersionChange) {
        m_roundTimer.stop();
        m_link.sender().sendStatus();
        return;
    }
    // A round takes the link only when no job of the user's runs; after a SIM switch the
    // device is still in configuration mode and the login is made again.
    const int code = s.job();
    const bool free = code == job::kNone || code == job::kSelectSim1 || code == job::kSelectSim2;
    // A refused start leaves the round timer as it is, so if it is running, its next expiry tries
    // again.
    if (!m_link.isPortOpen() || s.statusRoundRunning || !free ||
        m_link.features().firmware().upgradeInProgress())
        return;
    m_roundTimer.stop();  // started again when the round ends
    s.statusRoundRunning = true;
    ++s.statusRoundCounter;
    s.setJob(job::kStatusRoundFirst);
    m_link.sender().sendConfig();
}

void LiveDevice::statusStep(int jobCode, const std::string& answer) {
    SimCards sims;
    parseStatusStepAnswer(jobCode, answer, m_record, m_operators, &sims);
    if (jobCode == job::kStatusRoundFirst + 5) {
        DeviceIdentity& id = m_link.identity();
        // Only a card that was read replaces its stored number; otherwise the earlier value stays.
        // The text is cut to the identity's field limit.
        if (sims.read[0]) id.ccid1 = sims.ccids[0].substr(0, DeviceIdentity::kMaxFieldLength);
        if (sims.read[1]) id.ccid2 = sims.ccids[1].substr(0, DeviceIdentity::kMaxFieldLength);
        m_link.shell().refreshIdentity();
    }
    // Link states are announced as soon as this step has stored them; the general statusChanged
    // notice waits for generalStatus at the end of the round.
    if (jobCode == job::kStatusRoundFirst + 6) notify(&LiveListener::linkStatesChanged);
    // Last, so that the answer is stored and announced before the next command goes out.
    nextStep(jobCode);
}

void LiveDevice::nextStep(int jobCode) {
    LinkState& s = m_link.state();
    CommandSender& out = m_link.sender();
    // The flag may have been cleared while an answer was under way, for instance by
    // resetStatusPage. The chain then stops here, as later steps send nothing more.
    if (!s.statusRoundRunning) {
        if (jobCode == job::kStatusRoundFirst) {  // the single "ethstat" step
            s.setJob(job::kNone);
            out.sendExit();
            notify(&LiveListener::statusChanged);
        }
        return;
    }
    if (jobCode < job::kStatusRoundLast) {
        // The job moves on before the command is sent, so the answer is matched to the new step.
        // The table is indexed by the distance from the first step: after kStatusRoundFirst + 2
        // the job is + 3 and entry 3 is sent. It therefore needs an entry for each step up to
        // kStatusRoundLast.
        s.setJob(jobCode + 1);
        out.send(cmd::kStatusRound[jobCode + 1 - job::kStatusRoundFirst]);
    } else {
        out.sendStatus();
    }
}

void LiveDevice::generalStatus(const std::string& answer) {
    const LinkState& s = m_link.state();
    // An answer to "status" only while "status" was asked (job 11, also at the end of a round);
    // one that arrives during another job, a round's step among them, is dropped.
    if (s.job() != job::kStatus) return;
    parseGeneralStatusAnswer(answer, m_record, m_clock.utcNow());
    notify(&LiveListener::statusChanged);
    // Only a round logs out here; the answer to a single "status" needs no "exit". The running
    // flag stays set until endStatusRound.
    if (s.statusRoundRunning) m_link.sender().sendExit();
}

void LiveDevice::endStatusRound() {
    LinkState& s = m_link.state();
    // Cleared first, because listeners and the waiting job started below must no longer see a
    // running round.
    s.statusRoundRunning = false;
    notify(&LiveListener::statusChanged);
    notify(&LiveListener::statusRoundEnded);
    // The counter was raised when the round started, so this one is included: at 11 the pause is
    // 5000 ms, from 12 on it is 60000 ms.
    m_roundTimer.start(s.statusRoundCounter < kQuickRounds ? kRoundPauseMs : kRoundPauseLongMs);
    pushClock();
    // A job held back during the round, such as a SIM switch, starts last, after the clock has
    // been sent.
    m_link.sequencer().startWaitingJob();
}

void LiveDevice::pushClock() {
    const CalendarTime t = m_clock.utcNow();
    m_link.sender().send(cmd::clockPush(t.hour, t.minute, t.second, t.day, t.month, t.year));
}

// ---- Clock tick ------------------------------------------------------------------------------

void LiveDevice::startClockTick() {
    // A tick already running is left alone, since restarting it at every clock report would keep
    // postponing the next second.
    if (!m_clockTick.isRunning()) m_clockTick.start(kClockTickMs);
}

void LiveDevice::stopClockTick() {
    m_clockTick.stop();
}

void LiveDevice::onClockTick() {
    // Without a received clock there is no valid time to advance.
    if (!m_record.hasDeviceClock) return;
    // Moves the record's clock on locally between the device's own reports. Listeners get the
    // narrow clockTicked notice, not statusChanged, as nothing else has changed.
    m_record.deviceClock = addTime(m_record.deviceClock, 1, TimeUnit::Seconds);
    notify(&LiveListener::clockTicked);
}

// ---- Resets ----------------------------------------------------------------------------------

void LiveDevice::resetStatusRecord() {
    m_link.sequencer().dropWaitingJob();
    m_record.reset();
    // The reset also clears hasDeviceClock, so the tick has nothing to advance until a "TOOL>"
    // line starts it again. Unlike resetStatusPage without a port, this leaves the round timer and
    // the running flag alone.
    stopClockTick();
    recordChanged();
}

void LiveDevice::resetStatusPage() {
    // Without a port the device is gone: its record and its rounds end with it.
    if (!m_link.isPortOpen()) {
        m_roundTimer.stop();
        m_link.state().statusRoundRunning = false;
        m_link.sequencer().dropWaitingJob();
        m_record.reset();
        stopClockTick();
    }
    recordChanged();
}

void LiveDevice::clearStatusList() {
    m_statusList.clear();
    notify(&LiveListener::statusListChanged);
}

// ---- Pages -----------------------------------------------------------------------------------

void LiveDevice::statusPageCreated() {
    // Without a port the record may still be fed by the cloud session, so it is emptied only when
    // neither source is there.
    if (!m_link.isPortOpen() && !m_link.features().cloud().isCloudConnected()) m_record.reset();
    m_statusPageTimer.start(kStatusPagePeriodMs);
    recordChanged();
}

void LiveDevice::setStatusPageCurrent(bool current) {
    m_statusPageCurrent = current;
}

void LiveDevice::onStatusPageTimer() {
    const LinkState& s = m_link.state();
    // Polls version 1 only, as version 2 is covered by rounds. The timer keeps running while the
    // page is hidden, and these conditions keep it quiet then, in configuration mode and during
    // any job.
    if (m_link.isPortOpen() && m_statusPageCurrent && !s.inConfigMode && s.version() == 1 &&
        s.job() == job::kNone)
        m_link.sender().sendStatus();
}

void LiveDevice::selectSim(int sim) {
    if ((sim != 1 && sim != 2) || !m_link.isPortOpen()) return;
    // Through the sequencer: a switch asked for during a status round waits for its end.
    m_link.sequencer().startJob(sim == 1 ? job::kSelectSim1 : job::kSelectSim2);
}

void LiveDevice::outputClicked(int output) {
    if ((output != 1 && output != 2) || !m_log) return;
    m_log->text(LogKind::Serial, "setio " + std::to_string(output) + " 1 0");
}

void LiveDevice::eventPageCreated() {
    m_eventPagePoll.start(kEventPagePeriodMs);
}

void LiveDevice::setEventPageCurrent(bool current) {
    // Stored for version 1, whose log onEventPagePoll reads again and again while the page is
    // current. Version 2 is asked here, and since only addEventsB sets m_storedLogRead, a read
    // that brought no answer is tried again the next time the page is shown.
    m_eventPageCurrent = current;
    LinkState& s = m_link.state();
    // Live events may fill the list before the page is first shown; they do not stand for
    // the stored log, which is read once.
    if (current && s.version() == 2 && m_link.isPortOpen() && !m_storedLogRead &&
        s.job() == job::kNone) {
        s.setJob(job::kEventLog);
        m_link.sender().sendConfig();
    }
}

void LiveDevice::onEventPagePoll() {
    LinkState& s = m_link.state();
    if (s.version() == 1 && m_link.isPortOpen() && m_eventPageCurrent && !s.inConfigMode &&
        s.job() == job::kNone) {
        s.setJob(job::kEventLog);
        m_link.sender().sendConfig();
    }
}

// ---- Event list ------------------------------------------------------------------------------

void LiveDevice::resetEventPage() {
    m_events.clear();
    m_storedLogRead = false;
    // Both numbers go back to 0 together, so parseStatusReportV1 starts from an even comparison
    // and the first newer number counts as unread events.
    m_highestEventSeen = 0;
    m_record.newestDeviceEvent = 0;
    notify(&LiveListener::eventsChanged);
}

void LiveDevice::addEvents(EventFormat format, const std::string& text) {
    switch (format) {
        case EventFormat::A:
            addEventsA(text);
            break;
        case EventFormat::B:
            addEventsB(text);
            break;
        case EventFormat::C:
            return addLiveEvent(text);  // each tells the listeners itself
        case EventFormat::D:
            return addPathAcknowledgement(text);
    }
    notify(&LiveListener::eventsChanged);
}

std::string LiveDevice::eventTime(std::int64_t seconds, bool timeOnly) const {
    const CalendarTime local = utcToLocal(unixSecondsToUtc(seconds));
    return timeOnly ? timeOfDayText(local) : dateTimeText(local);
}

// Leaves the number, the receive time and the path cells alone, which lets addEventsB refresh a
// listed row without losing its acknowledgements.
void LiveDevice::fillRow(EventRow& row, const ParsedEvent& e, bool nineCharacterLookup) {
    row.cell(event_column::kSource) = e.source;
    std::string text;
    if (m_contactIds) {
        // The full nine characters are tried first; if the table has no text for them, the plain
        // code is looked up.
        if (nineCharacterLookup && e.cidText.size() == 9) text = m_contactIds(e.cidText);
        if (text.empty()) text = m_contactIds(e.code);
    }
    row.cell(event_column::kText) = text;
    row.cell(event_column::kCode) = e.code;
    // A negative group or zone means none and gives an empty cell, while 0 is shown as "0".
    row.cell(event_column::kGroup) = e.group < 0 ? std::string() : std::to_string(e.group);
    row.cell(event_column::kZone) = e.zone < 0 ? std::string() : std::to_string(e.zone);
}

void LiveDevice::addEventsA(const std::string& text) {
    std::size_t carriageReturns = std::count(text.begin(), text.end(), '\r');
    // One line fewer than the carriage returns is read, up to the limit: three give two lines. The
    // test for 0 keeps the unsigned subtraction from wrapping round.
    const std::size_t lines =
        std::min(carriageReturns == 0 ? 0 : carriageReturns - 1, kFormatAMaxLines);
    std::size_t nextNew = 0;  // new rows go to the top, each below the previous new one
    std::size_t p = 0;
    unsigned long highest = 0;
    for (std::size_t i = 0; i < lines && p <= text.size(); ++i) {
        std::size_t end = text.find("\r\n", p);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(p, end - p);
        // At the last line this can pass the end of the text; the loop condition then stops before
        // substr would throw.
        p = end + 2;
        const auto parsed = parseEventLineA(line);
        if (!parsed) continue;
        const ParsedEvent& e = parsed->event;
        EventRow* row = m_events.find(e.number);
        // A row already listed keeps its place and its other cells; only the times below are
        // updated.
        if (!row) {
            row = &m_events.insertAt(nextNew++, e.number);
            fillRow(*row, e, false);
        }
        const auto setTime = [](std::string& cell, std::int64_t seconds, bool timeOnly) {
            // There are three outcomes: 0 empties the cell, a time in the ignored year leaves it
            // as it was, and any other time replaces it.
            if (seconds == 0) {
                cell.clear();
                return;
            }
            const CalendarTime local = utcToLocal(unixSecondsToUtc(seconds));
            if (local.year == kIgnoredYear) return;
            cell = timeOnly ? timeOfDayText(local) : dateTimeText(local);
        };
        if (parsed->hasReceiveField)
            setTime(row->cell(event_column::kReceiveTime), e.receivedAt, false);
        if (parsed->hasPathAField) setTime(row->pathCell(0), e.acknowledgedAt[0], true);
        highest = std::max(highest, e.number);
    }
    // Never lowered here, so a later block holding only older events does not make known ones
    // count as new.
    m_highestEventSeen = std::max(m_highestEventSeen, highest);
}

void LiveDevice::addEventsB(const std::string& text) {
    // Set before any line is parsed, so an empty log counts as read too.
    m_storedLogRead = true;
    std::size_t p = 0;
    // Each parsed line goes to the top, so the block ends up reversed: events 7, 8, 9 are listed
    // as 9, 8, 7.
    while (p < text.size()) {
        std::size_t end = text.find("\r\n", p);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(p, end - p);
        p = end + 2;
        if (line.empty()) continue;
        const auto e = parseEventLineB(line);
        if (!e) continue;
        // An event already listed (a live event, an earlier read) is merged, not listed twice;
        // the acknowledgements it has and the log lacks stay.
        EventRow& row = m_events.placeAt(0, e->number);
        fillRow(row, *e, true);
        // Unlike format A, a time of 0 keeps what the cell already holds.
        if (e->receivedAt != 0)
            row.cell(event_column::kReceiveTime) = eventTime(e->receivedAt, false);
        for (int path = 0; path < EventRow::kPathCount; ++path)
            if (const std::int64_t at = e->acknowledgedAt[static_cast<std::size_t>(path)]; at != 0)
                row.pathCell(path) = eventTime(at, true);
    }
}

void LiveDevice::addLiveEvent(const std::string& text) {
    const auto e = parseLiveEventC(text);
    if (!e) return;
    EventRow& row = m_events.append(e->number);
    fillRow(row, *e, true);
    if (e->receivedAt != 0) row.cell(event_column::kReceiveTime) = eventTime(e->receivedAt, false);
    notify(&LiveListener::eventsChanged);
}

void LiveDevice::addPathAcknowledgement(const std::string& text) {
    const auto ack = parseAcknowledgementD(text);
    if (!ack) return;
    EventRow* row = m_events.find(ack->number);
    if (!row || !row->pathCell(ack->path).empty()) return;  // the first acknowledgement stays
    // The "-" also counts as an acknowledgement, so a later text of this format does not replace
    // it; a time from the stored log still does.
    row->pathCell(ack->path) = ack->at == 0 ? "-" : eventTime(ack->at, true);
    notify(&LiveListener::eventsChanged);
}

}  // namespace ostrel
