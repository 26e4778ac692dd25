// The icons a window start asks for: the nine toolbar faces at 40 pixels, the two Connection
// page buttons at 24 pixels, the disconnect face and the logo, from the shipped ICON folder;
// asked for again and again, as every connect and disconnect re-tints the faces. (The first
// iteration decodes the files; the figure is that of the later ones.) Run with
// QT_QPA_PLATFORM=offscreen where there is no display.
#include "ui/widgets/TintedIcon.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

using ostrel::ui::plainIcon;
using ostrel::ui::tintedIcon;

const QString kIconDir = QStringLiteral(OSTREL_PROGRAM_DIR "/ICON");

const char* const kToolbar[] = {"icon_connect", "icon_cloud",  "icon_read",
                                "icon_write",   "icon_reset",  "icon_load",
                                "icon_save",    "icon_export", "icon_settings"};

void BM_IconsOfAWindowStart(benchmark::State& state) {
    const QColor steelBlue(70, 130, 180), cadetBlue(95, 158, 160), indianRed(205, 92, 92);
    for (auto _ : state) {
        for (const char* name : kToolbar)
            benchmark::DoNotOptimize(tintedIcon(kIconDir, name, 40, steelBlue));
        benchmark::DoNotOptimize(tintedIcon(kIconDir, "icon_connect", 24, cadetBlue));
        benchmark::DoNotOptimize(tintedIcon(kIconDir, "icon_cloud", 24, cadetBlue));
        // Connecting and disconnecting re-tint the faces.
        benchmark::DoNotOptimize(tintedIcon(kIconDir, "icon_disconnect", 40, indianRed));
        benchmark::DoNotOptimize(plainIcon(kIconDir, "ostrel", 140));
    }
}
BENCHMARK(BM_IconsOfAWindowStart)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
