// Cold start of the window: OSTREL Tool from the start of its process to its first painted main
// window (start_probe_tool), against a bare Qt main window from the start of its process to its
// first paint (start_probe_bare), both on the offscreen platform. The bare window draws no text
// at all; the same window with one label (start_probe_text) shows what the first text alone
// costs any window (font configuration, a font, glyphs), to read the tool's figure against. The
// three are started in turns, each in a fresh process (the tool with a fresh single-instance
// folder), so all see the same load of the machine and the same warm file cache. The counters
// are medians.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStarts = 15;
constexpr int kPaintTimeoutMs = 30000;
const std::string kProgramDir = OSTREL_PROGRAM_DIR;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string freshFolder(const std::string& base, const std::string& name) {
    std::string path = base + "/" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// Seconds from the spawn of the probe to its "painted" line.
double startToFirstPaint(const std::string& probe, std::vector<std::string> args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), kProgramDir + "/" + probe);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const auto start = Clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + probe);
    }
    std::string line;
    char buffer[64];
    pollfd watch{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&watch, 1, kPaintTimeoutMs) > 0) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (line.rfind("painted", 0) != 0) throw std::runtime_error(probe + " painted nothing");
    return seconds;
}

void BM_ColdStartToFirstPaint(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string base = std::filesystem::temp_directory_path().string() +
                             "/ostrel-startup-bench-" + std::to_string(::getpid());
    ::setenv("XDG_RUNTIME_DIR", freshFolder(base, "runtime").c_str(), 1);
    const std::string documents = freshFolder(base, "documents");
    std::vector<double> tools, bares, texts;
    try {
        // The first start creates the working directory; no first run is counted.
        startToFirstPaint("start_probe_tool", {documents, freshFolder(base, "instance")});
        startToFirstPaint("start_probe_bare", {});
        startToFirstPaint("start_probe_text", {});
        for (auto _ : state) {
            tools.push_back(
                startToFirstPaint("start_probe_tool", {documents, freshFolder(base, "instance")}));
            state.SetIterationTime(tools.back());
            bares.push_back(startToFirstPaint("start_probe_bare", {}));
            texts.push_back(startToFirstPaint("start_probe_text", {}));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    std::filesystem::remove_all(base);
    if (tools.empty()) return;
    state.counters["tool_ms"] = median(tools) * 1e3;
    state.counters["bare_ms"] = median(bares) * 1e3;
    state.counters["x_bare"] = median(tools) / median(bares);
    state.counters["text_ms"] = median(texts) * 1e3;
    state.counters["x_text"] = median(tools) / median(texts);
}

BENCHMARK(BM_ColdStartToFirstPaint)
    ->UseManualTime()
    ->Iterations(kStarts)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
