/*
 * Shows the settings as fields, boxes, lists and radio buttons and passes what the user does to
 * m_form, which holds the values and their rules. The form answers with effects, and apply writes
 * the stores, redraws the controls, shows a message and moves the focus as they ask. Typing
 * changes the form's text alone; storing waits until the field is left. build creates the controls
 * once and files them by control number, and reload fills the form from the current table, again
 * whenever the main version no longer matches the form's.
 */
#include "SettingsPage.h"

#include "core/EditFilters.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/pages/FieldColourMeaning.h"
#include "ui/widgets/AccessibleNames.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/FieldWidth.h"
#include "ui/widgets/LineEditFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel::ui {
namespace {

namespace c = settings::control;
using settings::ReportingOrder;

// The property that carries a control's number on its widget, so that eventFilter and
// commitFocusedField can go from a widget back to the form.
constexpr const char* kControlProperty = "settingsControl";
// Palette colours of the field grounds.
constexpr int kLightCoral = 9;
constexpr int kPaleGoldenRod = 19;
constexpr int kAliceBlue = 124;
// The default maximum length of a QLineEdit, set when the form gives no limit for a field.
constexpr int kNoLimit = 32767;
constexpr int kKeyHexDigits = 32;  // the key's longest value: "0x" and 32 digits
// Between "Reporting order" and its first radio button, beyond the row's spacing: the label
// reads as the row's title, not as the first button's text.
constexpr int kOrderLabelGap = 10;

// The size is passed along because a string_view need not end in a null character.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// The device's line ends become the tooltip's.
QString tipText(const std::string& text) {
    QString t = q(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

QString numbered(const char* name, int n) {
    return QString::fromLatin1(name) + QString::number(n);
}

// None yields an empty filter, which addField takes as "leave the text as typed".
EditFilter editFilterOf(settings::FieldFilter filter) {
    switch (filter) {
        case settings::FieldFilter::Digits:
            return filterDigits;
        case settings::FieldFilter::Hex:
            return filterHex;
        case settings::FieldFilter::EventCode:
            return filterEventCode;
        case settings::FieldFilter::Ip:
            return [](std::string_view t, int caret) {
                return filterAddress(t, caret, address_flag::kIp);
            };
        case settings::FieldFilter::HostName:
            return [](std::string_view t, int caret) {
                return filterAddress(t, caret, address_flag::kHostName);
            };
        case settings::FieldFilter::HostOrIp:
            return [](std::string_view t, int caret) {
                return filterAddress(t, caret, address_flag::kIp | address_flag::kHostName);
            };
        case settings::FieldFilter::None:
            break;
    }
    return {};
}

// A group: its title in the heading font over a framed body.
QWidget* group(const char* title, const char* name, const QFont& titleFont, QWidget* body) {
    // The box has no parent yet; the layout it is put into adopts it, and the frame's layout
    // adopts the body in the same way.
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* heading = new QLabel(QString::fromLatin1(title), box);
    heading->setObjectName(QString::fromLatin1(name) + "Title");
    heading->setFont(titleFont);
    auto* frame = new QFrame(box);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    frameLayout->addWidget(body);
    // Keeps the body at the top of its frame when a neighbour in the same row makes the group
    // taller.
    frameLayout->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(heading);
    layout->addWidget(frame, 1);
    return box;
}

QGridLayout* gridOf(QWidget* body) {
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

}  // namespace

SettingsPage::SettingsPage(const ParameterModules& modules, DrawingResources& resources,
                           const Dialogs& dialogs, const QString& iconDir, QWidget* parent)
    : QWidget(parent),
      m_modules(modules),
      m_resources(resources),
      m_dialogs(dialogs),
      m_editContext{m_modules, resources, dialogs, iconDir} {
    setObjectName("settingsPage");
    setAutoFillBackground(true);
    QPalette page = resources.pagePalette();
    // The text colour is chosen against the page's own ground, so a changed page palette carries
    // its label colour along.
    page.setColor(QPalette::WindowText, staticTextOn(page.color(QPalette::Window)));
    setPalette(page);
    // The controls have to exist before reload, which looks them up by number and uses them
    // without a test for null.
    build();
    reload();
}

QLabel* SettingsPage::addLabel(const QString& text, QWidget* parent, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    // With a buddy, Alt and the letter marked in the label move the focus to that field; a label
    // without one is plain text.
    if (buddy) label->setBuddy(buddy);
    return label;
}

// Files the field under its number and appends it to the Tab chain, so the order of the calls is
// the order in which Tab visits the fields.
QLineEdit* SettingsPage::addField(int control, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setProperty(kControlProperty, control);
    edit->installEventFilter(this);
    installEditFilter(
        *edit,
        [this, control](std::string_view text, int caret) {
            // The form is asked for the filter at each edit, so a rule that changes while the page
            // is open takes effect at once. The upper-case flag, in contrast, is read once, when
            // the field is made.
            const EditFilter f = editFilterOf(m_form.filter(control));
            return f ? f(text, caret) : FilterResult{std::string(text), caret, false};
        },
        m_form.isUpperCase(control));
    // textEdited reports the user's edits and not setText, so showField can write to the field
    // without coming back here.
    connect(edit, &QLineEdit::textEdited, this, [this, control] { fieldEdited(control); });
    m_fields[control] = edit;
    m_tabChain.push_back(edit);
    return edit;
}

QCheckBox* SettingsPage::addBox(int control, const QString& text, const char* name,
                                QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setProperty(kControlProperty, control);
    // clicked is not sent by setChecked, so showForm can tick the box without starting an action.
    connect(box, &QCheckBox::clicked, this,
            [this, control](bool ticked) { boxClicked(control, ticked); });
    m_boxes[control] = box;
    m_tabChain.push_back(box);
    return box;
}

QComboBox* SettingsPage::addList(int control, const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setProperty(kControlProperty, control);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated answers to the user's choice and not to setCurrentIndex, so showForm can select an
    // entry without starting an action.
    connect(list, &QComboBox::activated, this,
            [this, control](int index) { listChosen(control, index); });
    m_lists[control] = list;
    m_tabChain.push_back(list);
    return list;
}

// The build functions append to the Tab chain as they run, so moving a call changes the Tab order
// even if the group keeps its place in the grid. fillLists comes last because it looks up lists
// that the groups create.
void SettingsPage::build() {
    auto* content = new QWidget;
    content->setObjectName("settingsContent");
    auto* layout = new QGridLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(8);
    // Groups in reading order (the order Tab follows too). The WiFi and Modem groups take the
    // whole width: their names and passwords may be 63 characters long.
    layout->addWidget(buildServers(), 0, 0, 1, 3);
    auto* left = new QVBoxLayout;
    left->addWidget(buildEthernet());
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(buildDeviceTest());
    middle->addStretch();
    layout->addLayout(left, 1, 0);
    layout->addLayout(middle, 1, 1);
    layout->addWidget(buildWifi(), 2, 0, 1, 3);
    layout->addWidget(buildModem(), 3, 0, 1, 3);
    layout->addWidget(buildInputs(), 4, 0, 1, 2);
    auto* telcoAndSerial = new QVBoxLayout;
    telcoAndSerial->addWidget(buildTelco());
    telcoAndSerial->addWidget(buildSerial());
    telcoAndSerial->addStretch();
    layout->addLayout(telcoAndSerial, 4, 2);
    layout->addWidget(buildOutputs(), 5, 0, 1, 2);
    // The empty row below the groups takes the spare height, so a tall window does not pull them
    // apart.
    layout->setRowStretch(6, 1);
    for (int column = 0; column < 3; ++column) layout->setColumnStretch(column, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("settingsScroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from field to field (the area scrolls to each); the area itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    // Neither the viewport nor the content paints a ground, so the page's own shows through.
    // setWidget turns the content's filling on, so it has to be switched off after that call.
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    // Links each control to the one before it; starting at 1 also makes a chain of one or none
    // harmless.
    for (std::size_t i = 1; i < m_tabChain.size(); ++i)
        QWidget::setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
    fillLists();
}

// Each server takes two lines: its links, account, port, protocol boxes and key under the
// column headings, and below them its address, which may be 63 characters long and gets the
// whole width.
QWidget* SettingsPage::buildServers() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    const char* headings[] = {"Ethernet", "WiFi", "Modem", "Account ID",    "IP address / domain",
                              "Port",     "UDP",  "AES",   "Encryption key"};
    constexpr int kAddressHeading = 4;
    // Column 0 holds the server's name and the address heading has no column of its own. Headings
    // 0 to 3 thus go to columns 1 to 4, and headings 5 to 8 keep their numbers.
    const auto columnOf = [](int heading) {
        return heading < kAddressHeading ? heading + 1 : heading;
    };
    for (int i = 0; i < 9; ++i) {
        if (i == kAddressHeading) continue;
        QLabel* label = addLabel(QString::fromLatin1(headings[i]), body);
        label->setObjectName(QStringLiteral("serverHeading%1").arg(i));
        grid->addWidget(label, 0, columnOf(i), Qt::AlignHCenter | Qt::AlignBottom);
        // These labels are kept because they change later: showForm colours the link headings, and
        // reload hides the AES heading for the first generation.
        if (i < 3) m_linkHeadings[static_cast<std::size_t>(i)] = label;
        if (i == 7) m_aesHeading = label;
    }
    const QFontMetrics metrics(font());
    for (int n = 1; n <= settings::kServers; ++n) {
        // Row 0 holds the headings and each server takes two rows: server 1 has rows 1 and 2,
        // server 2 has rows 3 and 4.
        const int line = 2 * n - 1;
        grid->addWidget(addLabel(QStringLiteral("Server #%1").arg(n), body), line, 0);
        const char* linkNames[] = {"ethernetCheck", "wifiCheck", "modemCheck"};
        for (int link = 0; link < 3; ++link) {
            // The loop index is cast to a Link, so the headings and linkNames have to keep the
            // order of that enumeration.
            const int channel = settings::channelOf(n, static_cast<settings::Link>(link));
            QCheckBox* box = addBox(c::channel(channel), QString(),
                                    qPrintable(numbered(linkNames[link], n)), body);
            grid->addWidget(box, line, link + 1, Qt::AlignHCenter);
        }
        QLineEdit* account = addField(c::account(n), qPrintable(numbered("accountEdit", n)), body);
        account->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("0000000")) + 8);
        grid->addWidget(account, line, columnOf(3));
        QLineEdit* port = addField(c::port(n), qPrintable(numbered("portEdit", n)), body);
        port->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("000000")) + 8);
        grid->addWidget(port, line, columnOf(5));
        grid->addWidget(addBox(c::udp(n), QString(), qPrintable(numbered("udpCheck", n)), body),
                        line, columnOf(6), Qt::AlignHCenter);
        grid->addWidget(addBox(c::aes(n), QString(), qPrintable(numbered("aesCheck", n)), body),
                        line, columnOf(7), Qt::AlignHCenter);
        QLineEdit* key = addField(c::key(n), qPrintable(numbered("keyEdit", n)), body);
        key->setMinimumWidth(fieldWidthForHexDigits(*key, QStringLiteral("0x"), kKeyHexDigits));
        grid->addWidget(key, line, columnOf(8));

        auto* addressLine = new QHBoxLayout;
        addressLine->setSpacing(kOrderLabelGap);
        QLineEdit* host = addField(c::host(n), qPrintable(numbered("hostEdit", n)), body);
        QLabel* hostLabel = addLabel(QString::fromLatin1(headings[kAddressHeading]), body, host);
        // The visible label reads the same for every server, so the spoken name adds the server's
        // number.
        host->setAccessibleName(QStringLiteral("Server #%1 %2").arg(n).arg(hostLabel->text()));
        addressLine->addWidget(hostLabel);
        addressLine->addWidget(host, 1);
        // The address line lies under the server's first line and spans columns 1 to 8, leaving
        // column 0 to the names.
        grid->addLayout(addressLine, line + 1, 1, 1, 8);
    }
    grid->setColumnStretch(columnOf(8), 1);

