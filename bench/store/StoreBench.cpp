// The parameter store against the bare library on the same file: applying a whole configuration
// text to a full-size second-generation table, selecting the write set, and reading the whole
// table into a result set; and the store's own costs at start (opening the shipped catalogue
// and resetting both tables) and after a write (marking the written values).
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "support/QuietShell.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ostrel;

constexpr int kSections = 40;
// Has to stay below 100: ids are 1000 + 100 * s + p, so a parameter with p = 100 would take the id
// of the next section's group header.
constexpr int kParametersPerSection = 15;  // 600 parameter rows and 40 group headers

// One configuration value in parsed form. The bare loop binds these directly, while the store gets
// the same values as text.
struct Pair {
    std::string section;
    std::string parameter;
    std::string value;
};

void run(sqlite3* db, const std::string& sql) {
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// A table shaped like the catalogue, in a file of its own, and the configuration text that
// holds a value for every one of its pairs.
struct BenchDatabase {
    // The process id in the name keeps two bench processes running at once out of each other's
    // files.
    std::filesystem::path dir;
    std::string path;
    // Grouped by section, which the building of configText relies on.
    std::vector<Pair> pairs;
    std::string configText;

    BenchDatabase() {
        dir = std::filesystem::temp_directory_path() /
              ("ostrel-store-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "data.db").string();
        // A file left by an earlier process with the same id would already hold the tables, and
        // CREATE TABLE would fail.
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        run(db,
            "CREATE TABLE Ostrel_v2 (id INTEGER PRIMARY KEY, section TEXT, parameter TEXT, name "
            "TEXT, value TEXT, "
            "device_value TEXT, file_value TEXT, default_value TEXT, type INTEGER, max_length "
            "INTEGER, "
            "min_value INTEGER, max_value INTEGER, enable INTEGER, help TEXT, basic INTEGER, "
            "write_default INTEGER, "
            "unit TEXT, choices TEXT, v1_id INTEGER)");
        // WHERE 0 takes over the column names without rows. The first-generation table stays empty
        // here.
        run(db, "CREATE TABLE Ostrel AS SELECT * FROM Ostrel_v2 WHERE 0");
        // The catalogue names each row by its pair.
        run(db, "CREATE UNIQUE INDEX Ostrel_v2_key ON Ostrel_v2 (section, parameter)");
        // One transaction for all 640 inserts; otherwise each would be committed to disk on its
        // own.
        run(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        // ?1 appears twice, so one bound id fills both id and v1_id.
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Ostrel_v2 (id, section, parameter, name, default_value, type, max_length, "
            "min_value, max_value, enable, help, basic, write_default, v1_id) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 24, 100, 0, 65535, 1, ?6, 0, ?7, ?1)",
            -1, &insert, nullptr);
        for (int s = 0; s < kSections; ++s) {
            const std::string section = "SECTION" + std::to_string(s);
            // Group headers get no section or parameter. Both stay NULL, and the unique index
            // accepts them because SQLite treats NULLs as distinct.
            run(db, "INSERT INTO Ostrel_v2 (id, name) VALUES (" + std::to_string(1000 + 100 * s) +
                        ", 'Group " + std::to_string(s) + "')");
            for (int p = 1; p <= kParametersPerSection; ++p) {
                const std::string parameter = "param_" + std::to_string(p);
                // For s = 2 and p = 3 the id is 1203, the default 8421 and the value below
                // "changed-1203".
                const int id = 1000 + 100 * s + p;
                sqlite3_bind_int(insert, 1, id);
                sqlite3_bind_text(insert, 2, section.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, parameter.c_str(), -1, SQLITE_TRANSIENT);
                // The joined string is a temporary that ends with this statement, so
                // SQLITE_TRANSIENT makes SQLite take its own copy before the step.
                sqlite3_bind_text(insert, 4, ("Parameter " + std::to_string(id)).c_str(), -1,
                                  SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 5, std::to_string(id * 7).c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 6,
                                  "A help text of ordinary length for the editor's question mark.",
                                  -1, SQLITE_STATIC);
                // The first parameter of a section has write_default set, which puts it into the
                // write set whatever its value is.
                sqlite3_bind_int(insert, 7, p == 1 ? 1 : 0);
                sqlite3_step(insert);
                sqlite3_reset(insert);
                // Every third value differs from the default, some are long.
                std::string value =
                    p % 3 == 0 ? "changed-" + std::to_string(id) : std::to_string(id * 7);
                // Parameters 3, 6, 9, 12 and 15 are changed and 5 gets the long text, so 6 of 15
                // per section differ from the default, 240 of 600 in all. The 120 characters are
                // longer than the max_length of 100 stored with the row.
                if (p == 5) value = std::string(120, 'k');
                pairs.push_back({section, parameter, value});
            }
        }
        sqlite3_finalize(insert);
        run(db, "COMMIT");
        sqlite3_close(db);

        std::string last;
        for (const Pair& pair : pairs) {
            // The header line is written only where the section changes. The text starts with
            // "[SECTION0]", then "param_1=7007", from id 1001 times 7.
            if (pair.section != last) configText += "[" + pair.section + "]\r\n";
            last = pair.section;
            configText += pair.parameter + "=" + pair.value + "\r\n";
        }
    }
    ~BenchDatabase() { std::filesystem::remove_all(dir); }
};

// Built on first use and shared by the benchmarks, then removed at program exit. Changes one
// benchmark makes to the file are still there for the next.
BenchDatabase& benchDatabase() {
    static BenchDatabase database;
    return database;
}

// The store's objects over the bench file, with every debug log off.
struct Store {
    test::QuietShell shell;
    SystemClock clock;
    Settings settings;
    DebugLog log;
    SqlDatabase db;
    CodePage codePage;
    ParameterStore store;

    explicit Store(const BenchDatabase& data)
        : settings(SettingsFiles{(data.dir / "p.ini").string(), (data.dir / "init.ini").string(),
                                 (data.dir / "gui.ini").string(),
                                 (data.dir / "defaults.ini").string()}),
          log(settings, data.dir.string(), shell, clock),
          db(shell, log),
          store(db, shell, codePage, 2) {
        log.setUp();
        db.open(data.path, "");
    }
};

// The store is set up outside the loop, so opening the file is not timed. The counter gives the
// 600 values to divide the time by.
void BM_StoreApplyConfigurationText(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    Store s(data);
    for (auto _ : state) {
        s.store.applyConfigurationText(data.configText, ConfigSource::Device,
                                       ParameterStore::kJobRead);
    }
    state.counters["rows"] = static_cast<double>(data.pairs.size());
}
BENCHMARK(BM_StoreApplyConfigurationText)->Unit(benchmark::kMillisecond);

// The floor: the values already parsed, one prepared UPDATE per row in one transaction, on a
// connection set up as the store sets up its working copy.
void BM_BareUpdateLoop(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    sqlite3* db = nullptr;
    sqlite3_open(data.path.c_str(), &db);
    // Both settings hold for this connection only, so other benchmarks on the same file are not
    // affected. They keep waiting for the disk out of the floor.
    run(db, "PRAGMA journal_mode=MEMORY");
    run(db, "PRAGMA synchronous=OFF");
    sqlite3_stmt* update = nullptr;
    // ?1 sets both columns from one binding. The unique index on section and parameter finds the
    // row without a scan of the table.
    sqlite3_prepare_v2(
        db, "UPDATE Ostrel_v2 SET device_value=?1, value=?1 WHERE section=?2 AND parameter=?3", -1,
        &update, nullptr);
    for (auto _ : state) {
        run(db, "BEGIN");
        for (const Pair& pair : data.pairs) {
            // SQLITE_STATIC avoids a copy; it is allowed because the pairs live unchanged until
            // after the step.
            sqlite3_bind_text(update, 1, pair.value.data(), static_cast<int>(pair.value.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(update, 2, pair.section.data(), static_cast<int>(pair.section.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(update, 3, pair.parameter.data(),
                              static_cast<int>(pair.parameter.size()), SQLITE_STATIC);
            sqlite3_step(update);
            // A statement that has been stepped must be reset before new values can be bound for
            // the next row.
            sqlite3_reset(update);
        }
        run(db, "COMMIT");
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}
BENCHMARK(BM_BareUpdateLoop)->Unit(benchmark::kMillisecond);

// Reads every cell as text, as a caller of the bare library would to keep the rows.
std::size_t bareQuery(sqlite3* db, const char* sql) {
    sqlite3_stmt* query = nullptr;
    // Prepared anew on each call, so parsing and planning the statement count in the measured
    // time.
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(query); ++c) {
            const unsigned char* text = sqlite3_column_text(query, c);
            // The size is asked for after sqlite3_column_text, which converts numbers to text, so
            // it is the length of that text. NULL cells give a null pointer and add nothing.
            if (text != nullptr) bytes += static_cast<std::size_t>(sqlite3_column_bytes(query, c));
        }
    }
    sqlite3_finalize(query);
    return bytes;
}

// After a write: every written value becomes the device's value (one statement).
void BM_StoreMarkWritten(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    Store s(data);
    // Nothing edits the table between rounds, so from the second round on the statement meets
    // values that are already marked.
    for (auto _ : state) s.store.markWritten();
}
BENCHMARK(BM_StoreMarkWritten)->Unit(benchmark::kMillisecond);

// At start: the working copy of the shipped catalogue is opened (with its checks) and both
// tables are reset. The copy is made outside the measured time.
void BM_StoreOpenAndResetAtStartUp(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    const std::filesystem::path working = data.dir / "working.db";
    test::QuietShell shell;
    SystemClock clock;
    Settings settings(SettingsFiles{(data.dir / "p.ini").string(), (data.dir / "init.ini").string(),
                                    (data.dir / "gui.ini").string(),
                                    (data.dir / "defaults.ini").string()});
    DebugLog log(settings, data.dir.string(), shell, clock);
    log.setUp();
    CodePage codePage;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(OSTREL_PROGRAM_DIR "/data.db", working,
                                   std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        SqlDatabase db(shell, log);
        if (!db.open(working.string(), "")) state.SkipWithError("the catalogue does not open");
        ParameterStore store(db, shell, codePage, 2);
        store.resetAtStartUp();
    }
}
BENCHMARK(BM_StoreOpenAndResetAtStartUp)->Unit(benchmark::kMillisecond);

void BM_StoreSelectWriteSet(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    Store s(data);
    s.store.applyConfigurationText(data.configText, ConfigSource::Device, ParameterStore::kJobRead);
    // 1000 and 100 are multiples of 4, so this picks p = 4, 8 and 12 in each section: 120
    // parameters, plus the 40 group headers, which have no section to be written under.
    s.db.executeStatement("UPDATE Ostrel_v2 SET value='edited' WHERE id % 4 = 0");
    ResultSet rows;
    for (auto _ : state) {
        s.store.selectParametersToWrite(rows);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    // rows is declared outside the loop, so the count of the last selection is still there to
    // report.
    state.counters["rows"] = rows.rowCount();
}
BENCHMARK(BM_StoreSelectWriteSet)->Unit(benchmark::kMicrosecond);

void BM_BareSelectWriteSet(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    sqlite3* db = nullptr;
    sqlite3_open(data.path.c_str(), &db);
    for (auto _ : state) {
        // A comparison with NULL is not true, so an untouched row with neither value nor
        // device_value gets in only through write_default. The table is read as earlier benchmarks
        // left it; on a fresh one only the 40 rows with p = 1 would match.
        benchmark::DoNotOptimize(
            bareQuery(db,
                      "SELECT section,parameter,default_value,value,write_default FROM Ostrel_v2 "
                      "WHERE section IS NOT NULL AND "
                      "parameter IS NOT NULL AND ((value IS NULL AND device_value!=default_value) "
                      "OR (value IS NOT NULL AND "
                      "value!=device_value) OR write_default=1) AND enable IS 1"));
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareSelectWriteSet)->Unit(benchmark::kMicrosecond);

void BM_StoreFillWholeTable(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    Store s(data);
    ResultSet rows;
    StatementPieces all;
    all.id = sql_stmt::kSelectFrom;
    all.b = "Ostrel_v2";
    for (auto _ : state) {
        s.db.selectRows(rows, all);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    // 640 rows of 19 columns make 12160 cells. The cast comes before the multiplication, so the
    // product is formed as a double.
    state.counters["cells"] = static_cast<double>(rows.rowCount()) * rows.columnCount();
}
BENCHMARK(BM_StoreFillWholeTable)->Unit(benchmark::kMicrosecond);

void BM_BareFillWholeTable(benchmark::State& state) {
    BenchDatabase& data = benchDatabase();
    sqlite3* db = nullptr;
    sqlite3_open(data.path.c_str(), &db);
    // bareQuery only adds up the text lengths and keeps no rows, so the cost of storing a result
    // is not in this figure.
    for (auto _ : state) benchmark::DoNotOptimize(bareQuery(db, "SELECT * FROM Ostrel_v2"));
    sqlite3_close(db);
}
BENCHMARK(BM_BareFillWholeTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
