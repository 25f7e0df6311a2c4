/*
 * Tests TSheetView, which paints a sheet's notes and links onto a test image and answers hit tests
 * and selection queries. TViewFixture builds a project with one sheet, a 500 by 400 test image and
 * a view over both. Its Paint clears the picture to white first, so colours and counts reflect
 * only the latest paint. Points are given in sheet units, which match image pixels at the default
 * zoom; tests set other zooms on the image's view to check the conversion.
 */
#include "GraphicsTestSupport.h"

#include "graphics/SheetView.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <limits>

using namespace qel;

namespace {

struct TViewFixture : TTestProject {
  TTestImage Image{500, 400};
  TSheetView View{&Container, Sheet, &Image.View};

  // The link is coloured red so that its pixels can be counted apart from black marks and yellow
  // notes.
  TLinkItem* RedLink(TNoteItem* from, TNoteItem* to, TSheetItem* sheet = nullptr) {
    TLinkItem* link = Link(from, to, 1, sheet);
    link->SetColor(clRed);
    return link;
  }
  // A fresh picture, as the sheet window prepares one before each paint.
  void Paint() {
    Image.Canvas.Release();
    // Clearing to white drops the previous paint before pass 2 draws notes and links.
    Image.Image.fill(Qt::white);
    View.Paint(2);
  }
  // The device point of a sheet point.
  TPoint Device(int32_t x, int32_t y) const { return {Image.View.ToDeviceX(x), Image.View.ToDeviceY(y)}; }
};

} // namespace

TEST(SheetView, NotesCoverLinksAndTheSelectedLinkCoversNotes) {
  TViewFixture f;
  // A note here is 80 by 50, and a link ends at its centre, (x + 41, y + 26).
  TNoteItem* a = f.NoteAt(0, 100, "A");
  TNoteItem* b = f.NoteAt(400, 100, "B");
  f.NoteAt(200, 80, "Middle")->SetColor(clAqua);
  TLinkItem* link = f.RedLink(a, b);
  f.Paint();
  // The link runs along row 126, under the middle note (200..279, 80..129).
  EXPECT_EQ(f.Image.At(150, 126), clRed);
  // Unselected, the middle note is painted over the link.
  EXPECT_EQ(f.Image.At(210, 126), clAqua);
  f.View.SelectLink(link);
  f.Paint();
  // Selected, the link is painted over the note.
  EXPECT_EQ(f.Image.At(210, 126), clRed);
  EXPECT_EQ(f.Image.Count(clBlack, QRect(437, 122, 8, 8)), 64); // its handle at (441, 126)
}

TEST(SheetView, LaterNotesLieOnTopYetNoteAtFindsTheFirst) {
  TViewFixture f;
  TNoteItem* first = f.NoteAt(100, 100, "First");
  TNoteItem* second = f.NoteAt(140, 120, "Second");
  second->SetColor(clAqua);
  f.Paint();
  // Where the two overlap, the later note is painted on top.
  EXPECT_EQ(f.Image.At(160, 140), clAqua);
  EXPECT_EQ(f.Image.At(120, 140), clYellow);
  // NoteAt returns the first note in order, even where the later one covers it.
  EXPECT_EQ(f.View.NoteAt(160, 140), first);
  EXPECT_EQ(f.View.NoteAt(200, 160), second);
  // The first note spans 100..179 by 100..149, so (179, 149) is its last pixel.
  EXPECT_EQ(f.View.NoteAt(179, 149), first);
  EXPECT_EQ(f.View.NoteAt(180, 149), second); // the right edge lies outside the first
  // Just past the second note's bottom-right pixel at (219, 169).
  EXPECT_EQ(f.View.NoteAt(220, 170), nullptr);
  f.Image.View.SetZoom(50);
  EXPECT_EQ(f.View.NoteAt(60, 70), first); // (120, 140) in sheet units
  // This is (190, 160) in sheet units, which lies only inside the second note.
  EXPECT_EQ(f.View.NoteAt(95, 80), second);
}

TEST(SheetView, NoteAtSkipsNotesNotPlacedAndOtherSheets) {
  TViewFixture f;
  TSheetItem* other = f.Container.AddSheet(TSheet{});
  TNoteItem* elsewhere = f.AddNote("Elsewhere");
  f.Place(elsewhere, 10, 10, other);
  TNoteItem* waiting = f.AddNote("Waiting");
  f.Place(waiting, -1, 10);
  EXPECT_EQ(f.View.NoteAt(20, 20), nullptr);
  f.Paint();
  // Null bounds: nothing was painted at all.
  EXPECT_TRUE(f.Image.Bounds().isNull());
}

