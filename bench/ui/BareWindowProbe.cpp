// The bare limit of a window start: a Qt main window of the tool's smallest size with an empty
// central widget, shown, up to its first paint.
#include "FirstPaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    ostrel::bench::traceStep("main");
    QApplication qapp(argc, argv);
    ostrel::bench::traceStep("QApplication");
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.setMinimumSize(841, 623);
    ostrel::bench::FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    ostrel::bench::traceStep("window made and shown");
    return qapp.exec();
}
