#include "ConnectionPage.h"

#include "FactoryFields.h"
#include "app/ToolCore.h"
#include "cloud/session/DeviceCode.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "device/firmware/FirmwareUpgrader.h"
#include "device/link/PortList.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/HistoryDialog.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/FieldWidth.h"
#include "ui/widgets/LineEditFilter.h"
#include "ui/widgets/PasswordEcho.h"
#include "ui/widgets/TintedIcon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

const char* const kFactoryTypes[] = {"T6A - 4G OSTREL", "T6W - 4G WIFI OSTREL PRO"};
constexpr const char* kNoWifiMac = "00:00:00:00:00:00";
constexpr const char* kCloudConnectTip = "Connect to cloud server";
constexpr const char* kCloudDisconnectTip = "Disconnect to cloud server";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ConnectionPage::ConnectionPage(ToolCore& core, const Settings& settings,
                               DrawingResources& resources, const Dialogs& dialogs,
                               const QString& iconDir, ConnectionPageHost host, QWidget* parent)
    : QWidget(parent),
      m_core(core),
      m_settings(settings),
      m_resources(resources),
      m_dialogs(dialogs),
      m_iconDir(iconDir),
      m_host(std::move(host)) {
    setObjectName("connectionPage");
    setAutoFillBackground(true);
    setPalette(resources.pagePalette());
    m_factoryMode = settings.get(settings::kFactoryEnable) == 1;

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(14, 12, 14, 12);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(buildPasswordGroup());
    left->addWidget(buildUsbGroup());
    left->addWidget(buildCloudGroup());
    left->addWidget(buildFirmwareGroup());
    left->addWidget(buildDefaultsGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(buildIdentityGroup());
    // The factory section, hidden outside factory mode, is made later (buildHiddenParts).
    if (m_factoryMode) right->addWidget(buildFactoryGroup());
    right->addStretch();
    m_rightColumn = right;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Page creation: ports, the auto-read box, the port watch, "Device" shown.
    fillPortList(m_host.listedPorts ? *m_host.listedPorts : m_core.session().listPorts());
    if (m_core.session().chosenPort() == 0 && m_ports->count() > 0) portChosen(0);
    m_autoRead->setChecked(settings.get(settings::kSystemAutoRead) == 1);
    m_showDevice->setChecked(true);
    setUsbFace(false);
    setUsbConnectEnabled(false);
    m_core.session().startPortWatch();
}

void ConnectionPage::buildHiddenParts() {
    if (m_factory) return;
    m_rightColumn->insertWidget(kFactoryGroupRow, buildFactoryGroup());
}

std::vector<IconAtSize> ConnectionPage::firstPaintIcons() {
    return {{"icon_cloud", kIconPixels}, {"icon_connect", kIconPixels}};
}

// The title is set once the heading font is: a title set before it would have its frame
// measured in the default font first, a font the page never shows.
QGroupBox* ConnectionPage::group(const QString& title) {
    auto* box = new QGroupBox(this);
    box->setFont(m_resources.font(font::kHeading));
    box->setTitle(title);
    return box;
}

// Group titles are bold; what is inside them keeps the normal font.
static void normalFontInside(QGroupBox* box, const QFont& font) {
    for (QWidget* w : box->findChildren<QWidget*>()) w->setFont(font);
}

QWidget* ConnectionPage::buildPasswordGroup() {
    QGroupBox* box = group(QStringLiteral("Device password"));
    auto* grid = new QGridLayout(box);
    m_passwordLabel = new QLabel(QStringLiteral("&Password"), box);
    m_passwordLabel->setObjectName("passwordLabel");
    m_password = new QLineEdit(box);
    m_password->setObjectName("devicePasswordEdit");
    m_password->setMaxLength(kPasswordLimit);
    m_password->setAutoFillBackground(true);
    m_password->setText(q(m_core.session().state().devicePassword).left(kPasswordLimit));
    m_passwordLabel->setBuddy(m_password);
    QCheckBox* visible = addVisiblePasswordBox(box, {m_password});
    m_setPassword = new QPushButton(QStringLiteral("&Set Password"), box);
    m_setPassword->setObjectName("setPasswordButton");
    grid->addWidget(m_passwordLabel, 0, 0);
    grid->addWidget(m_password, 0, 1);
    grid->addWidget(visible, 1, 1);
    grid->addWidget(m_setPassword, 0, 2);
    normalFontInside(box, m_resources.font(font::kEditor));
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_core.session().setDevicePassword(text.toStdString());
    });
    connect(m_setPassword, &QPushButton::clicked, this, &ConnectionPage::setPassword);
    return box;
}

