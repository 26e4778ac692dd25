/*
 * Connects the live status data with the board and a two-column list. Data flows from the LiveView
 * record through the refresh methods into the widgets, and clicks flow back as SIM and output
 * requests. A SIM request made during a status round waits in m_simAfterRound until
 * statusRoundEnded passes it on. The widgets are built and wired before the page registers as a
 * listener, since notices write into them. The tick timer runs from showing the page to hiding it.
 */
#include "StatusPage.h"

#include "DeviceClockText.h"
#include "StatusBoard.h"
#include "StatusIndicator.h"
#include "StatusLook.h"
#include "device/link/Features.h"
#include "device/link/LinkState.h"
#include "ui/widgets/DrawingResources.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

// Entry of the font table for the list's rows: 12 pixels.
constexpr int kListFont = 1;
constexpr int kPageMargin = 8;
constexpr int kListBase = 0xFFFFFF;

// The positions match the cell numbers that refreshStatusList writes: 0 for the name and 1 for the
// value.
GridColumns statusListColumns() {
    GridColumn name;
    name.key = "name";
    name.width = StatusPage::kNameWidth;
    name.position = 0;
    GridColumn value;
    value.key = "value";
    value.width = StatusPage::kValueWidth;
    value.position = 1;
    return {name, value};
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QString numberText(int value) {
    return QString::number(value);
}

// The first N states of the record into the N fields of a group.
template <std::size_t N, std::size_t M>
void showStates(const std::array<StatusIndicator*, N>& fields, const std::array<int, M>& states) {
    // The record may hold more states than the board shows, as with the paths, but fewer would
    // make the loop read past the end.
    static_assert(M >= N);
    for (std::size_t i = 0; i < N; ++i) fields[i]->setState(states[i]);
}

}  // namespace

StatusPage::StatusPage(LiveView& live, const LinkState& link, const CloudPresence& cloud,
                       DrawingResources& resources, QWidget* parent)
    : QWidget(parent),
      m_live(live),
      m_link(link),
      m_cloud(cloud),
      m_listColumns(statusListColumns()) {
    setObjectName("statusPage");
    setAutoFillBackground(true);
    setPalette(resources.pagePalette());

    m_board = new StatusBoard(resources, this);
    m_list = new GridView(this);
    m_list->setObjectName("statusList");
    m_list->setRowHeight(kListRowHeight);
    m_list->setGridStyle(makeGridStyle(&resources.font(kListFont), kListBase, true));
    m_list->setUpColumns(m_listColumns);
    m_list->gridModel().setLocalRows({});
    m_list->horizontalHeader()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(kPageMargin);
    layout->addWidget(m_board);
    layout->addWidget(m_list, 1);
    layout->addStretch();
    wireBoard();
    // Just the interval is set here; showEvent starts the timer.
    m_second.setInterval(kSecondTickMs);
    connect(&m_second, &QTimer::timeout, this, [this] {
        if (m_secondTick) m_secondTick();
    });

    // Registering comes before statusPageCreated, so that the change notice it causes reaches this
    // page.
    m_live.addListener(this);
    // Resets the record when no device is connected and starts the page timer; the record's
    // change notice fills the fields.
    m_live.statusPageCreated();
    // Fills the widgets from the current record in any case, whether or not a notice has come.
    refreshFields();
    refreshToolTips();
    refreshChannelLabels();
    refreshStatusList();
}

StatusPage::~StatusPage() {
    // The live view would otherwise go on calling a page that no longer exists.
    m_live.removeListener(this);
}

void StatusPage::wireBoard() {
    // Goes through the board's full list, so a new indicator gets the focus rule without a change
    // here.
    for (StatusIndicator* field : m_board->allFields())
        connect(field, &StatusIndicator::focusTaken, this, &StatusPage::takeFocusFromField);
    for (int s = 0; s < 2; ++s) {
        // The indicator and the button beside it do the same. The loop counts from 0, while SIM
        // and output numbers are passed on from 1.
        connect(m_board->sim[s], &StatusIndicator::clicked, this,
                [this, s] { switchToSim(s + 1); });
        connect(m_board->simButton[s], &QPushButton::clicked, this,
                [this, s] { switchToSim(s + 1); });
    }
    for (int o = 0; o < StatusBoard::kOutputCount; ++o) {
        connect(m_board->output[o], &StatusIndicator::clicked, this,
                [this, o] { m_live.outputClicked(o + 1); });
    }
}

void StatusPage::switchToSim(int sim) {
    // A SIM job started in the middle of a round would take the round's place and stall it.
    if (m_link.statusRoundRunning) {
        // Holds one number, so a second click during the same round replaces the first; 0 means
        // nothing is waiting.
        m_simAfterRound = sim;
        return;
    }
    // A direct switch also drops an older request that is still waiting, which would otherwise
    // undo this one later.
    m_simAfterRound = 0;
    selectSim(sim);
}

void StatusPage::selectSim(int sim) {
    // A handler set from outside takes the place of the live view's own SIM selection.
    if (m_selectSim)
        m_selectSim(sim);
    else
        m_live.selectSim(sim);
}

void StatusPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_second.start();
}

void StatusPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_second.stop();
}

