/*
 * Writes the open project out as an export built by the caller, after a series of checks that each
 * end in a message and a false result. The checks run in order: the base name must pass
 * TSearchExport::BaseProblem, the target must not share data files with the open project, no other
 * program may hold the target open, and the user must agree to replace an existing export. The
 * builder runs only inside a Write job of kind Export, and saves that fell due meanwhile run
 * afterwards.
 */
#include "ProjectKeeper.h"
#include "ProjectKeeperParts.h"

#include "Main.h"
#include "ProjectFile.h"
#include "SaveLoad.h"
#include "platform/FileNames.h"
#include "platform/qt/Dialogs.h"
#include "search/SearchExport.h"

namespace qel {

bool TProjectKeeper::Export(const std::string& base, const std::function<std::unique_ptr<TSearchExport>()>& build,
                            const std::function<void()>& step) {
  if (const std::string problem = TSearchExport::BaseProblem(ExtractFilePath(base), ExtractFileName(base));
      !problem.empty()) {
    FMain.ShowMessage(problem);
    return false;
  }
  const std::string target = TSearchExport::FileName(base, ".qel");
  std::string open = FProject->FileName;
  // A project name without a folder is completed with the project's directory, so that
  // SameDataFiles compares full paths.
  if (ExtractFilePath(open).empty()) open = FProject->Directory + open;
  if (SameDataFiles(open, target)) {
    FMain.ShowMessage("The export would replace the files of the open project. Please choose another file name.");
    return false;
  }
  // Another program's open project is refused before the question whether to replace it.
  try {
    RefuseIfOpenElsewhere({TKind::Export, target, false, {}});
  } catch (const std::exception& e) {
    Report({TKind::Export, target, false, {}}, e.what());
    return false;
  }
  if (TSearchExport::ProjectExists(base) &&
      MessageDlg("The project " + base + ".qel exists already. Do you want to replace it?", TMsgDlgType::mtConfirmation,
                 mbYesNo) != mrYes)
    return false;
  // The export object is built inside the job, while Write holds the Export kind, so timer ticks
  // during it only mark their saves as due.
  const bool written = Write({TKind::Export, target, false, [&](TWrite&) {
                                const std::unique_ptr<TSearchExport> exported = build();
                                const std::string note = exported->Write(base, step);
                                if (!note.empty()) FMain.ShowMessage(note + "\nFile: " + target);
                              }});
  // RunDueSaves does nothing while another save is still running.
  RunDueSaves(); // the ticks that came meanwhile
  return written;
}

} // namespace qel
