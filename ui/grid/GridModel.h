#pragma once
// The rows of a grid as a Qt table model. The rows come on demand from a result set of the
// store (the identity in the query's identity column, each column's cell in the column the query
// put it), or, for small lists such as the column settings dialog's, from rows the model holds.
// The model's columns are the visible columns of the column table in display order, after an
// optional unnamed leading column; every text is formatted by its column's kind.
#include "store/CellFormat.h"
#include "store/GridColumn.h"
#include "store/GridQuery.h"

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel {
class ResultSet;
}

namespace ostrel::ui {

// A row the model holds itself: one text per column of the column table, and its tick.
struct GridLocalRow {
    std::vector<std::string> cells;
    bool checked = false;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The table index of the leading column.
    static constexpr int kLeadingColumn = -1;

    explicit GridModel(QObject* parent = nullptr);

    // The column table (kept by the caller) and the leading column; resets the model.
    void setColumns(const GridColumns* columns, bool leadingColumn);
    const GridColumns* columns() const { return m_columns; }
    bool hasLeadingColumn() const { return m_leading; }
    // The table index of a model column (kLeadingColumn for the leading one, -2 out of range).
    int tableIndexOf(int modelColumn) const;
    // The model column of a table index, -1 when the column is not shown.
    int modelColumnOf(int tableIndex) const;
    const std::vector<int>& shownColumns() const { return m_shown; }

    void setSymbols(CellSymbols symbols) { m_symbols = std::move(symbols); }
    // Check boxes in the first model column (local rows only).
    void setCheckable(bool checkable) { m_checkable = checkable; }
    bool isCheckable() const { return m_checkable; }

    // Rows from a result set (kept by the caller until the next call): the model is reset and
    // takes the result's row count.
    void setResult(const ResultSet* rows, const GridQuery& query);
    // Rows held by the model.
    void setLocalRows(std::vector<GridLocalRow> rows);
    const std::vector<GridLocalRow>& localRows() const { return m_local; }
    bool hasResult() const { return m_result != nullptr; }
    // Moves a local row one place; false at the ends.
    bool moveLocalRow(int row, int delta);
    void setLocalCell(int row, int tableIndex, const std::string& text);
    void setChecked(int row, bool checked);
    bool isChecked(int row) const;

    // The unformatted cell of a row in a column of the table.
    std::string_view rawCell(int row, int tableIndex) const;
    // The formatted text of a model cell.
    QString cellText(int row, int modelColumn) const;
    // The same text as UTF-8: the stored cell itself where the kind shows it unchanged, else
    // the formatted text, written into the scratch text.
    std::string_view cellBytes(int row, int modelColumn, std::string& scratch) const;
    // The row's identity (the result's identity column), -1 without one.
    long long rowIdentity(int row) const;
    // The query's extra item of the row, empty without one.
    std::string_view extraValue(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // What a row's colours say, as its cells' tooltip and accessible description.
    void setRowDescription(std::function<QString(int row)> describe) {
        m_rowDescription = std::move(describe);
    }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A tick changed (by the user or the program).
    void checkChanged(int row, bool checked);

private:
    std::function<QString(int row)> m_rowDescription;
    void rebuildShown();

    const GridColumns* m_columns = nullptr;
    bool m_leading = false;
    std::vector<int> m_shown;  // table index per model column
    CellSymbols m_symbols;
    bool m_checkable = false;
    const ResultSet* m_result = nullptr;
    GridQuery m_query;
    int m_rowCount = 0;
    std::vector<GridLocalRow> m_local;
};

}  // namespace ostrel::ui
