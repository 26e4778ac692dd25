#include "ParameterStore.h"

#include "core/CodePage.h"
#include "core/SettingsKeys.h"
#include "core/Shell.h"
#include "store/IniText.h"
#include "store/ParameterConversion.h"
#include "store/SqlDatabase.h"

#include <algorithm>

namespace ostrel {
namespace {

constexpr std::string_view kEveryRow = "rowid";
constexpr std::string_view kStartUpReset =
    "value=default_value, device_value=NULL, file_value=NULL";
constexpr std::string_view kNotYetReset =
    "value IS NOT default_value OR device_value IS NOT NULL OR file_value IS NOT NULL";

// The row updates of a configuration text. ?1 is the value found in the text, NULL when the
// text lacks the pair; ?2 is the row's rowid. Each update names its columns twice: what they
// become, and (in the condition) whether that differs from what they hold. A row that would
// not change is left as it is: reading a device again, re-reading it before a write or loading
// the same file again rewrites nothing, and the values come out the same.
constexpr std::string_view kApplyColumns =
    "rowid,section,parameter,(section IS NULL OR parameter IS NULL)";

struct RowUpdate {
    std::string_view assignments;
    std::string_view condition;
};

constexpr RowUpdate kFileUpdate{
    "file_value=IFNULL(?1,default_value), value=IFNULL(?1,default_value)",
    "rowid=?2 AND (file_value IS NOT IFNULL(?1,default_value)"
    " OR value IS NOT IFNULL(?1,default_value))"};
constexpr RowUpdate kReadUpdate{
    "device_value=IFNULL(?1,default_value), value=IFNULL(?1,default_value)",
    "rowid=?2 AND (device_value IS NOT IFNULL(?1,default_value)"
    " OR value IS NOT IFNULL(?1,default_value))"};
// Before a write the edited values stay; a missing pair fills only an empty edited value.
constexpr RowUpdate kWriteUpdate{
    "device_value=IFNULL(?1,default_value), "
    "value=IIF(?1 IS NULL AND (value IS NULL OR value=''), default_value, value)",
    "rowid=?2 AND (device_value IS NOT IFNULL(?1,default_value)"
    " OR value IS NOT IIF(?1 IS NULL AND (value IS NULL OR value=''), default_value, value))"};
constexpr RowUpdate kDeviceUpdate{"device_value=IFNULL(?1,default_value)",
                                  "rowid=?2 AND device_value IS NOT IFNULL(?1,default_value)"};

const RowUpdate& pairUpdateFor(ConfigSource source, int jobCode) {
    if (source == ConfigSource::File) return kFileUpdate;
    if (jobCode == ParameterStore::kJobRead) return kReadUpdate;
    if (jobCode == ParameterStore::kJobWrite) return kWriteUpdate;
    return kDeviceUpdate;
}

// The reset of a group header row.
RowUpdate resetUpdateFor(ConfigSource source, int jobCode) {
    if (source == ConfigSource::File)
        return {"file_value=NULL, value=NULL",
                "rowid=?2 AND (file_value IS NOT NULL OR value IS NOT NULL)"};
    if (jobCode == ParameterStore::kJobRead)
        return {"device_value=NULL, value=NULL",
                "rowid=?2 AND (device_value IS NOT NULL OR value IS NOT NULL)"};
    return {"device_value=NULL", "rowid=?2 AND device_value IS NOT NULL"};
}

constexpr std::string_view kWriteSetColumns = "section,parameter,default_value,value,write_default";
constexpr std::string_view kWriteSetCondition =
    "section IS NOT NULL AND parameter IS NOT NULL"
    " AND ((value IS NULL AND device_value!=default_value)"
    " OR (value IS NOT NULL AND value!=device_value) OR write_default=1)"
    " AND enable IS 1";

constexpr std::string_view kReadSetColumns = "rowid,section,parameter,default_value,value";
constexpr std::string_view kReadSetCondition = "section IS NOT NULL AND parameter IS NOT NULL";
// What the confirm-written statement does to a row.
constexpr std::string_view kWrittenAssignments =
    "device_value = IIF(value IS NULL OR value='', default_value, value), "
    "value = IIF(value IS NULL OR value='', default_value, value)";

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every 8-bit code page of the program agrees with ASCII, so plain texts skip the conversion.
std::string toEightBit(const CodePage& codePage, std::string_view utf8) {
    return isAscii(utf8) ? std::string(utf8) : codePage.fromUtf8(utf8);
}

}  // namespace

ParameterStore::ParameterStore(SqlDatabase& database, Shell& shell, const CodePage& codePage,
                               int mainVersion)
    : m_database(database), m_shell(shell), m_codePage(codePage), m_mainVersion(mainVersion) {}

void ParameterStore::setMainVersion(int mainVersion) {
    m_mainVersion = mainVersion;
}

bool ParameterStore::clearValues(std::string_view table) {
    return m_database.updateRows(table, "value=NULL, device_value=NULL, file_value=NULL",
                                 kEveryRow);
}

bool ParameterStore::valuesToDefaults(std::string_view table) {
    return m_database.updateRows(table, "value=default_value", kEveryRow);
}

bool ParameterStore::resetAtStartUp() {
    // Clearing the three columns and then taking the defaults leaves every row with its default
    // and no device or file value: one update per table does the same, and it passes over the
    // rows that already are so (all of them in a fresh copy of the catalogue), so that nothing
    // is written for them.
    bool ok = m_database.beginTransaction();
    for (std::string_view table : {kParameterTableV1, kParameterTableV2})
        ok = m_database.updateRows(table, kStartUpReset, kNotYetReset) && ok;
    return m_database.commitTransaction() && ok;
}

bool ParameterStore::loadApplyRows(const std::string& table) {
    m_rowsTable.clear();
    m_applyRows.clear();
    StatementPieces query;
    query.id = sql_stmt::kSelectFrom;
    query.a = kApplyColumns;
    query.b = table;
    ResultSet rows;
    if (!m_database.selectRows(rows, query)) return false;
    m_applyRows.resize(static_cast<std::size_t>(rows.rowCount()));
    std::string_view lastSection;
    const std::string* lastSection8 = nullptr;
    for (int row = 1; row <= rows.rowCount(); ++row) {
        ApplyRow& entry = m_applyRows[static_cast<std::size_t>(row - 1)];
        entry.rowid = static_cast<std::int64_t>(rows.cellNumber(row, 1));
        entry.header = rows.cellNumber(row, 4) != 0;
        if (entry.header) continue;
        // Rows of one section follow each other: its name is converted once.
        const std::string_view section = rows.cellView(row, 2);
        if (lastSection8 == nullptr || section != lastSection) {
            entry.section8 = toEightBit(m_codePage, section);
            lastSection = section;
            lastSection8 = &entry.section8;
        } else {
            entry.section8 = *lastSection8;
        }
        entry.parameter8 = toEightBit(m_codePage, rows.cellView(row, 3));
    }
    m_rowsTable = table;
    return true;
}

bool ParameterStore::applyConfigurationText(std::string_view text, ConfigSource source,
                                            int jobCode) {
    const std::string table(currentTable());
    // One pass over the table: group header rows get the reset, every parameter row the value
    // of its pair. The reset columns of a parameter row are all set again by its update, so
    // resetting them first would change nothing but the time taken. Each row is addressed by
    // its rowid; rows sharing a pair get the same value, as an update by the pair would give.
    if (m_rowsTable != table && !loadApplyRows(table)) return false;

    bool ok = m_database.beginTransaction();
    StatementPieces update;
    update.id = sql_stmt::kUpdate;
    update.a = table;
    const RowUpdate reset = resetUpdateFor(source, jobCode);
    update.b = reset.assignments;
    update.c = reset.condition;
    PreparedStatement headerReset = m_database.prepare(update);
    const RowUpdate& pair = pairUpdateFor(source, jobCode);
    update.b = pair.assignments;
    update.c = pair.condition;
    PreparedStatement pairUpdate = m_database.prepare(update);
    const bool prepared = headerReset.isValid() && pairUpdate.isValid();
    ok = ok && prepared;

    IniTextIndex index(text);
    std::string widened;
    for (std::size_t i = 0; prepared && i < m_applyRows.size(); ++i) {
        const ApplyRow& row = m_applyRows[i];
        PreparedStatement& statement = row.header ? headerReset : pairUpdate;
        // The reader gives nothing for a missing pair and for an empty value alike; both take
        // the row's default (?1 NULL).
        const std::string_view found =
            row.header ? std::string_view()
                       : index.valueOf(row.section8, row.parameter8, kMaxValueLength);
        if (found.empty()) {
            statement.bindNull(1);
        } else if (isAscii(found)) {
            statement.bindText(1, found);  // the text outlives the run
        } else {
            widened = m_codePage.toUtf8(found);
            statement.bindText(1, widened);
        }
        statement.bindNumber(2, row.rowid);
        // A failed row keeps its values; the others go on.
        ok = statement.step() && ok;
    }
    headerReset = PreparedStatement();
    pairUpdate = PreparedStatement();
    ok = m_database.commitTransaction() && ok;
    refreshShownPage(true);
    if (ok) m_shell.showStatus(StatusEvent::FileLoaded);
    return ok;
}

bool ParameterStore::selectParametersToWrite(ResultSet& rows) {
    const std::string table(currentTable());
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = kWriteSetColumns;
    query.b = table;
    query.c = kWriteSetCondition;
    return m_database.selectRows(rows, query);
}

bool ParameterStore::convertToMainVersion2(bool deviceFlag, bool fileFlag) {
    const bool ok = ostrel::convertToMainVersion2(m_database, deviceFlag, fileFlag);
    // The list shown may be of either table; it reloads from what the store now holds.
    refreshShownPage(true);
    return ok;
}

bool ParameterStore::markWritten() {
    std::string statement(kMarkWrittenStatement);
    const std::string_view storedName = "UPDATE Ostrel ";
    statement.replace(0, storedName.size(), "UPDATE " + std::string(currentTable()) + " ");
    const bool ok = m_database.executeStatement(statement);
    refreshShownPage(false);
    return ok;
}

bool ParameterStore::selectParametersToRead(ResultSet& rows) {
    const std::string table(currentTable());
    StatementPieces query;
    query.id = sql_stmt::kSelectWhere;
    query.a = kReadSetColumns;
    query.b = table;
    query.c = kReadSetCondition;
    return m_database.selectRows(rows, query);
}

bool ParameterStore::applyDeviceAnswer(std::int64_t rowid, std::optional<std::string_view> value,
                                       int jobCode) {
    const bool reading = jobCode == kJobRead;
    bool ok = false;
    if (value) {
        ok = m_database.updateRows(currentTable(),
                                   reading ? "device_value=?1, value=?1" : "device_value=?1",
                                   "rowid=?2", {std::string(*value), rowid});
    } else {
        const std::string_view assignments =
            reading ? "device_value=default_value, value=default_value"
                    : (jobCode == kJobWrite
                           ? "device_value=default_value, "
                             "value=IIF(value IS NULL OR value='', default_value, value)"
                           : "device_value=default_value");
        ok = m_database.updateRows(currentTable(), assignments, "rowid=?1", {rowid});
    }
    return ok;
}

bool ParameterStore::markParameterWritten(std::string_view section, std::string_view parameter) {
    return m_database.updateRows(currentTable(), kWrittenAssignments, "section=?1 AND parameter=?2",
                                 {std::string(section), std::string(parameter)});
}

bool ParameterStore::setParameterValue(KeyColumn key, std::int64_t number, std::string_view value) {
    const std::string_view condition = key == KeyColumn::Id ? "id=?2" : "v1_id=?2";
    return m_database.updateRows(currentTable(), "value=?1", condition,
                                 {std::string(value), number});
}

bool ParameterStore::setToDefault(std::int64_t id) {
    return m_database.updateRows(currentTable(), "value=default_value",
                                 "id=?1 AND section IS NOT NULL AND parameter IS NOT NULL", {id});
}

void ParameterStore::refreshShownPage(bool settingsToo) {
    const int shown = m_shell.currentPage();
    if (shown == page::kExpert || (settingsToo && shown == page::kSettings))
        m_shell.refreshPage(shown);
}

}  // namespace ostrel
