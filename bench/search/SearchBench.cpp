// Search over a generated project of 100,000 notes, each with a few hundred bytes of rich text;
// the results tree of 100,000 hits, and their export.
#include "FillTurns.h"
#include "GeneratedProject.h"
#include "ProcessCpu.h"
#include "model/Container.h"
#include "platform/RtfText.h"
#include "search/ContainerSearch.h"
#include "search/SearchExport.h"
#include "search/SearchPattern.h"
#include "windows/search/SearchResultsTree.h"
#include "windows/search/TVEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qel;

constexpr int kNotes = 100000;
constexpr int kSheets = 200;

std::string NoteText(int i) {
  std::string rare = i % 100 == 0 ? "zebra" : "horse";
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
         "{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Msftedit 5.41.21.2510;}"
         "\\viewkind4\\uc1\\pard\\lang1031\\f0\\fs20 Note " +
         std::to_string(i) + ": a few words on the m\\'e4rket, the \\b plans\\b0  for next year and the " + rare +
         " in the stable.\\par\r\nA second paragraph with \\cf1 coloured\\cf0  text and a \\u8364? sign.\\par\r\n}\r\n";
}

// A body whose every word holds a letter with an accent (Latin-1), or the same words without
// the accents.
std::string WordsText(int i, bool accented) {
  const char* const words[] = {"\\'c9t\\'e9", "for\\'eat", "m\\'e4rkte", "\\'d6fen",  "stra\\'dfe", "na\\'efve",
                               "gar\\'e7on",  "se\\'f1or", "\\'c5se",    "fj\\'f8rd", "caf\\'e9",   "S\\'fcd"};
  std::string text = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                     "\\viewkind4\\uc1\\pard\\f0\\fs20 Note " +
                     std::to_string(i) + ":";
  for (int k = 0; k < 40; ++k) {
    std::string word = words[(i + k * 7) % 12];
    if (!accented) // each \'hh a plain letter
      for (size_t at; (at = word.find("\\'")) != std::string::npos;)
        word.replace(at, 4, "e");
    text += ' ' + word;
  }
  text += i % 100 == 0 ? " zebra" : " horse";
  text += "\\par\r\n}\r\n";
  return text;
}

// Built once: notes assigned to sheets, one attachment on every tenth note.
TContainer& MakeProject(const std::function<std::string(int)>& text) {
  bench::TProjectShape shape;
  shape.Notes = kNotes;
  shape.Sheets = kSheets;
  shape.Place = false;
  shape.Text = text;
  return *bench::GenerateProject(shape).release(); // kept to the end of the process
}

TContainer& Project() {
  static TContainer& project = MakeProject(NoteText);
  return project;
}
TContainer& AccentedProject() {
  static TContainer& project = MakeProject([](int i) { return WordsText(i, true); });
  return project;
}
TContainer& AsciiProject() {
  static TContainer& project = MakeProject([](int i) { return WordsText(i, false); });
  return project;
}

// Runs the search once per iteration and reports the note hits of the last run. The notes are
// tested on several threads: wall time, with the CPU of all threads beside.
void RunSearch(benchmark::State& state, TContainerSearch& search, const char* scope) {
  TContainer& project = *search.Container;
  bench::TProcessCpu cpu(state);
  for (auto _ : state) {
    search.Search(scope);
    benchmark::DoNotOptimize(project.NoteCount());
  }
  cpu.Report();
  state.counters["hits"] = project.NotePool->ViewCount();
  state.counters["notes/s"] = benchmark::Counter(kNotes, benchmark::Counter::kIsIterationInvariantRate);
  project.ClearFilters();
}

// One word in the bodies of all notes, case ignored; 1% of the notes hold it.
void BM_MemoSearch(benchmark::State& state) {
  TContainerSearch search(&Project());
  search.SetNoteMemo1("ZEBRA");
  search.SetNoteMemoActive1(true);
  RunSearch(state, search, "Notes");
}
BENCHMARK(BM_MemoSearch)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same over bodies whose words hold accented letters, and over their twins in ASCII.
void MemoSearchOver(benchmark::State& state, TContainer& project) {
  TContainerSearch search(&project);
  search.SetNoteMemo1("ZEBRA");
  search.SetNoteMemoActive1(true);
  RunSearch(state, search, "Notes");
}
void BM_MemoSearchAccented(benchmark::State& state) { MemoSearchOver(state, AccentedProject()); }
void BM_MemoSearchAscii(benchmark::State& state) { MemoSearchOver(state, AsciiProject()); }
BENCHMARK(BM_MemoSearchAscii)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoSearchAccented)->UseRealTime()->Unit(benchmark::kMillisecond);

// The search form alone (NFC, folded) of the plain texts of those bodies, on one thread.
void SearchFormOf(benchmark::State& state, TContainer& project) {
  std::vector<std::string> plain(kNotes);
  for (int i = 0; i < kNotes; ++i)
    RtfToPlainUtf8(project.NotePool->GetAllItem(i)->Data.Text, plain[size_t(i)]);
  TSearchText text;
  for (auto _ : state)
    for (const std::string& body : plain) {
      text.Reset(body);
      benchmark::DoNotOptimize(text.Folded().data());
    }
}
void BM_SearchFormAccented(benchmark::State& state) { SearchFormOf(state, AccentedProject()); }
void BM_SearchFormAscii(benchmark::State& state) { SearchFormOf(state, AsciiProject()); }
BENCHMARK(BM_SearchFormAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFormAccented)->Unit(benchmark::kMillisecond);

