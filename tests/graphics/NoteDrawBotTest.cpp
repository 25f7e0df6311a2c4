/*
 * Draws single notes with TNoteDrawBot onto a 400 by 300 test image and checks the pixels. It
 * covers the framed box, clipping at the sheet's edge, unplaced notes, aggregation shadows,
 * pictures and logos, selection marks, caption layout and its limits, the xor ghost box and the
 * errors for misuse. TNoteDrawing ties one project, image, bot and temporary folder together and
 * gives the bot the project's sheet.
 */
#include "GraphicsTestSupport.h"

#include "graphics/NoteDrawBot.h"
#include "graphics/PictureCache.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <limits>

using namespace qel;

namespace {

struct TNoteDrawing : TTestProject {
  TTestImage Image{400, 300};
  TNoteDrawBot Bot{&Image.View};
  TTempDir Files;
  TNoteDrawing() { Bot.Sheet = Sheet; }

  void Draw(TNoteItem* note, bool selected = false) {
    // Each draw starts in normal mode with the selection flag given.
    Bot.SetNormalMode();
    Bot.Selected = selected;
    Bot.Note = note;
    Bot.Draw();
  }
  // A PNG file of one colour.
  std::string Picture(const std::string& name, TColor color) {
    // An 8 by 8 picture, which the bot stretches to fill a note's box.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(ToRgb32(color)));
    std::string path = Files.File(name);
    image.save(QString::fromStdString(path), "PNG");
    return path;
  }
  // Black pixels strictly inside the box (its frame left out).
  int TextPixels(int x, int y, int w, int h) { return Image.Count(clBlack, QRect(x + 1, y + 1, w - 2, h - 2)); }
};

} // namespace

TEST(NoteDrawBot, DrawsAFramedBoxInTheNoteColour) {
  TNoteDrawing d;
  d.Draw(d.NoteAt(10, 20, "Plan"));
  EXPECT_EQ(d.Image.Bounds(), QRect(10, 20, 80, 50));
  EXPECT_EQ(d.Image.Count(clBlack, QRect(10, 20, 80, 1)), 80);
  EXPECT_EQ(d.Image.Count(clBlack, QRect(89, 20, 1, 50)), 50);
  EXPECT_EQ(d.Image.At(60, 60), clYellow);
  EXPECT_GT(d.TextPixels(10, 20, 80, 50), 20); // the caption
  EXPECT_EQ(d.Image.Canvas.Pen.Mode, TPenMode::Copy);
  // The caption leaves a clear brush, so later drawing must set its own brush.
  EXPECT_EQ(d.Image.Canvas.Brush.Style, TBrushStyle::Clear); // left so by the caption
}

TEST(NoteDrawBot, TheSheetEdgeClipsTheBox) {
  TNoteDrawing d;
  // The offset puts sheet x 9950 at screen x 50. The box stops at screen 98, sheet 9998, and its
  // frame is drawn there.
  d.Image.View.OffsetX = -9900;
  d.Draw(d.NoteAt(9950, 100));
  EXPECT_EQ(d.Image.Bounds(), QRect(50, 100, 49, 50));
  EXPECT_EQ(d.Image.At(98, 120), clBlack);
}

TEST(NoteDrawBot, ABoxClippedAwayIsNotDrawn) {
  TNoteDrawing d;
  d.Image.View.OffsetX = -9950;
  // With this offset the notes would start at screen 49, 50 and 80. Each is beyond the edge, so
  // neither box nor picture appears. The same holds for y below.
  for (int x : {9999, 10000, 10030}) {
    TNoteItem* note = d.NoteAt(x, 100);
    note->SetImage(d.Picture("red.png", clRed));
    d.Draw(note);
  }
  d.Image.View.OffsetX = 0;
  d.Image.View.OffsetY = -9950;
  d.Draw(d.NoteAt(100, 9999));
  EXPECT_TRUE(d.Image.Bounds().isNull());
}

TEST(NoteDrawBot, ANoteNotPlacedDrawsNothing) {
  TNoteDrawing d;
  TNoteItem* note = d.AddNote("Waiting");
  note->SetImage(d.Picture("red.png", clRed));
  // A position at x −1 counts as not placed.
  d.Place(note, -1, 40);
  d.Draw(note);
  EXPECT_TRUE(d.Image.Bounds().isNull());
}

