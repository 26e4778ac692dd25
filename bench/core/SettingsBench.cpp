// Settings reads as the tool makes them: an integer switch asked for every console text and
// serial chunk, a text key, and a key of the shipped defaults file, from files of the size the
// tool keeps; beside them a read after the file was rewritten.
#include "core/Settings.h"
#include "core/SettingsKeys.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace ostrel;

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An init.ini with the sections a working copy gathers, and the shipped defaults.
struct BenchFiles {
    std::filesystem::path dir;
    SettingsFiles files;

    BenchFiles() {
        dir = std::filesystem::temp_directory_path() /
              ("ostrel-settings-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string init =
            "[SYSTEM]\r\nLang=en\r\nToolVer=2\r\nAutoRead=1\r\nCodePage=WINDOWS-1250\r\n"
            "[DEBUG]\r\nConsole=0\r\nLog=0\r\nFormat=28\r\nSerial=0\r\nSql=0\r\nMem=0\r\n"
            "SeparateLog=1\r\nShowAllChars=1\r\n[ELESZTES]\r\nEnable=0\r\n"
            "[CLOUD]\r\nPrgParam=1\r\nHeartBeatTimer=30\r\nStatusTimer=5\r\n";
        init += "[USB]\r\n";
        for (int n = 1; n <= 20; ++n)
            init += "Node" + std::to_string(n) + "=/dev/ttyACM" + std::to_string(n) + "\r\n";
        writeFile(dir / "init.ini", init);
        writeFile(dir / "gui.ini", "[DATE_TIME_FORMAT]\r\nDateSep=.\r\nTimeSep=:\r\n");
        writeFile(dir / "defaults.ini",
                  "[DEFAULTS]\r\nPassword=6817\r\nNotFoundMarker=5f0c9e27-b3a8-4d61\r\n"
                  "[RELAY]\r\nHost=relay.ostrel.example\r\n[VENDOR]\r\nMacPrefix=001EC0\r\n");
        files = SettingsFiles{(dir / "prog-init.ini").string(), (dir / "init.ini").string(),
                              (dir / "gui.ini").string(), (dir / "defaults.ini").string()};
    }
    ~BenchFiles() { std::filesystem::remove_all(dir); }
};

BenchFiles& benchFiles() {
    static BenchFiles files;
    return files;
}

void BM_SettingsGetInt(benchmark::State& state) {
    const Settings settings(benchFiles().files);
    for (auto _ : state) benchmark::DoNotOptimize(settings.get(settings::kDebugConsole));
}
BENCHMARK(BM_SettingsGetInt);

void BM_SettingsGetText(benchmark::State& state) {
    const Settings settings(benchFiles().files);
    for (auto _ : state) benchmark::DoNotOptimize(settings.get(settings::kSystemCodePage));
}
BENCHMARK(BM_SettingsGetText);

void BM_SettingsGetShipped(benchmark::State& state) {
    const Settings settings(benchFiles().files);
    for (auto _ : state) benchmark::DoNotOptimize(settings.get(settings::kDefaultRelayHost));
}
BENCHMARK(BM_SettingsGetShipped);

// A key written and read back, as a window that remembers its port does.
void BM_SettingsSetThenGet(benchmark::State& state) {
    const Settings settings(benchFiles().files);
    int value = 0;
    for (auto _ : state) {
        settings.set(settings::kSystemAutoRead, ++value & 1);
        benchmark::DoNotOptimize(settings.get(settings::kSystemAutoRead));
    }
}
BENCHMARK(BM_SettingsSetThenGet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
