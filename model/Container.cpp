#include "Container.h"

#include "DataLines.h"
#include "KeptThreads.h"
#include "PartRead.h"
#include "ProjectLock.h"
#include "SaveBatches.h"
#include "SaveJournal.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <system_error>

namespace qel {
namespace {

// Smaller files are read on the calling thread: starting threads would cost more.
constexpr size_t kReadInPartsFrom = 256 * 1024;

} // namespace

TContainer::TContainer() : Directory(IncludeTrailingPathDelimiter(GetCurrentDir())) {
  AttachTreePool = std::make_unique<TAttachTreePool>();
  NoteTreePool = std::make_unique<TNoteTreePool>();
  SheetTreePool = std::make_unique<TSheetTreePool>();
  PosTreePool = std::make_unique<TPosTreePool>();
  AttachPool = std::make_unique<TAttachPool>();
  NotePool = std::make_unique<TNotePool>();
  PosPool = std::make_unique<TPosPool>();
  LinkPool = std::make_unique<TLinkPool>();
  SheetPool = std::make_unique<TSheetPool>();
  RelationPool = std::make_unique<TRelationPool>();

  AttachTreePool->SetPool(AttachPool.get());
  NoteTreePool->SetPool(NotePool.get());
  SheetTreePool->SetPool(SheetPool.get());
  PosTreePool->SetPool(PosPool.get());
  AttachPool->SetPools(NotePool.get(), AttachTreePool.get());
  NotePool->SetPools(AttachPool.get(), PosPool.get(), LinkPool.get(), SheetPool.get(), NoteTreePool.get());
  PosPool->SetPools(SheetPool.get(), NotePool.get(), PosTreePool.get());
  LinkPool->SetPools(SheetPool.get(), NotePool.get(), RelationPool.get());
  SheetPool->SetPools(PosPool.get(), LinkPool.get(), SheetTreePool.get());
  RelationPool->SetPools(LinkPool.get());
  for (TPoolItemList* pool : std::initializer_list<TPoolItemList*>{
           AttachTreePool.get(), NoteTreePool.get(), SheetTreePool.get(), PosTreePool.get(), AttachPool.get(),
           NotePool.get(), PosPool.get(), LinkPool.get(), SheetPool.get(), RelationPool.get()})
    pool->ShareListChanges(&FListChanges);
}

TContainer::~TContainer() {
  AttachTreePool.reset();
  NoteTreePool.reset();
  SheetTreePool.reset();
  PosTreePool.reset();
  AttachPool.reset();
  NotePool.reset();
  PosPool.reset();
  LinkPool.reset();
  SheetPool.reset();
  RelationPool.reset();
}

std::string TContainer::BaseName(const std::string& fileName) {
  std::string name = ExtractFileName(fileName);
  return name.substr(0, name.find('.'));
}

std::string TContainer::DataFileName(const std::string& projectFile, std::string_view suffix) {
  return ExtractFilePath(projectFile) + BaseName(projectFile) + std::string(suffix) + ".dat";
}

std::array<std::string, 6> TContainer::DataFileNames(const std::string& projectFile) {
  std::array<std::string, 6> names;
  size_t i = 0;
  for (std::string_view suffix : DataSuffixes)
    names[i++] = DataFileName(projectFile, suffix);
  return names;
}

namespace {

// The sheets index an export writes beside its sheets file; empty when there is none.
std::vector<int32_t> ExportedSheetKeys(const std::string& projectFile) {
  constexpr size_t kLongest = size_t(64) << 20;
  try {
    return TSheetPool::ReadKeyIndex(
        ReadPlainFile(FindFileNoCase(TContainer::DataFileName(projectFile, TSheetPool::KeyIndexSuffix)), kLongest));
  } catch (const std::exception&) {
    return {};
  }
}

// The project file's section with the data files' record counts, one key per file in the
// order of DataSuffixes. Programs that do not know it keep it and read past it.
constexpr std::string_view kCountSection = "Records";
constexpr std::array<std::string_view, 6> kCountKeys = {"Sheets",    "Notes",       "RelationTypes",
                                                        "Positions", "Attachments", "Links"};

// The counts the project file holds; -1 for a file it counts not (or not as a number), and
// for all when it cannot be read.
std::array<long long, 6> ReadRecordCounts(const std::string& projectFile) {
  std::array<long long, 6> counts;
  counts.fill(-1);
  try {
    const TIniFile ini(projectFile);
    for (size_t i = 0; i < counts.size(); ++i) {
      const std::string text = ini.ReadString(std::string(kCountSection), std::string(kCountKeys[i]), "");
      long long value = -1;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error == std::errc() && end == text.data() + text.size() && value >= 0) counts[i] = value;
    }
  } catch (const std::exception&) {
    counts.fill(-1);
  }
  return counts;
}

// Puts the project file back as it was before WriteRecordCounts, as far as it can.
void UndoRecordCounts(const std::string& projectFile, const std::string& before) {
  try {
    ReplaceFileBytes(FindFileNoCase(projectFile), before);
  } catch (const std::exception&) {
    // the save's own error is the one reported
  }
}

} // namespace