TEST(NoteDrawBot, AnAggregationNoteHasAShadowAndNoPicture) {
  TNoteDrawing d;
  TSheetItem* other = d.Container.AddSheet(TSheet{});
  TNoteItem* agg = d.AggregationNote(other, 10, 10);
  agg->SetColor(clAqua);
  agg->SetImage(d.Picture("red.png", clRed));
  agg->SetLogo(d.Picture("green.png", clLime));
  d.Draw(agg);
  // The 80 by 50 box plus a 5-pixel shadow to the right and below gives 85 by 55.
  EXPECT_EQ(d.Image.Bounds(), QRect(10, 10, 85, 55));
  // The shadow strip is 5 × 50 = 250 pixels; the strip below is 80 × 5 = 400.
  EXPECT_EQ(d.Image.Count(clBlack, QRect(90, 15, 5, 50)), 250); // shadow right of the box
  EXPECT_EQ(d.Image.Count(clBlack, QRect(15, 60, 80, 5)), 400); // and below it
  EXPECT_EQ(d.Image.Count(clRed, QRect(0, 0, 400, 300)), 0);
  EXPECT_EQ(d.Image.Count(clLime, QRect(0, 0, 400, 300)), 0);
  EXPECT_GT(d.TextPixels(10, 10, 80, 50), 20);
}

TEST(NoteDrawBot, PictureFillsTheBoxInsideItsFrame) {
  TNoteDrawing d;
  TNoteItem* note = d.NoteAt(20, 30);
  note->SetImage(d.Picture("red.png", clRed));
  d.Bot.SetNormalMode();
  d.Bot.DrawText = false;
  d.Bot.Note = note;
  d.Bot.Draw();
  // The picture covers the box less its 1-pixel frame: 78 × 48 pixels.
  EXPECT_EQ(d.Image.Count(clRed, QRect(0, 0, 400, 300)), 78 * 48);
  EXPECT_EQ(d.Image.Count(clRed, QRect(21, 31, 78, 48)), 78 * 48);
  // A missing file is skipped.
  note->SetImage(d.Files.File("gone.png"));
  d.Bot.Draw();
  EXPECT_EQ(d.Image.Count(clRed, QRect(0, 0, 400, 300)), 0);
}

// Logos are 32 by 32, and places 0..8 run row by row. In a 98 box the inner 96 pixels hold three
// columns at 1, 33 and 65. In 80 by 50 the centre place lies at ((80 − 32)/2, (50 − 32)/2) = (24,
// 9).
TEST(NoteDrawBot, LogoTakesOneOfNinePlaces) {
  struct TCase {
    int w, h, place, left, top;
  };
  // In a box 98 wide the columns touch; in an 80 by 50 box place 4 lies at (24, 9).
  for (TCase c : {TCase{98, 98, 0, 1, 1}, TCase{98, 98, 1, 33, 1}, TCase{98, 98, 2, 65, 1}, TCase{98, 98, 5, 65, 33},
                  TCase{98, 98, 6, 1, 65}, TCase{98, 98, 8, 65, 65}, TCase{80, 50, 4, 24, 9}}) {
    TNoteDrawing d;
    TNoteItem* note = d.AddNote("L", c.w, c.h);
    d.Place(note, 100, 100);
    note->SetLogo(d.Picture("logo.png", clLime));
    note->SetLogoPos(c.place);
    d.Bot.SetNormalMode();
    d.Bot.DrawText = false;
    d.Bot.Note = note;
    d.Bot.Draw();
    EXPECT_EQ(d.Image.Bounds(clWhite) & QRect(0, 0, 400, 300), QRect(100, 100, c.w, c.h));
    QRect logo;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x)
        if (d.Image.At(x, y) == clLime) logo |= QRect(x, y, 1, 1);
    EXPECT_EQ(logo, QRect(100 + c.left, 100 + c.top, 32, 32)) << c.place;
  }
}

TEST(NoteDrawBot, SelectionShowsOutlineHatchAndGrips) {
  TNoteDrawing d;
  TNoteItem* note = d.NoteAt(100, 100, "");
  note->SetName("");
  d.Bot.SetNormalMode();
  d.Bot.DrawText = false;
  d.Bot.Selected = true;
  d.Bot.Note = note;
  d.Bot.Draw();
  // Grips: 7 by 7 black squares inside the corners.
  for (QRect grip : {QRect(100, 100, 7, 7), QRect(173, 100, 7, 7), QRect(100, 143, 7, 7), QRect(173, 143, 7, 7)})
    EXPECT_EQ(d.Image.Count(clBlack, grip), 49);
  // The frame between the grips is dotted white on the black frame.
  EXPECT_GT(d.Image.Count(clWhite, QRect(107, 100, 66, 1)), 25);
  EXPECT_GT(d.Image.Count(clBlack, QRect(107, 100, 66, 1)), 25);
  // Hatch lines over the note colour, which shows between them.
  QRect inside(110, 110, 60, 30);
  int hatch = d.Image.Count(clBlack, inside);
  // One pixel in eight of 1800 is 225, allowing 20 either way.
  EXPECT_NEAR(hatch, 60 * 30 / 8, 20);
  EXPECT_EQ(d.Image.Count(clYellow, inside), 60 * 30 - hatch);
  // After a selected note the brush keeps the note colour.
  EXPECT_EQ(d.Image.Canvas.Brush.Color(), clYellow);
}

