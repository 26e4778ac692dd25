#pragma once
// The composition root of OSTREL Tool: runs the start-up, creates every subsystem once, hands
// each the ports it needs (the window as Shell, the Qt scheduler) and opens the main window.
#include "core/StartUp.h"

#include <QString>

#include <memory>

namespace ostrel {
class ParameterStore;
}

namespace ostrel::ui {

class Dialogs;
class MainWindow;

struct ApplicationOptions {
    StartUpOptions startUp;
    QString instanceFolder;  // where the single-instance lock lives; empty: the runtime folder
};

class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Single instance: false when another instance runs (it has been asked to raise its
    // window); the program then ends with exit code 0.
    bool claimInstance();
    // Creates the window and runs its start-up; false when it could not be used.
    bool start();

    MainWindow& window();
    Dialogs& dialogs();
    const StartUp& startUp() const;
    // The parameter store of the program (edits made as the pages make them).
    ParameterStore& parameterStore();

    struct Parts;

private:
    std::unique_ptr<Parts> m;
};

// The program: QApplication, single instance, window, event loop. Returns the exit code.
int runOstrelTool(int argc, char** argv);

}  // namespace ostrel::ui
