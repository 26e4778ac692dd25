#pragma once
// Programs run by the end-to-end tests: one run to its end with its outputs, or one kept running
// in the background until the object goes away (it also ends with the test program).
#include <string>
#include <vector>

namespace ostrel::scout::test {

struct CommandRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out, err;
};

// argv[0] is looked up on the PATH when it has no "/"; cwd empty: the test's own.
CommandRun runCommand(const std::vector<std::string>& argv, const std::string& cwd = {});

class BackgroundCommand {
public:
    // Both outputs go to outputFile; cwd empty: the test's own.
    BackgroundCommand(const std::vector<std::string>& argv, const std::string& outputFile,
                      const std::string& cwd = {});
    ~BackgroundCommand();
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;
    bool started() const { return m_pid > 0; }
    // Still running (not yet exited).
    bool isRunning();

private:
    int m_pid = -1;
};

// Waits until the file holds the text; false after about ten seconds.
bool waitForText(const std::string& file, const std::string& text);
// Waits until the path exists; false after about ten seconds.
bool waitForPath(const std::string& path);

}  // namespace ostrel::scout::test
