#pragma once
// The simulated device program (ostrel-devsim from the program folder) run by a test: started
// with its documented options, its printed terminal paths followed, stopped with SIGTERM.
#include <sys/types.h>
#include <string>
#include <vector>

namespace ostrel::test {

class DevSimProcess {
public:
    DevSimProcess() = default;
    ~DevSimProcess();
    DevSimProcess(const DevSimProcess&) = delete;
    DevSimProcess& operator=(const DevSimProcess&) = delete;

    // Starts the program and waits until it printed its first terminal path.
    bool start(const std::vector<std::string>& args, int timeoutMs = 10000);
    void stop();
    bool running() const { return m_pid > 0; }

    // Terminal paths printed so far: one at the start and one after each reset.
    int pathsPrinted();
    // Waits (real time) until count paths have been printed.
    bool waitForPaths(int count, int timeoutMs = 10000);

private:
    void readOutput();

    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_output;
};

}  // namespace ostrel::test
