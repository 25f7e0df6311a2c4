/*
 * Recognises pictures by their first bytes and copies them into a project folder under names no
 * save file uses. TPictureCopier lists the folder once. Each Copy then returns the file itself
 * when it lies inside the folder, an existing plain file there with the same bytes, or a new copy
 * written through TFileReplacement, recording every name it adds. Finish syncs the folder once,
 * and only when something was copied. GatherNotePictures repoints every note to its copies.
 * ForeignPicturesToCopy only lists the foreign files that still await the user's answer.
 */
#include "NotePictures.h"

#include "Container.h"
#include "platform/Ansi.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"

#include <cerrno>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace qel {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The message of a refusal, naming the file once.
std::string NamingFile(const std::string& file, const std::exception& error) {
  // When the error text already holds the file name it is kept as it is; otherwise it becomes
  // "file: text".
  const std::string text = error.what();
  return text.find(file) == std::string::npos ? file + ": " + text : text;
}

} // namespace

bool LooksLikePicture(std::string_view b) {
  // substr clips to b's length, so bytes shorter than a head never match it. The heads holding
  // NULs are built with an explicit length, because a plain literal would stop at its first NUL.
  const auto starts = [b](std::string_view head) { return b.substr(0, head.size()) == head; };
  if (starts("BM") || starts("\xFF\xD8\xFF") || starts("\x89PNG\r\n\x1A\n") || starts("GIF87a") || starts("GIF89a") ||
      starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)) ||
      starts(std::string_view("\0\0\1\0", 4)) || starts(std::string_view("\0\0\2\0", 4)) || starts("/* XPM */"))
    return true;
  // A WEBP file is "RIFF", four size bytes, then "WEBP" at offsets 8 to 11, so twelve bytes are
  // needed.
  if (b.size() >= 12 && starts("RIFF") && b.substr(8, 4) == "WEBP") return true;
  // The portable maps: 'P', a digit from 1 to 6, then white space. "P6\n" passes; "P7 " and "P6x"
  // do not.
  return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
         (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t');
}

bool IsSaveFileName(const std::string& name) {
  // Only the last path component is matched, in lower case, so "dir/Notes.QEL" counts like
  // "notes.qel".
  std::string lower = AnsiLowerCase(ExtractFileName(name));
  for (std::string_view temporary : {".saving", ".copy~"})
    if (EndsWith(lower, temporary)) return true;
  for (std::string_view end : {".qel", ".lock", "_save.journal", "_shtx.dat"})
    if (EndsWith(lower, end)) return true;
  // Each data suffix followed by ".dat", compared in lower case on both sides.
  for (std::string_view suffix : TContainer::DataSuffixes)
    if (EndsWith(lower, AnsiLowerCase(std::string(suffix)) + ".dat")) return true;
  return false;
}

TPictureCopier::TPictureCopier(const std::string& folder) : FFolder(IncludeTrailingPathDelimiter(folder)) {
  // When the folder cannot be resolved, FResolvedFolder stays empty and Copy skips its
  // inside-the-folder test.
  if (const std::string resolved = ResolvedName(ExcludeTrailingPathDelimiter(FFolder)); !resolved.empty())
    FResolvedFolder = IncludeTrailingPathDelimiter(resolved);
  DIR* dir = ::opendir(ToNativePath(FFolder).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = FromNativePath(entry->d_name);
    // Some file systems leave d_type as DT_UNKNOWN; only those entries are looked up one by one
    // through EntryKind.
    bool plain = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) plain = EntryKind(FFolder + name) == TEntryKind::File;
    // The names are kept in lower case, so a candidate that differs from an entry only in case
    // counts as taken.
    FEntries.emplace(AnsiLowerCase(name), plain);
  }
  ::closedir(dir);
}

std::string PictureBytes(const std::string& file) {
  std::string bytes = ReadPictureBytes(file); // a plain file of a picture's size
  if (!LooksLikePicture(bytes)) throw EInOutError(EINVAL, "This is no picture QEL reads: " + file);
  return bytes;
}