QWidget* ConnectionPage::buildUsbGroup() {
    QGroupBox* box = group(QStringLiteral("Serial (USB) connection"));
    auto* grid = new QGridLayout(box);
    m_ports = new QComboBox(box);
    m_ports->setObjectName("portCombo");
    // Wide enough for "COM12 (/dev/ttyACM12)"; a longer node (a link the settings point a
    // port at) is cut in the field and shown whole in the open list and the tooltip.
    m_ports->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_ports->setMinimumContentsLength(kPortEntryChars);
    m_ports->setAccessibleName(QStringLiteral("Serial port"));
    m_refreshPorts = new QPushButton(QStringLiteral("..."), box);
    m_refreshPorts->setObjectName("portRefreshButton");
    m_refreshPorts->setFixedWidth(36);
    m_refreshPorts->setToolTip(QStringLiteral("List the ports again"));
    m_refreshPorts->setAccessibleName(QStringLiteral("List the ports again"));
    m_usbConnect = new QPushButton(QStringLiteral("Connect"), box);
    m_usbConnect->setObjectName("usbConnectButton");
    m_usbConnect->setIconSize(QSize(kIconPixels, kIconPixels));
    m_usbConnect->setMinimumWidth(130);
    m_autoRead = new QCheckBox(QStringLiteral("&Reading after connection"), box);
    m_autoRead->setObjectName("autoReadCheck");
    grid->addWidget(m_ports, 0, 0);
    grid->addWidget(m_refreshPorts, 0, 1);
    grid->addWidget(m_usbConnect, 0, 2);
    grid->addWidget(m_autoRead, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    normalFontInside(box, m_resources.font(font::kEditor));
    connect(m_ports, qOverload<int>(&QComboBox::activated), this, &ConnectionPage::portChosen);
    connect(m_refreshPorts, &QPushButton::clicked, this, &ConnectionPage::rebuildPortList);
    connect(m_usbConnect, &QPushButton::clicked, this, &ConnectionPage::connectCommand);
    connect(m_autoRead, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.set(settings::kSystemAutoRead, on ? 1 : 0); });
    return box;
}

QWidget* ConnectionPage::buildCloudGroup() {
    QGroupBox* box = group(QStringLiteral("Cloud connection"));
    auto* grid = new QGridLayout(box);
    auto* prefix = new QLabel(QStringLiteral("&QX -"), box);
    m_deviceId = new QLineEdit(box);
    m_deviceId->setObjectName("deviceIdEdit");
    m_deviceId->setMaxLength(kDeviceIdLimit);
    m_deviceId->setAccessibleName(QStringLiteral("Device ID"));
    prefix->setBuddy(m_deviceId);
    m_cloudConnect = new QPushButton(QStringLiteral("Connect"), box);
    m_cloudConnect->setObjectName("cloudConnectButton");
    m_cloudConnect->setIconSize(QSize(kIconPixels, kIconPixels));
    m_cloudConnect->setIcon(tintedIcon(m_iconDir, "icon_cloud", kIconPixels,
                                       NamedPalette::qcolor(NamedPalette::kCadetBlue)));
    m_cloudConnect->setToolTip(QString::fromLatin1(kCloudConnectTip));
    m_cloudConnect->setMinimumWidth(130);
    m_cloudConnect->setEnabled(false);
    m_linkScout = new QLabel(QStringLiteral("<a href=\"linkscout\">linkSCOUT</a>"), box);
    m_linkScout->setObjectName("linkScoutLink");
    m_linkScout->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    m_linkScout->setVisible(false);
    grid->addWidget(prefix, 0, 0);
    grid->addWidget(m_deviceId, 0, 1);
    grid->addWidget(m_cloudConnect, 0, 2);
    grid->addWidget(m_linkScout, 1, 1);
    grid->setColumnStretch(1, 1);
    normalFontInside(box, m_resources.font(font::kEditor));
    connect(m_deviceId, &QLineEdit::textChanged, this, &ConnectionPage::checkDeviceId);
    connect(m_cloudConnect, &QPushButton::clicked, this, &ConnectionPage::cloudCommand);
    connect(m_linkScout, &QLabel::linkActivated, this, [this] { m_core.startDiscoveryUtility(); });
    return box;
}