// What reading the data files carries from one file to the next.
struct TContainer::TReadState {
  std::string ProjectFile;
  const TImportOffsets* Import = nullptr;
  // A plain load reads the big files in parts on worker threads.
  bool InParts = false;
  std::array<TPool*, 6> Pools{};          // in the order of DataSuffixes
  std::array<long long, 6> Counts{};      // records the project file counts, or -1
  std::string EmptySheets;                // the sheets file, when it was empty
  std::string Miscounted, MiscountedText; // the first file whose records did not fit its count
  int Step = 0;
  std::chrono::steady_clock::time_point LastPace; // of an import: when events last went through
};

// One data file of a group read together.
struct TContainer::TDataFile {
  std::string Name;
  std::unique_ptr<TFileBytes> Bytes;
  std::exception_ptr OpenError; // reported when its turn comes
  std::unique_ptr<TPartRead> Parts;
  int CountBefore = 0;
};

void TContainer::ReadDataFiles(const std::string& projectFile, const TImportOffsets* import) {
  if (ProgressBar) {
    ProgressBar->SetRange(0, 6);
    ProgressBar->SetPosition(0);
  }
  FailedFile.clear();
  FailedLine = 0;
  TProjectLock lock(projectFile);
  LockAndRecover(lock, projectFile);
  SheetPool->SetKeys(ExportedSheetKeys(projectFile));
  struct TKeysGone {
    TSheetPool& Sheets;
    ~TKeysGone() { Sheets.SetKeys({}); }
  } keysGone{*SheetPool};
  TReadState state;
  state.ProjectFile = projectFile;
  state.Import = import;
  state.InParts = !import && !AddOnLoad;
  state.Pools = {SheetPool.get(), NotePool.get(), RelationPool.get(), PosPool.get(), AttachPool.get(), LinkPool.get()};
  state.Counts = ReadRecordCounts(projectFile);
  // An import lets events through while it takes the items of a big file, not only between files.
  struct TPacing {
    const std::array<TPool*, 6>& Pools;
    ~TPacing() {
      for (TPool* pool : Pools)
        pool->Pace = nullptr;
    }
  } pacing{state.Pools};
  if (import && ProgressBar) {
    state.LastPace = std::chrono::steady_clock::now();
    for (TPool* pool : state.Pools)
      pool->Pace = [this, &state] {
        const auto now = std::chrono::steady_clock::now();
        if (now - state.LastPace < std::chrono::milliseconds(ImportPaceMs)) return;
        ProgressBar->Pace();
        state.LastPace = std::chrono::steady_clock::now();
      };
  }
  // A plain load reads the big files in parts on worker threads: the notes first, then the
  // positions, attachments and links together (they refer to notes, sheets and relation
  // types). Every file's items are taken in the order of DataSuffixes, and the first failure
  // in that order is the one reported, as when reading one file after the other.
  for (size_t first = 0; first < state.Pools.size();) {
    const size_t last = state.InParts && state.Pools[first] == PosPool.get() ? state.Pools.size() : first + 1;
    ReadFileGroup(state, first, last);
    first = last;
  }
}