    auto* orders = new QHBoxLayout;
    QLabel* ordersLabel = addLabel(QStringLiteral("Reporting order"), body);
    ordersLabel->setObjectName("reportingOrderLabel");
    orders->addWidget(ordersLabel);
    orders->addSpacing(kOrderLabelGap);
    const char* mnemonicLabels[] = {"1 Path (&channel)", "1 Path (ser&ver)", "Server pat&hs",
                                    "Channel pa&ths", "E&xpert"};
    // The index is cast to the ReportingOrder and also places the button in m_orders, so the
    // labels have to follow the order of the enumeration.
    for (int i = 0; i < settings::kReportingOrders; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(mnemonicLabels[i]), body);
        radio->setObjectName(QStringLiteral("orderRadio%1").arg(i));
        radio->setToolTipDuration(kOrderTipShowMs);
        const auto order = static_cast<ReportingOrder>(i);
        connect(radio, &QRadioButton::clicked, this, [this, order] { orderChosen(order); });
        // Lets eventFilter see the arrow keys before the button does; orderKey then handles them.
        radio->installEventFilter(this);
        m_orders[static_cast<std::size_t>(i)] = radio;
        m_tabChain.push_back(radio);
        orders->addWidget(radio);
    }
    orders->addStretch();
    // The first row after the servers' pairs, across all nine columns.
    grid->addLayout(orders, 2 * settings::kServers + 1, 0, 1, 9);
    return group("Server / Reporting settings", "serverGroup", m_resources.font(font::kHeading),
                 body);
}

