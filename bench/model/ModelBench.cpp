// Load, save, import and deletion of generated projects, against a baseline that only reads
// the same files and splits them into lines and fields, on one thread. Load and baseline run
// also each in a fresh process (this program started again for one run), as a user's load
// does; there the baseline runs twice: reading the bytes into memory, and through TFileBytes
// as the load does. Ten saves in a row in a fresh process print the resident memory after each. Save is set against
// writing the same bytes to six files with the same calls. A fresh load also counts its resident memory against the
// files' bytes; a save's peak growth of resident memory is set against the files' bytes and against a raw write's;
// deleting every tenth note from the end against the same from the start. QEL_BENCH_1M=1 adds a million notes to the
// fresh-process runs and the deletions. Prints the ratios.
#include "GeneratedProject.h"
#include "ProcessCpu.h"
#include "model/Container.h"
#include "platform/FileNames.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace qel;

namespace {

std::string ProjectFile(int notes) { return bench::ProjectFileOf(notes, "qel-bench"); }

const char* const kSuffixes[] = {"_Sht", "_Not", "_Rel", "_Pos", "_Att", "_Lnk"};

// Reads the six files (copied into memory, or mapped) and splits every line into fields of
// type Field; the field count.
template <class Field> size_t SplitFiles(const std::string& file, bool mapped = false) {
  std::vector<Field> fields;
  size_t count = 0;
  for (const char* suffix : kSuffixes) {
    const std::string name = TContainer::DataFileName(file, suffix);
    std::string copy;
    std::unique_ptr<TFileBytes> map;
    if (mapped)
      map = std::make_unique<TFileBytes>(name);
    else
      copy = ReadFileBytes(name);
    std::string_view rest = mapped ? map->View() : std::string_view(copy);
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      fields.clear();
      for (size_t sep; (sep = line.find('\xFF')) != std::string_view::npos; line.remove_prefix(sep + 1))
        fields.emplace_back(line.substr(0, sep));
      fields.emplace_back(line);
      count += fields.size();
    }
  }
  return count;
}

template <class Field> void ReadAndSplit(benchmark::State& state) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(SplitFiles<Field>(file));
}

// Fields as views into the file's bytes: the least any reader does.
void BM_ReadAndSplit(benchmark::State& state) { ReadAndSplit<std::string_view>(state); }
// Fields copied into strings, as a reader that keeps them must.
void BM_ReadAndSplitToStrings(benchmark::State& state) { ReadAndSplit<std::string>(state); }

void BM_Load(benchmark::State& state) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  bench::TProcessCpu cpu(state);
  for (auto _ : state) {
    auto c = std::make_unique<TContainer>();
    c->Load(file);
    benchmark::DoNotOptimize(c->NoteCount());
    cpu.Pause();
    c.reset();
    cpu.Resume();
  }
  cpu.Report();
}

// ---- in a fresh process

std::string gSelf; // this program's path

// Resident memory of this process in MB.
double ResidentMB() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr int kSavesInARow = 10;

// A child run that loads the project and saves it ten times, printing the resident memory
// after the load and after each save.
int RunSaves(const std::string& file) {
  auto* c = new TContainer; // left to the end of the process, as the program keeps it
  c->Load(file);
  std::printf("%.1f\n", ResidentMB());
  const std::string out = ExtractFilePath(file) + "saved-again.qel";
  for (int i = 0; i < kSavesInARow; ++i) {
    c->Save(out);
    std::printf("%.1f\n", ResidentMB());
  }
  std::fflush(stdout);
  std::_Exit(0);
}

// The peak resident memory of this process in MB since it was last reset.
double PeakResidentMB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  double kb = 0;
  char line[256];
  while (status && std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %lf", &kb) == 1) break;
  if (status) std::fclose(status);
  return kb / 1024.0;
}

// Makes the peak resident memory the present one.
void ResetPeakResident() {
  if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", clear);
    std::fclose(clear);
  }
}

