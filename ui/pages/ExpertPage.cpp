/*
 * Builds one query from the filter controls, runs it and hands the result to the grid. Filter
 * changes, edits and rebuilt columns all end in refill, which keeps the scroll position and finds
 * the selected row again by its id. reload and activate also rebuild the group selector first when
 * the main version has changed. The drawing callbacks read the difference class that arrives with
 * each row, so the colours need no state of their own. Edits address a parameter by id, through
 * the dialog or the store, and the refill after them shows the result.
 */
#include "ExpertPage.h"

#include "core/DateTimeFormats.h"
#include "core/Settings.h"
#include "store/ParameterStore.h"
#include "store/ParameterTables.h"
#include "store/SqlDatabase.h"
#include "ui/grid/GridRegistry.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include <charconv>

namespace ostrel::ui {
namespace {

constexpr int kAliceBlue = 0xF0F8FF;
constexpr int kCrimson = 0xDC143C;
constexpr int kDarkSlateBlue = 0x483D8B;
constexpr int kWhite = 0xFFFFFF;
// Font table entries of the rows: 13 pixels, 13 pixels in weight 900, 15 pixels.
constexpr int kRowFont = 2;
constexpr int kBoldRowFont = 9;
constexpr int kHeaderRowFont = 3;
constexpr int kGroupSelectorChars = 20;
// The column whose font stands out (by default "Name").
constexpr int kEmphasisedColumn = 1;

// The parent owns the box. An ampersand in the text marks the letter that works with Alt, so the
// letters must differ within the page.
QCheckBox* pageBox(const char* text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(name);
    useStaticTextColour(*box);
    return box;
}

}  // namespace

// m_editContext is built from the member m_modules, so m_modules has to stay declared before it in
// the class. The first fill comes last, because refill reads the filter controls and the columns.
ExpertPage::ExpertPage(const ParameterModules& modules, DrawingResources& resources,
                       const Dialogs& dialogs, GridRegistry& registry, const QString& iconDir,
                       QWidget* parent)
    : QWidget(parent),
      m_modules(modules),
      m_resources(resources),
      m_dialogs(dialogs),
      m_editContext{m_modules, resources, dialogs, iconDir},
      m_columns(expertColumns()) {
    setObjectName("expertPage");
    setAutoFillBackground(true);
    setPalette(resources.pagePalette());

    m_groups = new QComboBox(this);
    m_groups->setObjectName("groupSelector");
    m_groups->setAccessibleName(QStringLiteral("Parameter group"));
    // Wide enough for the titles, narrow enough that the four boxes fit beside it at the
    // window's smallest size.
    m_groups->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_groups->setMinimumContentsLength(kGroupSelectorChars);
    m_groups->setMaxVisibleItems(30);
    // The empty first entry stands for every group; while it is in force the selector says so.
    m_groups->setPlaceholderText(QString::fromLatin1(kAllGroupsText));
    m_expansion = pageBox("&Expansion module", "expansionCheck", this);
    m_deviceDiff = pageBox("&Device difference", "deviceDifferenceCheck", this);
    m_defaultDiff = pageBox("De&fault difference", "defaultDifferenceCheck", this);
    m_fileDiff = pageBox("F&ile difference", "fileDifferenceCheck", this);

    m_list = new GridView(this);
    m_list->setObjectName("parameterList");
    m_list->setAccessibleName(QStringLiteral("Parameters"));
    m_list->setRowHeight(kRowHeight);
    m_list->setEditorFont(resources.font(font::kEditor));
    m_list->setSeparators(cellSeparatorsOf(modules.formats));
    m_list->gridModel().setSymbols(cellSymbolsOf(modules.symbols));
    setUpDrawing();

    // The registered grid: the default layout written once, the saved layout loaded.
    const GridColumns builtIn = expertColumns();
    registry.registerGrid(0, *m_list, m_columns, builtIn, std::string(kExpertLayoutSection));
    registry.writeDefaultLayout(0);
    registry.loadLayout(0);
    // Comes after loadLayout, so that the columns are built from the saved layout.
    m_list->setUpColumns(m_columns);

    m_menu = new QMenu(this);
    m_menu->setObjectName("rowMenu");
    QAction* setDefault = m_menu->addAction(QStringLiteral("Set default"));
    setDefault->setObjectName("setDefaultAction");
    setDefault->setData(kSetDefaultCommand);
    // The action uses the id noted when the menu opened, not a row number, so a refill in between
    // cannot turn it to another parameter.
    connect(setDefault, &QAction::triggered, this, [this] { setIdToDefault(m_menuId); });

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_groups);
    filters->addSpacing(12);
    for (QCheckBox* box : {m_expansion, m_deviceDiff, m_defaultDiff, m_fileDiff})
        filters->addWidget(box);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);

    connect(m_groups, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Choosing the empty entry goes back to no choice, so that the selector shows that
        // every group is listed again.
        if (index == 0) {
            // Without the block, going back to -1 would enter this handler again and fill the list
            // twice.
            const QSignalBlocker block(m_groups);
            m_groups->setCurrentIndex(-1);
        }
        refill();
    });
    connect(m_expansion, &QCheckBox::toggled, this, [this] {
        // The titles depend on the expansion box, so the selector is rebuilt before the list. The
        // rebuild drops the chosen group, and the refill then lists every group.
        fillGroupSelector();
        refill();
    });
    for (QCheckBox* box : {m_deviceDiff, m_defaultDiff, m_fileDiff})
        connect(box, &QCheckBox::toggled, this, [this] { refill(); });
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A group header is no parameter, so a click on one leaves nothing selected.
        if (isGroupHeaderId(rowId(index.row()))) m_list->clearSelection();
    });
    connect(m_list, &GridView::rowContextMenu, this, &ExpertPage::showRowMenu);
    connect(m_list, &GridView::cellDoubleClicked, this, [this](int row, int) { editRow(row); });
    connect(m_list, &GridView::enterPressed, this, &ExpertPage::editRow);
    // The query is made from m_columns, so rebuilt columns need a new result and not just a
    // repaint.
    connect(m_list, &GridView::columnsRebuilt, this, &ExpertPage::refill);

    fillGroupSelector();
    refill();
}