QWidget* SettingsPage::buildEthernet() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    grid->addWidget(addBox(c::kDhcp, QStringLiteral("&DHCP enable"), "dhcpCheck", body), 0, 0, 1,
                    2);
    const struct {
        int control;
        const char* label;
        const char* name;
    } rows[] = {{c::kStaticIp, "Static &IP", "staticIpEdit"},
                {c::kNetmask, "&Netmask", "netmaskEdit"},
                {c::kGateway, "&Gateway", "gatewayEdit"},
                {c::kPrimaryDns, "&Primary DNS", "primaryDnsEdit"},
                {c::kSecondaryDns, "Secondar&y DNS", "secondaryDnsEdit"}};
    // Starts at 1 because the DHCP box fills row 0.
    int r = 1;
    for (const auto& row : rows) {
        QLineEdit* edit = addField(row.control, row.name, body);
        grid->addWidget(addLabel(QString::fromLatin1(row.label), body, edit), r, 0);
        // The label above uses the same row; r moves on only once the field is placed, so the two
        // statements have to stay in this order.
        grid->addWidget(edit, r++, 1);
    }
    return group("Ethernet", "ethernetGroup", m_resources.font(font::kHeading), body);
}

QWidget* SettingsPage::buildWifi() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    grid->addWidget(addBox(c::kWifi, QStringLiteral("&WiFi enable"), "wifiCheck", body), 0, 0, 1,
                    2);
    QLineEdit* ssid = addField(c::kSsid, "ssidEdit", body);
    grid->addWidget(addLabel(QStringLiteral("&SSID"), body, ssid), 1, 0);
    grid->addWidget(ssid, 1, 1);
    QLineEdit* password = addField(c::kWifiPassword, "wifiPasswordEdit", body);
    grid->addWidget(addLabel(QStringLiteral("P&assword"), body, password), 2, 0);
    grid->addWidget(password, 2, 1);
    return group("WiFi", "wifiGroup", m_resources.font(font::kHeading), body);
}

