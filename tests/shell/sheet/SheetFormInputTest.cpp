// The sheet window's mouse and keyboard: selecting, the band, resizing, reshaping links,
// deleting, clicks and double-clicks.
#include "SheetFormFixture.h"

#include "graphics/BSpline.h"
#include "platform/qt/QtConvert.h"
#include "shell/Main.h"
#include "windows/links/EditLink.h"
#include "windows/props/NoteProp.h"
#include "windows/props/SheetProp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDrag>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace qel::test {
namespace {

class SheetFormInputTest : public SheetFormTest {
protected:
  // A paint-box point on the link, at the column.
  QPoint OnLink(TDrawSheet* window, TLinkItem* link, int x) {
    for (int y = 0; y < 400; ++y)
      if (window->View->LinkAt(x, y) == link) return {x, y};
    ADD_FAILURE() << "link not found at column " << x;
    return {};
  }
  // A curved link with the control offsets at its to-note and from-note ends.
  TLinkItem* CurvedLink(TNoteItem* from, TNoteItem* to, QPoint toOffset, QPoint fromOffset) {
    TLinkItem* link = AddLink(from, to);
    link->SetLineStyle(0);
    link->SetCurve1(toOffset.x());
    link->SetCurve2(toOffset.y());
    link->SetCurve3(fromOffset.x());
    link->SetCurve4(fromOffset.y());
    return link;
  }
  QPoint HandlePoint(TLinkItem* link, int option) {
    TQELSpline spline;
    spline.Build(link, Sheet);
    const TRect r = spline.HandleRect(option);
    return {r.Left + 4, r.Top + 4};
  }
};

TEST_F(SheetFormInputTest, MovingAPressedNoteMoreThanFivePixelsStartsADrag) {
  TNoteItem* note = AddNote("A", 100, 100);
  TDrawSheet* window = Open();
  int drags = 0;
  window->ExecDrag = [&](QDrag& drag) {
    ++drags;
    auto* notes = DragObjectAs<TDragNotes>(drag.mimeData());
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->SourceForm, window);
    EXPECT_EQ(notes->Items(0), note);
    EXPECT_EQ(notes->OffsetX(0), -40);
    EXPECT_EQ(notes->OffsetY(0), -25);
  };
  Press(window, {140, 125});
  MoveTo(window, {145, 120});
  EXPECT_EQ(drags, 0);
  MoveTo(window, {146, 125});
  EXPECT_EQ(drags, 1);
  EXPECT_FALSE(window->Dragging);
  EXPECT_FALSE(window->PressedOnNote);
  Release(window, {146, 125});
  EXPECT_TRUE(window->View->IsSelected(note));
}

TEST_F(SheetFormInputTest, BandSelectsAndAPressKeepsOrReplacesTheSelection) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 200, 100);
  AddNote("C", 300, 100);
  TNoteItem* d = AddNote("D", 100, 300);
  TDrawSheet* window = Open();
  Press(window, {50, 50});
  MoveTo(window, {450, 200});
  EXPECT_EQ(Shown(window, 50, 50), clBlack); // the xor band over the white sheet
  EXPECT_EQ(Shown(window, 53, 50), clWhite); // dotted
  Release(window, {450, 200});
  EXPECT_EQ(Shown(window, 50, 50), clWhite);
  EXPECT_EQ(window->View->SelectedNotes().size(), 3u);
  Press(window, {240, 125});
  EXPECT_EQ(window->View->SelectedNotes().size(), 3u);
  Release(window, {240, 125});
  EXPECT_EQ(window->View->SelectedNotes().size(), 3u);
  Click(window, {140, 325});
  EXPECT_EQ(window->View->SelectedNotes(), std::vector<TNoteItem*>{d});
  EXPECT_FALSE(window->View->IsSelected(a) || window->View->IsSelected(b));
}

TEST_F(SheetFormInputTest, ControlReleaseOverANoteKeepsTheLink) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TLinkItem* link = AddLink(a, b);
  TDrawSheet* window = Open();
  for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers()}) {
    Click(window, {20, 20}); // nothing selected
    Press(window, OnLink(window, link, 300));
    EXPECT_EQ(window->View->SelectedLink(), link);
    MoveTo(window, {140, 125});
    Release(window, {140, 125}, keys);
    EXPECT_TRUE(window->View->IsSelected(a));
    EXPECT_EQ(window->View->SelectedLink() == link, keys == Qt::ControlModifier);
  }
}

