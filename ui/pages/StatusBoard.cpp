/*
 * Builds the widget tree of the live status board and leaves its fields as public pointers,
 * through which states and texts are written later. The constructor lays out three columns above a
 * band with the two expansion grids, then sets labels and visibility for generation 2 as a
 * starting point. The build functions get their fields from indicator() and field(), which also
 * enter them in m_fields, and lay them out inside the frame of a StatusGroup. Most widths are
 * measured from sample texts in the field font, so the groups keep their size while values change.
 */
#include "StatusBoard.h"

#include "DeviceClockText.h"
#include "StatusGroup.h"
#include "StatusIndicator.h"
#include "StatusLook.h"
#include "ui/widgets/DrawingResources.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace ostrel::ui {
namespace {

// Entry of the font table for the fields: 11 pixels.
constexpr int kFieldFont = 0;
// The room of a field is that of its widest possible text.
constexpr std::initializer_list<const char*> kNameTexts = {"Ethernet", "WAN test", "SIM #2"};
// The longest dotted IPv4 address, used for both the Ethernet and the WiFi address field.
constexpr std::initializer_list<const char*> kAddressTexts = {"255.255.255.255"};
constexpr std::initializer_list<const char*> kDhcpTexts = {"DHCP"};
constexpr std::initializer_list<const char*> kTypeTexts = {"2G", "4G", "NB"};
constexpr std::initializer_list<const char*> kSignalTexts = {"-100"};
constexpr std::initializer_list<const char*> kPathTexts = {"Path D"};
constexpr std::initializer_list<const char*> kServerTexts = {"#4"};
constexpr std::initializer_list<const char*> kChannelTexts = {"Ch #34", "Ch #12"};
constexpr std::initializer_list<const char*> kMediumTexts = {"Ethernet", "Modem"};
// The W leaves room beyond that of a digit in a proportional font, so the port boxes do not sit
// tight around their numbers.
constexpr std::initializer_list<const char*> kPortTexts = {"8", "W"};
constexpr std::initializer_list<const char*> kSystemTexts = {"Date - Time"};
constexpr int kModuleCellWidth = 14;
constexpr int kModuleCellHeight = 14;
constexpr int kModuleLabelWidth = 20;
constexpr int kModuleGap = 8;
constexpr int kModulesPerRow = 2;
constexpr int kSimButtonWidth = 22;
constexpr int kFieldSpacing = 3;
// Added to the text width by roomFor. StatusIndicator keeps its text 3 pixels away from either
// side, so 8 leaves 2 pixels to spare and the widest sample is not elided.
constexpr int kFieldPadding = 8;
constexpr int kGroupSpacing = 6;
constexpr int kColumnSpacing = 10;

// The index stands for the medium in several places: the cloud fields, the rows of channels and
// kSecondGenerationBase follow this order, and the page copies the record's states in by position.
// Reordering the names alone would put them beside the wrong states.
const char* const kMediumNames[] = {"Ethernet", "WiFi", "Modem"};

// Puts the widgets side by side in a new row at the bottom of the group. With stretch, spare width
// gathers at the right end; without it, widgets that have no fixed width, such as the clock or an
// operator field, grow to fill the row.
QHBoxLayout* addRow(StatusGroup* group, std::initializer_list<QWidget*> widgets,
                    bool stretch = true) {
    auto* row = new QHBoxLayout;
    row->setSpacing(kFieldSpacing);
    for (QWidget* w : widgets) row->addWidget(w);
    if (stretch) row->addStretch();
    // The body takes ownership of the row, and Qt moves the row's widgets under the group's frame.
    // Until then the indicators are children of the board.
    group->body()->addLayout(row);
    return row;
}

QLabel* staticText(const QString& text, int width, QWidget* parent, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Plain text keeps QLabel from guessing whether the string is rich text.
    label->setTextFormat(Qt::PlainText);
    // A width of 0 leaves the label at its natural size, as the module numbers need, which set a
    // minimum instead.
    if (width > 0) label->setFixedWidth(width);
    return label;
}

}  // namespace

