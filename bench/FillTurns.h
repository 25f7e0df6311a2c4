#pragma once
// The GUI thread's turns while a window fills in steps: each turn timed (the call that starts
// the fill, then each pass of the event loop until the fill is over). The longest turn is the
// longest time the window could not answer; the total is the fill's wall time.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace qel::bench {

class TFillTurns {
public:
  // Times one turn.
  template <class F> void Turn(F&& turn) {
    QElapsedTimer clock;
    clock.start();
    turn();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    FLongestMs = std::max(FLongestMs, ms);
    ++FTurns;
  }
  // For work that lets events through itself: Start begins a turn, Lap ends it (and begins
  // the next).
  void Start() { FLap.start(); }
  void Lap() {
    const double ms = static_cast<double>(FLap.nsecsElapsed()) / 1e6;
    FLongestMs = std::max(FLongestMs, ms);
    ++FTurns;
    FLap.start();
  }
  // Passes of the event loop while Filling() holds, and one more (the last paint).
  template <class F> void RunWhile(F&& filling) {
    do
      Turn([] { QApplication::processEvents(); });
    while (filling());
  }
  // Counters: the longest turn over all iterations, and the turns per iteration.
  void Report(benchmark::State& state) const {
    state.counters["longest_turn_ms"] = FLongestMs;
    state.counters["turns"] = benchmark::Counter(FTurns, benchmark::Counter::kAvgIterations);
  }

private:
  double FLongestMs = 0;
  double FTurns = 0;
  QElapsedTimer FLap;
};

} // namespace qel::bench