void ExpertPage::setUpDrawing() {
    m_list->setGridStyle(makeGridStyle(&m_resources.font(kRowFont), kAliceBlue, true));
    GridCallbacks& cb = m_list->callbacks();
    // Both kinds of difference share the crimson; the row description below tells them apart.
    // kNoColour leaves the text to the grid's style.
    cb.rowText = [this](int row) {
        switch (differenceClass(row)) {
            case difference_class::kDiffersFromDevice:
            case difference_class::kDiffersFromDefault:
                return kCrimson;
            case difference_class::kGroupHeader:
                return kWhite;
            default:
                return kNoColour;
        }
    };
    cb.rowBackground = [this](int row) {
        return differenceClass(row) == difference_class::kGroupHeader ? kDarkSlateBlue : kNoColour;
    };
    // The grid receives the address of a font held by the resources, which therefore have to
    // outlive the list.
    cb.rowFont = [this](int) { return &m_resources.font(kRowFont); };
    // The crimson of a row said as text.
    m_list->gridModel().setRowDescription([this](int row) {
        switch (differenceClass(row)) {
            case difference_class::kDiffersFromDevice:
                return QStringLiteral("Differs from the device");
            case difference_class::kDiffersFromDefault:
                return QStringLiteral("Differs from the default");
            default:
                return QString();
        }
    });
    cb.cellFont = [this](int row, int column) -> const QFont* {
        // The comparison uses the grid's own column index, without mapping it to the table. A null
        // result means that the cell has no font of its own.
        if (column != kEmphasisedColumn) return nullptr;
        return &m_resources.font(
            differenceClass(row) == difference_class::kGroupHeader ? kHeaderRowFont : kBoldRowFont);
    };
}

