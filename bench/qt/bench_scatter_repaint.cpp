// A repaint of the scatter-plot window at 1920 x 1080 with 20000 pairs, as the desktop program
// paints it (antialiased, through the Qt canvas). The target is under 16 ms, one frame.
#include <cstdio>
#include <cstdlib>
#include <random>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "QtCanvas.h"
#include "ScriptedPlatform.h"
#include "commands/AllCommands.h"
#include "doc/KALDODoc.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace {

using namespace kaldo;

// All setup runs once before the timed loop, so only the repaint is measured; the sheet, view and
// image last for the whole benchmark.
void BM_ScatterRepaint(benchmark::State& state) {
    ScriptedPlatform platform;
    CKALDODoc doc(20000);
    CKALDOView view(doc, platform);
    RegisterAllCommands(view);
    // The fixed seed makes every run fill the same 20000 pairs. Each y is 0.8 times its x plus
    // noise, which gives a correlated cloud around x = 50.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 1);
    char text[32];
    for (int r = 1; r <= 20000; ++r) {
        const double x = noise(random) * 10 + 50;
        std::snprintf(text, sizeof text, "%.3f", x);
        doc.SetCellText(1, r, text);
        std::snprintf(text, sizeof text, "%.3f", 0.8 * x + noise(random) * 4);
        doc.SetCellText(2, r, text);
    }
    // The view is switched to the scatter window before the loop, so each OnDraw paints the plot.
    view.OnCommand(cmd::kScatter);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QFont font("Noto Sans CJK JP", 9);
    for (auto _ : state) {
        // A new painter and canvas are made in each iteration, so their setup counts in every
        // frame; the painter ends at the end of each pass.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QtCanvas canvas(painter, image.width(), image.height(), font);
        view.OnDraw(canvas);
    }
}
BENCHMARK(BM_ScatterRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // An offscreen platform is set only when the environment names none, and before the
    // QApplication that needs it is built.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