TEST(NoteDrawBot, CaptionShowsTheLinkCount) {
  TNoteDrawing d;
  TNoteItem* plan = d.NoteAt(10, 10, "Plan");
  TNoteItem* other = d.NoteAt(200, 10, "Other");
  d.Link(plan, other);
  d.Link(other, plan);
  d.Bot.Note = plan;
  // Links in either direction count, so one link out and one link in give 2.
  EXPECT_EQ(d.Bot.Label(), "Plan <2>");
  d.Draw(plan);
  // One line, inset by 3 units.
  int lineHeight = d.Image.View.TextHeight("Plan <2>");
  // Every black pixel inside the box lies in the first line, which starts at (13,13).
  EXPECT_EQ(d.TextPixels(10, 10, 80, 50) - d.Image.Count(clBlack, QRect(13, 13, 76, lineHeight)), 0);
}

TEST(NoteDrawBot, CaptionWrapsAtBlanks) {
  TNoteDrawing d;
  TNoteItem* note = d.NoteAt(10, 10, "alpha beta gamma delta", 80, 120);
  d.Draw(note);
  int lineHeight = d.Image.View.TextHeight("x");
  // Below the first line there is text: the caption took several lines, all inside the box.
  EXPECT_GT(d.Image.Count(clBlack, QRect(11, 13 + lineHeight, 78, 2 * lineHeight)), 10);
  // The box ends at x 89, so nothing lies right of it.
  EXPECT_EQ(d.Image.Count(clBlack, QRect(90, 0, 310, 300)), 0);
}

TEST(NoteDrawBot, AWordWiderThanTheBoxStandsAlone) {
  TNoteDrawing d;
  TNoteItem* note = d.NoteAt(10, 10, "Incomprehensibilities ok", 80, 120);
  d.Draw(note);
  int lineHeight = d.Image.View.TextHeight("x");
  // A word longer than the line runs on past the box's right edge rather than being split.
  EXPECT_GT(d.Image.Count(clBlack, QRect(90, 13, 100, lineHeight)), 5);             // runs past the box
  EXPECT_GT(d.Image.Count(clBlack, QRect(11, 13 + lineHeight, 78, lineHeight)), 5); // "ok <0>" below
}

TEST(NoteDrawBot, CaptionStopsAtTheBoxHeight) {
  TNoteDrawing d;
  TNoteItem* note = d.NoteAt(10, 10, "one two three four five six seven", 60, 10);
  d.Draw(note);
  int lineHeight = d.Image.View.TextHeight("x");
  // The first line is drawn even though the box is lower than it; nothing below that line.
  EXPECT_GT(d.Image.Count(clBlack, QRect(13, 20, 50, 13 + lineHeight - 20)), 3);
  EXPECT_EQ(d.Image.Count(clBlack, QRect(0, 13 + lineHeight, 400, 200)), 0);
}

TEST(NoteDrawBot, CaptionWrapAlwaysEnds) {
  struct TCase {
    int32_t zoom, width, height;
    const char* name;
  };
  const int32_t huge = std::numeric_limits<int32_t>::max();
  // The cases are zoom 0 and the largest zoom, an empty name, a negative width, and many
  // one-letter words in a very tall note at zoom 10. Each must finish within two seconds.
  for (TCase c : {TCase{100, 5, 2000000000, "narrow note with words"}, TCase{0, 5, 50, "zoom zero"},
                  TCase{huge, 5, 50, "huge zoom"}, TCase{100, 8, huge, ""}, TCase{100, -50, 50, "negative width"},
                  TCase{10, 6, huge, "a b c d e f g h i j k l m n o p q r s t u v w x y z"}}) {
    TNoteDrawing d;
    d.Image.View.SetZoom(c.zoom);
    TNoteItem* note = d.NoteAt(10, 10, c.name, c.width, c.height);
    QElapsedTimer timer;
    timer.start();
    d.Draw(note);
    EXPECT_LT(timer.elapsed(), 2000) << c.name;
  }
}

TEST(NoteDrawBot, GhostBoxDrawnTwiceLeavesTheImage) {
  TNoteDrawing d;
  TNoteItem* note = d.NoteAt(10, 10, "Ghost");
  d.Draw(d.NoteAt(40, 30, "Under"));
  QImage before = d.Image.Snapshot();
  // Ghost mode draws by xor, so the second draw restores the note drawn below.
  d.Bot.SetGhostMode();
  d.Bot.Note = note;
  d.Bot.Draw();
  EXPECT_NE(d.Image.Snapshot(), before);
  d.Bot.Draw();
  EXPECT_EQ(d.Image.Snapshot(), before);
}

TEST(NoteDrawBot, MisuseIsReportedAsAnInvalidPointer) {
  TNoteDrawing d;
  auto message = [&] {
    try {
      d.Bot.Draw();
    } catch (const EInvalidPointer& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // No note has been set yet. On the next line a note without a position gives the second message.
  EXPECT_EQ(message(), "TNoteDrawBot: Members not initialized...");
  d.Bot.Note = d.AddNote("Nowhere");
  EXPECT_EQ(message(), "TNoteDrawBot: No Position...");
}
