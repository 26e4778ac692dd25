#pragma once
// What the Status page, the Event page and the CLI see of the live device: the live status
// record, the first-generation status list, the event list, change notices, and the operations
// a page starts. Implemented by LiveDevice. Every call and every notice runs on the loop thread.
#include "device/live/EventList.h"
#include "device/live/LiveStatusRecord.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrel {

// One line of a first-generation status block as received: name and value, trimmed.
struct StatusListLine {
    std::string name;
    std::string value;
};

// Told when the live data changes. A page registers one; every method has an empty default.
class LiveListener {
public:
    virtual ~LiveListener() = default;
    // The record changed: write its texts and numbers into the fields, show the Tamper group by
    // main version, repaint (the indicators read their colours from the record).
    virtual void statusChanged() {}
    // Path, server or channel states changed: refresh their tooltips.
    virtual void linkStatesChanged() {}
    // The path states changed through a "TOOL>PTH|" line: the Event page repaints its path
    // cells when it is shown.
    virtual void pathStatesChanged() {}
    // The first-generation status list holds the lines of a new block (the row count may have
    // changed; rows of an unchanged count are reused).
    virtual void statusListChanged() {}
    // Rows were added to the event list or cells of it changed.
    virtual void eventsChanged() {}
    // The one-second clock tick advanced the device clock.
    virtual void clockTicked() {}
    // A status round of the second generation ended, or a first-generation status block was
    // parsed: the record holds a complete picture.
    virtual void statusRoundEnded() {}
};

class LiveView {
public:
    virtual ~LiveView() = default;

    // ---- Reading -------------------------------------------------------------------------------
    virtual const LiveStatusRecord& record() const = 0;
    // The device's main version (0 not known, 1, 2): channel labels and the Tamper group.
    virtual int mainVersion() const = 0;
    // The lines of the last first-generation status block.
    virtual const std::vector<StatusListLine>& statusList() const = 0;
    virtual const EventList& eventList() const = 0;

    // ---- Notices -------------------------------------------------------------------------------
    // Listeners are not owned; remove one before it is destroyed.
    virtual void addListener(LiveListener* listener) = 0;
    virtual void removeListener(LiveListener* listener) = 0;

    // ---- Operations a page starts --------------------------------------------------------------
    // The Status page was created: reset the record when no device is connected, and start its
    // one-second page timer (102), which asks a first-generation device for "status" while the
    // page is current.
    virtual void statusPageCreated() = 0;
    // The Status page became the current page, or stopped being it.
    virtual void setStatusPageCurrent(bool current) = 0;
    // Switch the device to SIM 1 or 2 (jobs 24 and 25, "simsel %d"); the rounds restart.
    virtual void selectSim(int sim) = 0;
    // A click on output indicator 1 or 2: only written to the debug log.
    virtual void outputClicked(int output) = 0;
    // The Event page was created: start its 2500 ms poll, which reads a first-generation
    // device's event log ("eread 0 10") while the page is current.
    virtual void eventPageCreated() = 0;
    // The Event page became current (selected) or stopped being it. Selecting it while the list
    // is empty reads a second-generation device's event log ("events").
    virtual void setEventPageCurrent(bool current) = 0;
    // The SIM operator names: the operator lookup for a network code (MCC and MNC digits),
    // "%s (%ld)", empty for code 0. Without one the names stay empty.
    using OperatorLookup = std::function<std::string(long networkCode)>;
    virtual void setOperatorLookup(OperatorLookup lookup) = 0;
};

}  // namespace ostrel