// A child run that loads the project, then saves it (or writes the same bytes, already in
// memory, as a raw write does) twice; prints the second write's peak growth of the resident
// memory in MB, and its time.
int RunSavePeak(const std::string& file, bool raw) {
  auto* c = new TContainer; // left to the end of the process, as the program keeps it
  c->Load(file);
  std::vector<std::pair<std::string, std::string>> files; // name, bytes
  if (raw)
    for (const char* suffix : kSuffixes)
      files.emplace_back(TContainer::DataFileName(ExtractFilePath(file) + "raw-peak.qel", suffix),
                         ReadFileBytes(TContainer::DataFileName(file, suffix)));
  const std::string out = ExtractFilePath(file) + "saved-peak.qel";
  double growth = 0, seconds = 0;
  for (int round = 0; round < 2; ++round) {
    ResetPeakResident();
    const double before = ResidentMB();
    const auto start = std::chrono::steady_clock::now();
    if (raw) {
      for (auto& [name, bytes] : files)
        WriteFileBytes(name + ".saving", bytes);
      for (auto& [name, bytes] : files)
        RenameFile(name + ".saving", name);
    } else {
      c->SaveDataFiles(out);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    growth = PeakResidentMB() - before;
  }
  std::printf("%.9f %.1f\n", seconds, growth);
  std::fflush(stdout);
  std::_Exit(0);
}

// The six data files' bytes in MB.
double FilesMB(const std::string& file) {
  double bytes = 0;
  for (const char* suffix : kSuffixes)
    bytes += double(std::filesystem::file_size(TContainer::DataFileName(file, suffix)));
  return bytes / (1024.0 * 1024.0);
}

// What a child run does: one load or one read-and-split, timed inside the child.
int RunChild(const std::string& what, const std::string& file) {
  if (what == "saves") return RunSaves(file);
  if (what == "save-peak" || what == "raw-write-peak") return RunSavePeak(file, what == "raw-write-peak");
  auto start = std::chrono::steady_clock::now();
  if (what == "load") {
    auto* c = new TContainer; // left to the end of the process, as the program keeps it
    c->Load(file);
    benchmark::DoNotOptimize(c->NoteCount());
  } else {
    benchmark::DoNotOptimize(SplitFiles<std::string_view>(file, what == "split-mapped"));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.9f %ld %ld %.1f\n", seconds, usage.ru_minflt, usage.ru_maxrss, ResidentMB());
  std::fflush(stdout);
  std::_Exit(0);
}

// Starts this program for one run of what and reports its time as the iteration's.
void FreshProcess(benchmark::State& state, const char* what) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  std::string command = "'" + gSelf + "' --child=" + what + " '" + file + "'";
  double faults = 0, rss = 0, after = 0;
  for (auto _ : state) {
    FILE* child = popen(command.c_str(), "r");
    double seconds = 0;
    long minor = 0, maxrss = 0;
    if (!child || std::fscanf(child, "%lf %ld %ld %lf", &seconds, &minor, &maxrss, &after) != 4) {
      if (child) pclose(child);
      state.SkipWithError("the child run failed");
      return;
    }
    pclose(child);
    state.SetIterationTime(seconds);
    faults += double(minor);
    rss = std::max(rss, double(maxrss) / 1024);
  }
  state.counters["page faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
  state.counters["peak RSS MB"] = rss;
  // What stays resident at the end of the run, against the files' bytes.
  state.counters["RSS / files"] = after / FilesMB(file);
}

// A save's (or a raw write's) peak growth of the resident memory against the files' bytes,
// in a fresh process; the iteration's time is the save's.
void FreshSavePeak(benchmark::State& state, const char* what) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  std::string command = "'" + gSelf + "' --child=" + what + " '" + file + "'";
  double growth = 0;
  for (auto _ : state) {
    FILE* child = popen(command.c_str(), "r");
    double seconds = 0;
    if (!child || std::fscanf(child, "%lf %lf", &seconds, &growth) != 2) {
      if (child) pclose(child);
      state.SkipWithError("the child run failed");
      return;
    }
    pclose(child);
    state.SetIterationTime(seconds);
  }
  state.counters["peak growth MB"] = growth;
  state.counters["growth / files"] = growth / FilesMB(file);
}

void BM_FreshSavePeak(benchmark::State& state) { FreshSavePeak(state, "save-peak"); }
void BM_FreshRawWritePeak(benchmark::State& state) { FreshSavePeak(state, "raw-write-peak"); }

void BM_FreshLoad(benchmark::State& state) { FreshProcess(state, "load"); }
void BM_FreshReadAndSplit(benchmark::State& state) { FreshProcess(state, "split"); }
void BM_FreshReadAndSplitMapped(benchmark::State& state) { FreshProcess(state, "split-mapped"); }

// ---- save

void BM_Save(benchmark::State& state) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  TContainer c;
  c.Load(file);
  std::string out = ExtractFilePath(file) + "saved.qel";
  bench::TProcessCpu cpu(state);
  for (auto _ : state)
    c.SaveDataFiles(out);
  cpu.Report();
}

