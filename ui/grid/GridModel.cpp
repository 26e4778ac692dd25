#include "GridModel.h"

#include "store/ResultSet.h"

namespace ostrel::ui {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(const GridColumns* columns, bool leadingColumn) {
    beginResetModel();
    m_columns = columns;
    m_leading = leadingColumn;
    rebuildShown();
    endResetModel();
}

void GridModel::rebuildShown() {
    m_shown.clear();
    if (m_leading) m_shown.push_back(kLeadingColumn);
    if (!m_columns) return;
    for (int index : displayOrder(*m_columns)) m_shown.push_back(index);
}

int GridModel::tableIndexOf(int modelColumn) const {
    if (modelColumn < 0 || modelColumn >= static_cast<int>(m_shown.size())) return -2;
    return m_shown[static_cast<std::size_t>(modelColumn)];
}

int GridModel::modelColumnOf(int tableIndex) const {
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i] == tableIndex) return static_cast<int>(i);
    }
    return -1;
}

void GridModel::setResult(const ResultSet* rows, const GridQuery& query) {
    beginResetModel();
    m_local.clear();
    m_result = rows;
    m_query = query;
    m_rowCount = rows ? rows->rowCount() : 0;
    endResetModel();
}

void GridModel::setLocalRows(std::vector<GridLocalRow> rows) {
    beginResetModel();
    m_result = nullptr;
    m_local = std::move(rows);
    m_rowCount = static_cast<int>(m_local.size());
    endResetModel();
}

bool GridModel::moveLocalRow(int row, int delta) {
    const int to = row + delta;
    if (m_result || row < 0 || row >= m_rowCount || to < 0 || to >= m_rowCount || delta == 0)
        return false;
    std::swap(m_local[static_cast<std::size_t>(row)], m_local[static_cast<std::size_t>(to)]);
    emit dataChanged(index(std::min(row, to), 0), index(std::max(row, to), columnCount() - 1));
    return true;
}

void GridModel::setLocalCell(int row, int tableIndex, const std::string& text) {
    if (m_result || row < 0 || row >= m_rowCount || tableIndex < 0) return;
    std::vector<std::string>& cells = m_local[static_cast<std::size_t>(row)].cells;
    if (cells.size() <= static_cast<std::size_t>(tableIndex))
        cells.resize(static_cast<std::size_t>(tableIndex) + 1);
    cells[static_cast<std::size_t>(tableIndex)] = text;
    const int column = modelColumnOf(tableIndex);
    if (column >= 0) emit dataChanged(index(row, column), index(row, column));
}

void GridModel::setChecked(int row, bool checked) {
    if (m_result || row < 0 || row >= m_rowCount) return;
    GridLocalRow& local = m_local[static_cast<std::size_t>(row)];
    if (local.checked == checked) return;
    local.checked = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    emit checkChanged(row, checked);
}

bool GridModel::isChecked(int row) const {
    return !m_result && row >= 0 && row < m_rowCount &&
           m_local[static_cast<std::size_t>(row)].checked;
}

std::string_view GridModel::rawCell(int row, int tableIndex) const {
    if (row < 0 || row >= m_rowCount || tableIndex < 0) return {};
    if (m_result) {
        if (static_cast<std::size_t>(tableIndex) >= m_query.resultColumnOf.size()) return {};
        return m_result->cellView(row + 1,
                                  m_query.resultColumnOf[static_cast<std::size_t>(tableIndex)]);
    }
    const std::vector<std::string>& cells = m_local[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(tableIndex) < cells.size()
               ? std::string_view(cells[static_cast<std::size_t>(tableIndex)])
               : std::string_view();
}

QString GridModel::cellText(int row, int modelColumn) const {
    std::string scratch;
    const std::string_view text = cellBytes(row, modelColumn, scratch);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view GridModel::cellBytes(int row, int modelColumn, std::string& scratch) const {
    const int tableIndex = tableIndexOf(modelColumn);
    if (tableIndex < 0 || !m_columns) return {};
    const std::string_view raw = rawCell(row, tableIndex);
    const GridColumn& column = (*m_columns)[static_cast<std::size_t>(tableIndex)];
    if (column.kind == cell_kind::kText && column.unit.empty() && raw.size() <= kMaxCellChars)
        return raw;
    scratch = formatCell(column, raw, m_symbols);
    return scratch;
}

long long GridModel::rowIdentity(int row) const {
    if (!m_result || row < 0 || row >= m_rowCount || m_query.identityColumn == 0) return -1;
    return m_result->cellNumber(row + 1, m_query.identityColumn);
}

std::string_view GridModel::extraValue(int row) const {
    if (!m_result || row < 0 || row >= m_rowCount || m_query.extraColumn == 0) return {};
    return m_result->cellView(row + 1, m_query.extraColumn);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cellText(index.row(), index.column());
        case Qt::CheckStateRole:
            if (m_checkable && index.column() == 0)
                return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole: {
            const int tableIndex = tableIndexOf(index.column());
            if (tableIndex < 0 || !m_columns) return {};
            const int a = (*m_columns)[static_cast<std::size_t>(tableIndex)].alignment;
            return int((a == grid_align::kRight    ? Qt::AlignRight
                        : a == grid_align::kCentre ? Qt::AlignHCenter
                                                   : Qt::AlignLeft) |
                       Qt::AlignTop);
        }
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            if (!m_rowDescription) return {};
            if (QString text = m_rowDescription(index.row()); !text.isEmpty()) return text;
            return {};
        default:
            return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkable || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    const int tableIndex = tableIndexOf(section);
    if (tableIndex < 0 || !m_columns) return {};
    const GridColumn& column = (*m_columns)[static_cast<std::size_t>(tableIndex)];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(column.title).left(static_cast<qsizetype>(kMaxColumnTitle));
    if (role == Qt::TextAlignmentRole)
        return int((column.alignment == grid_align::kRight    ? Qt::AlignRight
                    : column.alignment == grid_align::kCentre ? Qt::AlignHCenter
                                                              : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkable && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace ostrel::ui
