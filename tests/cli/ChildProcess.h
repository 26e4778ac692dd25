#pragma once
// Programs of the build run as child processes: one run to its end with its outputs, or one
// kept running in the background (the simulated device) until the object goes away.
#include <string>
#include <vector>

namespace ostrel::test {

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out, err;
};

// Runs the program with the arguments, standard input from /dev/null, the environment of the
// test with the given "NAME=value" entries set. outputDir receives the captured outputs.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const std::string& outputDir);

class BackgroundProgram {
public:
    // Both outputs go to outputFile; environment as for runProgram.
    BackgroundProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& outputFile,
                      const std::vector<std::string>& environment = {});
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool started() const { return m_pid > 0; }
    // Sends the signal; false when the program is not running.
    bool signal(int number);
    // Waits for the program's end: its exit code, or -1 when it did not exit normally.
    int waitForExit();

private:
    int m_pid = -1;
};

// Waits (polling) until the path exists; false when it does not within about ten seconds.
bool waitForPath(const std::string& path);
// Waits (polling) until the file holds the text count times; false when it does not within
// about thirty seconds.
bool waitForText(const std::string& path, const std::string& text, int count = 1);

}  // namespace ostrel::test
