// Rooms laid out for the reference font follow the window's font: once, only for what is placed
// by coordinates, never inside scroll areas.
#include "platform/qt/FontScale.h"
#include "GuiTest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace qel {
namespace {

QFont Font(const char* family, double points) {
  QFont font(family);
  font.setPointSizeF(points);
  return font;
}

TEST(FontScale, FollowsCharacterWidthAndLineHeightNeverBelowTheReference) {
  test::EnsureApplication();
  struct TCase {
    const char* Family;
    double Points;
    double LeastX, MostX, LeastY, MostY;
  };
  const TCase cases[] = {
      {"Liberation Sans", 9, 1, 1, 1, 1},            // the reference
      {"Liberation Sans", 7, 1, 1, 1, 1},            // smaller: kept
      {"Noto Sans", 9, 1, 1.02, 1.15, 1.30},         // as wide, taller lines
      {"Liberation Sans", 12, 1.3, 1.36, 1.3, 1.36}, // larger: both
  };
  for (const TCase& c : cases) {
    const TFontScale scale = FontScale(Font(c.Family, c.Points));
    EXPECT_GE(scale.X, c.LeastX) << c.Family << " " << c.Points;
    EXPECT_LE(scale.X, c.MostX) << c.Family << " " << c.Points;
    EXPECT_GE(scale.Y, c.LeastY) << c.Family << " " << c.Points;
    EXPECT_LE(scale.Y, c.MostY) << c.Family << " " << c.Points;
  }
}

TEST(FontScale, ScalesWhatStandsAtCoordinatesOnce) {
  test::EnsureApplication();
  QWidget window;
  window.setFont(Font("Liberation Sans", 12));
  window.setFixedSize(200, 100);
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(10, 30, 100, 21);
  auto* label = new QLabel("Name", &window);
  label->move(12, 10);
  auto* row = new QWidget(&window);
  row->setGeometry(0, 60, 200, 30);
  auto* inRow = new QPushButton("Ok", row);
  auto* layout = new QHBoxLayout(row);
  layout->addWidget(inRow);
  auto* scroll = new QScrollArea(&window);
  scroll->setGeometry(120, 0, 80, 50);
  auto* content = new QWidget;
  scroll->setWidget(content);
  auto* picture = new QLabel(content);
  picture->setGeometry(5, 5, 40, 40);
  const QSize labelSize = label->size();
  const TFontScale scale = FontScale(&window);
  ASSERT_GT(scale.X, 1.2);
  ScaleToFont(&window);
  ScaleToFont(&window); // a second time changes nothing
  EXPECT_EQ(window.minimumSize(), QSize(scale.ScaleX(200), scale.ScaleY(100)));
  EXPECT_EQ(edit->geometry(), scale.Scale(QRect(10, 30, 100, 21)));
  EXPECT_EQ(label->pos(), QPoint(scale.ScaleX(12), scale.ScaleY(10)));
  EXPECT_EQ(label->size(), labelSize); // sized by its text when shown
  EXPECT_EQ(row->geometry(), scale.Scale(QRect(0, 60, 200, 30)));
  EXPECT_EQ(scroll->geometry(), scale.Scale(QRect(120, 0, 80, 50)));
  EXPECT_EQ(picture->geometry(), QRect(5, 5, 40, 40)); // what a scroll area shows keeps its place
  // A window in the reference font stays as laid out.
  QWidget reference;
  reference.setFont(Font("Liberation Sans", 9));
  auto* box = new QLineEdit(&reference);
  box->setGeometry(10, 30, 100, 21);
  ScaleToFont(&reference);
  EXPECT_EQ(box->geometry(), QRect(10, 30, 100, 21));
}

} // namespace
} // namespace qel
