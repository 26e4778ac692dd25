// ostrel-cli fleet backup end to end: simulated devices with 30 KiB configurations behind
// ostrel-relaysim on loopback with a 20 ms answer delay, backed up with N sessions at once, for
// 100 to 1000 devices. Each run is the program as a user starts it; its wall time and peak
// memory (the child's maximum resident set) are measured. A simulator without --delay-ms and
// --devices N (an older build; OSTREL_RELAYSIM names another program) is given the devices in
// a file and configurations padded here, and answers at once: the figures then say so.
//
// Figures: one device's backup time (the session's own "seconds", median of single-device
// runs), the time of M devices at N sessions against (M / N) x that time, and the memory each
// further session adds: (peak at N - peak at 1) / (N - 1), for identify (sessions that hold
// no configuration) and for backup (sessions in a transfer).
#include "support/TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgramDir = OSTREL_PROGRAM_DIR;
constexpr std::size_t kConfigBytes = 30 * 1024;
constexpr int kDelayMs = 20;
constexpr int kSingleRuns = 5;

using Clock = std::chrono::steady_clock;

struct Run {
    int exitCode = -1;
    double seconds = 0;
    long peakKiB = 0;
    std::string out;
};

// Runs the program to its end, standard output into a file; wall time and peak memory.
Run runProgram(const std::vector<std::string>& args, const std::string& outFile) {
    Run run;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::dup2(null, STDIN_FILENO);
        std::vector<char*> argv;
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    std::ifstream in(outFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

std::string relayProgram() {
    const char* other = std::getenv("OSTREL_RELAYSIM");
    return other && *other ? other : kProgramDir + "/ostrel-relaysim";
}

// The simulated relay, started with --port 0; its first line tells the port.
struct Relay {
    pid_t pid = -1;
    int port = 0;
    explicit Relay(std::vector<std::string> args) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            args.insert(args.begin(), relayProgram());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::string line;
        char c = 0;
        pollfd p{pipeFds[0], POLLIN, 0};
        while (::poll(&p, 1, 10000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
        const std::size_t colon = line.rfind(':');
        if (colon != std::string::npos) port = std::atoi(line.c_str() + colon + 1);
    }
    ~Relay() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

// The check byte of a device code: CRC-8 with polynomial 0x2F, no reflection, start 0.
std::uint8_t checkByte(const std::uint8_t* bytes, std::size_t n) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x2F : crc << 1);
    }
    return crc;
}

std::string deviceCode(int i) {
    const unsigned six = 0x100000u + static_cast<unsigned>(i) * 17u;
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(six >> 16),
                                   static_cast<std::uint8_t>(six >> 8),
                                   static_cast<std::uint8_t>(six)};
    char code[16];
    std::snprintf(code, sizeof code, "%06X%02X", six, checkByte(bytes, sizeof bytes));
    return code;
}

