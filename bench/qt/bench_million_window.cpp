// The desktop window on the largest sheet the program allows, 1,000,000 rows of two columns: a
// repaint of the scatter plot of all its pairs at 1920 x 1080 (antialiased, through the Qt
// canvas; the goal is under 100 ms), and a frame of the sheet after scrolling a page or jumping
// with the thumb (the goal is under 16 ms).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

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

constexpr int kRows = 1000000;

struct Window {
    Window() {
        RegisterAllCommands(view);
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 1);
        char text[32];
        for (int r = 1; r <= kRows; ++r) {
            const double x = noise(random) * 10 + 50;
            std::snprintf(text, sizeof text, "%.3f", x);
            doc.SetCellText(1, r, text);
            std::snprintf(text, sizeof text, "%.3f", 0.8 * x + noise(random) * 4);
            doc.SetCellText(2, r, text);
        }
        view.SetClientSize(image.width(), image.height());
    }
    void Paint() {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QtCanvas canvas(painter, image.width(), image.height(), font);
        view.OnDraw(canvas);
    }
    ScriptedPlatform platform;
    CKALDODoc doc{kRows};
    CKALDOView view{doc, platform};
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
    QFont font{"Noto Sans CJK JP", 9};
};

Window& TheWindow() {
    static Window window;
    return window;
}

void BM_ScatterRepaintMillion(benchmark::State& state) {
    Window& w = TheWindow();
    w.doc.SetTwoGroupX(1);
    w.doc.SetTwoGroupY(2);
    w.view.OnCommand(cmd::kScatter);
    for (auto _ : state) w.Paint();
    std::string error;
    w.platform.LoadAnswers("no\n", &error);  // leaving the graph: not saved
    w.view.OnCommand(cmd::kDataWindow);
}

// A page down and its frame; at the end of the sheet the thumb goes back to the top.
void BM_SheetPageScroll(benchmark::State& state) {
    Window& w = TheWindow();
    w.view.OnCommand(cmd::kDataWindow);
    for (auto _ : state) {
        w.view.OnVScroll(ScrollRequest::PageForward);
        w.Paint();
    }
}

// The thumb dragged along the whole sheet, a frame at each of its positions.
void BM_SheetThumbScroll(benchmark::State& state) {
    Window& w = TheWindow();
    w.view.OnCommand(cmd::kDataWindow);
    int position = 0;
    for (auto _ : state) {
        position = (position + 7) % 101;
        w.view.OnVScroll(ScrollRequest::Thumb, position);
        w.Paint();
    }
}

BENCHMARK(BM_ScatterRepaintMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetPageScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetThumbScroll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
