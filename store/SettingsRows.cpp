/*
 * Reads the basic rows of a parameter table into PageRow entries and writes the page's stores back
 * to the current table. load gives each row the key its control uses, find looks a row up by that
 * key, and writePageStores turns the same kind of key into the condition of an update. Writing
 * does not touch a loaded set, so its values stay as read until the next successful load.
 */
#include "SettingsRows.h"

#include "store/ParameterTables.h"
#include "store/ResultSet.h"
#include "store/SqlDatabase.h"

#include <algorithm>
#include <array>

namespace ostrel {
namespace {

constexpr std::array<std::int64_t, 12> kOwnRowsV2 = {1803, 1823, 1843, 1863, 1806, 1826,
                                                     1846, 1866, 1206, 2704, 2711, 2801};

// The effective value comes first; the table's columns follow from position 2.
constexpr std::string_view kRowColumns = "IFNULL(value,default_value),*";
constexpr std::string_view kBasicRows = "basic=1";
// Column 1 holds the effective value, so a table column at position p is read from result column p
// + 1.
constexpr int kShift = 1;

// Columns count from 1 and the search starts behind the prepended value, so 0 is free to mean that
// no column has the name.
int columnNamed(const ResultSet& rows, std::string_view name) {
    for (int c = kShift + 1; c <= rows.columnCount(); ++c) {
        if (rows.columnName(c) == name) return c;
    }
    return 0;
}

std::string_view keyCondition(KeyColumn column) {
    return column == KeyColumn::Id ? "id=?1" : "v1_id=?1";
}

}  // namespace

bool SettingsRowSet::isOwnRowV2(std::int64_t id) {
    return std::find(kOwnRowsV2.begin(), kOwnRowsV2.end(), id) != kOwnRowsV2.end();
}

bool SettingsRowSet::load(SqlDatabase& database, std::string_view table, int mainVersion) {
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = kRowColumns;
    query.b = table;
    query.c = kBasicRows;
    ResultSet rows;
    if (!database.selectRows(rows, query)) return false;
    const int defaultColumn = columnNamed(rows, column::kDefaultValue);
    std::vector<PageRow> loaded;
    for (int r = 1; r <= rows.rowCount(); ++r) {
        PageRow row;
        row.id = rows.cellNumber(r, kShift + column_position::kId);
        if (mainVersion == 1) {
            row.key = {KeyColumn::Id, row.id};
        } else if (!rows.cellView(r, kShift + column_position::kV1Id).empty()) {
            // A filled v1_id wins over the row's own id, so a row listed in kOwnRowsV2 gets an Id
            // key only while its v1_id is empty.
            row.key = {KeyColumn::V1Id, rows.cellNumber(r, kShift + column_position::kV1Id)};
        } else if (isOwnRowV2(row.id)) {
            row.key = {KeyColumn::Id, row.id};
        } else {
            continue;  // a second-generation row the page has no control for
        }
        row.value = rows.cellText(r, 1);
        if (defaultColumn > 0) row.defaultValue = rows.cellText(r, defaultColumn);
        row.name = rows.cellText(r, kShift + column_position::kName);
        row.kind = static_cast<int>(rows.cellNumber(r, kShift + column_position::kType));
        row.maxLength = static_cast<int>(rows.cellNumber(r, kShift + column_position::kMaxLength));
        row.minValue = rows.cellNumber(r, kShift + column_position::kMinValue);
        row.maxValue = rows.cellNumber(r, kShift + column_position::kMaxValue);
        loaded.push_back(std::move(row));
    }
    // Replaced only once all rows are built, so a failed query leaves both the rows and the
    // version untouched.
    m_rows = std::move(loaded);
    m_mainVersion = mainVersion;
    return true;
}

const PageRow* SettingsRowSet::find(ParameterKey key) const {
    for (const PageRow& row : m_rows) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

bool writePageStores(ParameterStore& store, SqlDatabase& database,
                     const std::vector<PageStore>& stores) {
    bool ok = true;
    for (const PageStore& s : stores) {
        // Number 0 marks a control without a row; skipping it does not count as a failure.
        if (s.key.number == 0) continue;
        switch (s.value.kind) {
            case settings::StoreValue::Text:
                if (s.value.text.empty()) continue;
                // The call stands left of ok so that it still runs after an earlier store failed.
                ok = store.setParameterValue(s.key.column, s.key.number, s.value.text) && ok;
                break;
            case settings::StoreValue::Null:
                ok = database.updateRows(store.currentTable(), "value=NULL",
                                         keyCondition(s.key.column), {s.key.number}) &&
                     ok;
                break;
            case settings::StoreValue::Default:
                ok = database.updateRows(store.currentTable(), "value=default_value",
                                         keyCondition(s.key.column), {s.key.number}) &&
                     ok;
                break;
        }
    }
    return ok;
}

}  // namespace ostrel
