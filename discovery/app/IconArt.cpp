// Draws linkSCOUT's icon into a PNG file for the desktop entry: linkscout-iconart FILE.
#include "ScoutIcon.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: linkscout-iconart FILE.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    return ostrel::scout::drawScoutIcon(256).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