StatusBoard::StatusBoard(DrawingResources& resources, QWidget* parent)
    : QWidget(parent), m_resources(resources) {
    setObjectName("statusBoard");
    auto* columns = new QHBoxLayout;
    columns->setSpacing(kColumnSpacing);
    columns->addWidget(buildSystemAndConnections(), 0, Qt::AlignTop);
    columns->addWidget(buildLinks(), 0, Qt::AlignTop);
    columns->addWidget(buildInputsAndOutputs(), 0, Qt::AlignTop);
    columns->addStretch();
    auto* modules = new QHBoxLayout;
    modules->setSpacing(kColumnSpacing);
    // moduleGrid fills the array through a bare pointer, so its length has to be kModuleCount
    // times the count passed beside it: 64 cells for the inputs and 32 for the outputs.
    modules->addWidget(moduleGrid(QStringLiteral("Expansion modul - Input status"),
                                  "expansionInputGroup", kModuleInputs, expansionInput.data()),
                       0, Qt::AlignTop);
    modules->addWidget(moduleGrid(QStringLiteral("Expansion modul - Output status"),
                                  "expansionOutputGroup", kModuleOutputs, expansionOutput.data()),
                       0, Qt::AlignTop);
    modules->addStretch();
    auto* bands = new QVBoxLayout(this);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(kGroupSpacing);
    bands->addLayout(columns);
    bands->addLayout(modules);
    // These two calls write through channel, wanTest, dnsTest and tamperGroup, so they have to
    // come after the columns are built.
    setChannelLabels(2);
    showFieldsOf(2);
}

// Measures the texts in the field font and returns the widest plus the padding: widths of 20 and
// 31 pixels give 39. The result fits fields drawn in kFieldFont, which indicator() sets; an empty
// list gives the padding alone.
int StatusBoard::roomFor(std::initializer_list<const char*> texts) const {
    const QFontMetrics metrics(m_resources.font(kFieldFont));
    int widest = 0;
    for (const char* t : texts)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1String(t)));
    return widest + kFieldPadding;
}

// Makes one field with no value yet. A width of 0 leaves the size to the layout and the text; a
// positive width is fixed, so a longer text is elided rather than pushing its neighbours aside.
StatusIndicator* StatusBoard::indicator(const QString& text, const char* name, int width) {
    auto* w = new StatusIndicator(text, indicator_state::kNone, this);
    w->setObjectName(name);
    w->setFont(m_resources.font(kFieldFont));
    if (width > 0) w->setFixedWidth(width);
    // The page connects focusTaken through this list. A field made without this function would
    // keep the focus when clicked.
    m_fields.push_back(w);
    return w;
}

StatusIndicator* StatusBoard::field(const char* name, int width) {
    // A plain field: dark text on white, whatever it shows.
    StatusIndicator* w = indicator({}, name, width);
    // The address, signal, network and operator fields stay in this state, because the page later
    // sets just their text. Power and clock get a state from the record as well.
    w->setState(indicator_state::kNoValueYet);
    w->setAlignment(Qt::AlignLeft);
    return w;
}