// An interrupted save is completed or undone before anything is read, with the project to
// itself; the files are then read while other programs may read them too, but not save.
// A folder where there can be no lock (see TProjectLock) is read unlocked.
void TContainer::LockAndRecover(TProjectLock& lock, const std::string& projectFile) {
  TSaveJournal journal(projectFile);
  try {
    lock.LockAlone();
  } catch (...) {
    FailedFile = lock.FileName();
    throw;
  }
  try {
    RecoveryNote = journal.Recover();
  } catch (...) {
    FailedFile = !journal.Refused().empty() ? journal.Refused() : journal.FileName();
    throw;
  }
  lock.ShareForReading();
}

void TContainer::ReadFileGroup(TReadState& state, size_t first, size_t last) {
  std::vector<TDataFile> files = OpenFileGroup(state, first, last);
  TakeFileGroup(state, first, files);
  for (size_t i = first; i < last; ++i)
    CheckRecordCount(state, i, files[i - first].CountBefore);
  for (size_t i = first; i < last; ++i)
    if (ProgressBar) ProgressBar->SetPosition(++state.Step);
  state.LastPace = std::chrono::steady_clock::now();
}

// Opens the files of the group and reads the big ones in parts, all at once. A file that
// cannot be opened keeps its error; the files after it are not needed.
std::vector<TContainer::TDataFile> TContainer::OpenFileGroup(const TReadState& state, size_t first, size_t last) {
  std::vector<TDataFile> files(last - first);
  std::vector<TPartRead*> partReads;
  for (size_t i = first; i < last; ++i) {
    TDataFile& file = files[i - first];
    TPool* pool = state.Pools[i];
    file.Name = DataFileName(state.ProjectFile, DataSuffixes[i]);
    file.CountBefore = pool->AllCount();
    try {
      file.Bytes = std::make_unique<TFileBytes>(FindFileNoCase(file.Name));
    } catch (...) {
      file.OpenError = std::current_exception();
      break;
    }
    if (state.InParts && file.Bytes->View().size() >= kReadInPartsFrom && pool->ReadsInParts()) {
      pool->PrepareReadInParts();
      partReads.push_back((file.Parts = std::make_unique<TPartRead>(pool, file.Bytes->View())).get());
    }
  }
  TPartRead::ReadAll(partReads);
  return files;
}

// Takes every file's items in file order: a file read line by line is read at its turn; the
// items read in parts are taken at the end of the group, or at the first failure, with
// everything read before it.
void TContainer::TakeFileGroup(TReadState& state, size_t first, std::vector<TDataFile>& files) {
  std::vector<TPartRead*> toTake;
  auto takeParts = [&toTake] {
    TPartRead::TakeAll(toTake);
    toTake.clear();
  };
  for (size_t i = first; i < first + files.size(); ++i) {
    TDataFile& file = files[i - first];
    if (file.Parts && !file.Parts->OneRecordALine()) file.Parts.reset();
    TLineReader::ClearFailedLine();
    try {
      if (file.OpenError) std::rethrow_exception(file.OpenError);
      if (!file.Parts) {
        state.Pools[i]->LoadFileBytes(file.Bytes->View(), state.Import);
      } else {
        toTake.push_back(file.Parts.get());
        if (file.Parts->Failed()) {
          takeParts();
          file.Parts->RaiseError();
        }
      }
    } catch (const EListError&) {
      FailedFile = FindFileNoCase(file.Name);
      FailedLine = file.Parts ? file.Parts->FailedLine() : TLineReader::FailedLine();
      takeParts();
      BlameEmptySheets(state, i);
      // A reference outside its list after a file that lost records names one of those.
      if (!state.Miscounted.empty()) {
        FailedFile = state.Miscounted;
        FailedLine = 0;
        throw Exception("The file is damaged: " + state.MiscountedText);
      }
      throw;
    } catch (...) {
      FailedFile = FindFileNoCase(file.Name);
      FailedLine = file.Parts ? file.Parts->FailedLine() : TLineReader::FailedLine();
      takeParts();
      throw;
    }
    if (state.Pools[i] == SheetPool.get() && file.Bytes->View().empty()) state.EmptySheets = FindFileNoCase(file.Name);
  }
  takeParts();
}