std::string TPictureCopier::Copy(const std::string& file) {
  // Its links followed once, for both checks (as LiesWithin and ReadPictureBytes do).
  const std::string resolved = ResolvedName(file);
  // Travels with the project as it is.
  if (!FResolvedFolder.empty() && resolved.size() > FResolvedFolder.size() && resolved.starts_with(FResolvedFolder))
    return file;
  if (IsSystemPath(resolved)) throw EInOutError(EINVAL, "QEL reads no pictures under /proc, /sys or /dev: " + file);
  struct stat st;
  // st is filled here so that the copy can take the source's mode.
  const std::string bytes = ReadFileBytes(file, kPictureLimit, &st); // a plain file of a picture's size
  if (!LooksLikePicture(bytes)) throw EInOutError(EINVAL, "This is no picture QEL reads: " + file);
  std::string name = ExtractFileName(file);
  // A picture whose name a save could use gets ".picture" appended: "x.qel" becomes
  // "x.qel.picture".
  if (IsSaveFileName(name)) name += ".picture";
  const std::string ext = ExtractFileExt(name);
  const std::string stem = name.substr(0, name.size() - ext.size());
  // The candidates are name, stem_2.ext, stem_3.ext and so on; for example "cat.png", then
  // "cat_2.png", then "cat_3.png".
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? name : stem + "_" + std::to_string(n) + ext;
    // A numbered candidate can also take a save's form, for example one ending in "_save.journal";
    // such a name is passed over.
    if (IsSaveFileName(candidate)) continue;
    const auto existing = FEntries.find(AnsiLowerCase(candidate));
    if (existing == FEntries.end()) {
      // New beside its place, renamed into it: never through a link, never wider than the source.
      const std::string target = FFolder + candidate;
      // Flushed with the others at the end: before the data files refer to it.
      TFileReplacement copy(target, st.st_mode & 0666, TFileReplacement::TNewName{});
      try {
        copy.Write(bytes, false);
        copy.Commit();
      } catch (...) {
        copy.Discard();
        throw;
      }
      // Recorded at once, so a later Copy on the same copier sees the name as taken or can match
      // its bytes.
      FEntries.emplace(AnsiLowerCase(candidate), true);
      FCopied = true;
      return target;
    }
    // A plain file of the same name holding the same picture is that picture; anything else
    // there is left as it is.
    if (!existing->second) continue;
    // FEntries holds lower-case names, so the entry's real spelling is looked up before it is
    // read.
    const std::string there = FindFileNoCase(FFolder + candidate);
    try {
      // A read that fails counts as a different picture, and the loop moves on to the next
      // candidate.
      if (EntryKind(there) == TEntryKind::File && ReadFileBytes(there, kPictureLimit) == bytes) return there;
    } catch (const EInOutError&) {
      // not the same picture
    }
  }
}

void TPictureCopier::Finish() {
  // FCopied is cleared, so calling Finish a second time syncs nothing more.
  if (FCopied) SyncFileSystem(FFolder);
  FCopied = false;
}

std::string CopyPictureInto(const std::string& file, const std::string& folder) {
  TPictureCopier copier(folder);
  std::string copy = copier.Copy(file);
  copier.Finish();
  return copy;
}

std::vector<std::string> ForeignPicturesToCopy(const TContainer& project, const std::string& folder) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  // All notes in the pool are walked, not only those a search shows.
  for (int i = 0; i < project.NotePool->AllCount(); ++i) {
    const TNoteItem* note = project.NotePool->GetAllItem(i);
    for (const std::string* file : {&note->Data.ImageFile, &note->Data.LogoFile}) {
      // A file is skipped when it has no name, is not foreign, or was already listed through
      // another note or field.
      if (file->empty() || !project.ForeignPictures.count(*file) || !seen.insert(*file).second) continue;
      if (!FileExists(*file) || LiesWithin(*file, folder)) continue;
      try {
        // Called only as a check; the bytes are dropped, and a file that is no picture is left out
        // of the list.
        PictureBytes(*file);
        files.push_back(*file);
      } catch (const EInOutError&) {
        // not copied: said by the save
      }
    }
  }
  return files;
}

std::vector<std::string> GatherNotePictures(TContainer& project, const std::string& folder, bool sayOnce) {
  TPictureCopier copier(folder);
  const bool foreignToo = project.ForeignPicturesAnswer == TContainer::TForeignAnswer::Copy;
  // An empty copy means "keep the name": the file is missing, foreign without consent, or failed.
  std::map<std::string, std::string> copies; // file -> its copy, or "" when not copied
  std::vector<std::string> failed;
  const auto copyOf = [&](const std::string& file) {
    if (file.empty()) return file;
    // try_emplace lets each file be handled once: a later note naming it gets the stored answer,
    // so a failed file is not tried or reported again.
    auto [known, added] = copies.try_emplace(file);
    if (!added) return known->second.empty() ? file : known->second;
    struct stat st;
    // The map entry stays empty here, so later notes naming a missing file also keep its name.
    if (::stat(ToNativePath(file).c_str(), &st) != 0) return file; // missing: keeps its name
    // A foreign file outside the folder is only checked, unless the user chose Copy.
    const bool kept = !foreignToo && project.ForeignPictures.count(file) && !LiesWithin(file, folder);
    try {
      if (kept)
        PictureBytes(file); // what is no picture is said, a picture waits for the user's answer
      else
        known->second = copier.Copy(file);
      return known->second.empty() ? file : known->second;
    } catch (const std::exception& e) {
      // With sayOnce, PicturesSaid.insert returns true only the first time, so a file is reported
      // once across calls; without it, it is reported on every call.
      if (!sayOnce || project.PicturesSaid.insert(file).second) failed.push_back(NamingFile(file, e));
      return file;
    }
  };
  for (int i = 0; i < project.NotePool->AllCount(); ++i) {
    TNoteItem* note = project.NotePool->GetAllItem(i);
    // SetImage and SetLogo are called only when the name actually changes, so an unchanged note
    // records no change.
    if (const std::string image = copyOf(note->Data.ImageFile); image != note->Data.ImageFile) note->SetImage(image);
    if (const std::string logo = copyOf(note->Data.LogoFile); logo != note->Data.LogoFile) note->SetLogo(logo);
  }
  // The single sync comes after every note has been walked, covering all copies at once.
  copier.Finish();
  return failed;
}

} // namespace qel