TEST_F(SheetFormInputTest, CornersResizeWithinTheLimits) {
  TNoteItem* note = AddNote("A", 100, 100);
  TDrawSheet* window = Open();
  Click(window, {140, 125});
  MoveTo(window, {179, 149});
  EXPECT_EQ(window->Corner, 3);
  EXPECT_EQ(window->PB_Sheet->cursor().shape(), Qt::SizeFDiagCursor);
  Press(window, {179, 149});
  MoveTo(window, {200, 180});
  const QRect rightSide(199, 101, 1, 78);
  EXPECT_GT(CountShown(window, rightSide, clBlack), 20); // the dotted outline over the sheet
  Release(window, {200, 180});
  const TPosItem* pos = Project().FindPosition(note, Sheet);
  EXPECT_EQ(QRect(pos->Data.X, pos->Data.Y, note->Data.Width, note->Data.Height), QRect(100, 100, 100, 80));
  EXPECT_EQ(CountShown(window, rightSide, clBlack), 0);
  // From the top-left corner to a box 19 wide: refused.
  MoveTo(window, {100, 100});
  EXPECT_EQ(window->Corner, 0);
  Press(window, {100, 100});
  MoveTo(window, {181, 120});
  Release(window, {181, 120});
  EXPECT_EQ(QRect(pos->Data.X, pos->Data.Y, note->Data.Width, note->Data.Height), QRect(100, 100, 100, 80));
}

// Fault: a corner hovered before the selection was emptied started a resize of nothing.
TEST_F(SheetFormInputTest, StaleCornerStartsNoResize) {
  AddNote("A", 100, 100);
  TDrawSheet* window = Open();
  Click(window, {140, 125});
  MoveTo(window, {179, 149});
  ASSERT_EQ(window->Corner, 3);
  Script.Answer(mrYes);
  window->FormKeyDown(Qt::Key_Delete, {});
  window->PB_SheetMouseDown(Qt::LeftButton, {}, 179, 149);
  EXPECT_FALSE(window->Resizing);
  EXPECT_TRUE(window->Banding);
}

// Fault: a modifier key held during a resize dropped the grabbed corner, and the release then
// had no corner to size the box from.
TEST_F(SheetFormInputTest, ResizeKeepsItsCornerWhileAKeyIsHeld) {
  TNoteItem* note = AddNote("A", 100, 100);
  TDrawSheet* window = Open();
  Click(window, {140, 125});
  MoveTo(window, {101, 101});
  ASSERT_EQ(window->Corner, 0);
  Press(window, {101, 101});
  window->PB_SheetMouseMove(Qt::LeftButton, Qt::ShiftModifier, 90, 80);
  EXPECT_EQ(window->Corner, 4);
  Release(window, {90, 80}, Qt::ShiftModifier);
  const TPosItem* pos = Project().FindPosition(note, Sheet);
  EXPECT_EQ(QRect(pos->Data.X, pos->Data.Y, note->Data.Width, note->Data.Height), QRect(90, 80, 90, 70));
}

// Fault: a corner hovered before the pointer went on to empty sheet stayed grabbed, and a band
// drawn there resized the note to its end.
TEST_F(SheetFormInputTest, HoveredCornerIsForgottenOverEmptySheet) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TLinkItem* link = AddLink(a, b);
  TDrawSheet* window = Open();
  Click(window, {140, 125});
  Click(window, OnLink(window, link, 300));
  ASSERT_TRUE(window->View->IsSelected(a));
  ASSERT_EQ(window->View->SelectedLink(), link);
  MoveTo(window, {179, 149});
  ASSERT_EQ(window->Corner, 3);
  MoveTo(window, {250, 300});
  EXPECT_EQ(window->Corner, 4);
  Press(window, {250, 300});
  EXPECT_TRUE(window->Banding);
  EXPECT_FALSE(window->Resizing);
  MoveTo(window, {300, 350});
  Release(window, {300, 350});
  const TPosItem* pos = Project().FindPosition(a, Sheet);
  EXPECT_EQ(QRect(pos->Data.X, pos->Data.Y, a->Data.Width, a->Data.Height), QRect(100, 100, 80, 50));
  // Nor does a corner flag left set: the press acts on what lies under it.
  window->Corner = 0;
  QTest::mousePress(window->PB_Sheet, Qt::LeftButton, {}, {250, 300});
  EXPECT_TRUE(window->Banding);
  Release(window, {250, 300});
}