QWidget* SettingsPage::buildDeviceTest() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    QLineEdit* code = addField(c::kTestCode, "testCodeEdit", body);
    grid->addWidget(addLabel(QStringLiteral("&Event code"), body, code), 0, 0);
    // Spans two columns, because the period in the row below shares that width with its unit list.
    grid->addWidget(code, 0, 1, 1, 2);
    QLineEdit* period = addField(c::kTestPeriod, "testPeriodEdit", body);
    grid->addWidget(addLabel(QStringLiteral("Pe&riod"), body, period), 1, 0);
    grid->addWidget(period, 1, 1);
    grid->addWidget(addList(c::kPeriodUnit, "periodUnitList", body), 1, 2);
    return group("Device Test", "deviceTestGroup", m_resources.font(font::kHeading), body);
}

QWidget* SettingsPage::buildModem() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    const struct {
        int control;
        const char* label;
        const char* name;
    } rows[] = {{c::kApn1, "SIM #&1 APN", "apn1Edit"},
                {c::kApn2, "SIM #&2 APN", "apn2Edit"},
                {c::kSmsForward, "SMS &forward", "smsForwardEdit"}};
    // Starts at 0, as this group has no enabling box above its fields.
    int r = 0;
    for (const auto& row : rows) {
        QLineEdit* edit = addField(row.control, row.name, body);
        grid->addWidget(addLabel(QString::fromLatin1(row.label), body, edit), r, 0);
        grid->addWidget(edit, r++, 1);
    }
    return group("Modem", "modemGroup", m_resources.font(font::kHeading), body);
}

QWidget* SettingsPage::buildTelco() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    grid->addWidget(addBox(c::kTelco, QStringLiteral("Ena&ble"), "telcoCheck", body), 0, 0);
    return group("Telco", "telcoGroup", m_resources.font(font::kHeading), body);
}

QWidget* SettingsPage::buildSerial() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    // The list is still empty here; fillLists adds the entries once all groups exist.
    grid->addWidget(addList(c::kSerialMode, "serialModeList", body), 0, 0);
    return group("Serial mode", "serialGroup", m_resources.font(font::kHeading), body);
}

