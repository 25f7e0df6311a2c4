// Opening sheets from the navigator: a sheet node opens its sheet, a note under Notes the sheet
// of the same name (after asking) or "New Sheet"; the New Sheet button.
#include "Navigator.h"

#include "ItemTreeWidget.h"
#include "model/Container.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtConvert.h"
#include "windows/MainServices.h"
#include "windows/sheet/SheetForm.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace qel {
namespace {

// Name of sheets made from the navigator; the opening code matches sheet names and window titles
// against it.
const std::string kNewSheet = "New Sheet";

} // namespace

// Turns off painting of the main widget while the lock lives. It remembers the earlier state so
// the destructor restores it rather than always re-enabling, which lets locks nest.
TNavForm::TWindowLock::TWindowLock() {
  if (!MainServices) return;
  FWasEnabled = MainServices->MainWidget()->updatesEnabled();
  MainServices->MainWidget()->setUpdatesEnabled(false);
}

TNavForm::TWindowLock::~TWindowLock() {
  if (MainServices) MainServices->MainWidget()->setUpdatesEnabled(FWasEnabled);
}

// The MDI child windows, copied from subWindowList in its default creation order; empty without
// MainServices.
std::vector<QMdiSubWindow*> TNavForm::Children() const {
  if (!MainServices) return {};
  const QList<QMdiSubWindow*> list = MainServices->ChildArea()->subWindowList();
  return {list.begin(), list.end()};
}

// Every sheet whose name equals the given one exactly, in container order. Names may repeat, so
// several can come back.
std::vector<TSheetItem*> TNavForm::SheetsNamed(const std::string& name) const {
  std::vector<TSheetItem*> sheets;
  if (!Container) return sheets;
  for (int i = 0; i < Container->SheetCount(); ++i)
    if (Container->GetSheet(i)->Data.Name == name) sheets.push_back(Container->GetSheet(i));
  return sheets;
}

// The sheet named like the last node acted on; when several share that name, the last in container
// order wins.
TSheetItem* TNavForm::NoteSheet() const {
  if (!LastNode) return nullptr;
  const std::vector<TSheetItem*> sheets = SheetsNamed(FromQString(LastNode->text(0)));
  return sheets.empty() ? nullptr : sheets.back();
}

// Checks for a sheet item of that name in the container, unlike NewSheetWindowOpen, which matches
// window titles case-insensitively.
bool TNavForm::NewSheetOpen() const { return !SheetsNamed(kNewSheet).empty(); }

bool TNavForm::NewSheetWindowOpen() const {
  for (QMdiSubWindow* child : Children())
    if (child->windowTitle().contains(ToQString(kNewSheet), Qt::CaseInsensitive)) return true;
  return false;
}

// Makes a sheet window, records it as DrawSheet, adds it to the MDI area, loads the sheet and fits
// it to the screen. On any exception the sub-window, if one was made and still exists, is deleted
// through the QPointer, a memory message is shown and null is returned.
TDrawSheet* TNavForm::OpenSheetWindow(TSheetItem* sheet) {
  if (!MainServices || !sheet) return nullptr;
  // A label still being edited is stored now: storing it later refreshes the sheet windows,
  // which would close the new one before it shows its sheet.
  TV_Container->FinishEditing();
  QPointer<QMdiSubWindow> sub;
  try {
    auto* window = new TDrawSheet();
    DrawSheet = window;
    sub = MainServices->AddChildWindow(window);
    window->SetSheet(Container, sheet);
    MainServices->TB_FitToScreenClick();
    return window;
  } catch (...) {
    delete sub.data(); // no half-made window stays
    MessageDlg("Your system is too low on memory to open another sheet.\rClose one or more sheets.",
               TMsgDlgType::mtError, mbOK);
    return nullptr;
  }
}

void TNavForm::BringToFront(QWidget* window) {
  auto* sub = qobject_cast<QMdiSubWindow*>(window);
  if (!sub && window) sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (!sub || !MainServices) return;
  MainServices->ChildArea()->setActiveSubWindow(sub);
  sub->raise();
}

// Lets queued events run while MainServices holds the project; the hold is released on return.
void TNavForm::ProcessPendingEvents() {
  const std::unique_ptr<TProjectHold> hold = MainServices ? MainServices->HoldProject() : nullptr;
  QCoreApplication::processEvents();
}

void TNavForm::BringSelfToFront() {
  ProcessPendingEvents();
  BringToFront(this);
}

// After a node opens a window, this brings the navigator's window forward when neither it nor the
// front window is maximized, then raises that front window again. Focus goes back to the tree only
// if the navigator ends up active, so that Delete and Ctrl+O still reach it.
void TNavForm::KeepKeysInTree() {
  auto* own = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!own || !MainServices) return;
  ProcessPendingEvents(); // a window opened is activated by then
  QMdiSubWindow* front = MainServices->ChildArea()->activeSubWindow();
  if (front != own && !own->isMaximized() && !(front && front->isMaximized())) {
    BringToFront(own);
    if (front) front->raise();
  }
  if (MainServices->ChildArea()->activeSubWindow() == own) TV_Container->setFocus();
}

// ---- Open

