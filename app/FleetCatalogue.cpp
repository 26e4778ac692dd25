/*
 * Loads the parameter rows of both table generations into memory and reports how much memory they
 * take. Each text is held twice, as the UTF-8 read from the database and converted to the device's
 * 8-bit code page, so later users need neither the database nor a conversion.
 */
#include "FleetCatalogue.h"

#include "app/FleetValues.h"
#include "core/CodePage.h"
#include "store/ParameterTables.h"
#include "store/ResultSet.h"
#include "store/SqlDatabase.h"

namespace ostrel {
namespace {

// loadTable reads the cells by their position in this list, from 1 for rowid to 4 for
// default_value.
constexpr std::string_view kColumns = "rowid,section,parameter,default_value";
constexpr std::string_view kParameterRows = "section IS NOT NULL AND parameter IS NOT NULL";

bool loadTable(SqlDatabase& database, const CodePage& codePage, std::string_view table,
               std::vector<FleetCatalogue::Row>& rows) {
    ResultSet set;
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = kColumns;
    query.b = table;
    query.c = kParameterRows;
    // A table without parameter rows counts as a failure. The caller's rows are cleared only after
    // this test, so a failed load leaves them as they were.
    if (!database.selectRows(set, query) || set.rowCount() == 0) return false;
    rows.clear();
    rows.reserve(static_cast<std::size_t>(set.rowCount()));
    for (int r = 1; r <= set.rowCount(); ++r) {
        FleetCatalogue::Row row;
        row.rowid = static_cast<std::int64_t>(set.cellNumber(r, 1));
        row.section = set.cellText(r, 2);
        row.parameter = set.cellText(r, 3);
        row.defaultValue = set.cellText(r, 4);
        row.section8 = codePage.fromUtf8(row.section);
        row.parameter8 = codePage.fromUtf8(row.parameter);
        row.defaultValue8 = codePage.fromUtf8(row.defaultValue);
        rows.push_back(std::move(row));
    }
    return true;
}

std::size_t bytesOf(const std::vector<FleetCatalogue::Row>& rows) {
    // Capacity is counted instead of size, because reserved but unused rows take memory too. The
    // loop adds what the six strings of each row hold on the heap.
    std::size_t bytes = rows.capacity() * sizeof(FleetCatalogue::Row);
    for (const FleetCatalogue::Row& r : rows) {
        for (const std::string* s : {&r.section, &r.parameter, &r.defaultValue, &r.section8,
                                     &r.parameter8, &r.defaultValue8})
            bytes += heapBytesOf(*s);
    }
    return bytes;
}

}  // namespace

bool FleetCatalogue::load(SqlDatabase& database, const CodePage& codePage) {
    // The second table is read only if the first succeeds. If the second then fails, m_first
    // already holds the new rows, so a false result does not mean that nothing changed.
    return loadTable(database, codePage, parameterTableFor(1), m_first) &&
           loadTable(database, codePage, parameterTableFor(2), m_second);
}

std::size_t FleetCatalogue::bytes() const {
    return bytesOf(m_first) + bytesOf(m_second);
}

}  // namespace ostrel