TEST_F(SheetFormInputTest, DraggingAHandleReshapesTheLinkWithinTheSheet) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 300);
  TLinkItem* link = CurvedLink(a, b, {30, 40}, {-30, -40});
  TDrawSheet* window = Open();
  window->View->SelectLink(link);
  window->Redraw(false);
  const QPoint handle = HandlePoint(link, 0);
  MoveTo(window, handle);
  EXPECT_EQ(window->LinkHandle, 0);
  EXPECT_EQ(window->PB_Sheet->cursor().shape(), Qt::CrossCursor);
  const QImage before = window->Screen();
  Press(window, handle);
  MoveTo(window, handle + QPoint(30, 20));
  EXPECT_EQ(link->Data.ToOffsetX, 60);
  EXPECT_EQ(link->Data.ToOffsetY, 60);
  EXPECT_NE(window->Screen(), before); // the ghost
  window->PB_SheetMouseMove(Qt::LeftButton, {}, 5000, handle.y());
  EXPECT_EQ(link->Data.ToOffsetX, 30 + 1999 - handle.x()); // the sheet's last column
  Release(window, handle);
  EXPECT_FALSE(window->HandleDragging);
  EXPECT_EQ(window->LinkHandle, 2);
  EXPECT_EQ(link->Data.ToOffsetX, 30 + 1999 - handle.x());
}

// Fault: a link handle hovered next to the selected note stayed grabbed when the pointer went
// on into the note, and dragging the note then reshaped the link.
TEST_F(SheetFormInputTest, HoveredHandleIsForgottenOverTheNote) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TLinkItem* link = CurvedLink(a, b, {0, 0}, {0, -45});
  TDrawSheet* window = Open();
  Click(window, {140, 125});
  Click(window, OnLink(window, link, 300));
  ASSERT_TRUE(window->View->IsSelected(a));
  const QPoint handle = HandlePoint(link, 1); // the from-end handle, 20 units above note A
  ASSERT_EQ(window->View->NoteAt(handle.x(), handle.y()), nullptr);
  MoveTo(window, handle);
  ASSERT_NE(window->LinkHandle, 2);
  MoveTo(window, {140, 125});
  EXPECT_EQ(window->LinkHandle, 2);
  const TLink before = link->Data;
  int drags = 0;
  window->ExecDrag = [&](QDrag& drag) {
    ++drags;
    EXPECT_EQ(DragObjectAs<TDragNotes>(drag.mimeData())->Items(0), a);
  };
  Press(window, {140, 125});
  EXPECT_FALSE(window->HandleDragging);
  MoveTo(window, {160, 145});
  Release(window, {160, 145});
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(link->Data.FromOffsetX, before.FromOffsetX);
  EXPECT_EQ(link->Data.FromOffsetY, before.FromOffsetY);
  EXPECT_EQ(link->Data.ToOffsetX, before.ToOffsetX);
}

// Fault: a modal box that took the release left the gesture running: moves without the
// button went on resizing, and the next press and release finished the resize.
TEST_F(SheetFormInputTest, ModalBoxTakingTheReleaseEndsTheGesture) {
  TNoteItem* a = AddNote("A", 100, 100);
  TDrawSheet* window = Open();
  // A band when a box opens (an autosave error, say), and the box takes the release.
  Press(window, {300, 300});
  MoveTo(window, {400, 380});
  ASSERT_EQ(Shown(window, 300, 300), clBlack);
  QDialog box(QELMain);
  QTimer::singleShot(0, [&] {
    QTest::mouseRelease(&box, Qt::LeftButton);
    box.reject();
  });
  box.exec();
  EXPECT_FALSE(window->Banding);
  EXPECT_EQ(Shown(window, 300, 300), clWhite); // the band is gone
  MoveTo(window, {420, 390});
  EXPECT_EQ(Shown(window, 300, 300), clWhite);
  // A resize whose release went elsewhere, without any box: the next move ends it.
  Click(window, {140, 125});
  Press(window, {179, 149});
  ASSERT_TRUE(window->Resizing);
  QTest::mouseRelease(QELMain, Qt::LeftButton);
  MoveTo(window, {300, 250});
  EXPECT_FALSE(window->Resizing);
  Click(window, {300, 250});
  const TPosItem* pos = Project().FindPosition(a, Sheet);
  EXPECT_EQ(QRect(pos->Data.X, pos->Data.Y, a->Data.Width, a->Data.Height), QRect(100, 100, 80, 50));
}

