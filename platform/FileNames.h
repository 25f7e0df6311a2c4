#pragma once
// File names and simple file operations. Names are Windows-1252 strings like every other
// text of the program; they are converted to the system's UTF-8 only where the system is called.
// Names read from files may use "\" as separator: splitting accepts both "\" and "/".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace qel {

constexpr char PathDelim = '/';

bool IsPathDelimiter(char c);
// Folder part including its final separator; empty when the name has no separator.
std::string ExtractFilePath(std::string_view name);
// Name after the last separator.
std::string ExtractFileName(std::string_view name);
// Extension including its full stop ("" when the name part has none).
std::string ExtractFileExt(std::string_view name);
std::string ChangeFileExt(std::string_view name, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view folder);
std::string ExcludeTrailingPathDelimiter(std::string_view folder);

std::string ToNativePath(std::string_view ansiName);
std::string FromNativePath(std::string_view nativeName);

bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);
// Whether this program may not write the file, or make files in the folder: the system
// refuses it, or a file's write bits are all clear (a user who may write anything still keeps
// a file they protected). False for a name that does not exist.
bool IsReadOnly(const std::string& name);
// The name of an existing file: the exact name when it exists, else the first entry of the
// same folder whose name equals it without regard to letter case, else the name unchanged.
std::string FindFileNoCase(const std::string& name);
// An entry of any kind in the same folder whose name equals name's only without regard to
// letter case; empty when there is none.
std::string FindOtherCase(const std::string& name);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);
bool CreateDir(const std::string& dir);
std::string ExpandFileName(const std::string& name);

// Every named file is read through one door: opened without blocking (a pipe put there
// cannot stop the program), checked after the open to be a plain file (a pipe, device,
// socket or folder is refused), and read up to a limit. Refusals raise EInOutError naming
// the file (a folder: EISDIR as the system says it).
constexpr size_t kDataFileLimit = size_t(4) << 30; // far above the files of a million notes
constexpr size_t kPictureLimit = size_t(256) << 20;

// Whole content of a file; raises EInOutError.
std::string ReadFileBytes(const std::string& name, size_t limit = kDataFileLimit, struct stat* info = nullptr);
// Whether the name leads (its links followed) under /proc, /sys or /dev: no file there is a
// picture or a project's file.
bool IsSystemFile(const std::string& name);
// The same for a name already resolved (see ResolvedName).
bool IsSystemPath(std::string_view resolved);
// The name with every link followed, made absolute, also when its last part does not exist
// (a dangling link's target); empty when not even its folder exists.
std::string ResolvedName(const std::string& name);
// A picture's bytes: a file under IsSystemFile is refused; raises EInOutError.
std::string ReadPictureBytes(const std::string& name);

// The content of a file, read whole (a big one in parts on several threads, straight into
// its buffer). A file that changes size while it is read (cut or grown by another program)
// raises EInOutError as ReadFileBytes does.
class TFileBytes {
public:
  explicit TFileBytes(const std::string& name, size_t limit = kDataFileLimit);
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;
  std::string_view View() const { return {FBytes.get(), FSize}; }

private:
  std::unique_ptr<char[]> FBytes;
  size_t FSize = 0;
};
// Replaces or creates a file with the bytes as ReplaceFileBytes does; raises EInOutError.
void WriteFileBytes(const std::string& name, std::string_view bytes);
// Creates a new file with the bytes, flushed to disk: never over an existing name, never
// through a symbolic link (EEXIST); raises EInOutError.
void CreateFileBytes(const std::string& name, std::string_view bytes);
// What stands at a name, its symbolic link not followed.
enum class TEntryKind { None, File, Folder, Link, Other };
TEntryKind EntryKind(const std::string& name);
// The content of a plain file at most limit bytes long, read without following a symbolic
// link; raises EInOutError (ELOOP for a link, EISDIR, EFBIG past the limit).
std::string ReadPlainFile(const std::string& name, size_t limit);
// Renames over an existing file; raises EInOutError.
void RenameFile(const std::string& from, const std::string& to);
bool DeleteFile(const std::string& name);
// Flushes a folder's entries (renames, new files) to disk; false on failure.
bool SyncFolder(const std::string& folder);
// Flushes everything written to the folder's file system (files written without their own
// flush, see TFileReplacement::Write) and then the folder's entries; false on failure.
bool SyncFileSystem(const std::string& folder);

// The one door for writing a named file: the bytes go to a temporary file made new beside
// the file (never through a link, never over anything but a plain file a write that stopped
// left), flushed to disk; Commit renames it over the file. A symbolic link at the name is
// followed only while it leads to a file in the name's own folder or a folder under it; a
// link that leads anywhere else is replaced by the plain file, its target left alone. The
// old file's permissions are kept; a new file gets NewFileMode (as the process's mask
// allows). A read-only file raises EInOutError naming it as soon as the replacement is
// made, before anything is written; anything else in the temporary's way (a link, a folder,
// a pipe) raises EInOutError naming it.
class TFileReplacement {
public:
  explicit TFileReplacement(const std::string& name, mode_t newFileMode = 0666);
  // For a name at which the caller found nothing standing (a folder it listed): no look at
  // the name. Should anything come there meanwhile, Commit replaces it (a link too, never
  // what it leads to) or fails.
  struct TNewName {};
  TFileReplacement(const std::string& name, mode_t newFileMode, TNewName)
      : FTarget(name), FTemp(TempFor(name)), FNewMode(newFileMode) {}
  // The file a replacement of name writes (its links followed, as far as they stay in the
  // name's folder) and that file's temporary.
  static std::string TargetFor(const std::string& name);
  static std::string TempFor(const std::string& target) { return target + ".saving"; }
  const std::string& Target() const { return FTarget; }
  const std::string& Temp() const { return FTemp; }
  // Flush false leaves the flush to the caller (SyncFileSystem once for many files).
  void Write(std::string_view bytes, bool flush = true);
  // Writes as Write does the bytes that fill hands to its write function, a chunk a call.
  using TChunkWriter = std::function<void(std::string_view chunk)>;
  void WriteChunks(const std::function<void(const TChunkWriter& write)>& fill, bool flush = true);
  void Commit() const { RenameFile(FTemp, FTarget); }
  // Removes the temporary when this replacement made it.
  void Discard() const {
    if (FMade) DeleteFile(FTemp);
  }

private:
  std::string FTarget, FTemp;
  bool FMade = false;
  bool FExists = false;
  mode_t FMode = 0;
  mode_t FNewMode = 0666;
  uid_t FOwner = 0;
  gid_t FGroup = 0;
};
// A TFileReplacement written and committed, its folder flushed unless told not to (a caller
// that writes many files flushes the folder once); raises EInOutError.
void ReplaceFileBytes(const std::string& name, std::string_view bytes, mode_t newFileMode = 0666,
                      bool syncFolder = true);
// Where a symbolic link at name leads, its links followed (also when the last one dangles);
// empty when the name is no link.
std::string LinkTarget(const std::string& name);
// Whether the file (its links followed) lies in the folder or a folder under it.
bool LiesWithin(const std::string& file, const std::string& folder);

// For tests: called before each file operation that writes, renames, deletes, flushes or
// reads (op is "write", "rename", "delete", "sync" or "read"); true makes the operation fail
// as a disk error would. A write so failed leaves half its bytes.
extern std::function<bool(std::string_view op, const std::string& name)> FileOperationFault;

} // namespace qel