TEST(SheetView, SelectInRectTakesTopLeftCornersInsideTheBand) {
  TViewFixture f;
  TNoteItem* inside = f.NoteAt(100, 100, "Inside");
  TNoteItem* onRight = f.NoteAt(200, 120, "On the right edge");
  TNoteItem* onBottom = f.NoteAt(120, 200, "On the bottom edge");
  TNoteItem* onLeft = f.NoteAt(50, 150, "On the left edge");
  TNoteItem* waiting = f.AddNote("Waiting");
  f.Place(waiting, -1, 120);
  // Corners given in any order must make the same band, 50..200 by 90..200.
  for (auto corners : {std::pair{TPoint{50, 90}, TPoint{200, 200}}, std::pair{TPoint{200, 200}, TPoint{50, 90}},
                       std::pair{TPoint{50, 200}, TPoint{200, 90}}}) {
    f.View.ClearNoteSelection();
    f.View.SelectInRect(corners.first, corners.second);
    // A top-left corner on the band's left or top edge counts; one on the right (x = 200) or
    // bottom (y = 200) does not.
    EXPECT_EQ(f.View.SelectedNotes(), (std::vector<TNoteItem*>{inside, onLeft}));
  }
  EXPECT_FALSE(f.View.IsSelected(onRight));
  EXPECT_FALSE(f.View.IsSelected(onBottom));
  // Device corners are turned into sheet units; notes already selected stay.
  f.View.SelectNote(onRight);
  f.Image.View.SetZoom(50);
  // At zoom 50 this band is 110..140 by 190..220 in sheet units, which holds only the bottom-edge
  // note's corner (120, 200).
  f.View.SelectInRect({55, 95}, {70, 110});
  // Notes are listed in the order they were chosen.
  EXPECT_EQ(f.View.SelectedNotes(), (std::vector<TNoteItem*>{inside, onLeft, onRight, onBottom}));
  f.View.SelectNote(inside);
  // Choosing a note already selected adds no second entry.
  EXPECT_EQ(f.View.Selection.size(), 4u);
}

TEST(SheetView, SelectedNotesShowTheirMarks) {
  TViewFixture f;
  TNoteItem* note = f.NoteAt(100, 100, "Chosen");
  f.View.SelectNote(note);
  f.Paint();
  // A full 7 by 7 black mark sits at the note's bottom-right corner, 173..179 by 143..149.
  EXPECT_EQ(f.Image.Count(clBlack, QRect(173, 143, 7, 7)), 49);
  f.View.ClearNoteSelection();
  f.Paint();
  EXPECT_LT(f.Image.Count(clBlack, QRect(173, 143, 7, 7)), 49);
}

// Fault: without all links, the hit tests still found another sheet's hidden link, first in
// pool order, and so never the link of this sheet drawn along it.
TEST(SheetView, WithoutAllLinksAnotherSheetsLinkIsNeitherDrawnNorFound) {
  TViewFixture f;
  TSheetItem* other = f.Container.AddSheet(TSheet{});
  TNoteItem* a = f.NoteAt(0, 0, "A");
  TNoteItem* b = f.NoteAt(200, 100, "B");
  TLinkItem* foreign = f.RedLink(a, b, other);
  f.View.ShowAllLinks = false;
  f.Paint();
  // The other sheet's link draws no line and no relation label.
  EXPECT_EQ(f.Image.Count(clRed, QRect(0, 0, 500, 400)), 0);
  EXPECT_EQ(f.Image.Count(clBlack, QRect(120, 60, 40, 30)), 0); // no "* leads to" label
  f.View.SelectLink(foreign);
  // HandleAt gives 0 at the to-end handle, 1 at the from-end handle and 2 where there is none;
  // (241, 126) is B's centre, the foreign link's to-end.
  struct TCase {
    bool AllLinks;
    bool Own; // this sheet's link along the same line, after the foreign one
    // The pointer is read when the case is checked, because own is only made in the third case.
    TLinkItem* const* Found;
    int Handle;
  };
  TLinkItem* own = nullptr;
  TLinkItem* none = nullptr;
  const TCase cases[] = {
      {false, false, &none, 2}, {true, false, &foreign, 0}, {false, true, &own, 2}, {true, true, &foreign, 0}};
  for (const TCase& c : cases) {
    // The own link is made once and kept for the last case.
    if (c.Own && !own) own = f.RedLink(a, b);
    f.View.ShowAllLinks = c.AllLinks;
    EXPECT_EQ(f.View.LinkAt(140, 75), *c.Found) << c.AllLinks << c.Own;
    EXPECT_EQ(f.View.HandleAt(241, 126), c.Handle) << c.AllLinks << c.Own;
  }
  f.View.ShowAllLinks = true;
  f.Paint();
  EXPECT_GT(f.Image.Count(clRed, QRect(0, 0, 500, 400)), 100);
  EXPECT_GT(f.Image.Count(clBlack, QRect(100, 60, 80, 30)), 20);
}

