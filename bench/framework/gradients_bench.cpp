// Painting speed of a 200x40 button face, border 1, for every gradient kind
// in the normal state (0) and the focused state (1). Each face draws three
// gradients. The goal is at least 5,000 faces a second on one core for the
// slowest kind.
//
// Build and run: cmake --build build --target bench_gradients && build/bin/bench_gradients
#include "vx_graphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

void ButtonFace(benchmark::State &state)
{
    QWidget control;
    control.resize(200, 40);
    TVXArtistic a(&control);
    a.SetScheme(tcLaranja, nullptr);
    a.setBorderWidth(1);
    a.setGradientType(TVXGradientType(state.range(0)));
    QImage img(200, 40, QImage::Format_RGB32);
    QPainter p(&img);
    for (auto _ : state)
        a.PaintState(p, int(state.range(1)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ButtonFace)->ArgNames({"kind", "state"})->ArgsProduct({benchmark::CreateDenseRange(0, 26, 1), {0, 1}});

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