// A reference outside its list, in a file that refers to sheets, after an empty sheets file
// most likely names sheets that are gone: the sheets file is the damaged one.
void TContainer::BlameEmptySheets(const TReadState& state, size_t file) {
  const TPool* pool = state.Pools[file];
  if (state.EmptySheets.empty() || (pool != NotePool.get() && pool != PosPool.get() && pool != LinkPool.get())) return;
  FailedFile = state.EmptySheets;
  FailedLine = 0;
  throw Exception("The sheets file is empty, though the project's other files refer to its sheets");
}

// A file that holds more or fewer records than the project file counts for it (one that
// lost its last lines at a record's end reads without an error) is damaged.
void TContainer::CheckRecordCount(TReadState& state, size_t i, int countBefore) {
  const long long expected = state.Counts[i];
  const long long read = state.Pools[i]->AllCount() - countBefore;
  if (expected < 0 || read == expected) return;
  const std::string file = FindFileNoCase(DataFileName(state.ProjectFile, DataSuffixes[i]));
  const std::string text = "it holds " + std::to_string(read) + (read == 1 ? " record" : " records") +
                           ", the project file counts " + std::to_string(expected) + " (records lost or added)";
  if (state.Miscounted.empty()) {
    state.Miscounted = file;
    state.MiscountedText = text;
  }
  // Said, not refused: the counts and the data files are not replaced in one step, so a save
  // stopped between them, or an older program's save, leaves counts that no longer fit.
  if (!RecoveryNote.empty()) RecoveryNote += "\n";
  RecoveryNote +=
      "The file " + file + " holds" + text.substr(8) + ". Please compare the project with a backup before you save it.";
}

namespace {

std::string FolderOf(const std::string& file) {
  const std::string folder = ExtractFilePath(file);
  return folder.empty() ? std::string(".") : folder;
}

// The picture and logo files of the notes from the first on that lie outside the folder.
void NoteForeignPictures(const TContainer& project, int first, const std::string& folder, std::set<std::string>& into) {
  std::set<std::string> seen;
  for (int i = first; i < project.NotePool->AllCount(); ++i) {
    const TNoteItem* note = project.NotePool->GetAllItem(i);
    for (const std::string* file : {&note->Data.ImageFile, &note->Data.LogoFile})
      if (!file->empty() && seen.insert(*file).second && !LiesWithin(*file, folder)) into.insert(*file);
  }
}

} // namespace

void TContainer::Load(const std::string& projectFile) {
  Directory = ExtractFilePath(projectFile);
  ReadDataFiles(projectFile, nullptr);
  const std::string folder = FolderOf(projectFile);
  ForeignPictures.clear();
  NoteForeignPictures(*this, 0, folder, ForeignPictures);
  ForeignPicturesAnswer = TForeignAnswer::Unasked;
  PicturesSaid.clear();
  LinksOut.clear();
  std::vector<std::string> files{FindFileNoCase(projectFile)};
  for (const std::string& name : DataFileNames(projectFile))
    files.push_back(FindFileNoCase(name));
  for (const std::string& file : files)
    if (const std::string target = LinkTarget(file); !target.empty() && !LiesWithin(file, folder))
      LinksOut.push_back(file + " -> " + target);
  SetModified(false);
}

TImportOffsets TContainer::ImportOffsets() const {
  TImportOffsets o;
  o.Note = NotePool->AllCount();
  o.Sheet = SheetPool->AllCount();
  o.Attachment = AttachPool->AllCount();
  o.Relation = RelationPool->AllCount();
  o.Position = PosPool->AllCount();
  o.Link = LinkPool->AllCount();
  return o;
}