// The same bytes as the save writes, already made, written as the save writes them: six
// files under temporary names, each synced, then renamed.
void BM_RawWrite(benchmark::State& state) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  std::vector<std::pair<std::string, std::string>> files; // name, bytes
  for (const char* suffix : kSuffixes) {
    std::string name = TContainer::DataFileName(ExtractFilePath(file) + "raw.qel", suffix);
    files.emplace_back(name, ReadFileBytes(TContainer::DataFileName(file, suffix)));
  }
  for (auto _ : state) {
    for (auto& [name, bytes] : files) {
      DeleteFile(name + ".saving");
      CreateFileBytes(name + ".saving", bytes);
    }
    for (auto& [name, bytes] : files)
      RenameFile(name + ".saving", name);
  }
}

void BM_Import(benchmark::State& state) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  bench::TProcessCpu cpu(state);
  for (auto _ : state) {
    cpu.Pause();
    auto c = std::make_unique<TContainer>();
    c->Load(file);
    cpu.Resume();
    c->Import(file, c->ImportOffsets());
    cpu.Pause();
    c.reset();
    cpu.Resume();
  }
  cpu.Report();
}

// Every tenth note deleted, from the start (the floor) or from the end.
void DeleteTenthOfTheNotes(benchmark::State& state, bool fromTheEnd) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<TContainer>();
    c->Load(file);
    std::vector<TNoteItem*> victims;
    for (int i = 0; i < c->NoteCount(); i += 10)
      victims.push_back(c->GetNote(i));
    if (fromTheEnd) std::reverse(victims.begin(), victims.end());
    state.ResumeTiming();
    for (TNoteItem* note : victims)
      note->Delete();
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}

void BM_DeleteTenthOfTheNotes(benchmark::State& state) { DeleteTenthOfTheNotes(state, false); }
void BM_DeleteTenthOfTheNotesFromTheEnd(benchmark::State& state) { DeleteTenthOfTheNotes(state, true); }

// Every position of one sheet deleted, first to last (0), last to first (1) or shuffled (2):
// the sheet's list takes removals in any order in about linear time, so the time per position
// stays near the same at 10k and at 100k positions.
void BM_DeletePositionsOfOneSheet(benchmark::State& state) {
  bench::TProjectShape shape;
  shape.Notes = static_cast<int>(state.range(0));
  shape.Sheets = 1;
  shape.AttachmentEvery = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TContainer> c = bench::GenerateProject(shape);
    TSheetItem* sheet = c->SheetPool->GetAllItem(0);
    std::vector<TPosItem*> victims;
    for (TPoolItem* pos : sheet->Positions)
      victims.push_back(static_cast<TPosItem*>(pos));
    if (state.range(1) == 1) std::reverse(victims.begin(), victims.end());
    if (state.range(1) == 2) std::shuffle(victims.begin(), victims.end(), std::mt19937(5));
    state.ResumeTiming();
    for (TPosItem* pos : victims)
      pos->Delete();
    state.PauseTiming();
    if (sheet->PositionCount() != 0) state.SkipWithError("positions left");
    c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * shape.Notes);
}

// Ten saves in a row of one project in a fresh process: the resident memory after each stays
// near the one after the first (a save's memory comes back).
void BM_SavesInARowResident(benchmark::State& state) {
  std::string file = ProjectFile(static_cast<int>(state.range(0)));
  std::string command = "'" + gSelf + "' --child=saves '" + file + "'";
  for (auto _ : state) {
    FILE* child = popen(command.c_str(), "r");
    std::vector<double> resident(kSavesInARow + 1);
    bool read = child != nullptr;
    for (double& mb : resident)
      read = read && std::fscanf(child, "%lf", &mb) == 1;
    if (child) pclose(child);
    if (!read) {
      state.SkipWithError("the child run failed");
      return;
    }
    std::printf("resident MB after the load: %.1f; after each save:", resident[0]);
    for (int i = 1; i <= kSavesInARow; ++i)
      std::printf(" %.1f", resident[size_t(i)]);
    std::printf("\n");
    state.counters["RSS MB after save 1"] = resident[1];
    state.counters["RSS MB after save 10"] = resident[kSavesInARow];
  }
}

