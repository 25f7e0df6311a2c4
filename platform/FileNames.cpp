#include "FileNames.h"

#include "Ansi.h"
#include "Errors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qel {
namespace {

[[noreturn]] void TooLarge(const std::string& name, size_t limit) {
  throw EInOutError(EFBIG, "The file is larger than QEL reads (" + std::to_string(limit >> 20) + " MB): " + name);
}

size_t LastDelimiter(std::string_view name) {
  size_t pos = name.find_last_of("\\/");
  return pos;
}

class Fd {
public:
  explicit Fd(int fd) : FFd(fd) {}
  ~Fd() {
    if (FFd >= 0) ::close(FFd);
  }
  Fd(const Fd&) = delete;
  Fd(Fd&& other) noexcept : FFd(other.Release()) {}
  Fd& operator=(const Fd&) = delete;
  int Get() const { return FFd; }
  int Release() {
    int fd = FFd;
    FFd = -1;
    return fd;
  }

private:
  int FFd;
};

} // namespace

bool IsPathDelimiter(char c) { return c == '/' || c == '\\'; }

std::string ExtractFilePath(std::string_view name) {
  size_t pos = LastDelimiter(name);
  return pos == std::string_view::npos ? std::string() : std::string(name.substr(0, pos + 1));
}

std::string ExtractFileName(std::string_view name) {
  size_t pos = LastDelimiter(name);
  return std::string(pos == std::string_view::npos ? name : name.substr(pos + 1));
}

std::string ExtractFileExt(std::string_view name) {
  std::string file = ExtractFileName(name);
  size_t dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  size_t start = LastDelimiter(name);
  start = start == std::string_view::npos ? 0 : start + 1;
  size_t dot = name.rfind('.');
  std::string out(dot == std::string_view::npos || dot < start ? name : name.substr(0, dot));
  return out + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || !IsPathDelimiter(out.back())) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view folder) {
  std::string out(folder);
  while (out.size() > 1 && IsPathDelimiter(out.back()))
    out.pop_back();
  return out;
}

std::string ToNativePath(std::string_view ansiName) { return AnsiToUtf8(ansiName); }
std::string FromNativePath(std::string_view nativeName) { return Utf8ToAnsi(nativeName); }

