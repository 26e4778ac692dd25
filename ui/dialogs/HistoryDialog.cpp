/*
 * Lists the recorded versions of one device's configuration, compares two of them, or one with the
 * values last read from the device, and lets the user pick one to restore. Choosing a device
 * refills the version list and both comparison boxes; a change of choice, by hand or through a
 * selected row, ends in choicesChanged, which rebuilds the comparison and its rows. The code
 * relies on version number n standing at index n - 1 of the listing. Nothing is restored here: the
 * dialog leaves a path and a write flag for its caller.
 */
#include "HistoryDialog.h"

#include "Dialogs.h"
#include "app/ToolCore.h"
#include "files/history/StoredValues.h"
#include "store/ParameterTables.h"
#include "ui/grid/GridView.h"
#include "ui/widgets/DrawingResources.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

constexpr int kAliceBlue = 0xF0F8FF;
constexpr int kCrimson = 0xDC143C;
constexpr int kSteelBlue = 0x4682B4;
constexpr int kDarkSlateBlue = 0x483D8B;
constexpr int kWhite = 0xFFFFFF;
constexpr int kRowFont = 2;
// Stored in m_rowKinds beside the DifferenceKind values, so it must differ from all of them.
constexpr int kGroupHeader = -1;
constexpr int kMinimumWidth = 760;
constexpr int kMinimumHeight = 560;
constexpr const char* kTitle = "History";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

GridColumn column(const char* key, const char* title, int width, int position) {
    GridColumn c;
    c.key = key;
    c.title = title;
    c.width = width;
    c.position = position;
    return c;
}

GridColumns versionColumns() {
    return {column("version", "Version", 130, 0), column("time", "Time", 150, 1),
            column("kind", "Kind", 60, 2),        column("main_version", "Gen.", 45, 3),
            column("changed", "Changed", 70, 4),  column("file", "File", 260, 5)};
}

GridColumns diffColumns() {
    return {column("id", "ID", 50, 0), column("name", "Name", 230, 1), column("old", "Old", 150, 2),
            column("new", "New", 150, 3), column("kind", "Kind", 140, 4)};
}

// "20250203_090507" as "2025-02-03 09:05:07".
std::string timeText(const std::string& s) {
    // Text of another length is passed through as it is, which also keeps the positions below
    // inside the string. Position 8, the separator between date and time, is skipped.
    if (s.size() != history_index::kStampLength) return s;
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) +
           ":" + s.substr(11, 2) + ":" + s.substr(13, 2);
}

std::string kindText(DifferenceKind kind) {
    switch (kind) {
        case DifferenceKind::Changed:
            return "changed";
        case DifferenceKind::OnlyInFirstGeneration:
            return "first generation only";
        case DifferenceKind::OnlyInSecondGeneration:
            return "second generation only";
    }
    // Reached only by a value that is none of the enumerators. With no default case above,
    // compilers can warn when a new kind is left out.
    return {};
}

QComboBox* choiceBox(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

}  // namespace