QWidget* SettingsPage::buildInputs() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    const char* headings[] = {"Type", "Nr. ", "Event", "Nr.", "Event"};
    for (int i = 0; i < 5; ++i)
        grid->addWidget(addLabel(QString::fromLatin1(headings[i]), body), 0, i + 1,
                        Qt::AlignHCenter);
    const QFontMetrics metrics(font());
    const int codeWidth = metrics.horizontalAdvance(QStringLiteral("00000")) + 12;
    for (int k = 1; k <= settings::kInputs; ++k) {
        grid->addWidget(addLabel(QStringLiteral("Input #%1").arg(k), body), k, 0);
        grid->addWidget(addList(c::inputType(k), qPrintable(numbered("inputTypeList", k)), body), k,
                        1);
        // This order sets both the columns, 2 to 5, and the Tab order after the type list.
        const std::pair<int, const char*> fields[] = {{c::zoneA(k), "zoneAEdit"},
                                                      {c::eventA(k), "eventAEdit"},
                                                      {c::zoneB(k), "zoneBEdit"},
                                                      {c::eventB(k), "eventBEdit"}};
        int column = 2;
        for (const auto& [control, name] : fields) {
            QLineEdit* edit = addField(control, qPrintable(numbered(name, k)), body);
            edit->setFixedWidth(codeWidth);
            grid->addWidget(edit, k, column++);
        }
    }
    // The empty last column takes the spare width, so the fixed-width fields stay together at the
    // left.
    grid->setColumnStretch(6, 1);
    return group("Input", "inputGroup", m_resources.font(font::kHeading), body);
}

QWidget* SettingsPage::buildOutputs() {
    auto* body = new QWidget;
    QGridLayout* grid = gridOf(body);
    const char* headings[] = {"Type", "Nr.", "Timer", "Follow"};
    for (int i = 0; i < 4; ++i)
        grid->addWidget(addLabel(QString::fromLatin1(headings[i]), body), 0, i + 1,
                        Qt::AlignHCenter);
    const QFontMetrics metrics(font());
    const int numberWidth = metrics.horizontalAdvance(QStringLiteral("000000")) + 12;
    for (int k = 1; k <= settings::kOutputs; ++k) {
        grid->addWidget(addLabel(QStringLiteral("Output #%1").arg(k), body), k, 0);
        grid->addWidget(addList(c::outputType(k), qPrintable(numbered("outputTypeList", k)), body),
                        k, 1);
        QLineEdit* number =
            addField(c::outputNumber(k), qPrintable(numbered("outputNumberEdit", k)), body);
        number->setFixedWidth(numberWidth);
        grid->addWidget(number, k, 2);
        QLineEdit* timer =
            addField(c::outputTimer(k), qPrintable(numbered("outputTimerEdit", k)), body);
        timer->setFixedWidth(numberWidth);
        grid->addWidget(timer, k, 3);
        // The output's fourth parameter has a field that is never shown.
        QLineEdit* hidden =
            addField(c::outputHidden(k), qPrintable(numbered("outputHiddenEdit", k)), body);
        hidden->hide();
        // addField has just appended the hidden field to the Tab chain, so it is taken off again
        // before another control follows; Tab then goes from the timer to the follow list. The
        // field stays in m_fields and is still filled by showForm.
        m_tabChain.pop_back();
        auto* follow = new QHBoxLayout;
        follow->setSpacing(4);
        follow->addWidget(
            addList(c::followKind(k), qPrintable(numbered("followKindList", k)), body));
        QLineEdit* followNumber =
            addField(c::followNumber(k), qPrintable(numbered("followNumberEdit", k)), body);
        followNumber->setFixedWidth(numberWidth);
        follow->addWidget(followNumber);
        grid->addLayout(follow, k, 4);
    }
    grid->setColumnStretch(5, 1);
    return group("Output", "outputGroup", m_resources.font(font::kHeading), body);
}

// Can be called at each reload: the lists that are the same for both generations are filled while
// m_listsVersion is 0, and the follow kinds again whenever the version differs from the one noted.
void SettingsPage::fillLists() {
    // Any main version other than 1 is treated as the second generation; reload and isStale reduce
    // it in the same way, so the three agree.
    const int version = m_modules.store.mainVersion() == 1 ? 1 : 2;
    if (m_listsVersion == 0) {
        for (int i = 0; i < settings::kSerialModes; ++i)
            m_lists[c::kSerialMode]->addItem(q(settings::serialModeLabel(i)));
        for (settings::Unit unit :
             {settings::Unit::Seconds, settings::Unit::Minutes, settings::Unit::Hours})
            m_lists[c::kPeriodUnit]->addItem(q(settings::unitLabel(unit)));
        // Uses the unit's value as the index, which holds as long as the entries are added in the
        // order of the Unit values.
        m_lists[c::kPeriodUnit]->setCurrentIndex(static_cast<int>(settings::Unit::Minutes));
        for (int k = 1; k <= settings::kInputs; ++k) {
            for (int i = 0; i < settings::kInputTypes; ++i)
                m_lists[c::inputType(k)]->addItem(q(settings::inputTypeLabel(i)));
        }
        for (int k = 1; k <= settings::kOutputs; ++k) {
            for (int i = 0; i < settings::kOutputTypes; ++i)
                m_lists[c::outputType(k)]->addItem(q(settings::outputTypeLabel(i)));
        }
    }
    if (m_listsVersion == version) return;
    // The follow kinds differ between the generations.
    for (int k = 1; k <= settings::kOutputs; ++k) {
        QComboBox* kinds = m_lists[c::followKind(k)];
        // Clearing also drops the choice; the first kind stands in until showForm selects the
        // form's entry.
        kinds->clear();
        for (settings::Follow kind : settings::followKinds(version))
            kinds->addItem(q(settings::followLabel(kind)));
        kinds->setCurrentIndex(0);
    }
    m_listsVersion = version;
}

