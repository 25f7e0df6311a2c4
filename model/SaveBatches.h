#pragma once
// Makes the batches of the pools' data files on kept threads, a few ahead of the one thread
// that takes them in file order, so that a save holds only those few batches at a time.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

class TPool;

class TBatchMaker {
public:
  // Every batch of the first pool, then of the second, ... The pools are only read, on other
  // threads, until this is destroyed: nothing may change them meanwhile.
  explicit TBatchMaker(const std::vector<const TPool*>& pools);
  // Stops the threads and waits for them.
  ~TBatchMaker();
  TBatchMaker(const TBatchMaker&) = delete;
  TBatchMaker& operator=(const TBatchMaker&) = delete;

  // The next batch's bytes (valid until the next call) and their CRC-32; raises what making
  // it raised. Called as many times as there are batches.
  std::string_view Next(uint32_t& crc);

private:
  struct TSlot {
    std::string Bytes;
    uint32_t Crc = 0;
    std::exception_ptr Error;
    bool Ready = false;
  };
  void Work();
  void Make(size_t job, TSlot& slot) const;

  std::vector<std::pair<const TPool*, size_t>> FJobs; // pool, batch
  std::vector<TSlot> FSlots;                          // job j in slot j % size
  TSlot FOwn;                                         // without workers: made by the taker
  std::mutex FLock;
  std::condition_variable FChanged;
  size_t FNextToMake = 0;
  size_t FNextToGive = 0;
  size_t FReleased = 0; // the jobs before it are done with: their slots are free
  size_t FWorkers = 0;  // still running
  bool FStop = false;
};

// A pool's whole file, made so.
std::string JoinedBatches(const TPool& pool);

} // namespace qel