HistoryDialog::HistoryDialog(ToolCore& core, const Dialogs& dialogs, DrawingResources& resources,
                             const std::string& deviceId, QWidget* parent)
    : QDialog(parent),
      m_core(core),
      m_dialogs(dialogs),
      m_resources(resources),
      m_versionColumns(versionColumns()),
      m_diffColumns(diffColumns()) {
    setObjectName("historyDialog");
    setWindowTitle(QString::fromLatin1(kTitle));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QFormLayout;
    m_devices = choiceBox("historyDeviceCombo", this);
    auto* deviceLabel = new QLabel(QStringLiteral("De&vice"), this);
    deviceLabel->setBuddy(m_devices);
    top->addRow(deviceLabel, m_devices);
    layout->addLayout(top);

    buildVersionList();
    layout->addWidget(m_versions, 1);
    m_skipped = new QLabel(this);
    m_skipped->setObjectName("historySkippedText");
    m_skipped->setWordWrap(true);
    layout->addWidget(m_skipped);

    auto* choices = new QHBoxLayout;
    m_old = choiceBox("historyOldCombo", this);
    m_new = choiceBox("historyNewCombo", this);
    auto* oldLabel = new QLabel(QStringLiteral("&Compare"), this);
    oldLabel->setBuddy(m_old);
    auto* newLabel = new QLabel(QStringLiteral("wi&th"), this);
    newLabel->setBuddy(m_new);
    choices->addWidget(oldLabel);
    choices->addWidget(m_old);
    choices->addWidget(newLabel);
    choices->addWidget(m_new);
    choices->addStretch();
    layout->addLayout(choices);
    m_summary = new QLabel(this);
    m_summary->setObjectName("historySummaryText");
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    buildDiffList();
    layout->addWidget(m_differences, 2);

    auto* buttons = new QDialogButtonBox(this);
    m_restoreButton = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
    m_restoreButton->setObjectName("restoreButton");
    m_restoreWriteButton =
        buttons->addButton(QStringLiteral("Restore and &write"), QDialogButtonBox::ActionRole);
    m_restoreWriteButton->setObjectName("restoreWriteButton");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("closeButton");
    connect(m_restoreButton, &QPushButton::clicked, this, [this] { chooseRestore(false); });
    connect(m_restoreWriteButton, &QPushButton::clicked, this, [this] { chooseRestore(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The box is filled and its first device chosen before the signals are connected, so filling
    // it lists no history. The showDevice call at the end then does the first load once.
    for (const HistoryDevice& d : m_core.configFiles().history().devices())
        m_devices->addItem(q(d.deviceId));
    // A device with no recorded history still gets an entry, at the top, so it can be shown with
    // an empty version list.
    if (!deviceId.empty() && m_devices->findText(q(deviceId)) < 0)
        m_devices->insertItem(0, q(deviceId));
    // findText gives -1 for a device that is not in the box, as with an empty id; the first entry
    // is then taken.
    m_devices->setCurrentIndex(std::max(0, m_devices->findText(q(deviceId))));
    connect(m_devices, &QComboBox::currentTextChanged, this,
            [this](const QString& id) { showDevice(id.toStdString()); });
    connect(m_old, &QComboBox::currentIndexChanged, this, &HistoryDialog::choicesChanged);
    connect(m_new, &QComboBox::currentIndexChanged, this, &HistoryDialog::choicesChanged);
    showDevice(m_devices->currentText().toStdString());
}

HistoryDialog::~HistoryDialog() = default;

void HistoryDialog::buildVersionList() {
    m_versions = new GridView(this);
    m_versions->setObjectName("historyVersionList");
    m_versions->setAccessibleName(QStringLiteral("Versions"));
    m_versions->setGridStyle(makeGridStyle(&m_resources.font(kRowFont), kAliceBlue, true));
    m_versions->setUpColumns(m_versionColumns);
    // A version chosen in the list is compared with the one before it (the first with the
    // device's values).
    connect(m_versions->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index means that no row is current; the boxes then keep their
                // choices.
                if (!current.isValid()) return;
                const int row = current.row();
                // Rows count from 0 and versions from 1: row 4 is version 5 and is compared with
                // version 4, row 0 is version 1 and is compared with the device's values.
                compare(row > 0 ? row : kDeviceChoice, row + 1);
            });
}

void HistoryDialog::buildDiffList() {
    m_differences = new GridView(this);
    m_differences->setObjectName("historyDiffList");
    m_differences->setAccessibleName(QStringLiteral("Differences"));
    m_differences->setGridStyle(makeGridStyle(&m_resources.font(kRowFont), kAliceBlue, true));
    m_differences->setUpColumns(m_diffColumns);
    GridCallbacks& cb = m_differences->callbacks();
    // The callbacks look a row up by its number when asked, so m_rowKinds must hold one entry for
    // each row of the model, in the same order.
    cb.rowText = [this](int row) {
        switch (differenceRowKind(row)) {
            case kGroupHeader:
                return kWhite;
            case static_cast<int>(DifferenceKind::Changed):
                return kCrimson;
            default:
                return kSteelBlue;
        }
    };
    cb.rowBackground = [this](int row) {
        // Only group headers get a ground of their own; their white text depends on it.
        return differenceRowKind(row) == kGroupHeader ? kDarkSlateBlue : kNoColour;
    };
    cb.rowFont = [this](int) { return &m_resources.font(kRowFont); };
    // Puts the same three cases as the text colour into words. Both kinds that exist in one
    // generation only share the last text, as they share the last colour.
    m_differences->gridModel().setRowDescription([this](int row) {
        switch (differenceRowKind(row)) {
            case kGroupHeader:
                return QStringLiteral("Group");
            case static_cast<int>(DifferenceKind::Changed):
                return QStringLiteral("Differs");
            default:
                return QStringLiteral("Only in one generation");
        }
    });
}

// A row without an entry counts as a group header. This keeps the access inside the vector, for
// example while fillDifferences has cleared the kinds and the model still holds the old rows.
int HistoryDialog::differenceRowKind(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rowKinds.size())) return kGroupHeader;
    return m_rowKinds[static_cast<std::size_t>(row)];
}