void SettingsPage::reload() {
    SettingsRowSet rows;
    const int version = m_modules.store.mainVersion() == 1 ? 1 : 2;
    // A failed query leaves the controls as they were.
    if (!rows.load(m_modules.database, m_modules.store.currentTable(), version)) return;
    // The follow kinds must belong to the loaded version before showForm selects entries by index.
    fillLists();
    m_form.fill(rows);
    // The first generation shows no AES boxes; the heading goes with them, so that no empty column
    // keeps a title.
    for (int n = 1; n <= settings::kServers; ++n) m_boxes[c::aes(n)]->setVisible(version != 1);
    m_aesHeading->setVisible(version != 1);
    // Channels count from 1 while the names are stored from 0, hence the k - 1.
    for (int k = 1; k <= settings::kChannels; ++k)
        m_boxes[c::channel(k)]->setToolTip(
            q(m_form.channelNames()[static_cast<std::size_t>(k - 1)]));
    showForm();
    update();
}

void SettingsPage::setReportedSims(settings::ReportedSims sims) {
    // The form keeps the report, and the redraw brings it into the fields' hints and colours.
    m_form.setReportedSims(std::move(sims));
    showForm();
}

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The main version can change while the page is hidden, so the check is made each time the
    // page appears.
    if (isStale()) reload();
    showForm();  // the APN hints follow what the device last reported
}

void SettingsPage::showField(int control, QLineEdit& edit) {
    const QString text = q(m_form.text(control));
    // setText moves the cursor to the end, so the text is replaced only when it differs; otherwise
    // typing in the middle of a value would throw the cursor out.
    if (edit.text() != text) edit.setText(text);
    const int limit = m_form.maxLength(control);
    // A stored value longer than the limit is shown whole; only typing is held to the limit.
    edit.setMaxLength(limit > 0 ? std::max(limit, static_cast<int>(text.size())) : kNoLimit);
    fitCharacters(edit, limit);  // a value as long as the limit shows whole
    // The first setText was still held to the field's former limit. With a former limit of 16, a
    // stored text of 20 characters was cut to 16; now that the limit is at least 20 it is written
    // whole.
    if (edit.text() != text) edit.setText(text);
    edit.setPlaceholderText(q(m_form.hint(control)));
    edit.setEnabled(m_form.isEnabled(control));
    QPalette p = edit.palette();
    int ground = kAliceBlue;
    switch (m_form.colour(control)) {
        case settings::FieldColour::Missing:
            ground = kLightCoral;
            break;
        case settings::FieldColour::Weak:
            ground = kPaleGoldenRod;
            break;
        case settings::FieldColour::Disabled:
            // -1 is no palette entry but marks the disabled ground, which is turned into white
            // smoke below.
            ground = -1;
            break;
        case settings::FieldColour::Normal:
            break;
    }
    p.setColor(QPalette::Base,
               NamedPalette::qcolor(ground < 0 ? NamedPalette::kWhiteSmoke : ground));
    edit.setPalette(p);
    // Says the colour in words for those who cannot see it. Normal and disabled fields get an
    // empty text, which also replaces the description of an earlier colour.
    describeColourState(edit, fieldColourMeaning(m_form.colour(control), control, nameOf(edit)));
}