TEST(SheetView, CornersAreWithinSixUnitsInsideTheBox) {
  TViewFixture f;
  f.NoteAt(100, 100, "Box");
  // The box spans 100..179 by 100..149. (106, 106) is 6 units in and hits the top-left corner (0);
  // (107, 106) is one too far, so it gives 4, no corner.
  EXPECT_EQ(f.View.CornerAt(106, 106), 0);
  EXPECT_EQ(f.View.CornerAt(107, 106), 4);
  EXPECT_EQ(f.View.CornerAt(174, 100), 1);
  EXPECT_EQ(f.View.CornerAt(100, 144), 2);
  EXPECT_EQ(f.View.CornerAt(179, 149), 3);
  EXPECT_EQ(f.View.CornerAt(140, 120), 4);
  // No corner is found outside the box either.
  EXPECT_EQ(f.View.CornerAt(90, 90), 4);
  f.Image.View.SetZoom(200);
  // At zoom 200, device (212, 212) is sheet (106, 106): the six units are sheet units, 12 pixels
  // here.
  EXPECT_EQ(f.View.CornerAt(212, 212), 0);
  EXPECT_EQ(f.View.CornerAt(214, 212), 4);
}

TEST(SheetView, DeletedPositionsAndLinksAreNeverSelected) {
  TViewFixture f;
  TNoteItem* a = f.NoteAt(0, 0, "A");
  TNoteItem* b = f.NoteAt(200, 100, "B");
  TLinkItem* link = f.RedLink(a, b);
  f.View.SelectNote(a);
  f.View.SelectNote(b);
  f.View.SelectLink(link);
  f.Container.FindPosition(a, f.Sheet)->Delete(); // A leaves the sheet; the link goes on
  // A's position is gone, so A drops out of the selection.
  EXPECT_EQ(f.View.SelectedNotes(), std::vector<TNoteItem*>{b});
  EXPECT_FALSE(f.View.IsSelected(a));
  EXPECT_EQ(f.View.SelectedLink(), link);
  // (41, 26) is A's centre, the link's from-end.
  EXPECT_EQ(f.View.HandleAt(41, 26), 2); // not shown any more
  link->Delete();
  // A deleted link is no longer reported as selected.
  EXPECT_EQ(f.View.SelectedLink(), nullptr);
  f.Paint();
  // After a paint, one selection entry is left.
  EXPECT_EQ(f.View.Selection.size(), 1u);
}

TEST(SheetView, HandleAtLooksAtTheSelectedLinkOnly) {
  TViewFixture f;
  TNoteItem* a = f.NoteAt(0, 0, "A");
  TNoteItem* b = f.NoteAt(200, 100, "B");
  TNoteItem* c = f.NoteAt(300, 250, "C");
  TLinkItem* ab = f.RedLink(a, b);
  TLinkItem* bc = f.RedLink(b, c);
  // bc's from-end handle lies at B's centre (241, 126), where ab's to-end handle lies too.
  EXPECT_EQ(f.View.HandleAt(241, 126), 2);
  f.View.SelectLink(bc);
  EXPECT_EQ(f.View.HandleAt(241, 126), 1);
  // Only the selected link's handles count, so ab's end gives none.
  EXPECT_EQ(f.View.HandleAt(41, 26), 2); // ab's from-end handle
  f.View.SelectLink(ab);
  EXPECT_EQ(f.View.HandleAt(41, 26), 1);
  // C's centre is not an end of ab.
  EXPECT_EQ(f.View.HandleAt(341, 276), 2);
}

TEST(SheetView, LinksStaySelectableAtEveryZoom) {
  TViewFixture f;
  TNoteItem* a = f.NoteAt(0, 0, "A");
  TNoteItem* b = f.NoteAt(200, 100, "B");
  TLinkItem* link = f.RedLink(a, b);
  for (int zoom : {10, 50, 100, 400, 1000, 5000}) {
    f.Image.View.SetZoom(zoom);
    // (140, 75) lies on the line from A's centre (41, 26) to B's centre (241, 126).
    TPoint p = f.Device(140, 75);
    EXPECT_EQ(f.View.LinkAt(p.X, p.Y), link) << zoom;
    // Three device pixels in sheet units (at least 1) are doubled, and 2 more are added; a point
    // that far below the line must miss it at every zoom.
    int32_t reach = 2 * std::max(1, f.Image.View.ToWorld(3)) + 2; // well beyond the tolerance
    TPoint off = f.Device(140, 75 + reach);
    EXPECT_EQ(f.View.LinkAt(off.X, off.Y), nullptr) << zoom;
  }
}

