#pragma once
// The whole tool without a window against the simulated device: a temporary program folder
// (init.ini, defaults.ini, data.db), ostrel-devsim on a pseudo-terminal behind a symbolic link
// that [SERIAL] Node5 points port 5 at, the real ToolCore on a virtual-time loop and a recording
// shell. Timers run in virtual time; the terminal I/O is real.
#include "DevSimProcess.h"
#include "app/ToolCore.h"
#include "platform/LoopScheduler.h"
#include "support/RecordingShell.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::test {

// Records each command the tool sends (they reach the console one call each).
class CommandShell final : public RecordingShell {
public:
    std::vector<std::string> shown;
    void showConsoleText(const std::string& text) override {
        shown.push_back(text);
        RecordingShell::showConsoleText(text);
    }
    // Shown texts that start with the prefix (commands the tool sent).
    std::vector<std::string> sentStartingWith(const std::string& prefix) const;
    int writeLinesSent() const;
    int count(const std::string& call) const;
};

struct ToolRigOptions {
    int generation = 2;
    std::vector<std::string> simArgs;  // further ostrel-devsim options
    // A statement run on the copied data.db before the tool opens it.
    std::string catalogueEdit;
    // Timers in real time, as the CLI runs them (benchmarks); tests use virtual time.
    bool realTime = false;
    // More lines for the working directory's init.ini (whole sections, "\r\n" line ends).
    std::string extraInit = {};
};

class ToolRig {
public:
    explicit ToolRig(ToolRigOptions options);
    ~ToolRig();

    // Runs the loop (real I/O; when idle in virtual time, the clock moves 10 ms) until done()
    // holds or realTimeoutMs passed.
    bool pump(const std::function<bool()>& done, int realTimeoutMs = 20000);
    // Lets the loop run for a while of real time.
    void settle(int realMs);

    bool connectAndIdentify();
    // Starts a read and waits for its success and the device's log-out.
    bool read();
    // Starts a write and waits for its success and the device's reset.
    bool write();
    // Successful results of the job so far.
    int successes(int jobCode) const;
    // After a reset: waits for the device to come back and connects again.
    bool reconnect();

    // The value columns of one parameter of the current table (nullopt for NULL).
    std::optional<std::string> column(const std::string& section, const std::string& parameter,
                                      const std::string& name);
    bool setValue(const std::string& section, const std::string& parameter,
                  const std::string& value);

    std::string file(const std::string& name) const { return dir.file("prog/" + name); }

    TempDir dir;
    LoopScheduler loop;
    CommandShell shell;
    DevSimProcess sim;
    std::unique_ptr<ToolCore> core;
    int generation;
    bool realTime;
    int resets = 0;
};

}  // namespace ostrel::test
