/*
 * Shows the adapters and found devices of a ScoutCore and sends commands to the MAC address in the
 * text field. A change of adapter or filter goes to the core first; refresh() then empties the
 * table and starts a run, and discovery hands each entry back through a handler that appends a
 * row. The first run starts when the dialog is first shown. The core must outlive the dialog,
 * which removes its handler when destroyed and stops an open discovery when it closes.
 */
#include "ScoutDialog.h"

#include "ScoutIcon.h"
#include "ScoutVersion.h"
#include "core/Ipv4Text.h"
#include "discovery/protocol/DeviceTypes.h"
#include "discovery/protocol/MacAddressText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace ostrel::scout {
namespace {

struct Column {
    const char* title;
    int width;
};
// The order must match the cells built in appendDevice(), and kMacColumn is an index into it,
// counted from 0.
constexpr std::array<Column, 5> kColumns{{
    {"Nr.", 40},
    {"IP Address", 100},
    {"Mac Address", 150},
    {"Device", 100},
    {"Firmware", 80},
}};
constexpr int kMacColumn = 2;
// What a row's MAC text brings into the field.
constexpr int kCopiedMacLength = 19;

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// No button is pressed by Enter: Enter on a device row copies its MAC, nothing more.
QPushButton* plainButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Qt makes push buttons inside a dialog auto-default unless told otherwise, and Enter would
    // then press one of them.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

ScoutDialog::ScoutDialog(ScoutCore& core, QWidget* parent) : QDialog(parent), m_core(core) {
    setObjectName("scoutDialog");
    setWindowTitle(QString::fromLatin1(kScoutTitle));
    setWindowIcon(scoutIcon());
    // The controls must exist before the adapter list is filled, and the table before an entry can
    // arrive through the handler.
    buildControls();
    fillAdapterList();
    m_core.discovery().setEntryHandler(
        [this](const DeviceEntry& entry, int number) { appendDevice(entry, number); });
}

ScoutDialog::~ScoutDialog() {
    // The handler captures this, and the core lives on after the dialog.
    m_core.discovery().setEntryHandler({});
}

void ScoutDialog::buildControls() {
    auto* adapterRow = new QHBoxLayout;
    m_adapters = new QComboBox(this);
    m_adapters->setObjectName("adapterList");
    // The width follows a fixed number of characters, so a long adapter description does not widen
    // the dialog.
    m_adapters->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_adapters->setMinimumContentsLength(28);
    m_reloadAdapters = plainButton(QStringLiteral("..."), "adapterReload", this);
    m_reloadAdapters->setFixedWidth(32);
    m_gateway = new QCheckBox(QStringLiteral("Gateway"), this);
    m_gateway->setObjectName("gatewayFilter");
    // The box is set before toggled is connected below; otherwise a filter that is already on
    // would reload the adapters and start a run during construction.
    m_gateway->setChecked(m_core.gatewayFilter());
    adapterRow->addWidget(m_adapters, 1);
    adapterRow->addWidget(m_reloadAdapters);
    adapterRow->addWidget(m_gateway);

    m_devices = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
    m_devices->setObjectName("deviceList");
    QStringList titles;
    for (const Column& c : kColumns) titles << QString::fromLatin1(c.title);
    m_devices->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i)
        m_devices->setColumnWidth(i, kColumns[static_cast<std::size_t>(i)].width);
    m_devices->horizontalHeader()->setStretchLastSection(true);
    m_devices->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_devices->verticalHeader()->setVisible(false);
    m_devices->verticalHeader()->setDefaultSectionSize(m_devices->fontMetrics().height() + 6);
    m_devices->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_devices->setSelectionMode(QAbstractItemView::SingleSelection);
    m_devices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_devices->setShowGrid(true);
    m_devices->setMinimumSize(500, 220);

    auto* commandRow = new QHBoxLayout;
    auto* macLabel = new QLabel(QStringLiteral("Mac address"), this);
    m_mac = new QLineEdit(this);
    m_mac->setObjectName("macAddress");
    macLabel->setBuddy(m_mac);
    m_reset = plainButton(QStringLiteral("RESET"), "resetButton", this);
    m_scout = plainButton(QStringLiteral("+ SCOUT"), "scoutButton", this);
    m_dhcp = plainButton(QStringLiteral("Set &DHCP"), "dhcpButton", this);
    m_refresh = plainButton(QStringLiteral("Refresh"), "refreshButton", this);
    // These two are hidden but laid out and connected like the others, so making them visible is
    // enough to use them.
    m_dhcp->setVisible(false);
    m_refresh->setVisible(false);
    commandRow->addWidget(macLabel);
    commandRow->addWidget(m_mac, 1);
    commandRow->addWidget(m_reset);
    commandRow->addWidget(m_scout);
    commandRow->addWidget(m_dhcp);
    commandRow->addWidget(m_refresh);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(adapterRow);
    layout->addWidget(m_devices, 1);
    layout->addLayout(commandRow);
    // The field starts empty, so this first call leaves the command buttons disabled; later calls
    // come from textChanged.
    updateCommandButtons();

