// The search window's results tree: showing, opening and dragging what its nodes show.
// A node whose item has been deleted since the last search shows nothing and does nothing.
#include "Search.h"
#include "SearchResultsTree.h"
#include "TVEngine.h"
#include "model/Container.h"
#include "windows/DragObjects.h"
#include "windows/MainServices.h"
#include "windows/props/AttachmentProp.h"
#include "windows/props/NoteProp.h"
#include "windows/props/SheetProp.h"
#include "windows/sheet/SheetForm.h"

#include <QAction>
#include <QTabWidget>

namespace qel {
namespace {

// Flags for the windows opened from the tree: each is a top-level window kept above others, with a
// title, system menu, minimise, maximise and close buttons.
constexpr Qt::WindowFlags kPropertyWindow = Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                            Qt::WindowCloseButtonHint;

} // namespace

// Every item of the tree is taken to be a TResultNode; the result is null when nothing is current.
TResultNode* TfrmSearch::SelectedNode() const { return static_cast<TResultNode*>(trvSearchResults->currentItem()); }

void TfrmSearch::trvSearchResultsChange(QTreeWidgetItem* node) {
  if (!node) return;
  // Open is enabled only while the node's item still exists.
  MI_Open->setEnabled(static_cast<TResultNode*>(node)->Item.Get() != nullptr);
}

void TfrmSearch::trvSearchResultsClick() {
  TResultNode* node = SelectedNode();
  TNoteItem* note = node ? node->ItemAs<TNoteItem>() : nullptr;
  // A single click only updates a note window that is already open and visible; it never opens
  // one.
  if (!Container || !note || !NoteWindow || !NoteWindow->isVisible()) return;
  FindInNote(NoteWindow, note);
}

void TfrmSearch::FindInNote(TNotePrp* window, TNoteItem* note) {
  // The note is loaded with the project's relation and link pools before the find runs in it.
  window->ShowNote(note, Container->RelationPool.get(), Container->LinkPool.get());
  window->ReplaceDialog1Find();
}

void TfrmSearch::trvSearchResultsDblClick() {
  TResultNode* node = SelectedNode();
  if (!Container || !node) return;
  // A double click opens a sheet's drawing window or a note; an attachment node does nothing here.
  if (auto* sheet = node->ItemAs<TSheetItem>())
    OpenSheetWindow(sheet);
  else if (auto* note = node->ItemAs<TNoteItem>())
    OpenNote(note);
}

void TfrmSearch::MI_OpenClick() {
  TResultNode* node = SelectedNode();
  if (!Container || !node) return;
  // Unlike a double click, Open shows a sheet's property window rather than its drawing window,
  // and it also opens attachments.
  if (auto* note = node->ItemAs<TNoteItem>())
    OpenNote(note);
  else if (auto* sheet = node->ItemAs<TSheetItem>())
    OpenSheetProperties(sheet, false);
  else if (auto* attachment = node->ItemAs<TAttachItem>())
    OpenAttachment(attachment);
}

QMimeData* TfrmSearch::trvSearchResultsStartDrag() {
  TResultNode* node = SelectedNode();
  std::unique_ptr<TMultiDragObject> object;
  // Only notes and attachments can be dragged. Sheets and null nodes give null, so
  // TSearchResultsTree starts no drag.
  if (auto* note = node ? node->ItemAs<TNoteItem>() : nullptr) {
    object = std::make_unique<TDragNotes>(this);
    object->Insert(0, note);
  } else if (auto* attachment = node ? node->ItemAs<TAttachItem>() : nullptr) {
    object = std::make_unique<TDragAttach>(this);
    object->Insert(0, attachment);
  }
  // The drag object is moved into the mime data.
  return object ? new TDragMimeData(std::move(object)) : nullptr;
}

void TfrmSearch::OpenSheetWindow(TSheetItem* sheet) {
  // A sheet already open is not opened a second time.
  if (!MainServices || MainServices->IsSheetOpen(sheet)) return;
  auto* window = new TDrawSheet();
  DrawSheet = window;
  MainServices->AddChildWindow(window);
  window->SetSheet(Container, sheet);
  // The QPointer entry goes null if the window is deleted elsewhere.
  FSheetWindows.emplace_back(window);
}

// An aggregation note opens its sheet's property window (nothing once that sheet is gone);
// any other note a note window.
void TfrmSearch::OpenNote(TNoteItem* note) {
  // For an aggregation note, keep is true, so the property window is remembered in
  // SheetPropWindow.
  if (note->IsAggregation()) {
    if (TSheetItem* sheet = note->GetAggregatedSheet()) OpenSheetProperties(sheet, true);
    return;
  }
  // Parented to this window. NoteWindow points only at the newest note window.
  auto* window = new TNotePrp(this, kPropertyWindow);
  NoteWindow = window;
  window->setWindowTitle("Note");
  PlacePropertyWindow(window);
  window->Container = Container;
  // The first tab is selected before the note is loaded.
  window->PC_Note->setCurrentIndex(0);
  window->ShowNote(note, Container->RelationPool.get(), Container->LinkPool.get());
  window->show();
  // The find runs after show, in the visible window.
  window->ReplaceDialog1Find();
}

void TfrmSearch::OpenSheetProperties(TSheetItem* sheet, bool keep) {
  auto* window = new TSheetPrp(this, kPropertyWindow);
  // Only windows opened for aggregation notes are remembered; the Open command passes false.
  if (keep) SheetPropWindow = window;
  window->Container = Container;
  window->ShowItem(sheet);
  PlacePropertyWindow(window);
  window->show();
}

void TfrmSearch::OpenAttachment(TAttachItem* attachment) {
  auto* window = new TAttachPrp(this, kPropertyWindow);
  window->Container = Container;
  window->ShowItem(attachment);
  PlacePropertyWindow(window);
  window->show();
}

void TfrmSearch::PlacePropertyWindow(QWidget* window) {
  // Without MainServices, the window only gets a width of 250 and keeps its height.
  if (MainServices)
    MainServices->PlacePropertyWindow(window, this);
  else
    window->resize(250, window->height());
}

} // namespace qel
