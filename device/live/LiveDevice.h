#pragma once
// The live device: the status channel of both generations and the event log, as one feature
// of the device link. It owns the live status record, the first-generation status list and
// the event list; parses "TOOL>" lines, the status round steps, "GENERAL STATUS", the
// first-generation status block and the event texts (formats A to D); runs the status rounds
// (timer 122), the clock tick (timer 123), the Status page timer (102) and the Event page poll;
// pushes the computer's clock ("TOH"); switches SIMs. Pages and the CLI see it as a LiveView.
//
// The cloud session fills the same record and list through editableRecord()/recordChanged()
// and addEvents(); it keeps no copy of its own. Loop thread only.
#include "device/link/Features.h"
#include "device/live/EventFormats.h"
#include "device/live/LiveView.h"
#include "platform/OwnedTimer.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrel {

class Clock;
class DebugLog;
class DeviceLink;

// The timer of the Event page's poll. The Status page owns timer 102; both pages run on one
// loop, so the Event page's poll has an identifier of its own.
namespace timer {
inline constexpr int kEventPagePoll = 132;
}  // namespace timer

class LiveDevice final : public LiveStatus, public EventLog, public LiveView {
public:
    static constexpr int kRoundPauseMs = 5000;       // between rounds while the counter is low
    static constexpr int kRoundPauseLongMs = 60000;  // afterwards
    static constexpr int kQuickRounds = 12;
    static constexpr int kStatusPagePeriodMs = 1000;
    static constexpr int kEventPagePeriodMs = 2500;
    static constexpr int kClockTickMs = 1000;
    static constexpr int kClockToleranceSeconds = 5;
    static constexpr int kAskAgainMs = 1000;  // "Config" still "-" during an upgrade
    static constexpr int kIdentifyAfterReadyMs = 1500;

    // The text of a Contact ID code ("cid" of the ContactID table) in the user's language;
    // empty when the table does not know it.
    using ContactIdLookup = std::function<std::string(const std::string& cid)>;

    LiveDevice(DeviceLink& link, const Clock& clock, DebugLog* log);
    ~LiveDevice() override;
    LiveDevice(const LiveDevice&) = delete;
    LiveDevice& operator=(const LiveDevice&) = delete;

    void setContactIdLookup(ContactIdLookup lookup) { m_contactIds = std::move(lookup); }

    // ---- LiveStatus (called by the reply parsers) -----------------------------------------------
    bool parseStatusReportV1(const std::string& report) override;
    void generalStatus(const std::string& answer) override;
    void parseToolLines(const std::string& text) override;
    void statusStep(int jobCode, const std::string& answer) override;
    void startStatusRoundsAfter(int delayMs) override;
    // No further round starts until a round is started again (the Console page, the end of a
    // session: a round's login would take the answer to the session's last "exit").
    void stopStatusRounds() override;
    // The next round is due (timer 122 runs).
    bool statusRoundsScheduled() const { return m_roundTimer.isRunning(); }
    // The device clock advances every second (timer 123).
    bool clockTicking() const { return m_clockTick.isRunning(); }
    void startStatusRound() override;
    void endStatusRound() override;
    void resetStatusRecord() override;
    void resetStatusPage() override;
    void clearStatusList() override;

    // ---- EventLog -------------------------------------------------------------------------------
    void resetEventPage() override;
    // add events: a block of format A or B, or one format C or D text. The device link and
    // the cloud session both come here.
    void addEvents(EventFormat format, const std::string& text) override;

    // ---- LiveView -------------------------------------------------------------------------------
    const LiveStatusRecord& record() const override { return m_record; }
    int mainVersion() const override;
    const std::vector<StatusListLine>& statusList() const override { return m_statusList; }
    const EventList& eventList() const override { return m_events; }
    void addListener(LiveListener* listener) override;
    void removeListener(LiveListener* listener) override;
    void statusPageCreated() override;
    void setStatusPageCurrent(bool current) override;
    void selectSim(int sim) override;
    void outputClicked(int output) override;
    void eventPageCreated() override;
    void setEventPageCurrent(bool current) override;
    void setOperatorLookup(OperatorLookup lookup) override { m_operators = std::move(lookup); }

    // ---- Other producers (the cloud session) ----------------------------------------------------
    LiveStatusRecord& editableRecord() { return m_record; }
    // The record was changed from outside: tell the listeners.
    void recordChanged();
    // The highest event number format A has seen (compared with the device's newest).
    unsigned long highestEventSeen() const { return m_highestEventSeen; }
    // PushClock: "TOH _hh:mm:ss;dd-mm-yyyy" with the computer's UTC time.
    void pushClock();

private:
    void notify(void (LiveListener::*notice)());
    void onRoundTimer();
    void onClockTick();
    void onStatusPageTimer();
    void onEventPagePoll();
    void startClockTick();
    void stopClockTick();
    void nextStep(int jobCode);
    void addEventsA(const std::string& text);
    void addEventsB(const std::string& text);
    void addLiveEvent(const std::string& text);
    void addPathAcknowledgement(const std::string& text);
    void fillRow(EventRow& row, const ParsedEvent& event, bool nineCharacterLookup);
    std::string eventTime(std::int64_t seconds, bool timeOnly) const;

    DeviceLink& m_link;
    const Clock& m_clock;
    DebugLog* m_log;
    LiveStatusRecord m_record;
    std::vector<StatusListLine> m_statusList;
    EventList m_events;
    std::vector<LiveListener*> m_listeners;
    ContactIdLookup m_contactIds;
    OperatorLookup m_operators;
    unsigned long m_highestEventSeen = 0;
    bool m_storedLogRead = false;  // the second generation's stored log since the connection
    bool m_statusPageCurrent = false;
    bool m_eventPageCurrent = false;
    OwnedTimer m_roundTimer;
    OwnedTimer m_clockTick;
    OwnedTimer m_statusPageTimer;
    OwnedTimer m_eventPagePoll;
};

}  // namespace ostrel
