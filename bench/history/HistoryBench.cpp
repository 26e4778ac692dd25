// The configuration history's figures: `history` of a device with 5000 versions (the listing in
// the process, and `ostrel-cli history` as a user runs it), and `diff` of two full
// second-generation files against reading the same two files (read, check, decipher, into
// parameter sets), with the comparison alone beside them.
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/DebugLog.h"
#include "core/Settings.h"
#include "files/ConfigFileText.h"
#include "files/history/ConfigDiff.h"
#include "files/history/ConfigHistory.h"
#include "platform/Clock.h"
#include "store/SqlDatabase.h"
#include "support/QuietShell.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace ostrel;
namespace fs = std::filesystem;

constexpr int kVersions = 5000;
constexpr const char* kDevice = "QX-0012AB34";
constexpr const char* kMarker = "0123456789abcdef0123456789abcdef0123";
const Key128 kKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                     0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// The shipped catalogue, read once.
const ParameterCatalogue& shippedCatalogue() {
    static const ParameterCatalogue catalogue = [] {
        test::QuietShell shell;
        SystemClock clock;
        const fs::path dir =
            fs::temp_directory_path() / ("ostrel-history-bench-db-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Settings settings(SettingsFiles{(dir / "p.ini").string(), (dir / "init.ini").string(),
                                        (dir / "gui.ini").string(),
                                        (dir / "defaults.ini").string()});
        DebugLog log(settings, dir.string(), shell, clock);
        log.setUp();
        SqlDatabase db(shell, log);
        ParameterCatalogue c;
        if (db.open(OSTREL_PROGRAM_DIR "/data.db", "")) readParameterCatalogue(db, c);
        db.close();
        fs::remove_all(dir);
        return c;
    }();
    return catalogue;
}

// A full second-generation configuration file as save writes it: every parameter, sections in
// table order; every `step`th value changed.
std::string fullFileText(int step) {
    std::string text, last;
    int n = 0;
    for (const CatalogueRow& row : shippedCatalogue().second) {
        if (row.section != last) text += "[" + row.section + "]\r\n";
        last = row.section;
        const bool changed = step > 0 && ++n % step == 0;
        text +=
            row.parameter + "=" + (changed ? row.defaultValue + "1" : row.defaultValue) + "\r\n";
    }
    text +=
        "[LOGIN]\r\nPassword=6817\r\n[DEVICE]\r\nPassword=1234\r\nsn=OST2-0012AB34\r\n"
        "dev_id=" +
        std::string(kDevice) + "\r\nver=2104\r\n";
    return text;
}

// A working directory whose history holds kVersions versions of one device.
struct BenchHistory {
    fs::path documents;
    AppPaths paths;
    CodePage codePage;

    BenchHistory() {
        documents =
            fs::temp_directory_path() / ("ostrel-history-bench-" + std::to_string(::getpid()));
        paths.workDir = (documents / "OSTREL").string();
        paths.qxfDir = paths.workDir + "/QXF";
        paths.autoSaveDir = paths.qxfDir + "/AutoSave";
        fs::create_directories(paths.autoSaveDir);
        fs::create_directories(paths.qxfDir + "/History");
        const std::string cipher = encipherConfigText(fullFileText(0), kKey);
        std::string index = std::string(history_index::kHeader) + "\n";
        for (int i = 0; i < kVersions; ++i) {
            const CalendarTime t{2025, 1 + i / 2000, 1 + (i / 80) % 25, (i / 60) % 24, i % 60, 0};
            HistoryEntry e;
            e.fileName = autosaveFileName(kDevice, t);
            e.stamp =
                e.fileName.substr(std::string(kDevice).size() + 1, history_index::kStampLength);
            e.kind = i % 3 == 0 ? VersionKind::Write : VersionKind::Read;
            e.mainVersion = 2;
            e.changed = i % 7;
            e.size = static_cast<std::int64_t>(cipher.size());
            writeFileAtomically(paths.autoSaveDir + "/" + e.fileName, cipher);
            index += historyLine(e);
        }
        writeFileAtomically(paths.qxfDir + "/History/" + kDevice + ".history", index);
        writeFileAtomically(paths.workDir + "/a.qxf", cipher);
        writeFileAtomically(paths.workDir + "/b.qxf", encipherConfigText(fullFileText(10), kKey));
    }
    ~BenchHistory() {
        std::error_code ec;
        fs::remove_all(documents, ec);
    }
};

BenchHistory& benchHistory() {
    static BenchHistory history;
    return history;
}

void BM_HistoryList5000Versions(benchmark::State& state) {
    BenchHistory& h = benchHistory();
    const ConfigHistory history(h.paths, kKey, h.codePage, kMarker);
    for (auto _ : state) {
        const HistoryListing listing = history.list(kDevice);
        if (listing.versions.size() != kVersions) state.SkipWithError("not every version listed");
        benchmark::DoNotOptimize(listing.versions.data());
    }
}
BENCHMARK(BM_HistoryList5000Versions)->Unit(benchmark::kMillisecond);

// `ostrel-cli history DEVICE-ID` end to end: start, working directory, database, listing, output.
void BM_CliHistory5000Versions(benchmark::State& state) {
    BenchHistory& h = benchHistory();
    const std::string command = std::string(OSTREL_PROGRAM_DIR) + "/ostrel-cli --documents '" +
                                h.documents.string() + "' history " + kDevice + " > /dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int code = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (code != 0) state.SkipWithError("ostrel-cli history failed");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_CliHistory5000Versions)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadTwoFullFiles(benchmark::State& state) {
    BenchHistory& h = benchHistory();
    for (auto _ : state) {
        const ParameterFile a =
            readParameterFile(h.paths.workDir + "/a.qxf", kKey, h.codePage, kMarker);
        const ParameterFile b =
            readParameterFile(h.paths.workDir + "/b.qxf", kKey, h.codePage, kMarker);
        if (!a.ok() || !b.ok()) state.SkipWithError("the files do not read");
        benchmark::DoNotOptimize(a.set.values.size() + b.set.values.size());
    }
}
BENCHMARK(BM_ReadTwoFullFiles)->Unit(benchmark::kMicrosecond);

void BM_DiffTwoFullFiles(benchmark::State& state) {
    BenchHistory& h = benchHistory();
    const ParameterCatalogue& catalogue = shippedCatalogue();
    for (auto _ : state) {
        const ParameterFile a =
            readParameterFile(h.paths.workDir + "/a.qxf", kKey, h.codePage, kMarker);
        const ParameterFile b =
            readParameterFile(h.paths.workDir + "/b.qxf", kKey, h.codePage, kMarker);
        const ConfigComparison c = compareConfigurations(a.set, b.set, catalogue);
        if (c.equal()) state.SkipWithError("the files should differ");
        benchmark::DoNotOptimize(c.differences.data());
    }
}
BENCHMARK(BM_DiffTwoFullFiles)->Unit(benchmark::kMicrosecond);

void BM_CompareTwoFullSets(benchmark::State& state) {
    BenchHistory& h = benchHistory();
    const ParameterCatalogue& catalogue = shippedCatalogue();
    const ParameterFile a =
        readParameterFile(h.paths.workDir + "/a.qxf", kKey, h.codePage, kMarker);
    const ParameterFile b =
        readParameterFile(h.paths.workDir + "/b.qxf", kKey, h.codePage, kMarker);
    for (auto _ : state) {
        const ConfigComparison c = compareConfigurations(a.set, b.set, catalogue);
        benchmark::DoNotOptimize(c.differences.data());
    }
}
BENCHMARK(BM_CompareTwoFullSets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