QWidget* ConnectionPage::buildFirmwareGroup() {
    QGroupBox* box = group(QStringLiteral("Firmware Upgrade"));
    auto* row = new QHBoxLayout(box);
    m_upgrade = new QPushButton(QStringLiteral("&Upgrade"), box);
    m_upgrade->setObjectName("upgradeButton");
    m_upgrade->setEnabled(false);
    connect(m_upgrade, &QPushButton::clicked, this, &ConnectionPage::upgrade);
    m_firmwareStatus = new QLabel(box);
    m_firmwareStatus->setObjectName("firmwareStatusText");
    row->addWidget(m_upgrade);
    row->addWidget(m_firmwareStatus, 1);
    normalFontInside(box, m_resources.font(font::kEditor));
    return box;
}

QWidget* ConnectionPage::buildDefaultsGroup() {
    QGroupBox* box = group(QStringLiteral("Set device parameters to default"));
    auto* row = new QHBoxLayout(box);
    m_setDefaults = new QPushButton(QStringLiteral("Set &Defaults"), box);
    m_setDefaults->setObjectName("setDefaultsButton");
    row->addWidget(m_setDefaults);
    row->addStretch();
    normalFontInside(box, m_resources.font(font::kEditor));
    connect(m_setDefaults, &QPushButton::clicked, this, &ConnectionPage::setDefaults);
    return box;
}

QLineEdit* ConnectionPage::identityField(const char* name, const char* longest) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setReadOnly(true);
    // Wide enough for the longest value the field shows (in the page's editor font).
    field->setFont(m_resources.font(font::kEditor));
    field->setMinimumWidth(
        fieldWidthForText(*field, field->fontMetrics().horizontalAdvance(QLatin1String(longest))));
    return field;
}

