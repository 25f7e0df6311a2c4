// The sheet window's set-up, zoom, menu state and note window refresh.
#include "SheetForm.h"

#include "graphics/SelDrawBot.h"
#include "model/Container.h"
#include "model/Pools.h"
#include "model/TreeNodeItem.h"
#include "platform/Convert.h"
#include "platform/qt/QtConvert.h"
#include "windows/MainServices.h"
#include "windows/links/EditLink.h"
#include "windows/props/NoteProp.h"
#include "windows/props/SheetProp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace qel {

// Cleared by the window's destructor when it points at that window.
TDrawSheet* DrawSheet = nullptr;

namespace {

// The zoom the window draws at, whatever a file or a caller asks for.
int32_t DrawingZoom(int32_t percent) { return std::clamp(percent, 10, 10000); }

} // namespace

class TDrawSheet::TCaptionNode : public INavTreeNode {
public:
  explicit TCaptionNode(TDrawSheet* window) : FWindow(window) {}
  // Ignores the given text: UpdateCaption reads the sheet's current name and the zoom itself.
  void SetText(const std::string&) override { FWindow->UpdateCaption(); }
  void SetImageIndex(int, int) override {}
  // The sheet is going; the window closes with the next refresh.
  void DeleteNode() override {}

private:
  TDrawSheet* FWindow;
};

TDrawSheet::TDrawSheet(QWidget* parent) : QWidget(parent) {
  setWindowTitle("WorkSheet - ");
  resize(607, 431);
  setFocusPolicy(Qt::StrongFocus);
  CreateComponents();
  FormCreate();
  // Without main services no notice is connected; otherwise a released project clears Container so
  // the window keeps no pointer to it.
  if (MainServices)
    connect(MainServices->Notices(), &TMainNotices::ProjectReleasing, this, [this](TContainer* project) {
      if (Container == project) Container = nullptr;
    });
}

TDrawSheet::~TDrawSheet() {
  // Freed without a close (the project goes, the program ends): the windows Qt frees after
  // this body store while this window stands.
  TPropertyFrm::StoreOwnedWindows(this);
  if (DrawSheet == this) DrawSheet = nullptr;
  // Taken out before FCaptionNode is freed with the window, so the sheet's tree pool no longer
  // reaches it.
  ForgetCaptionNode();
  // The painters let go of the images before these go.
  if (FBitmapCanvas) FBitmapCanvas->Release();
  if (FOverlayCanvas) FOverlayCanvas->Release();
}

void TDrawSheet::CreateComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SB_Sheet = new QScrollArea(this);
  SB_Sheet->setFrameShape(QFrame::NoFrame);
  SB_Sheet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The viewport around the paint box takes the palette's Base colour as its background.
  QPalette window = SB_Sheet->viewport()->palette();
  window.setColor(QPalette::Window, window.color(QPalette::Base));
  SB_Sheet->viewport()->setPalette(window);
  SB_Sheet->viewport()->setAutoFillBackground(true);
  layout->addWidget(SB_Sheet);
  PB_Sheet = new TSheetPaintBox(this, SB_Sheet);
  SB_Sheet->setWidget(PB_Sheet);

  ME_FormPopup = new QMenu(this);
  MI_AllLinks = ME_FormPopup->addAction("Show &All Relations", this, &TDrawSheet::MI_AllLinksClick);
  MI_AllLinks->setCheckable(true);
  // Checked at start; SetSheet copies its state into the view's ShowAllLinks.
  MI_AllLinks->setChecked(true);
  N1 = ME_FormPopup->addSeparator();
  MI_Expand = ME_FormPopup->addAction("&Expand", this, &TDrawSheet::MI_ExpandClick);
  MI_LineStyle = ME_FormPopup->addAction("&Curved Line", this, &TDrawSheet::MI_LineStyleClick);
  MI_LineStyle->setCheckable(true);
}

