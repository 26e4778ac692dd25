#pragma once
// OSTREL Tool with its window: runs the start-up, makes the main window and then the core
// (app/ToolCore, which owns every subsystem) on the Qt scheduler with the window as its Shell
// and Prompt, and starts and shows the window.
#include "core/StartUp.h"
#include "ui/ports/GraphicalSession.h"

#include <QString>

#include <memory>

namespace ostrel {
class ParameterStore;
class ToolCore;
}  // namespace ostrel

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
    // Runs the window's start-up and shows it; false when it could not be used.
    bool start();

    MainWindow& window();
    Dialogs& dialogs();
    const StartUp& startUp() const;
    // The parameter store of the program (edits made as the pages make them).
    ParameterStore& parameterStore();
    // The window-less core: every subsystem and its wiring.
    ToolCore& core();

    struct Parts;

private:
    std::unique_ptr<Parts> m;
};

int runOstrelTool(int argc, char** argv);

}  // namespace ostrel::ui
