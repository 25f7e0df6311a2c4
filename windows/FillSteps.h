#pragma once
// Runs a long fill of a window in steps on the GUI thread: a step does what fits in a short
// slice of time, then the event loop runs (painting, input, other commands) before the next, so
// no fill holds the window still however large the project. A fill is superseded by the next
// Start, ended by Cancel or by the destruction of its runner: no step of it runs after that.
// Between steps the project can change, so a step checks that what it is about to show still
// lives (the items' life tokens).
#include "model/PoolItemList.h"

#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

namespace qel {

// The time a step may take, counted from its start.
class TStepClock {
public:
  explicit TStepClock(int budgetMs) : FBudgetMs(budgetMs) { FClock.start(); }
  // Whether the step should return now; a negative budget never ends a step (Finish).
  bool Over() const { return FBudgetMs >= 0 && FClock.elapsed() >= FBudgetMs; }

private:
  int FBudgetMs;
  QElapsedTimer FClock;
};

// The items a pool's view lists now, watched: a fill takes them at its start and skips those
// deleted before their turn.
std::vector<TItemRef<TPoolItem>> FillItems(const TPoolItemList& pool);

class TFillSteps : public QObject {
public:
  // Does part of the work until Clock is over; true once all of it is done.
  using TStep = std::function<bool(const TStepClock& Clock)>;
  // What a step may take: a screenful of rows shows in the first, and events wait no longer.
  static constexpr int kStepMs = 25;
  // The budget every fill's steps get; tests set 0, so that each step does the least a fill
  // does per look at the clock.
  static inline int StepMs = kStepMs;

  explicit TFillSteps(QObject* parent = nullptr);
  ~TFillSteps() override;

  // Supersedes the fill running, runs the new one's first step at once and the others from the
  // event loop; Done runs once after the last step (not after a Cancel).
  void Start(TStep Step, std::function<void()> Done = {});
  // Runs what is left of the fill at once, for a caller that needs all of it now.
  void Finish();
  void Cancel();
  bool Running() const { return static_cast<bool>(FStep); }
  // Fills started so far (a step can tell whether it was superseded).
  uint64_t Generation() const { return FGeneration; }
  // Runs after each step (the last one included), so a window can show how far the fill got.
  std::function<void()> OnStep;

private:
  // Runs one step; ends the fill when it is done.
  void RunStep(int budgetMs);

  TStep FStep;
  std::function<void()> FDone;
  QTimer* FTimer;
  uint64_t FGeneration = 0;
};

} // namespace qel