void TDrawSheet::FormCreate() {
  FOverlayCanvas = std::make_unique<TCanvas>();
  PaintCanvas = std::make_unique<TVCanvas>(FOverlayCanvas.get());
  Banding = Resizing = HandleDragging = PressedOnNote = NoDrag = FirstGhost = false;
  // 4 and 2 mean no corner and no link handle grabbed, as GrabAt returns them.
  Corner = 4;
  LinkHandle = 2;
  CreateOwnWindows();
  // A tool-tip window, so it floats above other windows.
  LinkHint = new QLabel("Link to this note...", this, Qt::ToolTip);
  LinkHint->setForegroundRole(QPalette::ToolTipText);
  LinkHint->setBackgroundRole(QPalette::ToolTipBase);
  LinkHint->setAutoFillBackground(true);
  LinkHint->setFrameStyle(QFrame::Box | QFrame::Plain);
  HintShown = LinkOnDrop = false;
}

void TDrawSheet::CreateOwnWindows() {
  const Qt::WindowFlags frame = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint;
  NoteWindow = new TNotePrp(this, frame | Qt::WindowStaysOnTopHint);
  PlaceFreeWindow(NoteWindow);
  SheetPropWindow = new TSheetPrp(this, frame | Qt::WindowStaysOnTopHint);
  // Description and notes list 200 high; the notes text takes the rest of the main window.
  const int rest =
      MainServices ? MainServices->ClientHeight() - 2 * 200 - SheetPropWindow->PN_SheetProp->height() : 200;
  SheetPropWindow->Splitter1->setSizes({200, std::max(rest, 0), 200});
  LinkEditor = new TEditLinkForm(this);
}

void TDrawSheet::PlaceFreeWindow(QWidget* window) const {
  if (MainServices)
    MainServices->PlacePropertyWindow(window, this);
  else
    window->setGeometry(0, 71, 250, window->height());
}

void TDrawSheet::SetSheet(TContainer* container, TSheetItem* sheet) {
  // With a null argument the window keeps whatever it was bound to.
  if (!container || !sheet) return;
  Container = container;
  Sheet = sheet;
  FBitmapCanvas = std::make_unique<TCanvas>(&Bitmap);
  BitmapCanvas = std::make_unique<TVCanvas>(FBitmapCanvas.get());
  View = std::make_unique<TSheetView>(container, sheet, BitmapCanvas.get());
  View->ShowAllLinks = MI_AllLinks->isChecked();
  // The stored zoom stays as it is until the user zooms.
  BitmapCanvas->SetZoom(DrawingZoom(sheet->Data.Zoom));
  PaintCanvas->SetZoom(DrawingZoom(sheet->Data.Zoom));
  BitmapCanvas->OffsetX = BitmapCanvas->OffsetY = 0;
  PaintCanvas->OffsetX = PaintCanvas->OffsetY = 0;
  Outline = std::make_unique<TSelDrawBot>(PaintCanvas.get());
  Outline->Sheet = sheet;
  SheetPropWindow->Container = container;
  // The entry of an earlier binding goes first, so a rebound window keeps a single entry.
  ForgetCaptionNode();
  FCaptionNode = std::make_unique<TCaptionNode>(this);
  TTreeNodeRecord record;
  record.Item = sheet;
  record.Node = FCaptionNode.get();
  FCaptionEntry = container->SheetTreePool->AddNode(record);
  Redraw(true);
  SyncZoomCombo();
}

void TDrawSheet::ForgetCaptionNode() {
  if (TTreeNodeItem* entry = FCaptionEntry.Get()) {
    // The entry stops referring to this window's node before it is deleted.
    entry->Data.Node = nullptr;
    entry->Delete();
  }
  FCaptionEntry.Reset();
}

void TDrawSheet::UpdateCaption() {
  // BitmapCanvas exists only after SetSheet, so an unbound window keeps its title.
  if (TSheetItem* sheet = GetSheet(); sheet && BitmapCanvas)
    setWindowTitle(ToQString("Worksheet - " + sheet->Data.Name + " (" + IntToStr(BitmapCanvas->Zoom) + "%)"));
}