QWidget* ConnectionPage::buildIdentityGroup() {
    QGroupBox* box = group(QStringLiteral("Unit Identification"));
    auto* layout = new QVBoxLayout(box);
    auto* choice = new QHBoxLayout;
    m_showDevice = new QRadioButton(QStringLiteral("D&evice"), box);
    m_showDevice->setObjectName("identityDeviceRadio");
    m_showFile = new QRadioButton(QStringLiteral("&File"), box);
    m_showFile->setObjectName("identityFileRadio");
    choice->addWidget(m_showDevice);
    choice->addWidget(m_showFile);
    choice->addStretch();
    m_history = new QPushButton(QStringLiteral("&History"), box);
    m_history->setObjectName("historyButton");
    m_history->setEnabled(false);
    connect(m_history, &QPushButton::clicked, this, &ConnectionPage::openHistory);
    choice->addWidget(m_history);
    layout->addLayout(choice);
    auto* form = new QFormLayout;
    m_idDeviceId = identityField("idDeviceId", kLongestDeviceId);
    m_idSerial = identityField("idSerialNo", kLongestSerial);
    m_idVersion = identityField("idVersion", kLongestVersion);
    m_idFirmware = identityField("idFirmware", kLongestVersion);
    m_idMac = identityField("idMac", kLongestMac);
    m_idWifiMac = identityField("idWifiMac", kLongestMac);
    m_idImei = identityField("idImei", kLongestImei);
    m_idCcid1 = identityField("idCcid1", kLongestCcid);
    m_idCcid2 = identityField("idCcid2", kLongestCcid);
    form->addRow(QStringLiteral("Device ID"), m_idDeviceId);
    form->addRow(QStringLiteral("Serial No."), m_idSerial);
    form->addRow(QStringLiteral("Version"), m_idVersion);
    form->addRow(QStringLiteral("Firmware"), m_idFirmware);
    form->addRow(QStringLiteral("MAC address"), m_idMac);
    form->addRow(QStringLiteral("WiFi MAC address"), m_idWifiMac);
    form->addRow(QStringLiteral("IMEI"), m_idImei);
    form->addRow(QStringLiteral("CCID #1"), m_idCcid1);
    form->addRow(QStringLiteral("CCID #2"), m_idCcid2);
    layout->addLayout(form);
    normalFontInside(box, m_resources.font(font::kEditor));
    connect(m_showDevice, &QRadioButton::toggled, this, [this] { showIdentity(); });
    return box;
}

QWidget* ConnectionPage::buildFactoryGroup() {
    m_factory = group(QStringLiteral("OSTREL ÉLESZTÉS"));
    m_factory->setObjectName("factoryGroup");
    auto* grid = new QGridLayout(m_factory);
    m_factoryType = new QComboBox(m_factory);
    m_factoryType->setObjectName("factoryTypeCombo");
    for (const char* type : kFactoryTypes) m_factoryType->addItem(QString::fromUtf8(type));
    m_factoryType->setCurrentIndex(-1);
    m_factoryDate = new QLineEdit(m_factory);
    m_factoryDate->setObjectName("factoryDateEdit");
    m_factoryDate->setMaxLength(4);
    m_factoryDate->setFixedWidth(60);
    const QDate today = QDate::currentDate();
    m_factoryDate->setText(q(factoryDateCode(today.year(), today.month(), today.day())));

    auto* prefix = new QLabel(m_factory);
    prefix->setObjectName("factoryMacPrefix");
    std::string fixed;
    const std::string vendor = m_core.vendorMacPrefix();
    for (std::size_t i = 0; i + 1 < vendor.size() && i < 6; i += 2)
        fixed += vendor.substr(i, 2) + ":";
    prefix->setText(q(fixed + "81:"));
    auto octet = [this](const char* name) {
        auto* edit = new QLineEdit(m_factory);
        edit->setObjectName(name);
        edit->setMaxLength(2);
        edit->setFixedWidth(36);
        installEditFilter(*edit, filterHex, true);
        return edit;
    };
    m_macOctet1 = octet("macOctet1Edit");
    m_macOctet2 = octet("macOctet2Edit");
    auto* plus = new QPushButton(QStringLiteral("+"), m_factory);
    plus->setObjectName("macIncrementButton");
    plus->setFixedWidth(36);
    auto* write = new QPushButton(QString::fromUtf8("Típus és Mac cím beírás"), m_factory);
    write->setObjectName("factoryWriteButton");

    // The long type names must not push the labels out of sight.
    m_factoryType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_factoryType->setMinimumContentsLength(12);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_factoryType, 1);
    typeRow->addWidget(m_factoryDate);
    auto* macRow = new QHBoxLayout;
    macRow->setSpacing(4);
    macRow->addWidget(prefix);
    macRow->addWidget(m_macOctet1);
    macRow->addWidget(new QLabel(QStringLiteral(":"), m_factory));
    macRow->addWidget(m_macOctet2);
    macRow->addSpacing(8);
    macRow->addWidget(plus);
    macRow->addStretch();
    grid->addWidget(new QLabel(QString::fromUtf8("Típus - Dátum"), m_factory), 0, 0);
    grid->addLayout(typeRow, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Mac cím"), m_factory), 1, 0);
    grid->addLayout(macRow, 1, 1);
    grid->addWidget(write, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    normalFontInside(m_factory, m_resources.font(font::kEditor));
    m_factory->setVisible(m_factoryMode);
    if (m_factoryMode)
        m_deviceId->setText(q(m_settings.get(settings::kSystemLastCloudConnectSerNo)));

    connect(m_macOctet1, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.size() == 2) m_macOctet2->setFocus();
    });
    connect(plus, &QPushButton::clicked, this, &ConnectionPage::incrementMac);
    connect(write, &QPushButton::clicked, this, &ConnectionPage::factoryWrite);
    return m_factory;
}

