// The sheet window's picture, zoom, popup menu and Expand.
#include "SheetFormFixture.h"

#include "platform/qt/QtConvert.h"
#include "shell/Main.h"
#include "windows/props/NoteProp.h"
#include "windows/props/SheetProp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>

namespace qel::test {
namespace {

TEST_F(SheetFormTest, CaptionAndPaintBoxFollowTheZoomedSheet) {
  TDrawSheet* window = Open(AddSheet("Ideas", 80, 9999, 9999));
  EXPECT_EQ(FromQString(window->windowTitle()), "Worksheet - Ideas (80%)");
  EXPECT_EQ(window->PB_Sheet->size(), QSize(7999, 7999));
  window->Picture();
  // Only the visible part is drawn, with the row and column beyond it, as the first are not shown.
  EXPECT_EQ(window->Bitmap.size(), QSize(601, 401));
}

TEST_F(SheetFormTest, NotesAreDrawnOnePixelUpAndLeftOfWhereTheyAreHit) {
  TNoteItem* note = AddNote("A", 100, 100);
  TDrawSheet* window = Open();
  EXPECT_EQ(Shown(window, 139, 124), clYellow);
  EXPECT_EQ(Shown(window, 178, 124), Shown(window, 99, 124)); // both sides of the frame
  EXPECT_EQ(Shown(window, 97, 124), clWhite);
  EXPECT_EQ(window->View->NoteAt(140, 125), note);
  // The whole window, as the print command takes it, shows the sheet too.
  const QImage printed = window->grab().toImage();
  EXPECT_EQ(FromQColor(printed.pixelColor(window->PB_Sheet->mapTo(window, QPoint(139, 124)))), clYellow);

  TSheetItem* far = AddSheet("Far", 80);
  Project().PlaceNote(note, far, 500, 400);
  TDrawSheet* scrolled = Open(far);
  Scroll(scrolled, 200, 150);
  EXPECT_EQ(scrolled->View->NoteAt(432, 340), note); // sheet point (540, 425)
  EXPECT_EQ(Shown(scrolled, 431, 339), clYellow);
  EXPECT_NE(Shown(scrolled, 399, 339), clWhite); // the frame at sheet x 500
  EXPECT_EQ(Shown(scrolled, 397, 339), clWhite);
}

TEST_F(SheetFormTest, SmallSheetShowsItsFrameAndTheScrollBoxBeyond) {
  TSheetItem* small = AddSheet("Small", 100, 200, 150);
  small->SetColor(clAqua);
  TDrawSheet* window = Open(small);
  EXPECT_EQ(window->PB_Sheet->size(), QSize(200, 150));
  EXPECT_EQ(Shown(window, 100, 75), clAqua);
  EXPECT_EQ(Shown(window, 198, 75), clBlack);
  EXPECT_EQ(Shown(window, 100, 148), clBlack);
  QWidget* box = window->SB_Sheet->viewport();
  EXPECT_EQ(box->grab().toImage().pixelColor(300, 75), box->palette().color(QPalette::Window));
}

TEST_F(SheetFormTest, GridDotsMoveWithTheSheetWhenScrolled) {
  Project().Grid = true;
  TDrawSheet* window = Open();
  EXPECT_EQ(Shown(window, 19, 29), clBlack); // the dot at (20, 30)
  EXPECT_EQ(Shown(window, 19, 24), clWhite);
  EXPECT_EQ(Shown(window, 24, 29), clWhite);
  Scroll(window, 35, 47);
  EXPECT_EQ(Shown(window, 39, 49), clBlack);
  EXPECT_EQ(Shown(window, 44, 49), clWhite);
  Project().Grid = false;
  window->Redraw(false);
  EXPECT_EQ(Shown(window, 39, 49), clWhite);
}

TEST_F(SheetFormTest, ZoomStaysInItsLimitsAndSelectsTheComboEntry) {
  TSheetItem* sheet = AddSheet("Zoomed", 9995);
  TDrawSheet* window = Open(sheet);
  QELMain->TB_ZoomInClick();
  EXPECT_EQ(sheet->Data.Zoom, 10000);
  EXPECT_EQ(FromQString(window->windowTitle()), "Worksheet - Zoomed (10000%)");
  window->SetZoom(15);
  window->ZoomOut();
  EXPECT_EQ(sheet->Data.Zoom, 10);
  EXPECT_EQ(window->PaintCanvas->Zoom, 10);
  window->SetZoom(90);
  EXPECT_EQ(QELMain->CB_Zoom->currentText(), "100%");
  window->ZoomOut();
  EXPECT_EQ(QELMain->CB_Zoom->currentIndex(), 2);
  EXPECT_EQ(QELMain->CB_Zoom->currentText(), "80%");
  window->SetZoom(250); // beyond the box's entries: it stays
  EXPECT_EQ(QELMain->CB_Zoom->currentText(), "80%");
  EXPECT_EQ(window->PB_Sheet->width(), 5000);
  EXPECT_TRUE(sheet->Modified);
}

// Fault: with the grid on at 10 to 15 % the dots one pixel apart turned the sheet black.
TEST_F(SheetFormTest, GridNeedsTwoPixelsBetweenItsDots) {
  Project().Grid = true;
  const QRect area(100, 100, 20, 20); // empty sheet
  for (int zoom : {10, 15, 20}) {
    SCOPED_TRACE(zoom);
    TDrawSheet* window = Open(AddSheet("Grid", zoom));
    // Scale(10) is 1 at 10 % and at 15 % (10 x 0.15 lies just below 1.5 in extended precision).
    if (zoom < 20) {
      EXPECT_EQ(CountShown(window, area, clBlack), 0);
      continue;
    }
    // Scale(10) = 2: a dot at every second bitmap pixel, which the one-pixel shift shows at
    // odd paint-box pixels.
    EXPECT_EQ(CountShown(window, area, clBlack), 100);
    EXPECT_EQ(Shown(window, 101, 101), clBlack);
    EXPECT_EQ(Shown(window, 100, 101), clWhite);
    EXPECT_EQ(Shown(window, 101, 102), clWhite);
  }
}

// Fault: a stored zoom of 0 or below gave an empty window, and any number typed reached the
// canvases unclamped.
TEST_F(SheetFormTest, DrawingZoomStaysWithinItsLimitsWhateverIsStored) {
  for (int32_t stored : {0, -50, 20000}) {
    SCOPED_TRACE(stored);
    TSheetItem* sheet = AddSheet("Stored", stored);
    sheet->Modified = false;
    TDrawSheet* window = Open(sheet);
    const int32_t drawn = stored > 0 ? 10000 : 10;
    EXPECT_EQ(window->BitmapCanvas->Zoom, drawn);
    EXPECT_EQ(window->PaintCanvas->Zoom, drawn);
    EXPECT_EQ(window->PB_Sheet->size(), QSize(2000 * drawn / 100, 1500 * drawn / 100));
    EXPECT_EQ(FromQString(window->windowTitle()), "Worksheet - Stored (" + std::to_string(drawn) + "%)");
    EXPECT_EQ(sheet->Data.Zoom, stored); // untouched until the user zooms
    EXPECT_FALSE(sheet->Modified);
    EXPECT_GT(CountShown(window, QRect(10, 10, 50, 50), clWhite), 0);
  }
  TSheetItem* sheet = AddSheet("Zoomed", -50);
  TDrawSheet* window = Open(sheet);
  window->ZoomIn();
  EXPECT_EQ(sheet->Data.Zoom, 20);
  window->SetZoom(0);
  EXPECT_EQ(window->BitmapCanvas->Zoom, 10);
  EXPECT_EQ(sheet->Data.Zoom, 10);
  window->SetZoom(123456);
  EXPECT_EQ(window->PaintCanvas->Zoom, 10000);
  EXPECT_EQ(sheet->Data.Zoom, 10000);
}

// Fault: the zoom box kept the entry of the window zoomed last when another sheet window
// became active. It shows the entry that stands for the active window's zoom.
TEST_F(SheetFormTest, ZoomBoxShowsTheActiveSheetWindowsZoom) {
  QComboBox* box = QELMain->CB_Zoom;
  TDrawSheet* first = Open(AddSheet("First", 80));
  EXPECT_EQ(box->currentText(), "80%");
  Open(AddSheet("Second", 45));
  EXPECT_EQ(box->currentText(), "60%");
  QELMain->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  EXPECT_EQ(box->currentText(), "80%");
  QELMain->TB_ZoomInClick();
  EXPECT_EQ(box->currentText(), "100%");
  for (int i = 0; i < 3; ++i)
    QELMain->TB_ZoomOutClick();
  EXPECT_EQ(box->currentText(), "60%"); // an entry again
}

// Fault: a sheet renamed while its window was open kept its old name in the caption.
TEST_F(SheetFormTest, CaptionFollowsARenameOfItsSheet) {
  TDrawSheet* window = Open();
  window->SheetPropWindow->ShowItem(Sheet);
  window->SheetPropWindow->ED_Caption->setText("Plans");
  window->SheetPropWindow->UpdateItem(true);
  EXPECT_EQ(FromQString(window->windowTitle()), "Worksheet - Plans (100%)");
  Sheet->SetName("Goals");
  QApplication::processEvents();
  EXPECT_EQ(FromQString(window->windowTitle()), "Worksheet - Goals (100%)");
}

TEST_F(SheetFormTest, PopupMenuFollowsTheSelection) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TSheetItem* other = AddSheet("Other");
  TLinkItem* link = AddLink(a, b, 0, other); // drawn here only while all relations show
  TDrawSheet* window = Open();
  const QRect between(280, 110, 20, 30);
  EXPECT_GT(CountShown(window, between, clRed), 0);
  window->View->SelectNote(a);
  window->Redraw(false);
  EXPECT_TRUE(window->MI_Expand->isEnabled());
  EXPECT_FALSE(window->MI_LineStyle->isVisible());
  window->View->SelectLink(link);
  window->Redraw(false);
  EXPECT_TRUE(window->MI_LineStyle->isVisible());
  EXPECT_FALSE(window->MI_LineStyle->isChecked());
  window->MI_LineStyleClick();
  EXPECT_EQ(link->Data.LineStyle, 0);
  EXPECT_TRUE(window->MI_LineStyle->isChecked());
  window->MI_AllLinks->trigger();
  EXPECT_FALSE(window->MI_AllLinks->isChecked());
  EXPECT_FALSE(window->View->ShowAllLinks);
  EXPECT_EQ(CountShown(window, between, clRed), 0);
  window->View->SelectNote(b);
  window->Redraw(false);
  EXPECT_FALSE(window->MI_Expand->isEnabled()); // two notes selected
}

// Fault: a printed sheet showed the selection's hatch and handles.
TEST_F(SheetFormTest, APrintedSheetShowsNoSelection) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TLinkItem* link = AddLink(a, b);
  TDrawSheet* window = Open();
  const auto image = [](const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage plain = image(window->PrintImage());
  ASSERT_EQ(plain, image(window->SB_Sheet->viewport()->grab()));
  for (const char* selection : {"note", "link"}) {
    window->View->ClearNoteSelection();
    window->View->ClearLinkSelection();
    if (selection == std::string("note"))
      window->View->SelectNote(a);
    else
      window->View->SelectLink(link);
    window->Redraw(false);
    EXPECT_NE(image(window->SB_Sheet->viewport()->grab()), plain) << selection; // shown on screen
    EXPECT_EQ(image(window->PrintImage()), plain) << selection;
    EXPECT_NE(image(window->SB_Sheet->viewport()->grab()), plain) << selection << " shown again";
  }
}

struct TExpandCase {
  const char* Name;
  int32_t NoteX;
  bool FirstPlaced; // the first linked note already lies on the sheet
  bool ThirdOutgoing;
  std::vector<QPoint> Expected; // places of the linked notes; (-1, -1) for one left alone
};

class ExpandTest : public SheetFormTest, public ::testing::WithParamInterface<TExpandCase> {};

TEST_P(ExpandTest, MissingLinkedNotesFormARowBelow) {
  const TExpandCase& c = GetParam();
  TNoteItem* note = AddNote("N", c.NoteX, 100);
  std::vector<TNoteItem*> linked;
  for (int i = 0; i < 3; ++i) {
    linked.push_back(AddNote("L" + std::to_string(i), i == 0 && c.FirstPlaced ? 600 : -1, 600));
    if (i == 2 && c.ThirdOutgoing)
      AddLink(note, linked[i]);
    else
      AddLink(linked[i], note);
  }
  TDrawSheet* window = Open();
  window->View->SelectNote(note);
  window->MI_ExpandClick();
  for (int i = 0; i < 3; ++i) {
    const TPosItem* pos = Project().FindPosition(linked[i], Sheet);
    ASSERT_NE(pos, nullptr);
    if (c.Expected[i].x() < 0) continue;
    EXPECT_EQ(QPoint(pos->Data.X, pos->Data.Y), c.Expected[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SheetForm, ExpandTest,
    ::testing::Values(TExpandCase{"Centred", 100, false, false, {{0, 200}, {100, 225}, {200, 250}}},
                      // 300 + 40 - 80 - 10; the placed note keeps its index; outgoing links count from 0
                      TExpandCase{"PlacedAndOutgoing", 300, true, true, {{-1, -1}, {270, 225}, {330, 200}}},
                      TExpandCase{"AtTheLeftEdge", 10, false, false, {{0, 200}, {100, 225}, {200, 250}}}),
    [](const ::testing::TestParamInfo<TExpandCase>& info) { return std::string(info.param.Name); });

TEST_F(SheetFormTest, NotifyingRedrawReloadsTheNoteWindow) {
  TNoteItem* note = AddNote("Before", 100, 100);
  TDrawSheet* window = Open();
  window->NoteWindow->ShowNote(note, Project().RelationPool.get(), Project().LinkPool.get());
  window->NoteWindow->show();
  note->SetName("After");
  window->Redraw(false);
  EXPECT_EQ(window->NoteWindow->ED_Caption->text(), "Before");
  window->Redraw(true);
  EXPECT_EQ(window->NoteWindow->ED_Caption->text(), "After");
}

} // namespace
} // namespace qel::test
