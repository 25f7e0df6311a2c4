/*
 * Test doubles for the container's host, navigator nodes and progress bar, each recording the
 * calls it gets in public fields for tests to read. TempFolder gives each test its own empty
 * folder and removes it afterwards. Rec, Line and FolderState build or read file contents. The New
 * builders fill one record, add it to a TContainer and return the item the container made.
 */
#pragma once
// Fakes of the main window's services and small builders for model tests.
#include "model/Container.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qel::test {

// Keeps every refresh, error and message in the order the container sent them.
struct FakeHost : IContainerHost {
  void RefreshNavigators(TPoolItem* item) override { Refreshed.push_back(item); }
  void ShowErrorBox(const std::string& text) override { Errors.push_back(text); }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  std::vector<TPoolItem*> Refreshed;
  std::vector<std::string> Errors;
  std::vector<std::string> Messages;
};

// A navigator node that records what was done to it.
struct FakeNode : INavTreeNode {
  void SetText(const std::string& text) override { Text = text; }
  void SetImageIndex(int image, int selected) override {
    Image = image;
    Selected = selected;
  }
  void DeleteNode() override { Deleted = true; }
  std::string Text;
  // Image and Selected stay -1 until SetImageIndex is called, which is the value that tests of
  // unplaced positions compare against.
  int Image = -1;
  int Selected = -1;
  bool Deleted = false;
};

struct FakeProgress : IProgressBar {
  void SetRange(int minimum, int maximum) override {
    Min = minimum;
    Max = maximum;
  }
  void SetPosition(int position) override { Positions.push_back(position); }
  // The hook runs before the count goes up, so inside it Paces counts only the earlier calls.
  void Pace() override {
    if (OnPace) OnPace();
    ++Paces;
  }
  std::function<void()> OnPace;
  int Paces = 0;
  // Both stay -1 until SetRange is called.
  int Min = -1;
  int Max = -1;
  std::vector<int> Positions;
};

// A fresh folder per test, removed afterwards; the current folder is restored too.
class TempFolder : public ::testing::Test {
protected:
  // The folder name joins the suite, the test and the process id, so different tests and
  // concurrent runs never share a folder. It is removed first to clear leftovers of a run that
  // stopped early.
  void SetUp() override {
    SavedCwd = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = std::filesystem::temp_directory_path() /
          (std::string("qel-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    // Root ends in a slash, so file names are appended to it directly.
    Root = Dir.string() + "/";
  }
  // The saved current folder is restored before the removal, because a test may have changed into
  // Dir.
  void TearDown() override {
    std::filesystem::current_path(SavedCwd);
    std::filesystem::remove_all(Dir);
  }
  std::string File(const std::string& name) const { return ReadFileBytes(Root + name); }
  void Write(const std::string& name, const std::string& bytes) const { WriteFileBytes(Root + name, bytes); }

  std::filesystem::path SavedCwd;
  std::filesystem::path Dir;
  std::string Root;
};

// What stands under a folder, links not followed: each path (relative) with the file's bytes,
// "folder" or the link's target.
inline std::map<std::string, std::string> FolderState(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> state;
  // Symbolic links to folders are not followed by default, so nothing outside dir is listed.
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), dir).string();
    // is_symlink is checked first because is_directory follows the link, and would report a link
    // to a folder as a folder.
    if (it->is_symlink())
      state[name] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      state[name] = "folder";
    else
      state[name] = ReadFileBytes(it->path().string());
  }
  return state;
}

// Fields joined by 0xFF.
inline std::string Rec(std::initializer_list<std::string> fields) {
  std::string out;
  for (const std::string& f : fields) {
    // Puts a separator before every field but the first. For example, fields "1" and "a" give "1",
    // the 0xFF byte, then "a".
    if (&f != fields.begin()) out += '\xFF';
    out += f;
  }
  return out;
}
// Ends the record with CR LF, the line end the data files use.
inline std::string Line(std::initializer_list<std::string> fields) { return Rec(fields) + "\r\n"; }

inline TSheetItem* NewSheet(TContainer& c, const std::string& name = "S") {
  TSheet r;
  r.Name = name;
  return c.AddSheet(r);
}
inline TNoteItem* NewNote(TContainer& c, const std::string& name = "N") {
  TNote r;
  r.Name = name;
  return c.AddNote(r);
}
inline TNoteItem* NewAggregationNote(TContainer& c, TSheetItem* standsFor) {
  TNote r;
  // Kind 0 together with a sheet makes the note an aggregation note of that sheet.
  r.Kind = 0;
  r.Sheet = standsFor;
  return c.AddNote(r);
}
inline TRelationItem* NewRelation(TContainer& c, const std::string& name = "R") {
  TRelation r;
  r.Name = name;
  return c.AddRelation(r);
}
// The -1 defaults leave the note assigned to the sheet but not placed on it.
inline TPosItem* NewPos(TContainer& c, TNoteItem* n, TSheetItem* s, int x = -1, int y = -1) {
  TPos r;
  r.Note = n;
  r.Sheet = s;
  r.X = x;
  r.Y = y;
  return c.AddPosition(r);
}
inline TLinkItem* NewLinkItem(TContainer& c, TNoteItem* from, TNoteItem* to, TRelationItem* rel, TSheetItem* s) {
  TLink r;
  r.FromNote = from;
  r.ToNote = to;
  r.Relation = rel;
  r.Sheet = s;
  return c.AddLink(r);
}
inline TAttachItem* NewAttachment(TContainer& c, TNoteItem* n, const std::string& caption = "A") {
  TAttachment r;
  r.Note = n;
  r.Caption = caption;
  return c.AddAttachment(r);
}

} // namespace qel::test
