/*
 * Keeps a recent-file list in FFiles, mirrors it as TMRUMenuItem actions in a parent menu, and
 * stores it as numbered "MRU" values under a settings path. Each change to the list first reloads
 * the stored values, then edits FFiles inside a BeginUpdate/EndUpdate pair, then writes everything
 * back. The update counter makes nested changes rebuild the menu once, when the outermost update
 * ends. Menu actions carry their list index, and a click turns that index back into a file name
 * for OnClick.
 */
#include "adpMRU.h"

#include "platform/Ansi.h"
#include "platform/Convert.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"

#include <QMenu>
#include <algorithm>
#include <map>
#include <optional>

namespace qel {
namespace {

// MaxItems takes this value for any request beyond the int range. MruNumber also gives up on a
// name once its number passes this value, so the digits are never multiplied past it.
constexpr uint32_t kUnlimited = 2147483646;

// The number of a value named "MRU<n>" (letter case ignored, as value names are).
std::optional<long long> MruNumber(const std::string& name) {
  // "MRU" alone is rejected. Leading zeros are accepted, so "MRU007" reads as 7 and "MRU0" as 0.
  if (name.size() < 4 || AnsiLowerCase(name.substr(0, 3)) != "mru") return std::nullopt;
  long long n = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || n > kUnlimited) return std::nullopt;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

} // namespace

TadpMRU::TadpMRU(QObject* owner) : QObject(owner) {}

TadpMRU::~TadpMRU() { RemoveMenuItems(); }

void TadpMRU::EndUpdate() {
  // With nesting, for example AddFile around LoadFromRegistry, the counter goes 1→2→1→0. Only the
  // last step rebuilds, and only if some Changed call was made.
  if (--FUpdating == 0 && FChanged) {
    FChanged = false;
    RebuildMenu();
  }
}

void TadpMRU::Changed() {
  if (FUpdating > 0)
    FChanged = true;
  else
    RebuildMenu();
}

bool TadpMRU::AddFile(const std::string& FileName) {
  // An empty name stores nothing and counts as success.
  if (FileName.empty()) return true;
  BeginUpdate();
  LoadFromRegistry(); // as stored, what another program added included
  // Equal means byte-for-byte equal, so a name differing only in letter case is kept as a separate
  // entry.
  FFiles.erase(std::remove(FFiles.begin(), FFiles.end(), FileName), FFiles.end());
  FFiles.insert(FFiles.begin(), FileName);
  // Example: with MaxItems 4 and four names stored, adding a fifth drops the oldest.
  if (FFiles.size() > FMaxItems) FFiles.resize(FMaxItems);
  Changed();
  EndUpdate();
  return SaveToRegistry();
}

void TadpMRU::SetMaxItems(uint32_t Value) {
  if (Value == FMaxItems) return;
  if (Value == 0) {
    FMaxItems = 1;
  } else if (Value > 2147483647u) {
    FMaxItems = kUnlimited;
  } else {
    // Only a lower cap within range reloads, trims and stores the list. A higher one just raises
    // the cap.
    const bool fewer = Value < FMaxItems;
    FMaxItems = Value;
    if (!fewer) return;
    BeginUpdate();
    LoadFromRegistry(); // as stored, what another program added included
    if (FFiles.size() > FMaxItems) FFiles.resize(FMaxItems);
    Changed();
    EndUpdate();
    SaveToRegistry();
  }
}

void TadpMRU::SetShowFullPath(bool Value) {
  if (Value == FShowFullPath) return;
  FShowFullPath = Value;
  RebuildMenu();
}

void TadpMRU::SetRegistryPath(const std::string& Value) {
  if (Value == FRegistryPath) return;
  FRegistryPath = Value;
  LoadFromRegistry();
}

void TadpMRU::SetParentMenuItem(QMenu* Value) {
  if (Value == FParentMenuItem) return;
  RemoveMenuItems();
  FParentMenuItem = Value;
  RebuildMenu();
}

void TadpMRU::LoadFromRegistry() {
  TRegistry registry;
  // With no path, or a key that cannot be opened, the list in memory and the menu stay as they
  // were.
  if (FRegistryPath.empty() || !registry.OpenKey(FRegistryPath, false)) return;
  // Only the values present are read, in the order of their numbers.
  std::map<long long, std::string> stored;
  for (const std::string& name : registry.GetValueNames())
    if (auto n = MruNumber(name); n && *n >= 1 && *n <= FMaxItems) stored[*n] = registry.ReadString(name);
  BeginUpdate();
  FFiles.clear();
  for (auto& [n, file] : stored)
    FFiles.push_back(file);
  Changed();
  EndUpdate();
}

bool TadpMRU::SaveToRegistry() {
  TRegistry registry;
  // Without a path nothing is written, and that counts as success. The key is created if it is
  // missing.
  if (FRegistryPath.empty()) return true;
  if (!registry.OpenKey(FRegistryPath, true)) return false;
  // Every old entry goes, so none comes back from behind a gap.
  for (const std::string& name : registry.GetValueNames())
    if (MruNumber(name)) registry.DeleteValue(name);
  // Entries are renumbered densely from MRU1, in list order.
  for (size_t i = 0; i < FFiles.size(); ++i)
    registry.WriteString("MRU" + IntToStr(static_cast<long long>(i + 1)), FFiles[i]);
  return registry.CloseKey();
}

void TadpMRU::RebuildMenu() {
  if (!FParentMenuItem) return;
  RemoveMenuItems();
  for (size_t i = 0; i < FFiles.size(); ++i) {
    const std::string caption = FShowFullPath ? FFiles[i] : ExtractFileName(FFiles[i]);
    auto* item = new TMRUMenuItem(MenuText(ToQString(caption)), this);
    // The stored index points into FFiles as it is now. ItemClick checks it again in case the list
    // changed since the build.
    item->setData(static_cast<int>(i));
    connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
    FParentMenuItem->addAction(item);
  }
  // An empty submenu is not offered.
  FParentMenuItem->menuAction()->setEnabled(!FParentMenuItem->actions().isEmpty());
}

void TadpMRU::RemoveMenuItems() {
  if (!FParentMenuItem) return;
  const QList<QAction*> actions = FParentMenuItem->actions();
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if (auto* item = qobject_cast<TMRUMenuItem*>(*it)) {
      FParentMenuItem->removeAction(item);
      // An entry may be removed from inside its own click.
      item->deleteLater();
    }
}

// The name is copied before the call because the handler may change FFiles, for example through
// AddFile.
void TadpMRU::ItemClick(QObject* Sender) {
  auto* item = qobject_cast<TMRUMenuItem*>(Sender);
  if (!OnClick || !item) return;
  const int index = item->data().toInt();
  if (index < 0 || index >= static_cast<int>(FFiles.size())) return;
  const std::string fileName = FFiles[static_cast<size_t>(index)];
  // The sender reported is this list, not the menu entry.
  OnClick(this, fileName);
}

} // namespace qel
