// OSTREL Tool: opens its window; --help and --version print and end.
#include "Application.h"

int main(int argc, char** argv) {
    return ostrel::ui::runOstrelTool(argc, argv);
}