void TContainer::Import(const std::string& projectFile, const TImportOffsets& offsets) {
  const TImportOffsets before = ImportOffsets();
  try {
    ReadDataFiles(projectFile, &offsets);
  } catch (...) {
    RemoveImported(before);
    throw;
  }
  NoteForeignPictures(*this, before.Note, Directory.empty() ? std::string(".") : Directory, ForeignPictures);
}

// Deletes what a failed import added, newest kinds first, and restores the pools' flags.
void TContainer::RemoveImported(const TImportOffsets& counts) {
  const std::array<std::pair<TPool*, int32_t>, 6> pools = {{{LinkPool.get(), counts.Link},
                                                            {AttachPool.get(), counts.Attachment},
                                                            {PosPool.get(), counts.Position},
                                                            {RelationPool.get(), counts.Relation},
                                                            {NotePool.get(), counts.Note},
                                                            {SheetPool.get(), counts.Sheet}}};
  std::array<bool, 6> flags{};
  for (size_t i = 0; i < pools.size(); ++i)
    flags[i] = pools[i].first->Modified;
  for (auto [pool, count] : pools)
    while (pool->AllCount() > count)
      pool->GetAllItem(pool->AllCount() - 1)->Delete();
  for (size_t i = 0; i < pools.size(); ++i)
    pools[i].first->Modified = flags[i];
}

void TContainer::Save(const std::string& projectFile, const std::function<void()>& writeProjectFile) {
  std::string path = ExtractFilePath(projectFile);
  Directory = path;
  // An empty folder part is the current folder.
  if (!path.empty() && !SetCurrentDir(path) && !CreateDir(path) && Host) Host->ShowErrorBox("Error Creating Directory");
  RecoveryNote = SaveDataFiles(projectFile, writeProjectFile);
  SetModified(false);
}

// All six files or none: each is written to a temporary file flushed to disk; then the
// journal describing them is flushed, the files are renamed into place and the journal removed.
// A failure before the journal is on disk leaves the old files; one after it completes the
// save, here or at the next load or save.
std::string TContainer::SaveDataFiles(const std::string& projectFile, const std::function<void()>& writeProjectFile) {
  const std::array<std::pair<TPool*, std::string_view>, 6> order = {{{AttachPool.get(), "_Att"},
                                                                     {NotePool.get(), "_Not"},
                                                                     {PosPool.get(), "_Pos"},
                                                                     {LinkPool.get(), "_Lnk"},
                                                                     {SheetPool.get(), "_Sht"},
                                                                     {RelationPool.get(), "_Rel"}}};
  TProjectLock lock(projectFile);
  // Without a lock only where nothing can be saved, or locks are not kept.
  if (!lock.LockAlone() && !lock.Problem().empty()) throw EInOutError(EEXIST, lock.Problem());
  TSaveJournal journal(projectFile);
  std::string note = journal.Recover();
  // Made before anything is written: a protected file stops the save here.
  std::vector<TFileReplacement> files;
  files.reserve(order.size());
  for (const auto& [pool, suffix] : order)
    files.emplace_back(FindFileNoCase(DataFileName(projectFile, suffix)));
  if (writeProjectFile) writeProjectFile();
  // The six files' bytes are made in batches on kept threads, a few batches ahead, while this
  // thread writes them in order and sums their CRC-32. The pools are only read there; their
  // lists close their holes first, here, so that each look-up costs one step. A failure
  // stops and waits for every thread.
  CompactLists();
  bool journaled = false;
  std::optional<std::string> projectFileBefore;
  try {
    std::vector<TJournalEntry> entries;
    {
      std::vector<const TPool*> pools;
      for (const auto& [pool, suffix] : order)
        pools.push_back(pool);
      TBatchMaker batches(pools);
      for (size_t i = 0; i < order.size(); ++i) {
        TJournalEntry entry{std::string(order[i].second), 0, TSaveJournal::Checksum({})};
        files[i].WriteChunks([&](const TFileReplacement::TChunkWriter& write) {
          for (size_t k = 0, n = order[i].first->SaveBatches(); k < n; ++k) {
            uint32_t crc;
            const std::string_view bytes = batches.Next(crc);
            write(bytes);
            entry.Checksum = TSaveJournal::CombineChecksums(entry.Checksum, crc, bytes.size());
            entry.Size += bytes.size();
          }
        });
        entries.push_back(std::move(entry));
      }
    }
    // The counts go into the project file, when there is one, once the files are written and
    // before the journal makes them the project's; undone when the journal is not written.
    if (FileExists(FindFileNoCase(projectFile))) projectFileBefore = WriteRecordCounts(projectFile);
    journal.Write(entries);
    journaled = true;
    std::set<std::string> folders{ExtractFilePath(projectFile)};
    for (const TFileReplacement& file : files) {
      file.Commit();
      folders.insert(ExtractFilePath(file.Target()));
    }
    for (const std::string& folder : folders)
      if (!SyncFolder(folder)) RaiseInOutError(errno);
    if (!journal.Remove()) RaiseInOutError(errno);
  } catch (...) {
    if (!journaled) {
      for (const TFileReplacement& file : files)
        file.Discard();
      if (projectFileBefore) UndoRecordCounts(projectFile, *projectFileBefore);
      throw;
    }
    journal.Recover(); // when this fails too, the journal stays for the next load or save
  }
  return note;
}

