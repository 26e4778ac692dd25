// ostrel-cli: OSTREL Tool's jobs without a window.
#include "cli/CliCommands.h"

#include <unistd.h>
#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    return ostrel::cli::runCli(words, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