// The listing has to be replaced before fillVersions runs, because that ends in a comparison which
// looks version numbers up in it.
void HistoryDialog::showDevice(const std::string& deviceId) {
    m_deviceId = deviceId;
    m_listing = m_core.configFiles().history().list(deviceId);
    fillVersions();
}

void HistoryDialog::fillVersions() {
    std::vector<GridLocalRow> rows;
    // The rows keep the order of the listing, since the selection handler takes row + 1 as the
    // version number. The cells follow the order of versionColumns. A negative change count is
    // shown as "-", while 0 stays "0".
    for (const HistoryVersion& v : m_listing.versions) {
        GridLocalRow row;
        row.cells = {v.deviceId + "@" + std::to_string(v.number),
                     timeText(v.entry.stamp),
                     versionKindName(v.entry.kind),
                     std::to_string(v.entry.mainVersion),
                     v.entry.changed < 0 ? std::string("-") : std::to_string(v.entry.changed),
                     v.entry.fileName};
        rows.push_back(std::move(row));
    }
    m_versions->gridModel().setLocalRows(std::move(rows));
    QStringList skipped;
    for (const SkippedHistoryFile& s : m_listing.skipped)
        skipped << q(s.name) + QStringLiteral(": ") + q(s.reason);
    m_skipped->setText(skipped.isEmpty() ? QString()
                                         : QStringLiteral("Skipped: ") + skipped.join("; "));
    m_skipped->setVisible(!skipped.isEmpty());

    // The choices: the device's values, then the versions, newest first.
    for (QComboBox* box : {m_old, m_new}) {
        // Clearing and filling would otherwise report index changes, and each would compare
        // half-filled boxes and read files for it. The compare call at the end does the work once.
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QStringLiteral("Device (last read)"), kDeviceChoice);
        // As the newest version comes first, the position in the box is not the version number, so
        // the number goes along as item data. With three versions, index 0 is the device, index 1
        // is version 3 and index 3 is version 1.
        for (auto it = m_listing.versions.rbegin(); it != m_listing.versions.rend(); ++it)
            box->addItem(q(it->deviceId + "@" + std::to_string(it->number) + "  " +
                           timeText(it->entry.stamp) + "  " + versionKindName(it->entry.kind)),
                         it->number);
    }
    const int count = static_cast<int>(m_listing.versions.size());
    // Three versions compare 2 with 3. A single version is compared with the device's values, and
    // with no version both boxes stand on the device entry.
    compare(count > 1 ? count - 1 : kDeviceChoice, count > 0 ? count : kDeviceChoice);
}

// Sets both boxes with their signals blocked, so that choicesChanged runs once and never sees one
// new choice beside one old. A choice that is not in the box falls back to index 0, the device
// entry.
void HistoryDialog::compare(int oldChoice, int newChoice) {
    for (const auto& [box, choice] : {std::pair{m_old, oldChoice}, std::pair{m_new, newChoice}}) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(std::max(0, box->findData(choice)));
    }
    choicesChanged();
}

// Fills set from the device's stored values or from a version's file. On failure it returns false
// and leaves in problem the text that the summary line shows. A version's file is read again on
// each call, so one that has become unreadable since the listing is reported here.
bool HistoryDialog::readChoice(int choice, ParameterSet& set, std::string& problem) {
    if (choice == kDeviceChoice) {
        const int version = m_core.mainVersion();
        // Before "::" only namespaces, types and templates are looked up, so the column() helper
        // above does not get in the way of this name.
        if (storedValuesOf(m_core.database(), parameterTableFor(version), column::kDeviceValue,
                           version, m_core.session().identity().deviceId, set))
            return true;
        problem = "The device has not been read yet.";
        return false;
    }
    // Guards the index below. Version 1 is element 0, and the highest valid choice equals the size
    // of the listing.
    if (choice < 1 || choice > static_cast<int>(m_listing.versions.size())) {
        problem = "There is no version to compare.";
        return false;
    }
    ParameterFile file = m_core.configFiles().history().read(
        m_listing.versions[static_cast<std::size_t>(choice) - 1].path);
    if (!file.ok()) {
        problem = file.problem;
        return false;
    }
    set = std::move(file.set);
    return true;
}

