// The Expert page's list on the shipped second-generation catalogue: one refill (the query into
// the result set, the model reset and the first screen drawn) against the bare library running
// the same statement over the same rows; and scrolling through the whole list a wheel step at a
// time, each frame drawn (the counters give the slowest and the mean frame). Run with
// QT_QPA_PLATFORM=offscreen where there is no display.
#include "core/CodePage.h"
#include "core/DateTimeFormats.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "store/ContactIdList.h"
#include "store/ParameterList.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"
#include "support/QuietShell.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/grid/GridRegistry.h"
#include "ui/pages/ExpertPage.h"
#include "ui/widgets/DrawingResources.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QScrollBar>

#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using namespace ostrel;
using namespace ostrel::ui;

constexpr int kWheelRows = 3;

struct Catalogue {
    std::filesystem::path dir;
    std::string path;
    Catalogue() {
        dir = std::filesystem::temp_directory_path() /
              ("ostrel-grid-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "data.db").string();
        std::filesystem::copy_file(OSTREL_PROGRAM_DIR "/data.db", path,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~Catalogue() { std::filesystem::remove_all(dir); }
};

// The page over the catalogue, with every debug log off, in a window of the main window's size.
struct Page {
    test::QuietShell shell;
    SystemClock clock;
    Settings settings;
    DebugLog log;
    SqlDatabase db;
    CodePage codePage;
    ParameterStore store;
    DateTimeFormats formats;
    Symbols symbols;
    std::vector<ContactIdEntry> contactIds;
    DrawingResources resources;
    Dialogs dialogs;
    GridRegistry registry;
    std::unique_ptr<ExpertPage> page;
    QImage frame;

    explicit Page(const Catalogue& data)
        : settings(SettingsFiles{(data.dir / "p.ini").string(), (data.dir / "init.ini").string(),
                                 (data.dir / "gui.ini").string(),
                                 (data.dir / "defaults.ini").string()}),
          log(settings, data.dir.string(), shell, clock),
          db(shell, log),
          store(db, shell, codePage, 2),
          registry(settings.file(SettingsFileId::Gui), dialogs) {
        log.setUp();
        db.open(data.path, "");
        store.resetAtStartUp();
        loadContactIdList(db, "en", contactIds);
        const ParameterModules modules{db, store, settings, formats, symbols, contactIds};
        page = std::make_unique<ExpertPage>(modules, resources, dialogs, registry, QString());
        page->resize(1000, 620);
        page->show();
        QApplication::processEvents();
        GridView* list = page->list();
        frame = QImage(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    // The viewport paints every pixel itself (it has no background of its own to draw first).
    void draw() { page->list()->viewport()->render(&frame, {}, {}, QWidget::RenderFlags()); }
};

// The processor time of the calling thread.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock, duration>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

Catalogue& catalogue() {
    static Catalogue data;
    return data;
}

void BM_ExpertListRefill(benchmark::State& state) {
    Page p(catalogue());
    for (auto _ : state) {
        p.page->refill();
        p.draw();
    }
    state.counters["rows"] = p.page->list()->gridModel().rowCount();
}
BENCHMARK(BM_ExpertListRefill)->Unit(benchmark::kMicrosecond);

// The refill without the drawing: the query into the result set and the model reset.
void BM_ExpertListQueryAndReset(benchmark::State& state) {
    Page p(catalogue());
    for (auto _ : state) p.page->refill();
}
BENCHMARK(BM_ExpertListQueryAndReset)->Unit(benchmark::kMicrosecond);

// The first screen drawn again, every text already laid out.
void BM_ExpertListDraw(benchmark::State& state) {
    Page p(catalogue());
    for (auto _ : state) p.draw();
}
BENCHMARK(BM_ExpertListDraw)->Unit(benchmark::kMicrosecond);

// The same statement and rows with the bare library: prepared, stepped to the end with every
// cell's text taken, finalised.
void BM_BareListQuery(benchmark::State& state) {
    Page p(catalogue());
    const GridQuery query = parameterListQuery(p.page->columns(), "Ostrel_v2", 2, {}, p.formats,
                                               p.db.collationClause());
    std::string text;
    buildStatement(query.pieces(), text);
    sqlite3* db = nullptr;
    sqlite3_open_v2(catalogue().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::size_t bytes = 0;
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
            }
        }
        sqlite3_finalize(statement);
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BareListQuery)->Unit(benchmark::kMicrosecond);

// Both in turns, so that the machine's changing load weighs on both alike, each timed by the
// thread's processor time (a busy machine's scheduling stays out of it): the counter is the
// refill's time over the bare query's. Reading that clock is a system call of about a
// microsecond, so the refill's drawing is split off only in every other turn, and the refill of
// those turns is left out of the ratio: the refill then pays for no more clock reads than the
// bare query. `beforeTurn` runs before each turn, outside both clocks.
template <typename BeforeTurn>
void refillOverBareQuery(benchmark::State& state, Page& p, BeforeTurn beforeTurn) {
    const GridQuery query = parameterListQuery(p.page->columns(), "Ostrel_v2", 2, {}, p.formats,
                                               p.db.collationClause());
    std::string text;
    buildStatement(query.pieces(), text);
    sqlite3* db = nullptr;
    sqlite3_open_v2(catalogue().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    using Clock = ThreadCpuClock;
    Clock::duration bare{}, refill{}, drawing{};
    long refills = 0, drawings = 0;
    for (auto _ : state) {
        const bool split = (refills + drawings) % 2 == 1;
        state.PauseTiming();
        beforeTurn(refills + drawings);
        state.ResumeTiming();
        const auto start = Clock::now();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        }
        sqlite3_finalize(statement);
        const auto middle = Clock::now();
        bare += middle - start;
        p.page->refill();
        if (split) {
            const auto filled = Clock::now();
            p.draw();
            drawing += Clock::now() - filled;
            ++drawings;
        } else {
            p.draw();
            refill += Clock::now() - middle;
            ++refills;
        }
    }
    sqlite3_close(db);
    const auto microseconds = [](Clock::duration d, long count) {
        return count > 0 ? std::chrono::duration<double, std::micro>(d).count() /
                               static_cast<double>(count)
                         : 0.0;
    };
    const double bareUs = microseconds(bare, refills + drawings);
    state.counters["bare_us"] = bareUs;
    state.counters["refill_us"] = microseconds(refill, refills);
    // Of the refill, the first screen drawn (the rest is the query and the model reset).
    state.counters["draw_us"] = microseconds(drawing, drawings);
    state.counters["ratio"] = bareUs > 0 ? microseconds(refill, refills) / bareUs : 0.0;
}

// The same rows refilled again and again: everything drawn before may be drawn again from what
// was kept.
void BM_RefillOverBareQuery(benchmark::State& state) {
    Page p(catalogue());
    refillOverBareQuery(state, p, [](long) {});
}
BENCHMARK(BM_RefillOverBareQuery)->Unit(benchmark::kMicrosecond);

// Every row changed before each turn, as a read from the device changes them: a device value
// new in each turn, written through a connection of its own (the page's and the bare query's
// connections both find the file changed and read it anew alike).
void BM_ChangedRowsRefillOverBareQuery(benchmark::State& state) {
    Page p(catalogue());
    sqlite3* writer = nullptr;
    sqlite3_open_v2(catalogue().path.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(writer, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(writer, "UPDATE Ostrel_v2 SET device_value=?1||'-'||id", -1, &update,
                       nullptr);
    refillOverBareQuery(state, p, [&](long turn) {
        sqlite3_bind_int64(update, 1, turn);
        sqlite3_step(update);
        sqlite3_reset(update);
    });
    sqlite3_finalize(update);
    sqlite3_close(writer);
}
BENCHMARK(BM_ChangedRowsRefillOverBareQuery)->Unit(benchmark::kMicrosecond);

// From the top to the end of the whole list (expansion rows too), three rows a frame.
void BM_ExpertListScroll(benchmark::State& state) {
    Page p(catalogue());
    p.page->findChild<QCheckBox*>("expansionCheck")->setChecked(true);
    QScrollBar* bar = p.page->list()->verticalScrollBar();
    double slowest = 0, total = 0;
    long frames = 0;
    for (auto _ : state) {
        bar->setValue(0);
        for (int value = 0;; value += kWheelRows) {
            const auto start = std::chrono::steady_clock::now();
            bar->setValue(value);
            p.draw();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            slowest = std::max(slowest, ms);
            total += ms;
            ++frames;
            if (value >= bar->maximum()) break;
        }
    }
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["mean_frame_ms"] = total / static_cast<double>(frames);
}
BENCHMARK(BM_ExpertListScroll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