// The shipped default configurations, the second generation's grown to 30 KiB with
// parameters of its own (the upload carries them; the backup keeps the catalogue's).
void writeConfigs(const std::string& dir) {
    std::filesystem::create_directories(dir);
    for (const char* name : {"config-gen1.ini", "config-gen2.ini"}) {
        std::ifstream in(kProgramDir + "/devsim/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string config = text.str();
        if (std::string(name) == "config-gen2.ini") {
            config += "[bench]\r\n";
            for (int k = 0; config.size() < kConfigBytes; ++k)
                config += "pad" + std::to_string(k) + "=" + std::string(40, 'a' + k % 26) + "\r\n";
        }
        std::ofstream(dir + "/" + name, std::ios::binary) << config;
    }
}

// The simulator makes up devices and holds its answers itself.
bool relayMakesFleets(const std::string& scratch) {
    const Run help = runProgram({relayProgram(), "--help"}, scratch);
    return help.out.find("--delay-ms") != std::string::npos &&
           help.out.find("--config-size") != std::string::npos;
}

int lineCount(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

double sessionSeconds(const std::string& jsonLine) {
    const std::size_t at = jsonLine.find("\"seconds\": ");
    return at == std::string::npos ? 0 : std::atof(jsonLine.c_str() + at + 11);
}

}  // namespace

int main(int argc, char** argv) {
    int most = 1000;
    if (argc > 1) most = std::max(1, std::atoi(argv[1]));
    ostrel::test::TempDir dir;
    const bool fleets = relayMakesFleets(dir.file("help.txt"));
    std::vector<std::string> relayArgs{"--port", "0"};
    std::vector<std::string> codes;
    if (fleets) {
        relayArgs.insert(relayArgs.end(),
                         {"--devices", std::to_string(most), "--seed", "7", "--config-size",
                          std::to_string(kConfigBytes), "--delay-ms", std::to_string(kDelayMs),
                          "--write-devices", dir.file("devices.txt")});
    } else {
        writeConfigs(dir.file("configs"));
        std::ofstream devices(dir.file("devices.txt"));
        for (int i = 0; i < most; ++i) devices << deviceCode(i) << "\n";
        relayArgs.insert(relayArgs.end(), {"--devices", dir.file("devices.txt"), "--config-dir",
                                           dir.file("configs")});
    }
    Relay relay(relayArgs);
    if (relay.port <= 0) {
        std::fprintf(stderr, "fleet_bench: ostrel-relaysim did not start\n");
        return 1;
    }
    // "CODE PASSWORD GEN" lines (made up by the simulator) or codes alone (the shipped default
    // password, as the tool has it).
    {
        std::ifstream list(dir.file("devices.txt"));
        std::ofstream passwords(dir.file("passwords.txt"));
        for (std::string line; std::getline(list, line);) {
            std::istringstream words(line);
            std::string code, password;
            words >> code >> password;
            if (code.empty()) continue;
            codes.push_back(code);
            if (!password.empty()) passwords << code << " " << password << "\n";
        }
    }
    ::chmod(dir.file("passwords.txt").c_str(), 0600);
    const bool delay = fleets;
    std::printf("relay answer delay: %s\n",
                delay ? "20 ms" : "none (this ostrel-relaysim has no --delay-ms)");

    const auto fleet = [&](int devices, int jobs, const char* job, const std::string& tag) {
        const std::string list = dir.file("fleet-" + tag + ".txt");
        std::ofstream file(list);
        for (int i = 0; i < devices && i < static_cast<int>(codes.size()); ++i)
            file << codes[static_cast<std::size_t>(i)] << "\n";
        file.close();
        std::vector<std::string> args{kProgramDir + "/ostrel-cli",
                                      "--documents",
                                      dir.file("Documents"),
                                      "--relay",
                                      "127.0.0.1:" + std::to_string(relay.port),
                                      "fleet",
                                      list,
                                      job,
                                      "--jobs",
                                      std::to_string(jobs),
                                      "--json",
                                      "--passwords",
                                      dir.file("passwords.txt")};
        if (std::string(job) == "backup") args.insert(args.end(), {"--out", dir.file("backups")});
        return runProgram(args, dir.file("out-" + tag + ".jsonl"));
    };

    std::vector<double> singles;
    double singleWall = 0;
    for (int r = 0; r < kSingleRuns; ++r) {
        const Run one = fleet(1, 1, "backup", "single");
        if (one.exitCode != 0) {
            std::fprintf(stderr, "fleet_bench: one device's backup failed: %s\n", one.out.c_str());
            return 1;
        }
        singles.push_back(sessionSeconds(one.out));
        singleWall += one.seconds / kSingleRuns;
    }
    std::sort(singles.begin(), singles.end());
    const double t1 = singles[singles.size() / 2];
    std::printf(
        "one device's backup: %.3f s in its session (median of %d), %.3f s for the "
        "whole program\n",
        t1, kSingleRuns, singleWall);

    std::printf("\n%8s %6s %10s %10s %7s %6s %10s\n", "devices", "jobs", "wall s", "bound s",
                "ratio", "ok", "peak MiB");
    for (const int jobs : {16, 64}) {
        for (const int devices : {100, 250, 500, 1000}) {
            if (devices > most) continue;
            const Run run = fleet(devices, jobs, "backup", std::to_string(jobs));
            const double bound = (static_cast<double>(devices) / jobs) * t1;
            std::printf("%8d %6d %10.2f %10.2f %7.2f %6d %10.1f\n", devices, jobs, run.seconds,
                        bound, run.seconds / bound, lineCount(run.out, "\"ok\": true"),
                        static_cast<double>(run.peakKiB) / 1024.0);
        }
    }

    // Peak memory hardly depends on the number of devices, only on the sessions at once: a
    // few devices for one session, one round of sessions for many.
    std::printf("\nmemory per session (peak resident set):\n");
    for (const char* job : {"identify", "backup"}) {
        const Run one = fleet(std::min(most, 8), 1, job, std::string(job) + "-1");
        for (const int jobs : {16, 64}) {
            const Run many = fleet(std::min(most, jobs), jobs, job, std::string(job) + "-n");
            std::printf(
                "  %-8s jobs %2d: peak %.1f MiB (jobs 1: %.1f MiB), %.1f KiB per "
                "further session (%d of %d ok)\n",
                job, jobs, many.peakKiB / 1024.0, one.peakKiB / 1024.0,
                static_cast<double>(many.peakKiB - one.peakKiB) / (jobs - 1),
                lineCount(many.out, "\"ok\": true"), std::min(most, jobs));
        }
    }
    return 0;
}
