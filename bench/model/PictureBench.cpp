// The first save of a project whose notes name pictures outside its folder (the user agreed to
// copy them), against the same save of the same project without pictures. Each run saves into
// a new folder, so every picture is copied. Prints the ratio.
#include "GeneratedProject.h"
#include "model/Container.h"
#include "model/NotePictures.h"
#include "platform/FileNames.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

using namespace qel;

namespace {

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qel-bench-pictures";
  return dir;
}

// A small bitmap of its own for each picture: the header of a 4x4 24-bit BMP and its pixels.
std::string Bitmap(int i) {
  std::string bytes = "BM";
  bytes.resize(54 + 48, '\0');
  bytes[10] = 54;
  bytes[14] = 40;
  bytes[18] = bytes[22] = 4;
  bytes[26] = 1;
  bytes[28] = 24;
  for (size_t p = 54; p < bytes.size(); ++p)
    bytes[p] = char(i + int(p));
  return bytes;
}

std::map<std::pair<int, int>, double> gSeconds; // notes and pictures -> the mean time of a save

void BM_FirstSave(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const int pictures = static_cast<int>(state.range(1));
  const std::string outside = (Dir() / "outside").string() + "/";
  std::filesystem::create_directories(outside);
  for (int i = 0; i < pictures; ++i) {
    const std::string name = outside + "picture" + std::to_string(i) + ".bmp";
    if (!std::filesystem::exists(name)) CreateFileBytes(name, Bitmap(i));
  }
  int run = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::TProjectShape shape;
    shape.Notes = notes;
    auto project = bench::GenerateProject(shape);
    for (int i = 0; i < pictures; ++i)
      project->GetNote(i * (notes / pictures))->SetImage(outside + "picture" + std::to_string(i) + ".bmp");
    for (int i = 0; i < pictures; ++i)
      project->ForeignPictures.insert(outside + "picture" + std::to_string(i) + ".bmp");
    project->ForeignPicturesAnswer = TContainer::TForeignAnswer::Copy;
    const std::filesystem::path folder =
        Dir() / ("save" + std::to_string(notes) + "-" + std::to_string(pictures) + "-" + std::to_string(run++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "project.qel").string();
    const std::string into = folder.string() + "/";
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    project->Save(file, [&] {
      if (!GatherNotePictures(*project, into).empty()) state.SkipWithError("a picture was not copied");
    });
    state.PauseTiming();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  gSeconds[{notes, pictures}] = total / double(state.iterations());
  if (pictures > 0 && gSeconds.count({notes, 0}))
    std::printf("%d notes: first save with %d pictures outside / a save without: %.2fx\n", notes, pictures,
                gSeconds[{notes, pictures}] / gSeconds[{notes, 0}]);
}

} // namespace

BENCHMARK(BM_FirstSave)
    ->Args({10000, 0})
    ->Args({10000, 1000})
    ->Args({10000, 4000})
    ->Args({100000, 0})
    ->Args({100000, 1000})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