// Two patterns in all six text groups: notes, sheets and attachments.
void BM_GlobalSearch(benchmark::State& state) {
  TContainerSearch search(&Project());
  search.SetNoteCaption1("zebra 777");
  search.SetNoteMemo1("zebra 777");
  search.SetNoteSheetCaption1("zebra 777");
  search.SetSheetCaption1("zebra 777");
  search.SetAttachmentCaption1("zebra 777");
  search.SetAttachmentFileName1("zebra 777");
  search.SetNoteCaption2("stable");
  search.SetNoteMemo2("stable");
  search.SetNoteSheetCaption2("stable");
  search.SetSheetCaption2("stable");
  search.SetAttachmentCaption2("stable");
  search.SetAttachmentFileName2("stable");
  search.SetNoteCaptionActive1(true);
  search.SetNoteMemoActive1(true);
  search.SetNoteSheetCaptionActive1(true);
  search.SetSheetCaptionActive1(true);
  search.SetAttachmentCaptionActive1(true);
  search.SetAttachmentFileNameActive1(true);
  RunSearch(state, search, "Global");
}
BENCHMARK(BM_GlobalSearch)->UseRealTime()->Unit(benchmark::kMillisecond);

// The plain text of all bodies alone, for comparison: Windows-1252, and the Unicode text the
// search reads.
template <void (*ToPlain)(std::string_view, std::string&)> void PlainTextOfAll(benchmark::State& state) {
  TContainer& project = Project();
  std::string out;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kNotes; ++i) {
      const std::string& text = project.NotePool->GetAllItem(i)->Data.Text;
      ToPlain(text, out);
      bytes += static_cast<int64_t>(text.size());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(bytes);
}
void BM_RtfToPlainText(benchmark::State& state) { PlainTextOfAll<RtfToPlainText>(state); }
BENCHMARK(BM_RtfToPlainText)->Unit(benchmark::kMillisecond);
void BM_RtfToPlainUtf8(benchmark::State& state) { PlainTextOfAll<RtfToPlainUtf8>(state); }
BENCHMARK(BM_RtfToPlainUtf8)->Unit(benchmark::kMillisecond);

// One search of the scope with no criterion (every item of its kinds is a hit), then the shown
// results tree refilled per iteration, as the search window does: the longest turn of the GUI
// thread and the total until the new result is whole and the old one deleted.
void RefreshTree(benchmark::State& state, const char* scope, bool sheets, bool notes) {
  const bool steps = state.range(0) != 0; // else all nodes at once, for comparison
  TContainer& project = Project();
  TContainerSearch search(&project);
  TSearchResultsTree tree(nullptr);
  tree.resize(181, 400);
  tree.show();
  QList<QIcon> images(TTVEngine::kItemImages);
  TTVEngine engine(&project, &tree, &images);
  engine.ShowSheets = sheets;
  engine.ShowNotes = notes;
  engine.ShowAttachments = false;
  search.Search(scope);
  bench::TFillTurns turns;
  for (auto _ : state) {
    turns.Turn([&] {
      engine.Refresh(); // in place of the last result, as the window does
      if (!steps) engine.Finish();
    });
    // The rest in steps, each laid out and painted.
    turns.RunWhile([&] { return engine.Filling(); });
  }
  turns.Report(state);
  project.ClearFilters();
  state.counters["hits"] = static_cast<double>(tree.topLevelItem(0)->child(0)->childCount());
  state.counters["notes/s"] = benchmark::Counter(kNotes, benchmark::Counter::kIsIterationInvariantRate);
}

// 100,000 notes under Notes, with their 10,000 attachments below them.
void BM_ResultsTreeNotes(benchmark::State& state) { RefreshTree(state, "Notes", false, true); }
BENCHMARK(BM_ResultsTreeNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 200 sheets with 500 notes each under Sheets.
void BM_ResultsTreeSheets(benchmark::State& state) { RefreshTree(state, "Sheets", true, false); }
BENCHMARK(BM_ResultsTreeSheets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The big export of every note, sheet and attachment, built in memory; the longest stretch
// between two of its ticks is the longest the search window goes unpainted.
void BM_ExportAll(benchmark::State& state) {
  double longestMs = 0;
  QElapsedTimer sinceTick;
  const auto tick = [&] {
    longestMs = std::max(longestMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.start();
  };
  for (auto _ : state) {
    sinceTick.start();
    TSearchExport exported(Project(), true, tick);
    tick();
    benchmark::DoNotOptimize(exported.Files().size());
  }
  state.counters["longest_between_ticks_ms"] = longestMs;
  state.counters["notes/s"] = benchmark::Counter(kNotes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond);

} // namespace

// The results tree needs a GUI application; the offscreen platform serves.
