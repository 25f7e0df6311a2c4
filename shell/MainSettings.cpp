// The main window's settings.
#include "Main.h"

#include "AutoSave.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"

#include <QLineEdit>

namespace qel {

std::string TQELMain::ReadLastProject() {
  TRegistry registry;
  // With no key to read from, the name is empty.
  if (!registry.OpenKey(kQelKey, true)) return {};
  return registry.ReadString("LastProject");
}

void TQELMain::ReadIDLoad() {
  TRegistry registry;
  // True only when the stored value is exactly "Yes"; a missing key or any other text leaves it
  // false.
  AddOnLoad = registry.OpenKey(kQelKey, true) && registry.ReadString("IDLoad") == "Yes";
}

void TQELMain::ReadAutoSaveSettings() {
  // There is nothing to fill before the autosave window exists.
  if (!frmAutoSave) return;
  TRegistry registry;
  if (registry.OpenKey(kQelKey, true)) {
    const std::pair<const char*, QLineEdit*> stored[] = {
        {"WorkFileAutoSaveHours", frmAutoSave->edWorkFileAutoSaveHours},
        {"WorkFileAutoSaveMinutes", frmAutoSave->edWorkFileAutoSaveMinutes},
        {"LocateBackupWorkFiles", frmAutoSave->edLocateBackupWorkFiles},
        {"BackupWorkFileAutoSaveHours", frmAutoSave->edBackupWorkFileAutoSaveHours},
        {"BackupWorkFileAutoSaveMinutes", frmAutoSave->edBackupWorkFileAutoSaveMinutes}};
    // A value that is absent leaves its field as it was, for FillDefaults to fill.
    for (auto [name, edit] : stored)
      if (registry.ValueExists(name)) edit->setText(ToQString(registry.ReadString(name)));
  }
  // Runs even when the key cannot be opened, so the defaults and intervals still apply.
  frmAutoSave->FillDefaults();
  frmAutoSave->ApplyIntervals();
}

} // namespace qel
