#include "ProjectKeeper.h"
#include "ProjectKeeperParts.h"

#include "Main.h"
#include "ProjectFile.h"
#include "SaveLoad.h"
#include "model/ProjectLock.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/qt/Dialogs.h"

#include <cerrno>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {
namespace {

const std::string kSaveError = "An error occurred while trying to save the current project!\nDetailInfo: ";

// The user a file belongs to, when not the one running this program; empty else.
std::string OtherOwner(const std::string& file) {
  struct stat st;
  if (::stat(ToNativePath(file).c_str(), &st) != 0 || st.st_uid == ::getuid()) return {};
  const struct passwd* user = ::getpwuid(st.st_uid);
  return user ? user->pw_name : "#" + std::to_string(st.st_uid);
}

} // namespace

TProjectKeeper::TProjectKeeper(TQELMain& main) : FMain(main), FProject(NewProject(kUnnamedProject)) {}

TProjectKeeper::~TProjectKeeper() = default;

std::unique_ptr<TContainer> TProjectKeeper::NewProject(const std::string& fileName) const {
  auto project = std::make_unique<TContainer>();
  project->FileName = fileName;
  project->Host = &FMain;
  return project;
}

void TProjectKeeper::Replace(std::unique_ptr<TContainer> next) {
  FOpenHold.reset();
  FProject = std::move(next);
  FUnnamedWork.clear();
  FUnnamedReserved = false;
  FChanged = false;
  FRefusals.clear();
}

bool TProjectKeeper::IsUnnamed() const { return ExtractFileName(FProject->FileName) == kUnnamedProject; }

std::string TProjectKeeper::PictureFolder() const { return IsUnnamed() ? std::string() : FProject->Directory; }

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() ? "" : separator) + part;
  return text;
}

// ---- the one way to the disk

bool TProjectKeeper::Write(TWrite job) {
  const auto hold = FMain.HoldProject();
  // What the windows hold is written too.
  FMain.StorePendingEdits();
  struct TRun {
    TProjectKeeper& Keeper;
    TKind Before;
    std::optional<TWrite> Current;
    std::vector<std::string> Boxes;
    ~TRun() {
      Keeper.FSaving = Before;
      Keeper.FCurrent = std::move(Current);
      Keeper.FBoxes = std::move(Boxes);
    }
  } run{*this, FSaving, std::move(FCurrent), std::move(FBoxes)};
  FBoxes.clear();
  if (FSaving == TKind::None) FSaving = job.Kind;
  FCurrent = job;
  std::optional<std::string> failure;
  {
    const auto progress = FMain.ShowSaveProgress(job.Kind == TKind::Backup);
    try {
      RefuseIfOpenElsewhere(job);
      job.Run(job);
    } catch (const EInOutError& e) {
      failure = e.what();
      // Who holds a lock cannot be asked; whose lock file it is can.
      if (const std::string owner = OtherOwner(TProjectLock(job.Target).FileName());
          e.ErrorCode == EAGAIN && !owner.empty())
        *failure += "\nThe lock file belongs to the user " + owner + ".";
    } catch (const std::exception& e) {
      failure = e.what();
    }
  } // the message is not shown under the progress window
  const std::vector<std::string> boxes = std::move(FBoxes);
  if (failure) {
    Report(job, *failure, boxes);
    return false;
  }
  for (const std::string& box : boxes)
    ShowBox(job, box);
  std::erase_if(FRefusals, [&job](const auto& refusal) { return refusal.first == job.Target; });
  return true;
}

std::string TProjectKeeper::Doing(TKind kind) {
  switch (kind) {
  case TKind::UnnamedWork:
    return "Autosave of the work not yet named: ";
  case TKind::Backup:
    return "Backup: ";
  case TKind::Export:
    return "Export: ";
  default:
    return "File: ";
  }
}

// A timed write refused again for the same reason says nothing: a save refused at every tick
// says so once, until a write under that name succeeds or the project is replaced.
void TProjectKeeper::Report(const TWrite& job, const std::string& detail, const std::vector<std::string>& boxes) {
  // The export's error box says what went wrong; a save's message is the save's own, after
  // what the model said on the way (as "Error Creating Directory").
  std::string text = job.Kind == TKind::Export ? detail : kSaveError + detail;
  for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
    text = *box + "\n" + text;
  if (job.Kind != TKind::Save || detail.find(ExtractFilePath(job.Target)) == std::string::npos)
    text += "\n" + Doing(job.Kind) + job.Target;
  if (!FRefusals.insert({job.Target, text}).second && job.Timed) return;
  if (job.Kind == TKind::Export)
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
  else
    FMain.ShowMessage(text);
}

void TProjectKeeper::ShowErrorBox(const std::string& text) {
  if (FCurrent)
    FBoxes.push_back(text);
  else
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

// A box of a write that succeeded: told once for a timed one, as a refusal is.
void TProjectKeeper::ShowBox(const TWrite& job, const std::string& text) {
  if (!FRefusals.insert({job.Target, text}).second && job.Timed) return;
  MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

// Another program's open project is its user's work: only a save of the project this program
// holds open may write over it (the later save then wins, as for any two saves).
void TProjectKeeper::RefuseIfOpenElsewhere(const TWrite& job) const {
  if (FOpenHold && FOpenHold->FileName() == TProjectLock(job.Target).FileName()) return;
  if (!DirectoryExists(ExtractFilePath(job.Target))) return;
  TProjectLock probe(job.Target);
  bool elsewhere = false;
  if (!probe.HoldOpen(elsewhere) || !elsewhere) return;
  const std::string owner = OtherOwner(probe.FileName());
  throw EInOutError(EBUSY, "Another running QEL" + (owner.empty() ? "" : " of the user " + owner) +
                               " has this project open: " + job.Target + "\nNothing was written.");
}

void TProjectKeeper::MakeFolder(const std::string& folder) {
  if (folder.empty() || DirectoryExists(folder)) return;
  std::error_code error;
  std::filesystem::create_directories(ToNativePath(folder), error);
  if (!DirectoryExists(folder))
    throw EInOutError(error.value(), "The folder cannot be made (" + error.message() + "): " + folder);
}

} // namespace qel