QWidget* StatusBoard::buildSystemAndConnections() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGroupSpacing);
    const QFont& title = m_resources.font(font::kHeading);

    auto* system = new StatusGroup(QStringLiteral("System status"), title, column);
    system->setObjectName("systemGroup");
    power = field("powerField");
    clock = field("clockField");
    // Room for the longest month and hour the locale writes.
    const QString longestClock =
        deviceClockText(QDateTime(QDate(2026, 9, 30), QTime(22, 44, 44), Qt::LocalTime).toUTC());
    // The sample is turned into UTC because the page also passes deviceClockText a UTC time. This
    // is a minimum and not a fixed width, so the field can still grow to the end of its row.
    clock->setMinimumWidth(
        QFontMetrics(m_resources.font(kFieldFont)).horizontalAdvance(longestClock) + kFieldPadding);
    addRow(system,
           {staticText(QStringLiteral("Power"), roomFor(kSystemTexts), system,
                       m_resources.font(kFieldFont)),
            power},
           false);
    addRow(system,
           {staticText(QStringLiteral("Date - Time"), roomFor(kSystemTexts), system,
                       m_resources.font(kFieldFont)),
            clock},
           false);
    layout->addWidget(system);

    auto* links = new StatusGroup(QStringLiteral("Connection status"), title, column);
    links->setObjectName("connectionGroup");
    ethernet = indicator(QStringLiteral("Ethernet"), "ethernetIndicator", roomFor(kNameTexts));
    ethernetAddress = field("ethernetAddressField", roomFor(kAddressTexts));
    dhcp = indicator(QStringLiteral("DHCP"), "dhcpIndicator", roomFor(kDhcpTexts));
    addRow(links, {ethernet, ethernetAddress, dhcp});
    lanTest = indicator(QStringLiteral("LAN test"), "lanTestIndicator", roomFor(kNameTexts));
    wanTest = indicator(QStringLiteral("WAN test"), "wanTestIndicator", roomFor(kNameTexts));
    dnsTest = indicator(QStringLiteral("DNS test"), "dnsTestIndicator", roomFor(kNameTexts));
    // When wanTest and dnsTest are hidden, the stretch at the end of the row takes their place and
    // lanTest stays at the left.
    addRow(links, {lanTest, wanTest, dnsTest});
    wifi = indicator(QStringLiteral("WiFi"), "wifiIndicator", roomFor(kNameTexts));
    wifiAddress = field("wifiAddressField", roomFor(kAddressTexts));
    wifiSignal = field("wifiSignalField", roomFor(kSignalTexts));
    addRow(links, {wifi, wifiAddress, wifiSignal});
    modem = indicator(QStringLiteral("Modem"), "modemIndicator", roomFor(kNameTexts));
    // The order has to match kNetworkTypes, since the page lights the indicator by position: type
    // 1 is the last entry there and so lights "NB" here.
    const char* const typeNames[] = {"2G", "3G", "4G", "NB"};
    const char* const typeObjects[] = {"network2GIndicator", "network3GIndicator",
                                       "network4GIndicator", "networkNBIndicator"};
    for (int i = 0; i < 4; ++i)
        networkType[i] =
            indicator(QString::fromLatin1(typeNames[i]), typeObjects[i], roomFor(kTypeTexts));
    modemSignal = field("modemSignalField", roomFor(kSignalTexts));
    addRow(links,
           {modem, networkType[0], networkType[1], networkType[2], networkType[3], modemSignal});
    network = field("networkField");
    addRow(links, {network}, false);
    for (int s = 0; s < 2; ++s) {
        const QString name = QStringLiteral("SIM #%1").arg(s + 1);
        sim[s] = indicator(name, s == 0 ? "sim1Indicator" : "sim2Indicator", roomFor(kNameTexts));
        simButton[s] = new QPushButton(QStringLiteral(">"), links);
        simButton[s]->setObjectName(s == 0 ? "sim1Button" : "sim2Button");
        // The button is as high as an indicator, so the three widgets of the row line up.
        simButton[s]->setFixedSize(kSimButtonWidth, StatusIndicator::kHeight);
        // The buttons are not in m_fields and have no focusTaken signal, so they must not take the
        // focus at all.
        simButton[s]->setFocusPolicy(Qt::NoFocus);
        simOperator[s] = field(s == 0 ? "sim1OperatorField" : "sim2OperatorField");
        const QString tip = QStringLiteral("Switch to %1").arg(name);
        // This text differs from the tooltips an indicator gives itself, so describeState keeps it
        // when the SIM's state changes.
        sim[s]->setToolTip(tip);
        simButton[s]->setToolTip(tip);
        addRow(links, {sim[s], simButton[s], simOperator[s]}, false);
    }
    layout->addWidget(links);
    // Fixes the width while the WAN and DNS fields still count towards the size hint. Hiding them
    // later, or showing a long operator or network name, then does not move the columns to the
    // right.
    column->setFixedWidth(column->sizeHint().width());
    return column;
}

