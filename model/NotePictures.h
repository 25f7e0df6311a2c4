#pragma once
// A project keeps its notes' pictures and logos beside its data files: copies in its folder,
// to which the notes refer by full name. Only pictures are copied: plain files whose first
// bytes are those of a picture format QEL reads, none under /proc, /sys or /dev, none that
// lies in the folder or a folder under it already (a link there leading out counts as out).
// A copy is made through the writing door (never through a link), with the source's
// permissions (never wider), under a name that none of a save's files can have.
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace qel {

class TContainer;

// Whether the bytes begin as a picture of a format QEL reads (BMP, JPEG, PNG, GIF, TIFF,
// ICO, the portable maps, XPM, WEBP).
bool LooksLikePicture(std::string_view bytes);
// Whether a save or its lock, journal, project file or temporaries may use the file name.
bool IsSaveFileName(const std::string& name);

// Copies pictures into one folder, which it lists once, and flushes the copies and the folder
// once, at Finish.
class TPictureCopier {
public:
  explicit TPictureCopier(const std::string& folder);
  // The file's copy in the folder: the file itself when it lies there already, a file there
  // of its name (or "name_N.ext") holding the same bytes, else a new copy. Raises
  // EInOutError naming the file when it is no picture QEL copies or cannot be copied; a
  // failed copy leaves no file under the copy's name.
  std::string Copy(const std::string& file);
  // Flushes the copies and the folder's entries to disk when anything was copied.
  void Finish();

private:
  std::string FFolder;
  std::string FResolvedFolder;          // its links followed, with its final separator; empty when it is not there
  std::map<std::string, bool> FEntries; // lower-case name -> whether it is a plain file
  bool FCopied = false;
};

// The bytes of a picture QEL copies; raises EInOutError naming the file when it is none.
std::string PictureBytes(const std::string& file);

// CopyPictureInto: one file's copy, the folder flushed; raises EInOutError.
std::string CopyPictureInto(const std::string& file, const std::string& folder);

// The project's foreign pictures (see TContainer::ForeignPictures) that a save into the
// folder would copy once the user agrees, each once, in order.
std::vector<std::string> ForeignPicturesToCopy(const TContainer& project, const std::string& folder);

// Every existing picture and logo file of the project's notes (all of them, whatever a
// search shows) that is not in the folder is copied into it, and its notes refer to the copy;
// a foreign picture only when the user agreed. A missing file keeps its name. Returns a line
// for each file that could not be copied (its notes keep referring to it where it is); with
// sayOnce, only for files not said before, which are then counted as said.
std::vector<std::string> GatherNotePictures(TContainer& project, const std::string& folder, bool sayOnce = false);

} // namespace qel