// Copies the whole form and not just the control that was used, since one action may change the
// state or colour of others. The setters used here do not emit the signals that the controls are
// connected to.
void SettingsPage::showForm() {
    for (auto& [control, edit] : m_fields) showField(control, *edit);
    for (auto& [control, box] : m_boxes) {
        box->setChecked(m_form.isTicked(control));
        box->setEnabled(m_form.isEnabled(control));
    }
    for (auto& [control, list] : m_lists) {
        const int index = m_form.selected(control);
        // With no entry selected (-1) the list shows its placeholder, which is set next.
        if (list->currentIndex() != index) list->setCurrentIndex(index);
        // A stored value the list has no entry for stands in its place.
        list->setPlaceholderText(q(m_form.unshownValue(control)));
        list->setEnabled(m_form.isEnabled(control));
    }
    const int chosen = static_cast<int>(m_form.order());
    for (int i = 0; i < settings::kReportingOrders; ++i) {
        QRadioButton* radio = m_orders[static_cast<std::size_t>(i)];
        // Qt refuses to uncheck the checked button of an exclusive set, so the exclusiveness is
        // lifted while each button is given its state and restored right after.
        radio->setAutoExclusive(false);
        radio->setChecked(i == chosen);
        radio->setAutoExclusive(true);
    }
    // The link headings turn from steel blue to indian red when no channel is ticked at all; the
    // shade is then adjusted to stay readable on the page's ground.
    const QColor heading =
        readableTextOn(NamedPalette::qcolor(m_form.anyChannelTicked() ? NamedPalette::kSteelBlue
                                                                      : NamedPalette::kIndianRed),
                       palette().color(QPalette::Window));
    for (QLabel* label : m_linkHeadings) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, heading);
        label->setPalette(p);
    }
    showTooltips();
}

void SettingsPage::showTooltips() {
    const QFontMetrics metrics(QToolTip::font());
    for (int i = 0; i < settings::kReportingOrders; ++i) {
        // The text comes from the form, so it is made anew with each showForm and wrapped by the
        // widths of the tooltip's own font.
        const std::string tip = m_form.tooltip(static_cast<ReportingOrder>(i));
        m_orders[static_cast<std::size_t>(i)]->setToolTip(
            wrapToWidth(tipText(tip), metrics, kOrderTipWidthPixels));
    }
}

bool SettingsPage::isStale() const {
    // Compares the version the form was filled with against the store's, reduced to 1 or 2 as in
    // reload.
    return m_form.mainVersion() != (m_modules.store.mainVersion() == 1 ? 1 : 2);
}

void SettingsPage::apply(const settings::FormEffects& effects) {
    // The main version changed since the page was filled (a converted file, another device):
    // the stores would name the rows of the other table. The page shows the current one instead.
    if (isStale()) {
        reload();
        return;
    }
    // The stores are written first and the form is shown next, so the page behind a message box
    // already has its new state.
    if (!effects.stores.empty())
        writePageStores(m_modules.store, m_modules.database, effects.stores);
    showForm();
    if (!effects.message.empty()) {
        m_dialogs.message(this, q(effects.message), QString::fromLatin1(kMessageTitle),
                          MessageButtons::Ok, MessageIcon::Information);
        // The box took the window's activation. Until the window has it back its fields get
        // no focus events, so the field would never be left (and stored) again.
        window()->activateWindow();
    }
    if (effects.refocus) {
        // The lookup gives null for a number without a text field, and the focus then stays where
        // it is. The field is also the timer's context, so the delayed call is dropped if the
        // field is destroyed first.
        if (QLineEdit* edit = field(effects.focusField)) {
            // After the focus change under way has finished.
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
        }
    }
}

void SettingsPage::fieldEdited(int control) {
    QLineEdit* edit = field(control);
    if (!edit) return;
    // Nothing is stored here; the form just takes the text, and this one field is redrawn with its
    // new colour and hint. The form may change what was typed, and showField then puts its version
    // into the field.
    m_form.typed(control, edit->text().toStdString());
    showField(control, *edit);
}

void SettingsPage::leaveField(int control) {
    // The picker takes the focus from the field it was opened on: that is no leaving, the
    // field keeps its text until the picker has ended.
    if (m_inLeave || m_pickerOpen) return;
    // apply can open a message box, which takes the focus from the field and sends another
    // FocusOut. The flag keeps that event from leaving the field a second time while the first is
    // still being handled.
    m_inLeave = true;
    apply(m_form.leave(control));
    m_inLeave = false;
}

// Treats the focused field as left without moving the focus, so text that is still being typed
// gets stored.
void SettingsPage::commitFocusedField() {
    // The window's focus widget: the field the focus is in, or returns to when the window is
    // activated again.
    QWidget* focused = window()->focusWidget();
    if (!focused || !isAncestorOf(focused)) return;
    const QVariant control = focused->property(kControlProperty);
    // Boxes and lists carry the property too but act at once when used, so only the text fields
    // are left here. The validity test is needed because a missing property would read as control
    // 0.
    if (control.isValid() && m_fields.count(control.toInt())) leaveField(control.toInt());
}

