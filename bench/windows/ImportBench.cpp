// The import of a project of 100,000 notes into a small one, as the keeper runs it: the GUI
// thread's turns between the passes of the event loop that the import's progress calls make
// (between the files, range 1 = 0; also while a file's items are taken, range 1 = 1).
#include "FillTurns.h"
#include "GeneratedProject.h"
#include "model/Container.h"
#include "model/ContainerHost.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>

using namespace qel;

namespace {

std::string ProjectFile(int notes) { return bench::ProjectFileOf(notes, "qel-bench-import"); }

// Lets events through as the keeper's import does; each call ends a turn of the model.
class TPassingEvents : public IProgressBar {
public:
  TPassingEvents(bench::TFillTurns& turns, bool paced) : FTurns(turns), FPaced(paced) {}
  void SetRange(int, int) override {}
  void SetPosition(int) override { Pass(); }
  void Pace() override {
    if (FPaced) Pass();
  }

private:
  void Pass() {
    FTurns.Lap();
    FTurns.Turn([] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    FTurns.Start();
  }
  bench::TFillTurns& FTurns;
  bool FPaced;
};

void BM_ImportTurns(benchmark::State& state) {
  const std::string file = ProjectFile(static_cast<int>(state.range(0)));
  QWidget window; // something to paint
  window.resize(400, 300);
  window.show();
  bench::TFillTurns turns;
  TPassingEvents passing(turns, state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    bench::TProjectShape shape;
    shape.Notes = 10;
    auto project = bench::GenerateProject(shape);
    project->ProgressBar = &passing;
    QApplication::processEvents();
    state.ResumeTiming();
    turns.Start();
    project->Import(file, project->ImportOffsets());
    turns.Lap();
    state.PauseTiming();
    project.reset();
    state.ResumeTiming();
  }
  turns.Report(state);
}
BENCHMARK(BM_ImportTurns)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