QString ConnectionPage::portItemText(int port, const QString& node) {
    const QString name = QStringLiteral("COM%1").arg(port);
    return node.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, node);
}

void ConnectionPage::rebuildPortList() {
    fillPortList(m_core.session().listPorts());
}

void ConnectionPage::fillPortList(const std::vector<int>& ports) {
    m_ports->clear();
    for (int n : ports) {
        // The device node behind the name is shown beside it, and is the item's tooltip and
        // description for assistive technology.
        const QString node = QString::fromStdString(nodeForPort(m_settings, n));
        m_ports->addItem(portItemText(n, node), n);
        m_ports->setItemData(m_ports->count() - 1, node, Qt::ToolTipRole);
        m_ports->setItemData(m_ports->count() - 1, node, Qt::AccessibleDescriptionRole);
    }
    // Only the chosen port is selected; the listing may have chosen another one (a
    // main-version change under way).
    m_ports->setCurrentIndex(m_ports->findData(m_core.session().chosenPort()));
    showPortNode();
}

void ConnectionPage::showPortNode() {
    const int index = m_ports->currentIndex();
    const QString node =
        index < 0 ? QString() : m_ports->itemData(index, Qt::ToolTipRole).toString();
    const QString text =
        node.isEmpty() ? QString()
                       : QStringLiteral("COM%1: ").arg(m_ports->itemData(index).toInt()) + node;
    m_ports->setToolTip(text);
    m_ports->setAccessibleDescription(text);
}

void ConnectionPage::portChosen(int index) {
    if (index < 0) return;
    m_ports->setCurrentIndex(index);
    m_core.session().choosePort(m_ports->itemData(index).toInt());
    showPortNode();
}

void ConnectionPage::setUsbConnectEnabled(bool enabled) {
    // While the relay holds the session the USB device cannot be connected.
    enabled = enabled && !m_core.session().cloudConnected();
    m_usbConnect->setEnabled(enabled);
    if (m_host.enableUsbConnect) m_host.enableUsbConnect(enabled);
}

void ConnectionPage::connectCommand() {
    m_showDevice->setChecked(true);
    m_core.session().toggle();
}

void ConnectionPage::setUsbFace(bool connected) {
    const QColor tint =
        NamedPalette::qcolor(connected ? NamedPalette::kIndianRed : NamedPalette::kCadetBlue);
    m_usbConnect->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    m_usbConnect->setIcon(
        tintedIcon(m_iconDir, connected ? "icon_disconnect" : "icon_connect", kIconPixels, tint));
    if (m_host.setUsbFace) m_host.setUsbFace(connected);
    if (m_host.setConsoleEditable) m_host.setConsoleEditable(connected);
    if (!connected) enableDeviceButtons(false);
    if (connected && m_host.refreshPages) m_host.refreshPages();
}

void ConnectionPage::enableDeviceButtons(bool enabled) {
    m_deviceToolsOn = enabled;
    if (m_host.enableDeviceTools) m_host.enableDeviceTools(enabled);
    m_setPassword->setEnabled(enabled);
    m_setDefaults->setEnabled(enabled);
    m_upgrade->setEnabled(enabled);
    refreshCloudButtons();
}

