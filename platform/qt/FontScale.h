#pragma once
// The windows are laid out in coordinates made for a reference font (Liberation Sans at 9
// points, 96 dots per inch). A window in another font or size gets rooms that follow its font,
// as dialog units do: x and widths scale by the font's average character width, y and heights
// by its line height, each against the reference's, and never below 1.
#include <QRect>

class QFont;
class QWidget;

namespace qel {

struct TFontScale {
  double X = 1;
  double Y = 1;
  int ScaleX(int x) const;
  int ScaleY(int y) const;
  QRect Scale(const QRect& rect) const;
};

TFontScale FontScale(const QFont& font);
// The scale of the window's own font.
TFontScale FontScale(const QWidget* widget);

// Scales, once, the place of every widget of the window that is placed by coordinates rather
// than by a layout, and every fixed size, the window's own included. Widgets inside scroll
// areas (pictures, sheets, child windows) keep theirs.
void ScaleToFont(QWidget* window);
// Has every window, and every child window of a multiple-document area, scaled as it is first
// polished or shown. Call once the application exists; later calls do nothing.
void InstallFontScaling();

} // namespace qel
