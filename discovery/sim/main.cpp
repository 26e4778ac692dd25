// ostrel-discsim: simulated devices that answer linkSCOUT on the discovery port.
#include "DiscoveryResponder.h"
#include "ResponderCommandLine.h"
#include "core/AtomicFile.h"
#include "platform/LoopScheduler.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace {

// A signal handler gets no context argument, so it finds the loop through this pointer, which is
// null except around run().
ostrel::LoopScheduler* g_loop = nullptr;

void onSignal(int) {
    if (g_loop) g_loop->quit();
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &tm);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ostrel::scout::sim;
    std::string error;
    const auto cl =
        parseResponderCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::cerr << "ostrel-discsim: " << error << "\n\n" << kResponderUsage;
        // Status 2 means a wrong command line, 1 a responder that could not start.
        return 2;
    }
    if (cl->help) {
        std::cout << kResponderUsage;
        return 0;
    }
    if (cl->version) {
        std::cout << responderVersionLine() << "\n";
        return 0;
    }
    ostrel::LoopScheduler loop(ostrel::LoopScheduler::Time::Real);
    const std::string logFile = cl->logFile;
    // The callback holds logFile by reference, so logFile is declared before the responder and
    // outlives it. Flushing shows each line at once, even through a pipe.
    DiscoveryResponder responder(loop, cl->options, [&logFile](const std::string& line) {
        const std::string stamped = timeStamp() + " " + line + "\n";
        std::cout << stamped << std::flush;
        if (!logFile.empty()) ostrel::appendToFile(logFile, stamped);
    });
    if (!responder.start()) {
        std::cerr << "ostrel-discsim: " << responder.error() << "\n";
        return 1;
    }
    // Set before the handlers are installed, so the first signal already finds the loop; cleared
    // after run() so that a late one does nothing.
    g_loop = &loop;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    loop.run();
    g_loop = nullptr;
    return 0;
}