// Fault: the release taken by the box a double click opened left NoDrag and the note press
// set, so the next note drag did not start at the first try.
TEST_F(SheetFormInputTest, DoubleClickBoxTakingTheReleaseLeavesTheNextDragFree) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TItemRef<TLinkItem> link = AddLink(a, b);
  TNoteItem* c = AddNote("C", 100, 300);
  TDrawSheet* window = Open();
  const QPoint on = OnLink(window, link.Get(), 300);
  Click(window, on);
  QTimer::singleShot(0, [&] {
    QTest::mouseRelease(window->LinkEditor, Qt::LeftButton);
    window->LinkEditor->BTN_Ok->click();
  });
  QTest::mouseDClick(window->PB_Sheet, Qt::LeftButton, {}, on);
  EXPECT_FALSE(window->NoDrag);
  EXPECT_FALSE(window->PressedOnNote);
  int drags = 0;
  window->ExecDrag = [&](QDrag& drag) {
    ++drags;
    EXPECT_EQ(DragObjectAs<TDragNotes>(drag.mimeData())->Items(0), c);
  };
  Press(window, {140, 325});
  MoveTo(window, {150, 325});
  Release(window, {150, 325});
  EXPECT_EQ(drags, 1);
}

TEST_F(SheetFormInputTest, DeleteAsksAboutNotesAndTakesALinkAtOnce) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TItemRef<TLinkItem> link = AddLink(b, AddNote("C", 400, 300));
  TDrawSheet* other = Open();
  TDrawSheet* window = Open();
  window->View->SelectNote(a);
  window->View->SelectLink(link.Get());
  Script.Answer(mrNo).Answer(mrYes);
  QTest::keyClick(window->PB_Sheet, Qt::Key_Delete);
  EXPECT_NE(Project().FindPosition(a, Sheet), nullptr);
  QTest::keyClick(window->PB_Sheet, Qt::Key_Delete);
  ASSERT_EQ(Script.Shown.size(), 2u);
  EXPECT_EQ(Script.Shown[1].Text, "Are you sure about deleting the selected notes ?");
  EXPECT_EQ(Script.Shown[1].Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(Script.Shown[1].Buttons, mbYes | mbNo);
  EXPECT_EQ(Project().FindPosition(a, Sheet), nullptr);
  EXPECT_TRUE(Project().HasNote(a));
  EXPECT_EQ(window->View->SelectedLink(), link.Get()); // the link stays
  EXPECT_EQ(Shown(other, 139, 124), clWhite);          // every window shows the change
  QTest::keyClick(window->PB_Sheet, Qt::Key_Delete);
  EXPECT_FALSE(link);
  EXPECT_EQ(Script.Shown.size(), 2u);
}

// Fault: a press where a hidden link runs selected it, and Delete then removed it unseen.
TEST_F(SheetFormInputTest, HiddenLinksCannotBeSelectedNorDeleted) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TItemRef<TLinkItem> link = AddLink(a, b, 0, AddSheet("Other"));
  TDrawSheet* window = Open();
  const QPoint on = OnLink(window, link.Get(), 300);
  window->MI_AllLinks->trigger();
  Click(window, on);
  EXPECT_EQ(window->View->SelectedLink(), nullptr);
  window->View->SelectLink(link.Get()); // chosen while shown, then hidden
  window->FormKeyDown(Qt::Key_Delete, {});
  EXPECT_TRUE(link);
}

