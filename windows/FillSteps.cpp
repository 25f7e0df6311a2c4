/*
 * Drives the stepped fill: Start cancels any fill running, keeps the new step and its Done, and
 * runs the first step at once; a single-shot zero-interval timer runs each later step from the
 * event loop. Every Cancel bumps a generation counter, so RunStep can tell that the step it just
 * ran started or cancelled a fill, and then leave that fill's state alone.
 */
#include "FillSteps.h"

#include <QTimer>
#include <utility>

namespace qel {

std::vector<TItemRef<TPoolItem>> FillItems(const TPoolItemList& pool) {
  std::vector<TItemRef<TPoolItem>> items;
  items.reserve(static_cast<size_t>(pool.Count()));
  for (int i = 0; i < pool.Count(); ++i)
    items.emplace_back(pool.GetItem(i));
  return items;
}

TFillSteps::TFillSteps(QObject* parent) : QObject(parent), FTimer(new QTimer(this)) {
  FTimer->setSingleShot(true);
  FTimer->setInterval(0);
  connect(FTimer, &QTimer::timeout, this, [this] { RunStep(StepMs); });
}

TFillSteps::~TFillSteps() { Cancel(); }

void TFillSteps::Start(TStep Step, std::function<void()> Done) {
  Cancel();
  FStep = std::move(Step);
  FDone = std::move(Done);
  RunStep(StepMs);
}

void TFillSteps::Finish() {
  // A budget of -1 keeps the clock from ever being over, so the step can finish all its work in
  // this call.
  if (Running()) RunStep(-1);
}

void TFillSteps::Cancel() {
  ++FGeneration;
  FTimer->stop();
  FStep = nullptr;
  FDone = nullptr;
}

void TFillSteps::RunStep(int budgetMs) {
  if (!FStep) return;
  const uint64_t generation = FGeneration;
  const TStepClock clock(budgetMs);
  // A copy: the step may start another fill or cancel this one.
  const TStep step = FStep;
  const bool done = step(clock);
  if (generation != FGeneration) return; // superseded or cancelled meanwhile
  if (!done) {
    FTimer->start();
    if (OnStep) OnStep();
    return;
  }
  // Done is taken out before Cancel clears it, and runs with the fill already ended, so it may
  // start another.
  std::function<void()> finished = std::move(FDone);
  Cancel();
  if (finished) finished();
  if (OnStep) OnStep();
}

} // namespace qel