#define QEL_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
// Load, import and save run on several threads: wall time, with the CPU of all threads beside.
#define QEL_THREADED_SIZES QEL_SIZES->UseRealTime()
BENCHMARK(BM_SavesInARowResident)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSplit) QEL_SIZES;
BENCHMARK(BM_ReadAndSplitToStrings) QEL_SIZES;
BENCHMARK(BM_Load) QEL_THREADED_SIZES;
BENCHMARK(BM_FreshReadAndSplit)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshReadAndSplitMapped)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshLoad)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save) QEL_THREADED_SIZES;
BENCHMARK(BM_FreshSavePeak)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshRawWritePeak)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite) QEL_SIZES;
BENCHMARK(BM_Import) QEL_THREADED_SIZES;
BENCHMARK(BM_DeleteTenthOfTheNotes) QEL_SIZES;
BENCHMARK(BM_DeleteTenthOfTheNotesFromTheEnd) QEL_SIZES;
BENCHMARK(BM_DeletePositionsOfOneSheet)->ArgsProduct({{10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Times;
};

} // namespace

void PrintRatio(const RatioReporter& reporter, const std::string& what, const std::string& over,
                const std::string& arg) {
  auto a = reporter.Times.find(what + arg), b = reporter.Times.find(over + arg);
  if (a == reporter.Times.end() || b == reporter.Times.end()) return;
  std::printf("%s / %s%s: %.2f\n", what.c_str(), over.c_str(), arg.c_str(), a->second / b->second);
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--child=", 8) == 0) return RunChild(argv[1] + 8, argv[2]);
  gSelf = std::filesystem::canonical("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  // A million notes where the machine allows (about 2 GB of memory and 0.5 GB of files).
  const bool million = std::getenv("QEL_BENCH_1M") != nullptr;
  if (million) {
    using TRun = void (*)(benchmark::State&);
    const std::pair<const char*, TRun> fresh[] = {{"BM_FreshReadAndSplit", BM_FreshReadAndSplit},
                                                  {"BM_FreshLoad", BM_FreshLoad},
                                                  {"BM_FreshSavePeak", BM_FreshSavePeak},
                                                  {"BM_FreshRawWritePeak", BM_FreshRawWritePeak}};
    for (auto [name, run] : fresh)
      benchmark::RegisterBenchmark(name, run)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(
          benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DeleteTenthOfTheNotes", BM_DeleteTenthOfTheNotes)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DeleteTenthOfTheNotesFromTheEnd", BM_DeleteTenthOfTheNotesFromTheEnd)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int n : {1000, 10000, 100000}) {
    std::string arg = "/" + std::to_string(n);
    auto load = reporter.Times.find("BM_Load" + arg);
    auto views = reporter.Times.find("BM_ReadAndSplit" + arg);
    auto strings = reporter.Times.find("BM_ReadAndSplitToStrings" + arg);
    if (load == reporter.Times.end() || views == reporter.Times.end() || strings == reporter.Times.end()) continue;
    std::printf("load / read-and-split baseline, %6d notes: %.2f (fields as views), %.2f (fields as strings)\n", n,
                load->second / views->second, load->second / strings->second);
  }
  for (int n : {1000, 10000, 100000})
    PrintRatio(reporter, "BM_Save", "BM_RawWrite", "/" + std::to_string(n));
  for (int n : {1000, 10000, 100000})
    PrintRatio(reporter, "BM_DeleteTenthOfTheNotesFromTheEnd", "BM_DeleteTenthOfTheNotes", "/" + std::to_string(n));
  PrintRatio(reporter, "BM_FreshLoad", "BM_FreshReadAndSplit", "/100000/iterations:5/manual_time");
  PrintRatio(reporter, "BM_FreshLoad", "BM_FreshReadAndSplit", "/1000000/iterations:3/manual_time");
  PrintRatio(reporter, "BM_FreshSavePeak", "BM_FreshRawWritePeak", "/100000/iterations:3/manual_time");
  PrintRatio(reporter, "BM_FreshSavePeak", "BM_FreshRawWritePeak", "/1000000/iterations:3/manual_time");
  PrintRatio(reporter, "BM_DeleteTenthOfTheNotesFromTheEnd", "BM_DeleteTenthOfTheNotes", "/1000000");
  PrintRatio(reporter, "BM_FreshLoad", "BM_FreshReadAndSplitMapped", "/100000/iterations:5/manual_time");
  benchmark::Shutdown();
  return 0;
}
