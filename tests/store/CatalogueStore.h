#pragma once
// The shipped parameter catalogue (the build's data.db) copied into a temporary folder and
// opened with the store, reset as at program start: every value is its default, the device and
// file columns are NULL. For tests that filter and edit the real rows.
#include "core/CodePage.h"
#include "core/DateTimeFormats.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace ostrel::test {

class CatalogueStore {
public:
    explicit CatalogueStore(int mainVersion = 2) {
        dir.write("init.ini", "[DEBUG]\r\nSql=0\r\nSeparateLog=0\r\n");
        settings = std::make_unique<Settings>(
            SettingsFiles{dir.file("prog-init.ini"), dir.file("init.ini"), dir.file("gui.ini"),
                          dir.file("defaults.ini")});
        log = std::make_unique<DebugLog>(*settings, dir.str(), shell, clock);
        log->setUp();
        dbPath = dir.file("data.db");
        std::filesystem::copy_file(std::string(OSTREL_PROGRAM_DIR) + "/data.db", dbPath);
        db = std::make_unique<SqlDatabase>(shell, *log);
        if (!db->open(dbPath, {})) throw std::runtime_error("the catalogue does not open");
        store = std::make_unique<ParameterStore>(*db, shell, codePage, mainVersion);
        store->resetAtStartUp();
    }
    ~CatalogueStore() {
        store.reset();
        db.reset();
    }
    CatalogueStore(const CatalogueStore&) = delete;
    CatalogueStore& operator=(const CatalogueStore&) = delete;

    std::string table() const { return std::string(store->currentTable()); }
    // A column of the row with that id in the current table ("<NULL>" for NULL).
    std::string column(const std::string& name, long long id) {
        ResultSet rows;
        StatementPieces query;
        query.id = sql_stmt::kSelectWhere;
        const std::string a = "IFNULL(" + name + ", '<NULL>')";
        const std::string t = table();
        query.a = a;
        query.b = t;
        query.c = "id=?1";
        db->selectRows(rows, query, {static_cast<std::int64_t>(id)});
        return rows.cellText(1, 1);
    }
    void exec(const std::string& sql) { db->executeStatement(sql); }

    TempDir dir;
    RecordingShell shell;
    SystemClock clock;
    CodePage codePage;
    DateTimeFormats formats;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DebugLog> log;
    std::unique_ptr<SqlDatabase> db;
    std::unique_ptr<ParameterStore> store;
    std::string dbPath;
};

}  // namespace ostrel::test