TEST_F(SheetFormInputTest, ClickShowsTheNoteInTheVisibleNoteWindow) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TDrawSheet* window = Open();
  Click(window, {140, 125});
  EXPECT_FALSE(window->NoteWindow->isVisible());
  QTest::mouseDClick(window->PB_Sheet, Qt::LeftButton, {}, {140, 125});
  ASSERT_TRUE(window->NoteWindow->isVisible());
  EXPECT_EQ(window->NoteWindow->GetItem(), a);
  EXPECT_EQ(window->NoteWindow->PC_Note->currentIndex(), 0);
  QTest::mouseRelease(window->PB_Sheet, Qt::LeftButton, {}, {140, 125});
  window->NoteWindow->ED_Caption->setText("Edited");
  Click(window, {440, 125});
  EXPECT_EQ(a->Data.Name, "Edited");
  EXPECT_EQ(window->NoteWindow->GetItem(), b);
}

TEST_F(SheetFormInputTest, DoubleClickOnAnAggregationNoteShowsItsSheetModally) {
  TSheetItem* other = AddSheet("Other");
  TNote record;
  record.Kind = 0;
  record.Sheet = other;
  TNoteItem* standing = Project().AddNote(record);
  Project().PlaceNote(standing, Sheet, 100, 100);
  TDrawSheet* window = Open();
  bool shown = false;
  MoveTo(window, {140, 125});
  QTimer::singleShot(0, [&] {
    shown = window->SheetPropWindow->isVisible() && window->SheetPropWindow->isModal();
    EXPECT_EQ(window->SheetPropWindow->GetItem(), other);
    window->SheetPropWindow->close();
  });
  window->PB_SheetDblClick();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(window->NoDrag);
  // Once the sheet it stands for is gone there is nothing to show.
  other->Delete();
  window->NoDrag = false;
  window->PB_SheetDblClick();
  EXPECT_FALSE(window->SheetPropWindow->isVisible());
  EXPECT_FALSE(window->NoDrag);
}

TEST_F(SheetFormInputTest, DoubleClickOnALinkEditsItAndKeepsItSelected) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TItemRef<TLinkItem> link = AddLink(a, b, 0); // "leads to"
  TDrawSheet* window = Open();
  const QPoint on = OnLink(window, link.Get(), 300);
  Click(window, on);
  QTimer::singleShot(0, [&] {
    TEditLinkForm* editor = window->LinkEditor;
    EXPECT_EQ(editor->CB_LinkType->currentText(), "leads to");
    editor->CB_LinkType->setCurrentText("assumes");
    editor->SP_LinkWidth->setValue(4);
    editor->PN_LinkColor->SetColor(clBlue);
    editor->BTN_Ok->click();
  });
  window->PB_SheetDblClick();
  EXPECT_FALSE(link); // replaced by a link of the new type
  TLinkItem* replacement = window->View->SelectedLink();
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(replacement->GetRelation()->Data.Name, "assumes");
  EXPECT_EQ(replacement->Data.PenWidth, 4);
  EXPECT_EQ(replacement->Data.Color, clBlue);
  EXPECT_EQ(replacement->GetFromNote(), a);
}