void TNavForm::MI_OpenClick() {
  // Remembered so NoteSheet and the delete command know which node the user acted on.
  TNavNode* node = Selected();
  LastNode = node;
  if (!node || !Container) return;
  // A sheet node opens its sheet, and a note directly under the Notes branch (level 2) opens by
  // name. Other nodes do nothing.
  if (TSheetItem* sheet = node->Sheet())
    OpenSheetNode(sheet, node->text(0));
  else if (node->Note() && node->Level() == 2)
    OpenNoteNode(node->text(0));
}

void TNavForm::OpenSheetNode(TSheetItem* sheet, const QString& text) {
  // A new window is made without MainServices or when the sheet has no window yet. Otherwise every
  // child whose title contains the node text comes forward, so same-named sheets all show.
  if (!MainServices || !MainServices->IsSheetOpen(sheet)) {
    OpenSheetWindow(sheet);
    return;
  }
  for (QMdiSubWindow* child : Children())
    if (child->windowTitle().contains(text, Qt::CaseInsensitive)) BringToFront(child);
}

// If a sheet named like the note is open, the window whose title matches comes forward. If no
// title matches and no "New Sheet" item exists, the first child comes forward only when its title
// is exactly that name. If no such sheet is open, the user is asked about each same-named sheet,
// and when all are declined the "New Sheet" sheets open. In the remaining paths a "New Sheet" is
// added unless one exists.
void TNavForm::OpenNoteNode(const QString& text) {
  TSheetItem* sheet = NoteSheet();
  if (sheet && MainServices && MainServices->IsSheetOpen(sheet)) {
    const std::vector<QMdiSubWindow*> children = Children();
    for (QMdiSubWindow* child : children)
      if (child->windowTitle().contains(text, Qt::CaseInsensitive)) {
        BringToFront(child);
        BringSelfToFront();
        return;
      }
    if (!NewSheetOpen() && !children.empty()) {
      if (children.front()->windowTitle() == ToQString(kNewSheet)) BringToFront(children.front());
      return;
    }
  } else {
    if (OpenNamedSheet(text)) return;
    OpenNewSheets();
  }
  AddNewSheet();
}

bool TNavForm::OpenNamedSheet(const QString& text) {
  const std::string name = FromQString(text);
  // The matches are held as references because each question lets other windows run, and a sheet
  // may be deleted meanwhile.
  std::vector<TItemRef<TSheetItem>> sheets;
  for (TSheetItem* sheet : SheetsNamed(name))
    sheets.emplace_back(sheet);
  for (const TItemRef<TSheetItem>& sheet : sheets) {
    const std::string question =
        "Do you want to open the SHEET called \"" + name + "\" together with the NOTE called \"" + name + "\"?";
    // One question per same-named sheet: the first one accepted ends the search, and a declined
    // one moves on to the next.
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) continue;
    if (!sheet) continue; // deleted while the question was open
    if (TDrawSheet* window = OpenSheetWindow(sheet.Get())) {
      BringToFront(window);
      btn_togglepropClick();
    }
    // Reached even when the window failed to open; the accepted answer still counts as handled.
    BringSelfToFront();
    return true;
  }
  return false;
}

void TNavForm::OpenNewSheets() {
  // Every sheet named "New Sheet" is opened only when no window title already contains that name.
  // The property panel is toggled for each window made.
  if (!NewSheetWindowOpen())
    for (TSheetItem* sheet : SheetsNamed(kNewSheet))
      if (OpenSheetWindow(sheet)) btn_togglepropClick();
  BringSelfToFront();
}

void TNavForm::AddNewSheet() {
  // Nothing is added when a sheet of that name already exists, so this path never makes a second
  // one.
  if (NewSheetOpen() || !Container) return;
  TSheetItem* sheet = Container->AddSheet(TSheet());
  sheet->SetName(kNewSheet);
  if (TDrawSheet* window = OpenSheetWindow(sheet)) {
    BringToFront(window);
    btn_togglepropClick();
  }
  BringSelfToFront();
}

// ---- New Sheet

void TNavForm::TB_NewSheetClick() {
  if (!Container) return;
  TV_Container->FinishEditing();
  TV_Container->repaint();
  // When a window title already contains "New Sheet" and a sheet of that name exists, another
  // window is opened for the first such sheet under a window lock, instead of adding a sheet.
  if (NewSheetWindowOpen()) {
    const std::vector<TSheetItem*> named = SheetsNamed(kNewSheet);
    if (!named.empty()) {
      const TWindowLock lock;
      if (TDrawSheet* window = OpenSheetWindow(named.front())) BringToFront(window);
      return;
    }
  }
  // Otherwise a fresh sheet is added. The tree is watched at its node while its window opens, and
  // its label is then put into edit so it can be named.
  TSheetItem* sheet = Container->AddSheet(TSheet());
  TNavNode* added = Tree->NodeOf(sheet);
  const TNavTree::TWatch watch(*Tree, added);
  if (TDrawSheet* window = OpenSheetWindow(sheet)) BringToFront(window);
  SelectAndEdit(added);
}

// Scrolls to the node and selects it, refreshes the item page, and only then starts the label
// edit. A null node still gets the refresh.
void TNavForm::SelectAndEdit(TNavNode* node) {
  const TNavTree::TWatch watch(*Tree, node);
  if (node) {
    TV_Container->scrollToItem(node); // opens the branches above it
    TV_Container->setCurrentItem(node);
  }
  RefreshItem(nullptr, false); // before the edit, so loading the page ends no edit
  if (node) TV_Container->editItem(node);
}

} // namespace qel