void ConnectionPage::refreshCloudButtons(bool allowed) {
    const bool cloud = m_cloudFace || (allowed && m_deviceIdValid && !m_deviceToolsOn);
    m_cloudConnect->setEnabled(cloud);
    if (m_host.enableCloud) m_host.enableCloud(cloud);
}

void ConnectionPage::checkDeviceId() {
    const DeviceCodeCheck check = m_core.session().setDeviceCode(m_deviceId->text().toStdString());
    if (check == DeviceCodeCheck::NotHex) {
        m_dialogs.message(this, QString::fromLatin1(kDeviceCodeNotHexText),
                          QString::fromLatin1(kDeviceCodeNotHexTitle), MessageButtons::Ok,
                          MessageIcon::Information);
    }
    m_deviceIdValid = check == DeviceCodeCheck::Valid;
    refreshCloudButtons();
}

void ConnectionPage::cloudCommand() {
    Session& session = m_core.session();
    if (!session.isConnected()) {
        if (m_factoryMode)
            m_settings.set(settings::kSystemLastCloudConnectSerNo,
                           m_deviceId->text().toStdString());
        m_showDevice->setChecked(true);
    }
    session.toggleCloud();
    refreshCloudButtons();
}

void ConnectionPage::setCloudFace(bool connected) {
    m_cloudFace = connected;
    const QColor tint =
        NamedPalette::qcolor(connected ? NamedPalette::kIndianRed : NamedPalette::kCadetBlue);
    m_cloudConnect->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    m_cloudConnect->setIcon(tintedIcon(m_iconDir, "icon_cloud", kIconPixels, tint));
    m_cloudConnect->setToolTip(
        QString::fromLatin1(connected ? kCloudDisconnectTip : kCloudConnectTip));
    if (m_host.setCloudFace) m_host.setCloudFace(connected);
    // The code names the device of the session: it stays as it is until the session ends.
    m_deviceId->setReadOnly(connected);
    if (connected) {
        m_setPassword->setEnabled(true);
        m_upgrade->setEnabled(false);
        m_setDefaults->setEnabled(false);
        if (m_host.enableDeviceTools) m_host.enableDeviceTools(false);
        setUsbConnectEnabled(false);
        refreshCloudButtons();
        return;
    }
    enableDeviceButtons(false);
    if (m_host.retintTools) m_host.retintTools();
    // The port watch finds the USB device again (and enables Connect when it is there).
    m_core.session().startPortWatch();
}

void ConnectionPage::enableUpgrade(bool enabled) {
    m_upgrade->setEnabled(enabled);
}

void ConnectionPage::showDiscoveryLink(bool shown) {
    m_linkScout->setVisible(shown);
}

void ConnectionPage::showLastFirmware(const QString& text) {
    m_firmwareStatus->setText(text);
}

void ConnectionPage::upgrade() {
    Session& session = m_core.session();
    if (!session.cloudDeviceConnected()) {
        session.startUpgrade({}, m_ports->count());
        return;
    }
    // The relay upgrades the device with its newest firmware; only the question is ours.
    m_core.shell().setBottomStatus(status_colour::kPlain, {});
    const Answer answer =
        m_core.shell().prompt().ask(FirmwareUpgrader::kQuestion, FirmwareUpgrader::kTitle,
                                    MessageButtons::YesNo, MessageIcon::Question);
    if (answer == Answer::Yes) session.startRelayUpgrade();
}