// The class travels as text in the row's extra value. from_chars leaves the value untouched when
// it cannot read a number, so empty or unreadable text counts as equal.
int ExpertPage::differenceClass(int row) const {
    const std::string_view text = m_list->gridModel().extraValue(row);
    int value = difference_class::kEqual;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

long long ExpertPage::rowId(int row) const {
    return m_list->gridModel().rowIdentity(row);
}

ParameterFilter ExpertPage::filter() const {
    ParameterFilter f;
    f.expansion = m_expansion->isChecked();
    f.differsFromDevice = m_deviceDiff->isChecked();
    f.differsFromDefault = m_defaultDiff->isChecked();
    f.differsFromFile = m_fileDiff->isChecked();
    // Index -1 (no choice) and index 0 (the empty entry) both leave the group unset, so all groups
    // are listed.
    if (m_groups->currentIndex() > 0) f.groupId = m_groups->currentData().toLongLong();
    return f;
}

void ExpertPage::fillGroupSelector() {
    // Clearing and filling would otherwise fire the index handler and refill the list half way
    // through; the callers refill by themselves afterwards.
    const QSignalBlocker block(m_groups);
    m_groups->clear();
    // Noted before the titles are read, so a failed or empty read also counts as filled for this
    // version, and reload does not repeat it until the version changes.
    m_filledVersion = m_modules.store.mainVersion();
    std::vector<GroupTitle> groups;
    if (!readGroupTitles(m_modules.database, m_modules.store.currentTable(), m_filledVersion,
                         m_expansion->isChecked(), groups) ||
        groups.empty())
        return;
    m_groups->addItem(QString(), 0LL);
    for (const GroupTitle& g : groups)
        m_groups->addItem(QString::fromStdString(g.title), static_cast<qlonglong>(g.id));
    m_groups->setCurrentIndex(-1);
}

void ExpertPage::refill() {
    // Taken before the rows are replaced. Without a selection rowId gives -1, and reselect then
    // restores the scroll position alone.
    const long long selected = rowId(m_list->selectedRow());
    const int scroll = m_list->verticalScrollBar()->value();
    m_query =
        parameterListQuery(m_columns, m_modules.store.currentTable(), m_modules.store.mainVersion(),
                           filter(), m_modules.formats, m_modules.database.collationClause());
    // A failed query leaves the list empty (the SQL layer has reported it).
    if (!runGridQuery(m_modules.database, m_query, m_rows)) m_rows.prepareForQuery();
    m_list->showResult(m_rows, m_query);
    reselect(selected, scroll);
    // reselect blocks the selection model's signals, so the view has not heard of the restored
    // selection and is told to draw itself.
    m_list->viewport()->update();
}

void ExpertPage::reselect(long long id, int scroll) {
    m_list->restoreScroll(scroll);
    if (id < 0) return;
    for (int r = 0; r < m_list->gridModel().rowCount(); ++r) {
        if (rowId(r) != id) continue;
        const QSignalBlocker block(m_list->selectionModel());
        m_list->selectionModel()->select(
            m_list->gridModel().index(r, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Makes the row the current one too, so that the keyboard goes on from it; NoUpdate leaves
        // the selection just made as it is.
        m_list->selectionModel()->setCurrentIndex(m_list->gridModel().index(r, 0),
                                                  QItemSelectionModel::NoUpdate);
        return;
    }
}

void ExpertPage::reload() {
    // The selector goes first: a group chosen under the old version would otherwise still narrow
    // the new list.
    if (m_modules.store.mainVersion() != m_filledVersion) fillGroupSelector();
    refill();
}

void ExpertPage::activate() {
    m_list->setFocus();
    reload();
}

void ExpertPage::editRow(int row) {
    const long long id = rowId(row);
    if (!isEditableRowId(id)) return;
    // The kind is read from the table by id, not from the grid's cells. An empty answer ends the
    // edit; text that is not a number leaves kind 0.
    const std::string type = m_modules.database.selectValue(
        m_modules.store.currentTable(), column::kType, "id=?1", {static_cast<std::int64_t>(id)});
    if (type.empty()) return;
    int kind = 0;
    std::from_chars(type.data(), type.data() + type.size(), kind);
    ParameterEditRequest request;
    request.number = id;
    request.key = KeyColumn::Id;
    request.layout = editLayoutFor(kind, m_modules.store.mainVersion());
    // Only a result of 1 leads to a refill; any other result leaves the list as it is.
    if (editParameter(this, m_editContext, request) == 1) refill();
}

void ExpertPage::setRowToDefault(int row) {
    setIdToDefault(rowId(row));
}

void ExpertPage::setIdToDefault(long long id) {
    // Covers a row outside the list (-1) as well as the group headers, neither of which has a
    // default to set.
    if (id < 0 || isGroupHeaderId(id)) return;
    m_modules.store.setToDefault(id);
    refill();
}

void ExpertPage::showRowMenu(int row, const QPoint& globalPosition) {
    if (row < 0) return;
    if (isGroupHeaderId(rowId(row))) {
        m_list->clearSelection();
        return;
    }
    m_list->selectRow(row);
    // popup returns at once and the action is triggered later, so the id has to be stored before
    // the menu opens.
    m_menuId = rowId(row);
    m_menu->popup(globalPosition);
}

}  // namespace ostrel::ui
