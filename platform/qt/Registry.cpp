/*
 * Keeps settings in an INI QSettings store of the current user, mapping registry-style key paths
 * onto its groups. GroupOf accepts only kQelKey and keys below it and turns the rest into a
 * slash-separated group. OpenKey opens a fresh QSettings positioned in that group; the value
 * methods act on it and do nothing, or return empty or false, while no key is open; CloseKey syncs
 * and drops it. One TRegistry holds at most one open key.
 */
#include "Registry.h"

#include "QtConvert.h"
#include "platform/Ansi.h"

#include <QSettings>
#include <optional>

namespace qel {
namespace {

// The QSettings group of a key, or nothing for a key outside the program's own.
std::optional<std::string> GroupOf(std::string key) {
  // "\\" + kQelKey + "\\Forms\\" is read like kQelKey + "\\Forms".
  while (!key.empty() && key.front() == '\\')
    key.erase(0, 1);
  while (!key.empty() && key.back() == '\\')
    key.pop_back();
  const std::string root = kQelKey;
  // A key shorter than the root compares whole and so fails; case is ignored.
  if (AnsiLowerCase(key.substr(0, root.size())) != AnsiLowerCase(root)) return std::nullopt;
  if (key.size() == root.size()) return std::string();
  // Refuses keys that merely begin with the root's text, such as kQelKey + "X".
  if (key[root.size()] != '\\') return std::nullopt;
  // "Forms\\Main" becomes the group "Forms/Main".
  std::string group = key.substr(root.size() + 1);
  for (char& c : group)
    if (c == '\\') c = '/';
  return group;
}

std::unique_ptr<QSettings> OpenStore() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Brask", "QEL");
}

} // namespace

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::KeyExists(const std::string& Key) const {
  auto group = GroupOf(Key);
  if (!group) return false;
  auto store = OpenStore();
  // The top level exists once the store holds any key at all.
  if (group->empty()) return !store->allKeys().isEmpty();
  // The trailing slash keeps the group "Form" from matching "Forms/Width".
  const QString prefix = ToQString(*group) + "/";
  for (const QString& key : store->allKeys())
    if (key.startsWith(prefix)) return true;
  return false;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  // Closing first writes the previous key's changes even when this open fails.
  CloseKey();
  auto group = GroupOf(Key);
  if (!group || (!CanCreate && !KeyExists(Key))) return false;
  FSettings = OpenStore();
  FGroup = *group;
  if (!FGroup.empty()) FSettings->beginGroup(ToQString(FGroup));
  return true;
}

bool TRegistry::CloseKey() {
  if (!FSettings) return true;
  FSettings->sync();
  // The status after sync tells whether the file could be written.
  const bool stored = FSettings->status() == QSettings::NoError;
  FSettings.reset();
  return stored;
}

std::string TRegistry::StoreFileName() { return FromQString(OpenStore()->fileName()); }

bool TRegistry::ValueExists(const std::string& Name) const {
  // childKeys lists only the open group's own values, not those of deeper groups.
  return FSettings && FSettings->childKeys().contains(ToQString(Name));
}

std::string TRegistry::ReadString(const std::string& Name) const {
  if (!FSettings) return {};
  return FromQString(FSettings->value(ToQString(Name)).toString());
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  if (FSettings) FSettings->setValue(ToQString(Name), ToQString(Value));
}

bool TRegistry::DeleteValue(const std::string& Name) {
  // ValueExists is false while no key is open, so FSettings is set below.
  if (!ValueExists(Name)) return false;
  FSettings->remove(ToQString(Name));
  return true;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  if (FSettings)
    for (const QString& key : FSettings->childKeys())
      names.push_back(FromQString(key));
  return names;
}

void TRegistry::SetStorageFolder(const std::string& Folder) {
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ToQString(Folder));
}

} // namespace qel