QWidget* StatusBoard::buildLinks() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGroupSpacing);
    const QFont& title = m_resources.font(font::kHeading);

    auto* cloudGroup = new StatusGroup(QStringLiteral("Cloud status"), title, column);
    cloudGroup->setObjectName("cloudGroup");
    const char* const cloudObjects[] = {"cloudEthernetIndicator", "cloudWifiIndicator",
                                        "cloudModemIndicator"};
    for (int m = 0; m < kCloudMediaCount; ++m)
        cloud[m] =
            indicator(QString::fromLatin1(kMediumNames[m]), cloudObjects[m], roomFor(kMediumTexts));
    addRow(cloudGroup, {cloud[0], cloud[1], cloud[2]});
    layout->addWidget(cloudGroup);

    auto* paths = new StatusGroup(QStringLiteral("Path status"), title, column);
    paths->setObjectName("pathGroup");
    for (int p = 0; p < kPathCount; ++p) {
        // The letter follows from the position: p = 2 gives "pathCIndicator" here and "Path C" as
        // the text.
        const QByteArray name = "path" + QByteArray(1, char('A' + p)) + "Indicator";
        path[p] = indicator(QStringLiteral("Path %1").arg(QChar('A' + p)), name.constData(),
                            roomFor(kPathTexts));
    }
    // The row is written out entry by entry, so a larger kPathCount also needs its new fields
    // added here. The same holds for the servers below.
    addRow(paths, {path[0], path[1], path[2], path[3]});
    layout->addWidget(paths);

    auto* servers = new StatusGroup(QStringLiteral("Server test"), title, column);
    servers->setObjectName("serverGroup");
    for (int s = 0; s < kServerCount; ++s) {
        const QByteArray name = "server" + QByteArray::number(s + 1) + "Indicator";
        server[s] =
            indicator(QStringLiteral("#%1").arg(s + 1), name.constData(), roomFor(kServerTexts));
    }
    addRow(servers, {server[0], server[1], server[2], server[3]});
    layout->addWidget(servers);

    auto* channels = new StatusGroup(QStringLiteral("Channel test"), title, column);
    channels->setObjectName("channelGroup");
    for (int m = 0; m < 3; ++m) {
        QWidget* cells[kChannelsPerMedium];
        for (int c = 0; c < kChannelsPerMedium; ++c) {
            // Channels lie medium after medium in one array: the second WiFi channel has m = 1 and
            // c = 1, so index 5, and is named "channel6Indicator". setChannelLabels uses the same
            // formula.
            const int index = m * kChannelsPerMedium + c;
            const QByteArray name = "channel" + QByteArray::number(index + 1) + "Indicator";
            // The text is empty until setChannelLabels runs at the end of the constructor, so the
            // width has to come from the sample texts.
            channel[index] = indicator({}, name.constData(), roomFor(kChannelTexts));
            cells[c] = channel[index];
        }
        addRow(channels, {staticText(QString::fromLatin1(kMediumNames[m]), roomFor(kMediumTexts),
                                     channels, m_resources.font(kFieldFont)),
                          cells[0], cells[1], cells[2], cells[3]});
    }
    layout->addWidget(channels);
    column->setFixedWidth(column->sizeHint().width());
    return column;
}

// Fills cells module by module, so it must have room for kModuleCount * perModule pointers. The
// cell names start at 1: the third input of the sixth module is "expansionInputGroup_6_3", at
// index 5 * 8 + 2 = 42.
QWidget* StatusBoard::moduleGrid(const QString& title, const char* name, int perModule,
                                 StatusIndicator** cells) {
    // Two modules side by side in each of four rows, each module's cells under their numbers.
    auto* group = new StatusGroup(title, m_resources.font(font::kHeading), this);
    group->setObjectName(name);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    // One column for the module's number and one for each cell. With 8 inputs the left block takes
    // columns 0 to 8 and the right block 9 to 17; with 4 outputs they take 0 to 4 and 5 to 9.
    const int blockColumns = perModule + 1;
    for (int block = 0; block < kModulesPerRow; ++block) {
        for (int c = 0; c < perModule; ++c) {
            QLabel* head = staticText(QString::number(c + 1), kModuleCellWidth, group,
                                      m_resources.font(kFieldFont));
            head->setAlignment(Qt::AlignCenter);
            grid->addWidget(head, 0, block * blockColumns + c + 1);
        }
    }
    for (int m = 0; m < kModuleCount; ++m) {
        // Row 0 holds the cell numbers, hence the + 1. For m = 5 and 8 inputs the row is 3 and the
        // first column is 9, so the label "#6" stands in column 9 and its cells in 10 to 17.
        const int row = m / kModulesPerRow + 1;
        const int first = (m % kModulesPerRow) * blockColumns;
        QLabel* label =
            staticText(QStringLiteral("#%1").arg(m + 1), 0, group, m_resources.font(kFieldFont));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The wider label of the right-hand module makes the gap between the blocks. Its text is
        // right-aligned, so the extra 8 pixels appear before the number.
        label->setMinimumWidth(m % kModulesPerRow == 0 ? kModuleLabelWidth
                                                       : kModuleLabelWidth + kModuleGap);
        grid->addWidget(label, row, first);
        for (int c = 0; c < perModule; ++c) {
            const QByteArray cellName = QByteArray(name) + "_" + QByteArray::number(m + 1) + "_" +
                                        QByteArray::number(c + 1);
            StatusIndicator* cell = indicator({}, cellName.constData(), kModuleCellWidth);
            // Overrides the usual indicator height, which would make these cells taller than they
            // are wide.
            cell->setFixedHeight(kModuleCellHeight);
            cells[m * perModule + c] = cell;
            grid->addWidget(cell, row, first + c + 1);
        }
    }
    // An empty column after the last block takes the spare width, so the cells stay 1 pixel apart
    // when the group is widened.
    grid->setColumnStretch(kModulesPerRow * blockColumns, 1);
    group->body()->addLayout(grid);
    return group;
}

