#include "SaveBatches.h"

#include "KeptThreads.h"
#include "Pools.h"
#include "SaveJournal.h"

#include <algorithm>
#include <thread>

namespace qel {
namespace {

// Workers on the slots of a save's files, and how far they may run ahead of the taker.
constexpr size_t kMostWorkers = 6;
constexpr size_t kAheadPerWorker = 3;

} // namespace

TBatchMaker::TBatchMaker(const std::vector<const TPool*>& pools) {
  for (const TPool* pool : pools)
    for (size_t k = 0, n = pool->SaveBatches(); k < n; ++k)
      FJobs.emplace_back(pool, k);
  if (FJobs.size() < 2) return; // made by the taker
  const size_t workers =
      std::min({FJobs.size(), kMostWorkers, size_t(std::max(2u, std::thread::hardware_concurrency()) - 1)});
  FSlots.resize(workers * kAheadPerWorker);
  size_t posted = 0;
  for (; posted < workers; ++posted) {
    {
      std::lock_guard<std::mutex> lock(FLock);
      ++FWorkers;
    }
    if (!PostToKeptThread(kSaveFileSlots + posted, [this] { Work(); })) {
      std::lock_guard<std::mutex> lock(FLock);
      --FWorkers;
      break;
    }
  }
  if (posted == 0) FSlots.clear(); // no thread: the taker makes every batch
}

TBatchMaker::~TBatchMaker() {
  std::unique_lock<std::mutex> lock(FLock);
  FStop = true;
  FChanged.notify_all();
  FChanged.wait(lock, [this] { return FWorkers == 0; });
}

void TBatchMaker::Make(size_t job, TSlot& slot) const {
  slot.Bytes.clear();
  slot.Error = nullptr;
  try {
    FJobs[job].first->SaveBatch(FJobs[job].second, slot.Bytes);
    slot.Crc = TSaveJournal::Checksum(slot.Bytes);
  } catch (...) {
    slot.Error = std::current_exception();
  }
}

void TBatchMaker::Work() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    // A slot is free once the taker has gone past the batch before in it.
    FChanged.wait(lock,
                  [this] { return FStop || FNextToMake == FJobs.size() || FNextToMake < FReleased + FSlots.size(); });
    if (FStop || FNextToMake == FJobs.size()) break;
    const size_t job = FNextToMake++;
    TSlot& slot = FSlots[job % FSlots.size()];
    lock.unlock();
    Make(job, slot);
    lock.lock();
    slot.Ready = true;
    FChanged.notify_all();
  }
  --FWorkers;
  FChanged.notify_all();
}

std::string_view TBatchMaker::Next(uint32_t& crc) {
  TSlot* slot = &FOwn;
  {
    std::unique_lock<std::mutex> lock(FLock);
    const size_t job = FNextToGive++;
    if (!FSlots.empty()) {
      if (job > 0) {
        // The batch given last is done with: its slot is free.
        FSlots[(job - 1) % FSlots.size()].Ready = false;
        FReleased = job;
        FChanged.notify_all();
      }
      slot = &FSlots[job % FSlots.size()];
      FChanged.wait(lock, [slot] { return slot->Ready; });
    } else {
      lock.unlock();
      Make(job, FOwn);
    }
  }
  if (slot->Error) std::rethrow_exception(slot->Error);
  crc = slot->Crc;
  return slot->Bytes;
}

std::string JoinedBatches(const TPool& pool) {
  const size_t batches = pool.SaveBatches();
  std::string out;
  if (batches == 1) {
    pool.SaveBatch(0, out);
    return out;
  }
  TBatchMaker maker({&pool});
  uint32_t crc;
  for (size_t k = 0; k < batches; ++k)
    out += maker.Next(crc);
  return out;
}

} // namespace qel
