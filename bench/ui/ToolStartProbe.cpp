// OSTREL Tool's start up to its first painted main window, as the program's own entry does it
// (QApplication, the tool-tip style, the names, the single instance, the window's start-up with
// the database copy and reset, the pages it builds at once), for the start-up benchmark.
// Arguments: the documents folder and the single-instance folder.
#include "FirstPaint.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/widgets/ToolTipTiming.h"

#include <QApplication>

int main(int argc, char** argv) {
    ostrel::bench::traceStep("main");
    if (argc < 3) return 2;
    QApplication qapp(argc, argv);
    ostrel::bench::traceStep("QApplication");
    QApplication::setStyle(new ostrel::ui::ToolTipTiming(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("OSTREL Tool"));
    QApplication::setDesktopFileName(QStringLiteral("ostrel-tool"));
    ostrel::ui::ApplicationOptions options;
    options.startUp.documentsDir = argv[1];
    options.instanceFolder = QString::fromLocal8Bit(argv[2]);
    ostrel::ui::Application app(options);
    ostrel::bench::traceStep("start-up steps and core");
    if (!app.claimInstance()) return 3;
    ostrel::bench::traceStep("single instance");
    ostrel::bench::FirstPaint firstPaint;
    if (!app.start()) return 4;
    ostrel::bench::traceStep("window made and shown");
    app.window().installEventFilter(&firstPaint);
    return qapp.exec();
}
