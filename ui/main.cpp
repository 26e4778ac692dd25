// OSTREL Tool: takes no arguments.
#include "Application.h"

int main(int argc, char** argv) {
    return ostrel::ui::runOstrelTool(argc, argv);
}