TEST(SheetView, LongLinksHaveNoUnclickableGaps) {
  TViewFixture f;
  TNoteItem* a = f.NoteAt(0, 0, "A");
  TNoteItem* b = f.NoteAt(6000, 3000, "B");
  TLinkItem* link = f.RedLink(a, b);
  f.Image.View.SetZoom(100);
  // Points on the drawn line between samples that lie some 45 units apart.
  for (int x = 40; x < 6040; x += 5) {
    // The line from (40, 25) to (6040, 3025) drops one unit for every two across.
    int y = 25 + (x - 40) / 2;
    EXPECT_EQ(f.View.LinkAt(x, y), link) << x;
  }
}

TEST(SheetView, AggregatedLinksRunToTheNoteStandingForTheirSheet) {
  TViewFixture f;
  TSheetItem* other = f.Container.AddSheet(TSheet{});
  TNoteItem* here = f.NoteAt(0, 0, "Here");
  TNoteItem* there = f.AddNote("There");
  f.Place(there, 50, 50, other);
  // This note on the fixture's sheet stands for the other sheet, and the other sheet's link from
  // There to Here is drawn to it.
  TNoteItem* agg = f.AggregationNote(other, 300, 250);
  f.RedLink(there, here, other);
  f.Paint();
  QRect halfway(185, 145, 10, 10); // between (40, 25) and (340, 275)
  EXPECT_GT(f.Image.Count(clRed, halfway), 3);
  EXPECT_GT(f.Image.Count(clBlack, QRect(350, 250, 35, 55)), 250); // the shadow
  f.View.ShowAllLinks = false;
  f.Paint();
  // With ShowAllLinks off, links of other sheets are not drawn to their aggregation note.
  EXPECT_EQ(f.Image.Count(clRed, halfway), 0);
  // Once the sheet is gone the note stands for nothing and draws no link.
  f.View.ShowAllLinks = true;
  other->Delete();
  // Deleting the sheet leaves the note pointing at no sheet.
  EXPECT_EQ(agg->GetAggregatedSheet(), nullptr);
  f.Paint();
  EXPECT_EQ(f.Image.Count(clRed, QRect(0, 0, 500, 400)), 0);
}

TEST(SheetView, PaintModes) {
  TViewFixture f;
  TNoteItem* a = f.NoteAt(0, 0, "A");
  TNoteItem* b = f.NoteAt(200, 100, "B");
  f.RedLink(a, b);
  f.View.Paint(1); // notes only when painted before links: nothing with the defaults
  EXPECT_TRUE(f.Image.Bounds().isNull());
  f.View.NotesBeforeLinks = true;
  f.View.NotesAfterLinks = false;
  f.View.Paint(1);
  EXPECT_EQ(f.Image.Count(clRed, QRect(0, 0, 500, 400)), 0);
  // Notes alone were painted: A's yellow fill shows, and no red link.
  EXPECT_EQ(f.Image.At(60, 40), clYellow);
  // The image is not cleared between the two passes.
  f.View.Paint(2);
  EXPECT_GT(f.Image.Count(clRed, QRect(50, 25, 25, 25)), 10); // links now lie over the notes
}

TEST(SheetView, AnyZoomFromAFilePaintsAndHitTestsSafely) {
  TViewFixture f;
  TSheetItem* other = f.Container.AddSheet(TSheet{});
  TNoteItem* a = f.NoteAt(10, 10, "A note with a caption of several words");
  TNoteItem* b = f.NoteAt(5000, 9000, "B");
  TNoteItem* there = f.AddNote("There");
  f.Place(there, 50, 50, other);
  f.AggregationNote(other, 300, 250);
  // A pen width of a million units, together with the zooms below, stresses the drawing.
  f.RedLink(a, b)->SetPenWidth(1000000);
  f.RedLink(there, a, other);
  f.View.SelectNote(a);
  // The list holds zero, negative and both int32_t extremes. Each paint and hit test must finish
  // within 3 seconds at each of them.
  for (int32_t zoom : {0, -100, 1, 1000000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    f.Image.View.SetZoom(zoom);
    // A negative offset is applied on top of each zoom.
    f.Image.View.OffsetX = -7;
    QElapsedTimer timer;
    timer.start();
    f.Paint();
    // The results are not checked; the calls only have to return.
    f.View.NoteAt(3, 3);
    f.View.LinkAt(3, 3);
    f.View.CornerAt(3, 3);
    EXPECT_LT(timer.elapsed(), 3000) << zoom;
  }
}