void TDrawSheet::ForEachCanvas(const std::function<void(TVCanvas&)>& step) {
  // PaintCanvas always exists from FormCreate; BitmapCanvas only once a sheet is set.
  if (BitmapCanvas) step(*BitmapCanvas);
  step(*PaintCanvas);
}

void TDrawSheet::ZoomIn() {
  TSheetItem* sheet = GetSheet();
  if (!sheet || !BitmapCanvas) return;
  ForEachCanvas([](TVCanvas& canvas) { canvas.ZoomIn(); });
  // The sheet stores the zoom BitmapCanvas ended at; both canvases step the same way.
  sheet->SetZoom(BitmapCanvas->Zoom);
  SyncZoomCombo();
  Redraw(true);
  FollowZoom();
}

void TDrawSheet::ZoomOut() {
  TSheetItem* sheet = GetSheet();
  if (!sheet || !BitmapCanvas) return;
  ForEachCanvas([](TVCanvas& canvas) { canvas.ZoomOut(); });
  sheet->SetZoom(BitmapCanvas->Zoom);
  Redraw(true);
  SyncZoomCombo();
  FollowZoom();
}

void TDrawSheet::SetZoom(int Percent) {
  TSheetItem* sheet = GetSheet();
  if (!sheet || !BitmapCanvas) return;
  // 5 becomes 10 and 20000 becomes 10000.
  const int32_t zoom = DrawingZoom(Percent);
  ForEachCanvas([zoom](TVCanvas& canvas) { canvas.SetZoom(zoom); });
  sheet->SetZoom(zoom);
  Redraw(true);
  SyncZoomCombo();
  FollowZoom();
}

int ZoomComboIndex(int zoom) {
  // The entries 200, 100, 80, 60, 40 and 20 %: each stands for the zooms down to the next.
  if (zoom < 0 || zoom > 200) return -1;
  // Thresholds 100, 80, 60, 40 and 20 for entries 0 to 4: 150 gives 0 (200 %), 50 first passes 40
  // at index 3 (60 %), and 20 or 0 falls through to 5 (20 %).
  for (int index = 0, above = 100; index < 5; ++index, above -= 20)
    if (zoom > above) return index;
  return 5;
}

void TDrawSheet::SyncZoomCombo() {
  TSheetItem* sheet = GetSheet();
  if (!sheet || !MainServices) return;
  // Uses the stored zoom, which can differ from the one drawn at.
  const int index = ZoomComboIndex(sheet->Data.Zoom);
  if (index >= 0) MainServices->ZoomBox()->setCurrentIndex(index);
}

void TDrawSheet::UpdateMenu() {
  const std::vector<TNoteItem*> notes = View ? View->SelectedNotes() : std::vector<TNoteItem*>();
  // Expand works on exactly one selected note that is not an aggregation.
  MI_Expand->setEnabled(notes.size() == 1 && !notes[0]->IsAggregation());
  TLinkItem* link = View ? View->SelectedLink() : nullptr;
  MI_LineStyle->setVisible(link != nullptr);
  if (!link) return;
  // Style 0 checks the entry and 1 clears it; any other value leaves the check as it was.
  if (link->Data.LineStyle == 0) MI_LineStyle->setChecked(true);
  if (link->Data.LineStyle == 1) MI_LineStyle->setChecked(false);
}

void TDrawSheet::RefreshNoteWindow() {
  // A hidden note window is not refreshed.
  if (NoteWindow->isVisible()) NoteWindow->UpdateItem(false);
}

void TDrawSheet::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event->key(), event->modifiers());
  // Ignored so that the key also goes on to the parent widgets.
  event->ignore();
}

void TDrawSheet::closeEvent(QCloseEvent* event) {
  TPropertyFrm::StoreOwnedWindows(this);
  event->accept();
}

} // namespace qel