std::string TContainer::WriteRecordCounts(const std::string& projectFile) const {
  const std::string name = FindFileNoCase(projectFile);
  std::string before = ReadFileBytes(name, kLongestIniFile);
  const std::array<const TPoolItemList*, 6> pools = {SheetPool.get(), NotePool.get(),   RelationPool.get(),
                                                     PosPool.get(),   AttachPool.get(), LinkPool.get()};
  std::vector<std::pair<std::string, std::string>> values;
  for (size_t i = 0; i < pools.size(); ++i)
    values.emplace_back(std::string(kCountKeys[i]), std::to_string(pools[i]->AllCount()));
  TIniFile(name).WriteStrings(std::string(kCountSection), values);
  return before;
}

std::array<TPoolItemList*, 6> TContainer::DataPools() const {
  return {AttachPool.get(), NotePool.get(), PosPool.get(), LinkPool.get(), SheetPool.get(), RelationPool.get()};
}

bool TContainer::IsModified() const {
  for (TPoolItemList* pool : DataPools())
    if (pool->IsModified()) return true;
  return false;
}

void TContainer::SetModified(bool value) {
  // Each item has its flag: big pools walk theirs on threads of their own.
  constexpr int kWalkApartFrom = 20000;
  std::vector<std::future<void>> walks;
  for (TPoolItemList* pool : DataPools()) {
    if (pool->AllCount() >= kWalkApartFrom) {
      try {
        walks.push_back(std::async(std::launch::async, [pool, value] { pool->SetModified(value); }));
        continue;
      } catch (const std::system_error&) {
        // no thread: walked here
      }
    }
    pool->SetModified(value);
  }
  for (std::future<void>& walk : walks)
    walk.get();
}

void TContainer::ClearFilters() {
  for (TPoolItemList* pool : DataPools())
    pool->Filtered = false;
}

void TContainer::CompactLists() {
  for (TPoolItemList* pool : DataPools())
    pool->Compact();
}

void TContainer::ResetViews() {
  for (TPoolItemList* pool : DataPools())
    pool->ResetView();
}

void TContainer::ClearTreeNodes() {
  AttachTreePool->ClearNodes();
  NoteTreePool->ClearNodes();
  SheetTreePool->ClearNodes();
  PosTreePool->ClearNodes();
}

TLinkItem* TContainer::FindLinkByIndex(int index) const {
  TLinkItem* found = nullptr;
  for (int i = 0; i < LinkCount(); ++i)
    if (GetLink(i)->LoadIndex == index) found = GetLink(i);
  return found;
}

} // namespace qel