bool FileExists(const std::string& name) {
  struct stat st;
  return ::stat(ToNativePath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat st;
  return ::stat(ToNativePath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& name) {
  const std::string native = ToNativePath(name.empty() ? std::string(".") : name);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return false;
  if (::access(native.c_str(), W_OK) != 0) return true;
  return !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0;
}

namespace {

// The first entry of name's folder that equals name without regard to letter case and that
// accept takes; empty when none.
std::string ScanNoCase(const std::string& name, const std::function<bool(const std::string&)>& accept) {
  std::string folder = ExtractFilePath(name);
  std::string wanted = AnsiLowerCase(ExtractFileName(name));
  DIR* dir = ::opendir(ToNativePath(folder.empty() ? std::string(".") : folder).c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    std::string entryName = FromNativePath(entry->d_name);
    if (AnsiLowerCase(entryName) == wanted && accept(folder + entryName)) {
      found = folder + entryName;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

} // namespace

std::string FindFileNoCase(const std::string& name) {
  if (FileExists(name)) return name;
  std::string found = ScanNoCase(name, [](const std::string& entry) { return FileExists(entry); });
  return found.empty() ? name : found;
}

std::string FindOtherCase(const std::string& name) {
  return ScanNoCase(name, [&name](const std::string& entry) { return entry != name; });
}

std::string GetCurrentDir() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return ".";
  return FromNativePath(buf);
}

bool SetCurrentDir(const std::string& dir) { return ::chdir(ToNativePath(dir).c_str()) == 0; }

bool CreateDir(const std::string& dir) {
  return ::mkdir(ToNativePath(ExcludeTrailingPathDelimiter(dir)).c_str(), 0777) == 0;
}

std::string ExpandFileName(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return IncludeTrailingPathDelimiter(GetCurrentDir()) + name;
}

namespace {

// Opens a file for reading without blocking and tells its state; anything but a plain file
// raises EInOutError, as does a file past the limit.
Fd OpenForReading(const std::string& name, struct stat& st, size_t limit) {
  Fd fd(::open(ToNativePath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) RaiseInOutError(errno);
  if (::fstat(fd.Get(), &st) != 0) RaiseInOutError(errno);
  if (S_ISDIR(st.st_mode)) RaiseInOutError(EISDIR);
  if (!S_ISREG(st.st_mode))
    throw EInOutError(EINVAL,
                      "This is no plain file (a pipe, a device or a socket), and QEL does not read it: " + name);
  if (static_cast<unsigned long long>(st.st_size) > limit) TooLarge(name, limit);
  return fd;
}

// Reads size bytes from offset on into to; fewer when the file ends before. Raises EInOutError.
size_t ReadAt(int fd, char* to, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, to + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseInOutError(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// The file's bytes, at most limit of them. A file whose size the system does not tell
// (those under /proc) or that grows meanwhile is read on in steps.
std::string ReadAll(const std::string& name, const Fd& fd, const struct stat& st, size_t limit) {
  std::string out(static_cast<size_t>(st.st_size), '\0');
  out.resize(ReadAt(fd.Get(), out.data(), out.size(), 0));
  char buf[65536];
  while (const size_t n = ReadAt(fd.Get(), buf, sizeof buf, static_cast<off_t>(out.size()))) {
    out.append(buf, n);
    if (out.size() > limit) TooLarge(name, limit);
  }
  return out;
}

} // namespace

std::function<bool(std::string_view op, const std::string& name)> FileOperationFault;

namespace {

bool Faulted(std::string_view op, const std::string& name) {
  return FileOperationFault && FileOperationFault(op, name);
}

void WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseInOutError(errno);
    }
    done += static_cast<size_t>(n);
  }
}

// Makes a new file with the bytes that fill hands to its write function, a chunk a call,
// flushed to disk (unless flush is false), with the mode (as the process's mask allows);
// raises EEXIST when anything stands at the name, a link too.
void WriteNewFileChunks(const std::string& name, const std::function<void(const TFileReplacement::TChunkWriter&)>& fill,
                        mode_t mode, const std::function<void(int)>& prepare = {}, bool flush = true) {
  Fd fd(::open(ToNativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (fd.Get() < 0) RaiseInOutError(errno);
  if (prepare) prepare(fd.Get());
  if (Faulted("write", name)) {
    // Half of the first chunk written, as a failing disk may leave it.
    fill([&fd](std::string_view chunk) {
      WriteAll(fd.Get(), chunk.substr(0, chunk.size() / 2));
      RaiseInOutError(EIO);
    });
    RaiseInOutError(EIO);
  }
  fill([&fd](std::string_view chunk) { WriteAll(fd.Get(), chunk); });
  if (flush && ::fsync(fd.Get()) != 0 && errno != EINVAL && errno != EROFS) RaiseInOutError(errno);
  if (::close(fd.Release()) != 0) RaiseInOutError(errno);
}

void WriteNewFile(const std::string& name, std::string_view bytes, mode_t mode,
                  const std::function<void(int)>& prepare = {}, bool flush = true) {
  WriteNewFileChunks(
      name, [bytes](const TFileReplacement::TChunkWriter& write) { write(bytes); }, mode, prepare, flush);
}

// Where a name that is a symbolic link points, made absolute; the name itself otherwise.
std::string FollowLinks(const std::string& name) {
  std::string native = ToNativePath(name);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return FromNativePath(native);
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    ssize_t n = ::readlink(native.c_str(), target.data(), target.size());
    if (n < 0) RaiseInOutError(errno);
    target.resize(static_cast<size_t>(n));
    if (target.empty() || target[0] != '/') {
      size_t slash = native.rfind('/');
      target = (slash == std::string::npos ? std::string() : native.substr(0, slash + 1)) + target;
    }
    native = target;
  }
  RaiseInOutError(ELOOP);
}

std::string Canonical(const std::string& native) {
  char buf[PATH_MAX];
  return ::realpath(native.empty() ? "." : native.c_str(), buf) ? std::string(buf) : std::string();
}

// The name with every link followed, made absolute, also when its last part does not exist
// (a dangling link's target); empty when not even its folder exists.
std::string RealName(const std::string& name) {
  std::string native = ToNativePath(name);
  if (std::string real = Canonical(native); !real.empty()) return real;
  try {
    native = ToNativePath(FollowLinks(name));
  } catch (const EInOutError&) {
    return {};
  }
  const size_t slash = native.rfind('/');
  const std::string folder = Canonical(slash == std::string::npos ? "." : native.substr(0, slash + 1));
  return folder.empty() ? folder : folder + (folder == "/" ? "" : "/") + native.substr(slash + 1);
}

// A file this big is read in parts of at least half of it on threads of their own: the copy
// and the page faults of its new memory are shared out.
constexpr size_t kReadOnThreadsFrom = size_t(16) << 20;
constexpr size_t kMostReadThreads = 4;

// Reads the file's size bytes into to; false when it held fewer.
bool ReadWhole(int fd, char* to, size_t size) {
  const size_t parts = size < kReadOnThreadsFrom ? 1 : std::min(kMostReadThreads, size / (kReadOnThreadsFrom / 2));
  std::vector<std::thread> helpers;
  std::vector<size_t> read(parts, 0);
  std::vector<std::exception_ptr> errors(parts);
  const auto part = [&](size_t k) {
    const size_t begin = size * k / parts, end = size * (k + 1) / parts;
    try {
      read[k] = ReadAt(fd, to + begin, end - begin, static_cast<off_t>(begin));
    } catch (...) {
      errors[k] = std::current_exception();
    }
    if (read[k] != end - begin && !errors[k]) read[k] = SIZE_MAX; // cut short
  };
  for (size_t k = 1; k < parts; ++k) {
    try {
      helpers.emplace_back(part, k);
    } catch (const std::system_error&) {
      for (size_t rest = k; rest < parts; ++rest)
        part(rest); // no thread: read here
      break;
    }
  }
  part(0);
  for (std::thread& helper : helpers)
    helper.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return std::find(read.begin(), read.end(), SIZE_MAX) == read.end();
}

} // namespace

std::string LinkTarget(const std::string& name) {
  struct stat st;
  if (::lstat(ToNativePath(name).c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  const std::string real = RealName(name);
  return real.empty() ? FollowLinks(name) : FromNativePath(real);
}

bool LiesWithin(const std::string& file, const std::string& folder) {
  const std::string real = RealName(file);
  std::string within = Canonical(ToNativePath(folder));
  if (real.empty() || within.empty()) return false;
  if (within != "/") within += '/';
  return real.size() > within.size() && real.starts_with(within);
}

std::string ReadFileBytes(const std::string& name, size_t limit, struct stat* info) {
  struct stat st;
  Fd fd = OpenForReading(name, st, limit);
  if (info) *info = st;
  return ReadAll(name, fd, st, limit);
}

std::string ResolvedName(const std::string& name) { return RealName(name); }

bool IsSystemFile(const std::string& name) { return IsSystemPath(RealName(name)); }

bool IsSystemPath(std::string_view real) {
  for (std::string_view system : {"/proc", "/sys", "/dev"})
    if (real.starts_with(system) && (real.size() == system.size() || real[system.size()] == '/')) return true;
  return false;
}

std::string ReadPictureBytes(const std::string& name) {
  if (IsSystemFile(name)) throw EInOutError(EINVAL, "QEL reads no pictures under /proc, /sys or /dev: " + name);
  return ReadFileBytes(name, kPictureLimit);
}

TFileBytes::TFileBytes(const std::string& name, size_t limit) {
  struct stat st;
  Fd fd = OpenForReading(name, st, limit);
  if (Faulted("read", name)) RaiseInOutError(EIO);
  // Read, not mapped: a file cut by another program while it is read gives fewer bytes here,
  // where a mapping would kill the program on the first page past the new end. The bytes
  // are read straight into their place, which is not cleared first.
  const size_t size = static_cast<size_t>(st.st_size);
  FBytes = std::make_unique_for_overwrite<char[]>(size + 1);
  FSize = size;
  // A big file in parts on threads; the byte past its size tells a file grown meanwhile.
  const bool whole = ReadWhole(fd.Get(), FBytes.get(), size) &&
                     ReadAt(fd.Get(), FBytes.get() + size, 1, static_cast<off_t>(size)) == 0;
  struct stat after;
  if (!whole || ::fstat(fd.Get(), &after) != 0 || after.st_size != st.st_size)
    throw EInOutError(EIO, "The file changed while it was read");
}

void WriteFileBytes(const std::string& name, std::string_view bytes) { ReplaceFileBytes(name, bytes); }

void CreateFileBytes(const std::string& name, std::string_view bytes) { WriteNewFile(name, bytes, 0666); }

TEntryKind EntryKind(const std::string& name) {
  struct stat st;
  if (::lstat(ToNativePath(name).c_str(), &st) != 0) return TEntryKind::None;
  if (S_ISREG(st.st_mode)) return TEntryKind::File;
  if (S_ISDIR(st.st_mode)) return TEntryKind::Folder;
  return S_ISLNK(st.st_mode) ? TEntryKind::Link : TEntryKind::Other;
}

std::string ReadPlainFile(const std::string& name, size_t limit) {
  // Not blocking: a pipe put there must not stop the program.
  Fd fd(::open(ToNativePath(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) RaiseInOutError(errno);
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) RaiseInOutError(errno);
  if (!S_ISREG(st.st_mode)) RaiseInOutError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (static_cast<unsigned long long>(st.st_size) > limit) RaiseInOutError(EFBIG);
  if (Faulted("read", name)) RaiseInOutError(EIO);
  return ReadAll(name, fd, st, limit);
}

void RenameFile(const std::string& from, const std::string& to) {
  if (Faulted("rename", to)) RaiseInOutError(EIO);
  if (::rename(ToNativePath(from).c_str(), ToNativePath(to).c_str()) != 0) RaiseInOutError(errno);
}

bool DeleteFile(const std::string& name) {
  if (Faulted("delete", name)) {
    errno = EIO;
    return false;
  }
  return ::unlink(ToNativePath(name).c_str()) == 0;
}

bool SyncFolder(const std::string& folder) {
  if (Faulted("sync", folder)) {
    errno = EIO;
    return false;
  }
  Fd fd(::open(ToNativePath(folder.empty() ? std::string(".") : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.Get() >= 0 && (::fsync(fd.Get()) == 0 || errno == EINVAL || errno == EROFS);
}

bool SyncFileSystem(const std::string& folder) {
  if (Faulted("sync", folder)) {
    errno = EIO;
    return false;
  }
  Fd fd(::open(ToNativePath(folder.empty() ? std::string(".") : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.Get() >= 0 && ::syncfs(fd.Get()) == 0 && SyncFolder(folder);
}

std::string TFileReplacement::TargetFor(const std::string& name) {
  if (LinkTarget(name).empty()) return name;
  // A link that leads out of its folder is replaced, never written through.
  const std::string folder = ExtractFilePath(name);
  return LiesWithin(name, folder.empty() ? std::string(".") : folder) ? FollowLinks(name) : name;
}

TFileReplacement::TFileReplacement(const std::string& name, mode_t newFileMode)
    : FTarget(TargetFor(name)), FTemp(TempFor(FTarget)), FNewMode(newFileMode) {
  struct stat st;
  if (::lstat(ToNativePath(FTarget).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
  if (S_ISDIR(st.st_mode)) throw EInOutError(EISDIR, "A folder stands where the file belongs: " + name);
  if (IsReadOnly(FTarget)) throw EInOutError(EACCES, "The file is read-only: " + name);
  FExists = true;
  FMode = st.st_mode & 07777;
  FOwner = st.st_uid;
  FGroup = st.st_gid;
}

void TFileReplacement::Write(std::string_view bytes, bool flush) {
  WriteChunks([bytes](const TChunkWriter& write) { write(bytes); }, flush);
}

void TFileReplacement::WriteChunks(const std::function<void(const TChunkWriter& write)>& fill, bool flush) {
  const auto keepOwnerAndMode = [this](int fd) {
    FMade = true;
    if (!FExists) return;
    // Someone else's file stays theirs where the system lets us; its mode stays in any case.
    [[maybe_unused]] const int owned = ::fchown(fd, FOwner, FGroup);
    if (::fchmod(fd, FMode) != 0) RaiseInOutError(errno);
  };
  try {
    WriteNewFileChunks(FTemp, fill, FNewMode, keepOwnerAndMode, flush);
    return;
  } catch (const EInOutError& e) {
    if (e.ErrorCode != EEXIST || FMade) throw;
  }
  // A plain file is what a write that stopped left; anything else is not ours to replace.
  if (EntryKind(FTemp) != TEntryKind::File)
    throw EInOutError(EEXIST, "Something that is not a file QEL wrote stands where a save writes its temporary "
                              "file. Please remove it: " +
                                  FTemp);
  if (!DeleteFile(FTemp)) RaiseInOutError(errno);
  WriteNewFileChunks(FTemp, fill, FNewMode, keepOwnerAndMode, flush);
}

void ReplaceFileBytes(const std::string& name, std::string_view bytes, mode_t newFileMode, bool syncFolder) {
  TFileReplacement file(name, newFileMode);
  try {
    file.Write(bytes);
    file.Commit();
  } catch (...) {
    file.Discard();
    throw;
  }
  if (syncFolder) SyncFolder(ExtractFilePath(file.Target()));
}

} // namespace qel