QWidget* StatusBoard::buildInputsAndOutputs() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGroupSpacing);
    const QFont& title = m_resources.font(font::kHeading);

    auto* inputs = new StatusGroup(QStringLiteral("Input status"), title, column);
    inputs->setObjectName("inputGroup");
    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(kFieldSpacing);
    // The row is filled inside the loop instead of by addRow, so it follows kInputCount without a
    // written-out list.
    for (int i = 0; i < kInputCount; ++i) {
        const QByteArray name = "input" + QByteArray::number(i + 1) + "Indicator";
        input[i] = indicator(QString::number(i + 1), name.constData(), roomFor(kPortTexts));
        inputRow->addWidget(input[i]);
    }
    inputRow->addStretch();
    inputs->body()->addLayout(inputRow);

    auto* outputs = new StatusGroup(QStringLiteral("Output status"), title, column);
    outputs->setObjectName("outputGroup");
    for (int o = 0; o < kOutputCount; ++o) {
        const QByteArray name = "output" + QByteArray::number(o + 1) + "Indicator";
        output[o] = indicator(QString::number(o + 1), name.constData(), roomFor(kPortTexts));
    }
    addRow(outputs, {output[0], output[1]});
    tamperGroup = new StatusGroup(QStringLiteral("Tamper"), title, column);
    tamperGroup->setObjectName("tamperGroup");
    // Borrows the width of the medium names, as there is no sample list for this text.
    tamper = indicator(QStringLiteral("Tamper"), "tamperIndicator", roomFor(kMediumTexts));
    addRow(tamperGroup, {tamper});

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(kGroupSpacing);
    topRow->addWidget(inputs, 0, Qt::AlignTop);
    topRow->addStretch();
    layout->addLayout(topRow);
    auto* outputRow = new QHBoxLayout;
    outputRow->setSpacing(kGroupSpacing);
    outputRow->addWidget(outputs, 0, Qt::AlignTop);
    // Standing last before the stretch, this group can be hidden without moving the outputs.
    outputRow->addWidget(tamperGroup, 0, Qt::AlignTop);
    outputRow->addStretch();
    layout->addLayout(outputRow);

    return column;
}

void StatusBoard::setChannelLabels(int mainVersion) {
    // The second generation numbers its channels as the reporting paths do: Ethernet 11-14,
    // WiFi 31-34, Modem 21-24.
    static constexpr int kSecondGenerationBase[] = {11, 31, 21};
    for (int m = 0; m < 3; ++m) {
        for (int c = 0; c < kChannelsPerMedium; ++c) {
            // For m = 1 and c = 2, version 1 gives 1 * 4 + 2 + 1 = 7 and other versions give 31 +
            // 2 = 33. A version that is neither 1 nor 2 thus gets the second numbering too.
            const int number =
                mainVersion == 1 ? m * kChannelsPerMedium + c + 1 : kSecondGenerationBase[m] + c;
            channel[m * kChannelsPerMedium + c]->setText(QStringLiteral("Ch #%1").arg(number));
        }
    }
}

// A version other than 1 or 2 hides the two tests and the Tamper group alike.
void StatusBoard::showFieldsOf(int mainVersion) {
    wanTest->setVisible(mainVersion == 1);
    dnsTest->setVisible(mainVersion == 1);
    tamperGroup->setVisible(mainVersion == 2);
}

}  // namespace ostrel::ui
