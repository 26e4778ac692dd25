// The least a window that shows any text costs: the bare window of the start-up benchmark with
// one label in it, up to its first paint. Its text makes Qt read the font configuration, load a
// font and draw glyphs, which the empty window never does and every window of the tool must.
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    ostrel::bench::traceStep("main");
    QApplication qapp(argc, argv);
    ostrel::bench::traceStep("QApplication");
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Connection")));
    window.setMinimumSize(841, 623);
    ostrel::bench::FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    ostrel::bench::traceStep("window made and shown");
    return qapp.exec();
}