void StatusPage::statusRoundEnded() {
    // While a round is still running the request stays stored for a later call.
    if (m_simAfterRound == 0 || m_link.statusRoundRunning) return;
    const int sim = m_simAfterRound;
    // Cleared before the selection, so the request is not sent a second time if that call leads
    // back here.
    m_simAfterRound = 0;
    selectSim(sim);
}

void StatusPage::takeFocusFromField() {
    // The fields are not for typing into: the focus goes on to the status list.
    if (m_list->isVisible()) {
        m_list->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
    }
}

// Copies the whole record into the board on each call. Setters that find their value unchanged
// return at once, so a repeated refresh costs little. Tooltips and channel labels have refresh
// methods of their own.
void StatusPage::refreshFields() {
    const LiveStatusRecord& r = m_live.record();
    const int version = m_live.mainVersion();
    StatusBoard& b = *m_board;

    b.power->setText(q(r.powerText));
    b.power->setState(r.powerState);
    refreshClock();

    b.ethernet->setState(r.ethernetState);
    b.ethernetAddress->setText(q(r.ethernetIp));
    b.dhcp->setState(r.dhcpState);
    b.lanTest->setState(r.lanTestState);
    b.wanTest->setState(r.wanTestState);
    b.dnsTest->setState(r.dnsTestState);
    b.wifi->setState(r.wifiState);
    b.wifiAddress->setText(q(r.wifiIp));
    b.wifiSignal->setText(numberText(r.wifiSignal));
    b.modem->setState(r.modemState);
    for (std::size_t i = 0; i < b.networkType.size(); ++i) {
        // Type 4 matches index 2 and lights "4G", while the other three go back to no value. A
        // type not in the table leaves all four unlit.
        const bool current = r.networkType == StatusBoard::kNetworkTypes[i];
        b.networkType[i]->setState(current ? indicator_state::kOk : indicator_state::kNone);
    }
    b.modemSignal->setText(numberText(r.modemSignal));
    b.network->setText(q(r.networkText));
    for (int s = 0; s < LiveStatusRecord::kSims; ++s) {
        // activeSim counts from 0, unlike the number given to switchToSim: 0 lights SIM #1.
        b.sim[s]->setState(r.activeSim == s ? indicator_state::kOk : indicator_state::kNone);
        b.simOperator[s]->setText(q(r.simOperatorNames[static_cast<std::size_t>(s)]));
    }

    showStates(b.cloud, r.cloudLinks);
    showStates(b.path, r.paths);  // the fifth, the cloud path, is not shown
    showStates(b.server, r.servers);
    showStates(b.channel, r.channels);
    showStates(b.input, r.inputs);
    showStates(b.output, r.outputs);
    b.tamper->setState(r.tamperState);
    showStates(b.expansionInput, r.expansionInputs);
    showStates(b.expansionOutput, r.expansionOutputs);

    b.showFieldsOf(version);
    // The list of the status report belongs to a first-generation device over USB.
    m_list->setVisible(version == 1 && !m_cloud.isCloudConnected());
    update();
}

void StatusPage::refreshClock() {
    const LiveStatusRecord& r = m_live.record();
    QString text;
    // Without a device clock the text is cleared, but the state is still taken from the record.
    if (r.hasDeviceClock) {
        const CalendarTime& t = r.deviceClock;
        // The calendar fields are read as UTC, the same form the board uses when it measures its
        // sample text.
        text = deviceClockText(
            QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC));
    }
    m_board->clock->setText(text);
    m_board->clock->setState(r.clockState);
}

// The constructor calls this after refreshFields, so the wording here replaces the tip that
// setState gave: a path in state 0 first gets "Error or active" and then "Error".
void StatusPage::refreshToolTips() {
    const LiveStatusRecord& r = m_live.record();
    for (int p = 0; p < StatusBoard::kPathCount; ++p)
        m_board->path[p]->setToolTip(stateToolTip(r.paths[static_cast<std::size_t>(p)]));
    for (int s = 0; s < StatusBoard::kServerCount; ++s)
        m_board->server[s]->setToolTip(stateToolTip(r.servers[static_cast<std::size_t>(s)]));
    for (int c = 0; c < StatusBoard::kChannelCount; ++c)
        m_board->channel[c]->setToolTip(stateToolTip(r.channels[static_cast<std::size_t>(c)]));
}

void StatusPage::refreshChannelLabels() {
    m_board->setChannelLabels(m_live.mainVersion());
}

void StatusPage::refreshStatusList() {
    const std::vector<StatusListLine>& lines = m_live.statusList();
    GridModel& model = m_list->gridModel();
    // The rows are made anew when the count has changed; otherwise the existing cells are just
    // overwritten.
    if (static_cast<std::size_t>(model.rowCount()) != lines.size()) {
        std::vector<GridLocalRow> rows(lines.size());
        // Gives a new row its name and value cells before setLocalCell writes to them.
        for (GridLocalRow& row : rows) row.cells.resize(2);
        model.setLocalRows(std::move(rows));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        model.setLocalCell(static_cast<int>(i), 0, lines[i].name);
        model.setLocalCell(static_cast<int>(i), 1, lines[i].value);
    }
    // The rows are drawn on the viewport, so that is the widget to repaint.
    m_list->viewport()->update();
}

}  // namespace ostrel::ui