// Fault: a zoom (Ctrl+I, Ctrl+U) while the button was held moved the fixed corner of a resize
// or a band and the start of a handle drag: the gesture was held in pixels of the old zoom.
TEST_F(SheetFormInputTest, GesturesKeepTheirFixedPointAcrossAZoom) {
  struct TCase {
    const char* Name;
    QPoint Press, Move; // at 100 %
    bool ZoomIn;
    QPoint Release; // at the new zoom
  };
  const TCase cases[] = {
      {"bottom-right corner", {179, 149}, {200, 180}, false, {200, 180}},
      {"top-left corner", {100, 100}, {90, 80}, true, {99, 88}},
      {"band", {300, 300}, {350, 350}, false, {400, 400}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Sheet = AddSheet(c.Name, 100);
    TNoteItem* note = AddNote("A", 100, 100);
    TNoteItem* inBand = AddNote("B", 310, 310);
    TDrawSheet* window = Open();
    const bool band = std::string(c.Name) == "band";
    if (!band) Click(window, {140, 125});
    MoveTo(window, c.Press);
    Press(window, c.Press);
    MoveTo(window, c.Move);
    if (c.ZoomIn)
      QELMain->TB_ZoomInClick();
    else
      QELMain->TB_ZoomOutClick();
    ASSERT_EQ(window->BitmapCanvas->Zoom, c.ZoomIn ? 110 : 90);
    MoveTo(window, c.Release);
    Release(window, c.Release);
    const TPosItem* pos = Project().FindPosition(note, Sheet);
    const QRect box(pos->Data.X, pos->Data.Y, note->Data.Width, note->Data.Height);
    const int x = window->BitmapCanvas->ToWorld(c.Release.x()), y = window->BitmapCanvas->ToWorld(c.Release.y());
    if (band)
      EXPECT_TRUE(window->View->IsSelected(inBand)); // its corner lies between (300, 300) and the release
    else if (c.ZoomIn)
      EXPECT_EQ(box, QRect(QPoint(x, y), QPoint(179, 149))); // the bottom-right corner stays
    else
      EXPECT_EQ(box, QRect(100, 100, x - 100, y - 100)); // the top-left corner stays
  }
  // A handle drag: back at the sheet point where it began, the handle has not moved.
  Sheet = AddSheet("handle", 100);
  TLinkItem* link = CurvedLink(AddNote("C", 100, 100), AddNote("D", 400, 300), {30, 40}, {-30, -40});
  TDrawSheet* window = Open();
  window->View->SelectLink(link);
  window->Redraw(false);
  const QPoint handle = HandlePoint(link, 0);
  MoveTo(window, handle);
  Press(window, handle);
  MoveTo(window, handle + QPoint(10, 10));
  QELMain->TB_ZoomOutClick();
  const QPoint again(window->BitmapCanvas->Scale(handle.x()), window->BitmapCanvas->Scale(handle.y()));
  MoveTo(window, again);
  Release(window, again);
  EXPECT_NEAR(link->Data.ToOffsetX, 30, 1);
  EXPECT_NEAR(link->Data.ToOffsetY, 40, 1);
}

// Fault: where this sheet's link ran along a hidden link of another sheet, the hit test found
// the hidden one and the window refused it: the drawn link could not be chosen, edited nor
// deleted.
TEST_F(SheetFormInputTest, ALinkOverAHiddenOneIsChosenEditedAndDeleted) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TItemRef<TLinkItem> hidden = AddLink(a, b, 0, AddSheet("Other")); // first in pool order
  TItemRef<TLinkItem> own = AddLink(a, b, 1);
  TDrawSheet* window = Open();
  window->MI_AllLinks->trigger();
  for (int x = 190; x <= 370; x += 10) {
    Click(window, {x, 125});
    EXPECT_EQ(window->View->SelectedLink(), own.Get()) << x;
  }
  bool edited = false;
  QTimer::singleShot(0, [&] {
    TEditLinkForm* editor = window->LinkEditor;
    edited = editor->isVisible();
    editor->SP_LinkWidth->setValue(3);
    editor->BTN_Ok->click();
  });
  window->PB_SheetDblClick();
  EXPECT_TRUE(edited);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Data.PenWidth, 3);
  EXPECT_EQ(hidden->Data.PenWidth, 1);
  window->FormKeyDown(Qt::Key_Delete, {});
  EXPECT_FALSE(own);
  EXPECT_TRUE(hidden);
}

