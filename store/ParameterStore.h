#pragma once
// The parameter tables and their four value columns: the edited value, the value last read
// from the device, the value last loaded from a file, and the factory default. Every operation
// works on the current parameter table, which follows the main version.
#include "store/DeviceValues.h"
#include "store/ParameterTables.h"
#include "store/ResultSet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class CodePage;
class Shell;
class SqlDatabase;

// The key column of `setParameterValue`.
enum class KeyColumn { Id, V1Id };

class ParameterStore final : public DeviceValues {
public:
    // Longest value taken from a configuration text, in characters.
    static constexpr std::size_t kMaxValueLength = 1000;
    // Job codes of the device link that change how a device text is applied.
    static constexpr int kJobRead = 1;
    static constexpr int kJobWrite = 2;
    // String resource 10001: the statement that makes each written value the device's value.
    // As stored it names table Ostrel; it runs on the current table.
    static constexpr int kMarkWrittenResourceId = 10001;
    static constexpr std::string_view kMarkWrittenStatement =
        "UPDATE Ostrel SET \r\n"
        "device_value = IIF(value IS NULL OR value='', default_value, value),\r\n"
        "value = IIF(value IS NULL OR value='', default_value, value)\r\n"
        "WHERE section IS NOT NULL AND parameter IS NOT NULL";

    ParameterStore(SqlDatabase& database, Shell& shell, const CodePage& codePage, int mainVersion);

    void setMainVersion(int mainVersion);
    int mainVersion() const { return m_mainVersion; }
    std::string_view currentTable() const { return parameterTableFor(m_mainVersion); }

    // value, device_value and file_value become NULL in every row.
    bool clearValues(std::string_view table);
    // value becomes default_value in every row.
    bool valuesToDefaults(std::string_view table);
    // At program start, for both tables: clear the values, then set the defaults (one
    // transaction; rows already so are not rewritten). False when a statement failed.
    bool resetAtStartUp();

    // Sets the device or file column (and by the source and job code the edited value) of every
    // parameter row from a configuration text of 8-bit characters, in one transaction; then
    // asks the shown page to reload and shows "File loaded". False when the rows could not be
    // read, or when a row or the transaction failed (a failed row keeps its values, the others
    // are set, and "File loaded" is not shown).
    bool applyConfigurationText(std::string_view text, ConfigSource source, int jobCode) override;

    // Fills the set with section, parameter, default_value, value, write_default of the rows to
    // write to the device (none when every value is what the device holds); true when the query
    // ran.
    bool selectParametersToWrite(ResultSet& rows) override;
    // `convert to main version 2`: the first-generation values carried into the second-generation
    // table (value, and device_value / file_value by the flags), in one transaction. False when
    // it could not run or a row update failed; nothing is changed then. The caller sets the
    // main version to 2.
    bool convertToMainVersion2(bool deviceFlag, bool fileFlag);
    // After a successful write: each written value becomes the device's value.
    bool markWritten() override;

    // The rows a read asks the device for one by one: rowid, section, parameter, default_value
    // and value of every row that has a section and a parameter, in the store's order.
    bool selectParametersToRead(ResultSet& rows) override;
    // The device's answer for one row (by rowid): with a value, device_value becomes it (and
    // value too during a read); without one (nullopt: the answer named no value), device_value
    // becomes default_value, and so does value during a read, or during a write when value is
    // empty. The value is stored as given.
    bool applyDeviceAnswer(std::int64_t rowid, std::optional<std::string_view> value,
                           int jobCode) override;
    // One acknowledged row of a write that did not finish: its written value (the default for
    // an empty one) becomes the device's value, as markWritten does for every row.
    bool markParameterWritten(std::string_view section, std::string_view parameter) override;

    // Sets value of the row whose key column equals the number; the value is stored as given.
    bool setParameterValue(KeyColumn key, std::int64_t number, std::string_view value);
    // value becomes default_value in the parameter row with that id.
    bool setToDefault(std::int64_t id);

private:
    void refreshShownPage(bool settingsToo);

    SqlDatabase& m_database;
    Shell& m_shell;
    const CodePage& m_codePage;
    int m_mainVersion;
    // A row of the table as a configuration text names it.
    struct ApplyRow {
        std::int64_t rowid = 0;
        bool header = false;   // a group header row: no section or no parameter
        std::string section8;  // in the 8-bit code page of the text
        std::string parameter8;
    };
    bool loadApplyRows(const std::string& table);

    // The rows of the table last applied to. The catalogue's rows do not change while the
    // program runs, only their values, so the list is read (and its names converted) once per
    // table rather than for every text.
    std::vector<ApplyRow> m_applyRows;
    std::string m_rowsTable;
};

}  // namespace ostrel
