#pragma once
// The Status page: the board of the device's live state and, for a first-generation device
// over USB, the list of the lines of its last status report. The page only shows the live
// status record and listens for its changes; the live device fills it. A click on a SIM (or
// its ">") switches the device to that SIM; a click on an output only writes the command it
// would send to the debug log.
#include "device/live/LiveView.h"
#include "store/GridColumn.h"
#include "ui/grid/GridView.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace ostrel {
class CloudPresence;
struct LinkState;
}  // namespace ostrel

namespace ostrel::ui {

class DrawingResources;
class StatusBoard;

class StatusPage : public QWidget, private LiveListener {
    Q_OBJECT
public:
    static constexpr int kListRowHeight = 18;
    static constexpr int kNameWidth = 100;
    static constexpr int kValueWidth = 550;

    // Tells the live device that the page exists (which resets the record when no device is
    // connected and starts the page timer), then shows the record.
    StatusPage(LiveView& live, const LinkState& link, const CloudPresence& cloud,
               DrawingResources& resources, QWidget* parent = nullptr);
    ~StatusPage() override;

    // Every field from the record, the fields of the main version shown, the page repainted.
    void refreshFields();
    // The twelve channel labels of the current main version.
    void refreshChannelLabels();
    // The path, server and channel tooltips name their states.
    void refreshToolTips();
    // The list holds the lines of the last status block (its rows are reused when their number
    // stays).
    void refreshStatusList();

    // A click on a SIM indicator or its ">": the device switches to that SIM (1 or 2). A click
    // while a status round runs is carried out when the round has ended, as other jobs wait.
    void switchToSim(int sim);
    // Who switches the SIM (the session, over either link); without one the live device.
    void setSimSelect(std::function<void(int sim)> select) { m_selectSim = std::move(select); }
    // Called once a second while the page is shown (the status requests through the relay).
    void setSecondTick(std::function<void()> tick) { m_secondTick = std::move(tick); }
    static constexpr int kSecondTickMs = 1000;

    StatusBoard* board() const { return m_board; }
    GridView* statusList() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // LiveListener.
    void statusChanged() override { refreshFields(); }
    void linkStatesChanged() override { refreshToolTips(); }
    void statusListChanged() override { refreshStatusList(); }
    void clockTicked() override { refreshClock(); }
    void statusRoundEnded() override;

    void wireBoard();
    void refreshClock();
    void takeFocusFromField();
    void selectSim(int sim);

    LiveView& m_live;
    const LinkState& m_link;
    const CloudPresence& m_cloud;
    int m_simAfterRound = 0;
    std::function<void(int)> m_selectSim;
    std::function<void()> m_secondTick;
    QTimer m_second;
    StatusBoard* m_board;
    GridColumns m_listColumns;
    GridView* m_list;
};

}  // namespace ostrel::ui
