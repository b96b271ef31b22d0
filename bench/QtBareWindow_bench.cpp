// The peer of the program's start (Start_bench): a bare Qt window, a label,
// from the process's launch to the window shown and painted, with the
// resident memory and large pages held then. Qt alone.
#include <QApplication>
#include <QLabel>

#include "StartMemory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const int Offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

void BM_QtBareWindowShown(benchmark::State& State) {
    (void)Offscreen;
    for (auto _ : State) {
        int argc = 1;
        char name[] = "QtBareWindow_bench";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        QLabel label("A bare window");
        label.show();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        start_memory::Report(State);
        State.SetIterationTime(State.counters["first_ms"] / 1e3);
    }
}
BENCHMARK(BM_QtBareWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