// Dragging a handle of a straight link changes its offset by the drag and never its line style
// (the line stays straight); a handle could end up beyond the sheet, where it could not be
// grabbed again.
TEST_F(SheetFormInputTest, HandleDragsChangeTheOffsetAndKeepHandlesOnTheSheet) {
  TNoteItem* a = AddNote("A", 100, 100);
  TNoteItem* b = AddNote("B", 400, 100);
  TLinkItem* link = AddLink(a, b); // straight, drawn along row 125
  const QPoint from(link->Data.FromOffsetX, link->Data.FromOffsetY), to(link->Data.ToOffsetX, link->Data.ToOffsetY);
  TDrawSheet* window = Open();
  Click(window, {300, 125});
  ASSERT_EQ(window->View->SelectedLink(), link);
  const QPoint handle = HandlePoint(link, 1); // the from-end handle
  MoveTo(window, handle);
  ASSERT_EQ(window->LinkHandle, 1);
  const QRect below(100, 155, 350, 200);
  EXPECT_EQ(CountShown(window, below, clRed), 0);
  Press(window, handle);
  MoveTo(window, handle + QPoint(0, 200));
  Release(window, handle + QPoint(0, 200));
  EXPECT_EQ(link->Data.LineStyle, 1);
  EXPECT_FALSE(window->MI_LineStyle->isChecked());
  EXPECT_EQ(QPoint(link->Data.FromOffsetX, link->Data.FromOffsetY), from + QPoint(0, 200));
  EXPECT_EQ(QPoint(link->Data.ToOffsetX, link->Data.ToOffsetY), to);
  EXPECT_EQ(CountShown(window, below, clRed), 0); // still straight
  // Curved, the link shows the offset: it sags below the row.
  window->MI_LineStyleClick();
  EXPECT_EQ(link->Data.LineStyle, 0);
  EXPECT_GT(CountShown(window, below, clRed), 20);

  // Dragged far beyond the sheet's corner, the handle stops at its edge and can be grabbed there.
  Press(window, HandlePoint(link, 1));
  window->PB_SheetMouseMove(Qt::LeftButton, {}, -500, -500);
  Release(window, {-500, -500});
  TQELSpline spline;
  spline.Build(link, Sheet);
  const TRect r = spline.HandleRect(1);
  EXPECT_EQ(QPoint(r.Left + 4, r.Top + 4), QPoint(1, 1)); // where the pointer stops
  MoveTo(window, {1, 1});
  EXPECT_EQ(window->LinkHandle, 1);

  // Stored offsets beyond the sheet (from a file, say) draw their handle on the sheet's edge.
  link->SetCurve1(5000);
  link->SetCurve2(100);
  window->Redraw(false);
  EXPECT_EQ(HandlePoint(link, 0), QPoint(1999, 225));
  Scroll(window, 1400, 0);
  EXPECT_EQ(CountShown(window, QRect(1995, 221, 4, 6), clBlack), 24);
  MoveTo(window, {1998, 225});
  EXPECT_EQ(window->LinkHandle, 0);
}

// Fault: the paint box's last row and column showed the window's colour, which a wheel scroll
// carried into the sheet as stripes; and Shift+wheel scrolled up and down.
TEST_F(SheetFormInputTest, WheelScrollsWithoutStripesAndSidewaysWithShift) {
  TDrawSheet* window = Open();
  Scroll(window, 100, 100);
  const QImage screen = window->Screen();
  ASSERT_EQ(screen.size(), QSize(600, 400));
  const uint32_t windowColour = window->PB_Sheet->palette().color(QPalette::Window).rgb();
  int edge = 0;
  for (int i = 0; i < 600; ++i)
    edge += screen.pixel(i, 399) == windowColour;
  for (int i = 0; i < 400; ++i)
    edge += screen.pixel(599, i) == windowColour;
  EXPECT_EQ(edge, 0);

  struct TCase {
    Qt::KeyboardModifiers Keys;
    QPoint Delta;
    QPoint Scrolled; // by how much, right and down
  };
  const int step = QApplication::wheelScrollLines() * window->SB_Sheet->verticalScrollBar()->singleStep();
  const TCase cases[] = {{{}, {0, -120}, {0, step}},
                         {Qt::ShiftModifier, {0, -120}, {step, 0}},
                         {Qt::ShiftModifier, {0, 120}, {-step, 0}},
                         {{}, {-120, 0}, {step, 0}}};
  for (const TCase& c : cases) {
    const QPoint before(window->ScrollX(), window->ScrollY());
    const QPointF at(300, 300);
    QWheelEvent wheel(at, window->PB_Sheet->mapToGlobal(at), {}, c.Delta, Qt::NoButton, c.Keys, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(window->PB_Sheet, &wheel);
    EXPECT_EQ(QPoint(window->ScrollX(), window->ScrollY()) - before, c.Scrolled) << int(c.Keys) << c.Delta.y();
  }
}

} // namespace
} // namespace qel::test
