#pragma once
// The Event page: the device's events in one grid of eleven columns (number, source, event
// text, code, group, zone or user, receive time, and the acknowledgement time of each of the
// four paths). The rows come from the core's event list; the path cells are coloured by their
// acknowledgement and, while empty, by the live state of their path. The list's layout is kept
// in gui.ini. Through the cloud relay the page asks for the log every fourth tick of its
// 2.5-second timer while it is shown; the list merges the answers by event number.
#include "device/live/LiveDevice.h"
#include "device/live/LiveView.h"
#include "store/GridColumn.h"
#include "ui/grid/GridView.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace ostrel::ui {

class DrawingResources;
class GridRegistry;

class EventPage : public QWidget, private LiveListener {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    // The page's tick, the period of the USB poll of the live device.
    static constexpr int kTickMs = LiveDevice::kEventPagePeriodMs;
    // Through the relay the log is asked for at this many ticks after the previous request.
    static constexpr int kCloudPollTicks = 4;

    // How the page reaches a device held by the cloud relay; without it the page asks nothing.
    struct CloudPoll {
        std::function<bool()> deviceConnected;
        std::function<void()> requestLog;
    };

    // Tells the live device that the page exists (which starts its poll), then shows the list.
    EventPage(LiveView& live, DrawingResources& resources, GridRegistry& registry,
              QWidget* parent = nullptr);
    ~EventPage() override;

    // The rows of the event list again; the selected event stays selected.
    void refreshRows();
    // The path states changed: the path cells are drawn again.
    void repaintPaths();

    void setCloudPoll(CloudPoll poll) { m_cloudPoll = std::move(poll); }
    // One tick of the page timer (the timer calls it; a test may too): counts while a device
    // is held through the relay and asks for its log once the count is reached, if the page
    // is shown.
    void tick();
    int cloudTicks() const { return m_cloudTicks; }

    GridView* list() const { return m_list; }
    GridColumns& columns() { return m_columns; }
    int rowCount() const;
    // The text of a list row's cell in a column of the table.
    QString cellText(int row, int tableIndex) const;
    // The background a list cell is drawn on now (0xRRGGBB).
    int cellBackground(int row, int tableIndex, bool selected = false) const;

private:
    // LiveListener.
    void eventsChanged() override { refreshRows(); }
    void pathStatesChanged() override { repaintPaths(); }

    void setUpDrawing();
    int pathCellColour(int row, int path) const;

    LiveView& m_live;
    DrawingResources& m_resources;
    GridColumns m_columns;
    GridView* m_list;
    CloudPoll m_cloudPoll;
    QTimer m_tick;
    int m_cloudTicks = 0;
};

}  // namespace ostrel::ui
