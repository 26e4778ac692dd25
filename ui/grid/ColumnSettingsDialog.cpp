#include "ColumnSettingsDialog.h"

#include "GridCellEditor.h"
#include "store/GridLayout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace ostrel::ui {
namespace {

GridColumn listColumn(const char* title, int width, int position) {
    GridColumn c;
    c.title = title;
    c.width = width;
    c.position = position;
    return c;
}

GridColumns settingsListColumns() {
    GridColumns columns = {listColumn("ID.", 40, 0), listColumn("Header", 120, 1),
                           listColumn("Size", 40, 2), listColumn("Align", 50, 3)};
    GridColumn& size = columns[ColumnSettingsDialog::kSizeColumn];
    size.kind = cell_kind::kNumber;
    size.editable = true;
    size.maxLength = 3;
    size.minimum = kMinColumnWidth;
    size.maximum = kMaxColumnWidth;
    size.step = 5;
    size.alignment = grid_align::kRight;
    GridColumn& align = columns[ColumnSettingsDialog::kAlignColumn];
    align.kind = cell_kind::kChoice;
    align.editable = true;
    align.choices = {"left", "right", "center"};
    align.minimum = 0;
    align.maximum = 2;
    align.step = 1;
    return columns;
}

int numberOf(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

GridLocalRow rowOf(const GridColumns& columns, int index) {
    const GridColumn& c = columns[static_cast<std::size_t>(index)];
    GridLocalRow row;
    row.cells = {std::to_string(index), c.titleInSettings(), std::to_string(c.width),
                 std::string(alignmentName(c.alignment))};
    row.checked = c.isVisible();
    return row;
}

}  // namespace

QPoint columnSettingsPosition(const QPoint& pointer, const QSize& size, const QRect& screen) {
    int x = pointer.x() - size.width() / 2;
    x = std::min(x, screen.right() + 1 - ColumnSettingsDialog::kScreenEdgeGap - size.width());
    x = std::max(x, screen.left());
    int y = pointer.y() + ColumnSettingsDialog::kPointerGap;
    y = std::max(std::min(y, screen.bottom() + 1 - size.height()), screen.top());
    return QPoint(x, y);
}

ColumnSettingsDialog::ColumnSettingsDialog(GridColumns& columns, const GridColumns& builtIn,
                                           const GridLayout& layout, int tableIndex,
                                           const QFont& editorFont, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_columns(columns),
      m_builtIn(builtIn),
      m_layout(layout),
      m_listColumns(settingsListColumns()) {
    setObjectName("columnSettingsDialog");
    setWindowTitle(QStringLiteral("Lista ablak fejléc beállítás"));

    m_list = new GridView(this);
    m_list->setObjectName("columnList");
    m_list->setEditorFont(editorFont);
    m_list->setEscapeMovesFocus(true);
    m_list->gridModel().setCheckable(true);
    m_list->setUpColumns(m_listColumns);
    m_list->horizontalHeader()->setSectionsClickable(true);
    std::vector<GridLocalRow> rows;
    for (int index : displayOrder(columns)) rows.push_back(rowOf(columns, index));
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (!columns[static_cast<std::size_t>(i)].isVisible()) rows.push_back(rowOf(columns, i));
    }
    m_list->gridModel().setLocalRows(std::move(rows));

    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == kIdColumn) tickEveryRow();
    });
    connect(&m_list->gridModel(), &GridModel::checkChanged, this, [this](int row, bool checked) {
        const int index =
            numberOf(m_list->gridModel().localRows()[static_cast<std::size_t>(row)].cells[0]);
        if (!checked && index >= 0 && index < static_cast<int>(m_columns.size()) &&
            m_columns[static_cast<std::size_t>(index)].required)
            m_list->gridModel().setChecked(row, true);
    });
    connect(m_list, &GridView::cellDoubleClicked, this, &ColumnSettingsDialog::editSelected);
    connect(m_list, &GridView::enterPressed, this,
            [this](int row) { editSelected(row, kSizeColumn); });

    auto makeButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    QPushButton* up = makeButton(QStringLiteral("Fel"), "upButton");
    QPushButton* down = makeButton(QStringLiteral("Le"), "downButton");
    QPushButton* saveButton = makeButton(QStringLiteral("Mentés"), "saveButton");
    QPushButton* defaultButton = makeButton(QStringLiteral("Alapérték"), "defaultButton");
    QPushButton* exitButton = makeButton(QStringLiteral("Kilépés"), "exitButton");
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(saveButton, &QPushButton::clicked, this, &ColumnSettingsDialog::save);
    connect(defaultButton, &QPushButton::clicked, this, &ColumnSettingsDialog::restoreDefault);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(defaultButton);
    buttons->addStretch();
    buttons->addWidget(exitButton);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(body);
    layoutBox->addLayout(buttons);
    m_list->setMinimumWidth(40 + 120 + 40 + 50 + 4 +
                            m_list->verticalScrollBar()->sizeHint().width());
    resize(sizeHint().width(), 300);

    const int row = tableIndex < 0 ? -1 : m_list->findRow(kIdColumn, QString::number(tableIndex));
    if (row >= 0) m_list->selectRow(row);
    m_list->setFocus();
}

void ColumnSettingsDialog::placeNear(const QPoint& pointer, const QRect& screen) {
    move(columnSettingsPosition(pointer, size(), screen));
}

void ColumnSettingsDialog::tickEveryRow() {
    for (int r = 0; r < m_list->gridModel().rowCount(); ++r)
        m_list->gridModel().setChecked(r, true);
}

void ColumnSettingsDialog::moveSelected(int delta) {
    const int row = m_list->selectedRow();
    if (row < 0 || !m_list->gridModel().moveLocalRow(row, delta)) return;
    m_list->selectRow(row + delta);
    m_list->setFocus();
}

void ColumnSettingsDialog::editSelected(int row, int column) {
    if (row < 0 || (column != kSizeColumn && column != kAlignColumn)) return;
    m_list->selectRow(row);
    m_list->editCell(row, column);
}

void ColumnSettingsDialog::save() {
    m_list->closeCellEditor();
    int position = 0;
    for (const GridLocalRow& row : m_list->gridModel().localRows()) {
        const int index = numberOf(row.cells[kIdColumn]);
        if (index < 0 || index >= static_cast<int>(m_columns.size())) continue;
        GridColumn& c = m_columns[static_cast<std::size_t>(index)];
        c.width = numberOf(row.cells[kSizeColumn]);
        c.alignment = alignmentOfName(row.cells[kAlignColumn]);
        c.position = row.checked || c.required ? position++ : kHiddenPosition;
    }
    m_layout.save(m_columns);
    accept();
}

void ColumnSettingsDialog::restoreDefault() {
    m_list->closeCellEditor();
    m_layout.restoreDefault(m_columns, m_builtIn);
    accept();
}

}  // namespace ostrel::ui