void HistoryDialog::choicesChanged() {
    const int oldChoice = m_old->currentData().toInt();
    const int newChoice = m_new->currentData().toInt();
    // The right-hand choice is the one that gets restored. The device's own values cannot be, so
    // both buttons are off for them; writing needs a connected device besides.
    m_restoreButton->setEnabled(newChoice != kDeviceChoice);
    m_restoreWriteButton->setEnabled(newChoice != kDeviceChoice && m_core.session().isConnected());
    // Cleared first, so that a failed read leaves an empty list instead of the differences of the
    // previous choice.
    m_comparison = {};
    ParameterSet a, b;
    std::string problem;
    const ParameterCatalogue* catalogue = m_core.configFiles().catalogue();
    if (!catalogue) problem = "The parameter catalogue cannot be read.";
    // The checks stop at the first failure, so problem keeps the reason of the side that failed
    // first, and nothing is read without a catalogue.
    if (catalogue && readChoice(oldChoice, a, problem) && readChoice(newChoice, b, problem)) {
        m_comparison = compareConfigurations(a, b, *catalogue);
        const std::size_t n = m_comparison.differences.size();
        QString text = n == 0
                           ? QStringLiteral("The configurations are equal.")
                           : QString::number(n) + (n == 1 ? QStringLiteral(" parameter differs.")
                                                          : QStringLiteral(" parameters differ."));
        if (m_comparison.converted)
            text += QStringLiteral(
                " The first-generation side was converted to the second "
                "generation for the comparison.");
        m_summary->setText(text);
    } else {
        m_summary->setText(q(problem));
    }
    // Runs after a failure too, to empty the list along with the comparison.
    fillDifferences();
}

// Puts a header row before each run of differences with the same group. Groups A, A, B give five
// rows: header, two differences, header, one difference. A group whose entries are not adjacent
// would get a header for each run.
void HistoryDialog::fillDifferences() {
    std::vector<GridLocalRow> rows;
    m_rowKinds.clear();
    std::string group;
    bool first = true;
    for (const ParameterDifference& d : m_comparison.differences) {
        // The flag is needed because the first group may have an empty name, which would equal the
        // initial value of group and lose its header.
        if (first || d.group != group) {
            rows.push_back({{"", d.group, "", "", ""}, false});
            m_rowKinds.push_back(kGroupHeader);
            group = d.group;
            first = false;
        }
        rows.push_back(
            {{std::to_string(d.id), d.name, d.oldValue, d.newValue, kindText(d.kind)}, false});
        // Each row pushed above needs its kind pushed here as well; a missing one would shift the
        // colours of all rows after it.
        m_rowKinds.push_back(static_cast<int>(d.kind));
    }
    m_differences->gridModel().setLocalRows(std::move(rows));
}

// Works on the right-hand choice. The file is read before the dialog closes, so an unreadable one
// is reported while the user can still choose another version; the content read is used only for
// the check of the device.
void HistoryDialog::chooseRestore(bool write) {
    const int choice = m_new->currentData().toInt();
    // Also turns away kDeviceChoice, which is -1 and has no file.
    if (choice < 1 || choice > static_cast<int>(m_listing.versions.size())) return;
    const HistoryVersion& v = m_listing.versions[static_cast<std::size_t>(choice) - 1];
    const ParameterFile file = m_core.configFiles().history().read(v.path);
    if (!file.ok()) {
        m_dialogs.message(this, q(file.problem), QString::fromLatin1(kTitle), MessageButtons::Ok,
                          MessageIcon::Error);
        return;
    }
    const std::string& connected = m_core.session().identity().deviceId;
    // With no connected device there is nothing to compare, and no question is asked. The id
    // inside the file decides, and an empty one counts as different, which is why the text has
    // words for a file without a device. Any answer but Yes keeps the dialog open.
    if (!connected.empty() && file.set.deviceId != connected) {
        const QString text =
            q(v.deviceId + "@" + std::to_string(v.number) + " is a configuration of " +
              (file.set.deviceId.empty() ? std::string("no named device") : file.set.deviceId) +
              ", the connected device is " + connected + ".\r\nRestore it all the same?");
        if (m_dialogs.message(this, text, QString::fromLatin1(kTitle), MessageButtons::YesNo,
                              MessageIcon::Question) != Answer::Yes)
            return;
    }
    // Set only on this path and before accept(), so restore() stays empty when the dialog is
    // closed in another way.
    m_restore = Restore{v.path, write};
    accept();
}

}  // namespace ostrel::ui