void ConnectionPage::showIdentity() {
    const bool file = m_showFile->isChecked();
    const DeviceIdentity& id =
        file ? m_core.configFiles().fileIdentity() : m_core.session().identity();
    m_idDeviceId->setText(q(id.deviceId));
    m_idSerial->setText(q(id.serialNumber));
    m_idVersion->setText(q(m_factoryMode ? id.firmwareVersion : id.version));
    m_idFirmware->setText(q(id.build));
    m_idMac->setText(q(id.ethernetMac));
    const bool secondGeneration = !id.version.empty() && id.version[0] == '2';
    m_idWifiMac->setText(secondGeneration && id.wifiMac != kNoWifiMac ? q(id.wifiMac) : QString());
    m_idImei->setText(q(id.imei));
    m_idCcid1->setText(q(id.ccid1));
    m_idCcid2->setText(q(id.ccid2));
    refreshHistoryButton();
}

void ConnectionPage::refreshDeviceIdentity() {
    if (m_showDevice->isChecked()) showIdentity();
    refreshHistoryButton();
}

void ConnectionPage::refreshFileIdentity() {
    if (m_showFile->isChecked()) showIdentity();
    refreshHistoryButton();
}

void ConnectionPage::refreshHistoryButton() {
    if (!m_history) return;
    m_history->setEnabled(!m_core.session().identity().deviceId.empty() ||
                          !m_core.configFiles().fileIdentity().deviceId.empty());
}

void ConnectionPage::openHistory() {
    const std::string& connected = m_core.session().identity().deviceId;
    HistoryDialog dialog(
        m_core, m_dialogs, m_resources,
        connected.empty() ? m_core.configFiles().fileIdentity().deviceId : connected, this);
    if (m_dialogs.run(dialog) != QDialog::Accepted || !dialog.restore()) return;
    if (m_core.loadConfigurationFile(dialog.restore()->path) != LoadResult::Loaded) return;
    if (dialog.restore()->write) m_core.session().startWrite();
}

void ConnectionPage::setPasswordField(const QString& password) {
    m_password->setText(password.left(kPasswordLimit));
}

void ConnectionPage::refreshPassword() {
    const bool wrong = m_core.session().state().wrongPassword;
    m_password->setPalette(passwordFieldPalette(palette(), wrong));
    QPalette label = m_passwordLabel->palette();
    label.setColor(QPalette::WindowText,
                   readableTextOn(NamedPalette::qcolor(wrong ? NamedPalette::kCrimson
                                                             : NamedPalette::kSteelBlue),
                                  label.color(QPalette::Window)));
    m_passwordLabel->setPalette(label);
    m_password->update();
    m_passwordLabel->update();
}

void ConnectionPage::focusPassword() {
    m_password->setFocus();
}

void ConnectionPage::refresh() {
    refreshPassword();
    showIdentity();
}

void ConnectionPage::setDefaults() {
    m_core.session().startSetDefaults();
}

void ConnectionPage::setPassword() {
    // The field's text is the device password the dialog checks and the job logs in with.
    m_core.session().setDevicePassword(m_password->text().toStdString());
    m_core.session().startSetDevicePassword();
}

void ConnectionPage::incrementMac() {
    std::string first = m_macOctet1->text().toStdString();
    std::string second = m_macOctet2->text().toStdString();
    incrementMacOctets(first, second);
    m_macOctet1->setText(q(first));
    m_macOctet2->setText(q(second));
}

void ConnectionPage::factoryWrite() {
    if (m_factoryType->currentIndex() < 0 || m_factoryDate->text().size() != 4 ||
        m_macOctet1->text().size() != 2 || m_macOctet2->text().size() != 2) {
        m_dialogs.message(this, QString::fromUtf8("Hiányos adatok!"),
                          QString::fromUtf8("OSTREL élesztés"), MessageButtons::Ok,
                          MessageIcon::Information);
        return;
    }
    const std::string manufacturing =
        m_factoryType->currentText().left(3).toStdString() + m_factoryDate->text().toStdString();
    const std::string mac = factoryMacText(m_core.mainVersion(), m_core.vendorMacPrefix(),
                                           m_macOctet1->text().toUpper().toStdString(),
                                           m_macOctet2->text().toUpper().toStdString());
    m_core.session().startFactoryWrite(manufacturing, mac);
}

}  // namespace ostrel::ui