    // activated is sent only for a choice by the user, not when fillAdapterList() sets the index.
    connect(m_adapters, &QComboBox::activated, this, &ScoutDialog::chooseAdapter);
    connect(m_reloadAdapters, &QPushButton::clicked, this, &ScoutDialog::reloadAdapters);
    connect(m_gateway, &QCheckBox::toggled, this, &ScoutDialog::setGatewayFilter);
    // What activates a row, such as Enter or a double click, depends on the platform's style.
    connect(m_devices, &QTableWidget::activated, this,
            [this](const QModelIndex& i) { copyMacOfRow(i.row()); });
    connect(m_mac, &QLineEdit::textChanged, this, &ScoutDialog::updateCommandButtons);
    connect(m_reset, &QPushButton::clicked, this, [this] { send(DeviceCommand::Reset); });
    connect(m_scout, &QPushButton::clicked, this, [this] { send(DeviceCommand::ConnectToCloud); });
    connect(m_dhcp, &QPushButton::clicked, this, [this] { send(DeviceCommand::SwitchToDhcp); });
    connect(m_refresh, &QPushButton::clicked, this, &ScoutDialog::refresh);
}

void ScoutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again gets another show event, which must not empty the
    // list and search anew.
    if (m_shown) return;
    m_shown = true;
    refresh();
}

void ScoutDialog::fillAdapterList() {
    // Clearing and refilling would otherwise send index changes for half-built lists.
    const QSignalBlocker block(m_adapters);
    m_adapters->clear();
    const auto lines = m_core.adapterLines();
    for (const AdapterLine& line : lines) m_adapters->addItem(fromUtf8(line.text));
    // The core's address stays selected if it is still listed. Otherwise the index is -1 and the
    // box shows no selection, though the core keeps its address.
    m_adapters->setCurrentIndex(lineIndexOf(lines, m_core.localAddress()));
}

void ScoutDialog::chooseAdapter(int index) {
    if (index < 0) return;
    m_core.setLocalAddress(addressOfLine(m_adapters->itemText(index).toStdString()));
    refresh();
}

void ScoutDialog::reloadAdapters() {
    // The core reads the adapters again before the box is filled from them. No run is started
    // here, so the device list stays as it is.
    m_core.refillAdapters();
    fillAdapterList();
}

void ScoutDialog::setGatewayFilter(bool on) {
    // The core must know the new filter before the adapter list is rebuilt, and the run comes last
    // so that it works on the state that results.
    m_core.setGatewayFilter(on);
    reloadAdapters();
    refresh();
}

void ScoutDialog::refresh() {
    // The rows go before the run starts, so the table holds only entries that arrive from then on.
    m_devices->setRowCount(0);
    m_core.refresh();
}

void ScoutDialog::appendDevice(const DeviceEntry& entry, int number) {
    const int row = m_devices->rowCount();
    m_devices->insertRow(row);
    const std::array<QString, 5> cells{
        QString::number(number),
        fromUtf8(ipv4ToText(entry.address)),
        fromUtf8(macWithColons(entry.mac)),
        fromUtf8(deviceTypeName(entry.type)),
        fromUtf8(m_core.displayText(entry.firmware)),
    };
    // The table takes ownership of each item.
    for (std::size_t c = 0; c < cells.size(); ++c)
        m_devices->setItem(row, static_cast<int>(c), new QTableWidgetItem(cells[c]));
}

void ScoutDialog::copyMacOfRow(int row) {
    const QTableWidgetItem* item = m_devices->item(row, kMacColumn);
    // Twelve digits with five colons make 17 characters, so the limit of 19 leaves such an address
    // whole. Setting the text also fires textChanged, which enables the command buttons.
    if (item) m_mac->setText(item->text().left(kCopiedMacLength));
}

void ScoutDialog::updateCommandButtons() {
    // The buttons follow the field on each change, so send() is reached from them only with a
    // complete address.
    const bool complete = isCompleteMac(m_mac->text().toStdString());
    m_reset->setEnabled(complete);
    m_scout->setEnabled(complete);
    m_dhcp->setEnabled(complete);
}

void ScoutDialog::send(DeviceCommand command) {
    m_core.discovery().sendDeviceCommand(m_mac->text().toStdString(), command);
}

// Accepting, rejecting, Escape and the window's close button all end up here in QDialog, which
// makes it the one place to stop the discovery.
void ScoutDialog::done(int result) {
    if (m_core.discovery().isServerOpen()) m_core.discovery().stop();
    QDialog::done(result);
}

}  // namespace ostrel::scout