void SettingsPage::boxClicked(int control, bool ticked) {
    // The box has already changed its own tick; showForm, called from apply, then sets it to what
    // the form made of the click.
    apply(m_form.click(control, ticked));
}

void SettingsPage::listChosen(int control, int index) {
    apply(m_form.choose(control, index));
}

void SettingsPage::orderChosen(ReportingOrder order) {
    // Goes through apply like the other controls, so the buttons end up showing the order that the
    // form holds.
    apply(m_form.chooseOrder(order));
}

void SettingsPage::openPicker(int control) {
    if (!m_form.opensPicker(control)) return;
    bool threeDigit = false;
    const ParameterKey key = m_form.pickerKey(control, threeDigit);
    // Number 0 means that no parameter belongs to the field, so there is nothing to edit.
    if (key.number == 0) return;
    ParameterEditRequest request;
    request.number = key.number;
    request.key = key.column;
    request.layout = EditLayout::EventCode;
    request.fromSettingsPage = true;
    QString code;
    // Held for as long as the dialog runs and lowered before apply, so that the field can be left
    // normally afterwards.
    m_pickerOpen = true;
    const int result = editParameter(this, m_editContext, request, &code);
    m_pickerOpen = false;
    // Any result other than 1 leaves the form and the stores as they were.
    if (result != 1) return;
    apply(m_form.picked(control, code.toStdString()));
    // The cursor goes behind the fourth character, or to the end of a shorter text: with "12" it
    // stands at 2.
    if (QLineEdit* edit = field(control))
        edit->setCursorPosition(std::min(4, int(edit->text().size())));
}

bool SettingsPage::eventFilter(QObject* watched, QEvent* event) {
    if (auto* radio = qobject_cast<QRadioButton*>(watched);
        radio && event->type() == QEvent::KeyPress)
        return orderKey(*radio, static_cast<QKeyEvent&>(*event));
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit &&
        (event->type() == QEvent::FocusOut || event->type() == QEvent::MouseButtonDblClick)) {
        const int control = edit->property(kControlProperty).toInt();
        // The event is not swallowed: it goes on to the field, which still has to handle losing
        // the focus.
        if (event->type() == QEvent::FocusOut) {
            leaveField(control);
        } else if (m_form.opensPicker(control)) {
            openPicker(control);
            // The double click is used up here, so the field does not also select a word. Fields
            // without a picker keep their usual double click.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Left and Up move to the previous order, Right and Down to the next, in the row's order.
bool SettingsPage::orderKey(QRadioButton& radio, QKeyEvent& key) {
    int step = 0;
    if (key.key() == Qt::Key_Left || key.key() == Qt::Key_Up) step = -1;
    if (key.key() == Qt::Key_Right || key.key() == Qt::Key_Down) step = 1;
    // Other keys, and arrows together with a modifier, are handed back to the button unhandled.
    if (step == 0 || key.modifiers() != Qt::NoModifier) return false;
    const auto at = std::find(m_orders.begin(), m_orders.end(), &radio);
    const int next = static_cast<int>(at - m_orders.begin()) + step;
    // There is no wrapping: Left on the first button gives -1 and the choice stays. The key still
    // counts as handled, so the button's own arrow handling does not move the focus elsewhere.
    if (at == m_orders.end() || next < 0 || next >= settings::kReportingOrders) return true;
    QRadioButton* target = m_orders[static_cast<std::size_t>(next)];
    target->setFocus(Qt::TabFocusReason);
    // click sends the clicked signal and so runs orderChosen just as the mouse does; setChecked
    // would change the look without telling the form.
    target->click();
    return true;
}

// Searches with find and not with the index operator, which would add an empty entry for an
// unknown number; the caller gets null instead and has to test for it.
QLineEdit* SettingsPage::field(int control) const {
    const auto it = m_fields.find(control);
    return it == m_fields.end() ? nullptr : it->second;
}

QCheckBox* SettingsPage::box(int control) const {
    const auto it = m_boxes.find(control);
    return it == m_boxes.end() ? nullptr : it->second;
}

QComboBox* SettingsPage::list(int control) const {
    const auto it = m_lists.find(control);
    return it == m_lists.end() ? nullptr : it->second;
}

QRadioButton* SettingsPage::orderButton(ReportingOrder order) const {
    // Indexed without a check, so the order has to be one of the kReportingOrders values.
    return m_orders[static_cast<std::size_t>(order)];
}

}  // namespace ostrel::ui
