#pragma once
// What the parameter pages and the parameter edit dialog use of the core: the database, the
// store of the current table, the settings (gui.ini), the display formats and the Contact ID
// list. The composition root owns them; the pages keep the references.
#include <vector>

namespace ostrel {
class ParameterStore;
class Settings;
class SqlDatabase;
struct ContactIdEntry;
struct DateTimeFormats;
struct Symbols;
}  // namespace ostrel

namespace ostrel::ui {

struct ParameterModules {
    SqlDatabase& database;
    ParameterStore& store;
    const Settings& settings;
    const DateTimeFormats& formats;
    const Symbols& symbols;
    const std::vector<ContactIdEntry>& contactIds;
};

}  // namespace ostrel::ui
