/*
 * Paints the program's logo and icon with QPainter: a white sheet holding three yellow notes
 * joined by curved blue links, all sized as fractions of the rectangle given. PaintLogo puts the
 * sheet on a vertical sky gradient, with a bold "QEL" centred to its right. ProgramIcon paints the
 * sheet alone on transparent pixmaps of seven sizes, from 16 to 256 pixels, and collects them into
 * one icon.
 */
#include "Logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qel {
namespace {

void DrawNote(QPainter& p, const QRectF& box) {
  // The outline grows with the note's height but is never thinner than 1 pixel.
  p.setPen(QPen(QColor(90, 80, 20), std::max(1.0, box.height() / 20)));
  p.setBrush(QColor(255, 236, 110));
  p.drawRoundedRect(box, box.height() / 10, box.height() / 10);
  // Boxes narrower than 20 pixels get no lines of text.
  if (box.width() < 20) return; // too small for lines of text
  p.setPen(QPen(QColor(150, 130, 60), 1));
  for (int line = 1; line <= 2; ++line) {
    const qreal y = box.top() + box.height() * line / 3.0;
    p.drawLine(QPointF(box.left() + 6, y), QPointF(box.right() - 6, y));
  }
}

void DrawLink(QPainter& p, QPointF from, QPointF to, qreal bend, qreal width) {
  QPainterPath path(from);
  // The curve's control point is the midpoint moved down by bend; a negative bend curves upward.
  const QPointF mid = (from + to) / 2 + QPointF(0, bend);
  path.quadTo(mid, to);
  p.setPen(QPen(QColor(40, 70, 140), width));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// A white sheet holding three notes joined by links.
void DrawSheet(QPainter& p, const QRectF& sheet) {
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.setBrush(Qt::white);
  p.drawRect(sheet);
  const QSizeF note(sheet.width() * 0.30, sheet.height() * 0.22);
  const QRectF a(QPointF(sheet.left() + sheet.width() * 0.08, sheet.top() + sheet.height() * 0.12), note);
  const QRectF b(QPointF(sheet.left() + sheet.width() * 0.60, sheet.top() + sheet.height() * 0.36), note);
  const QRectF c(QPointF(sheet.left() + sheet.width() * 0.16, sheet.top() + sheet.height() * 0.66), note);
  // Links stay 1 pixel wide until the sheet is 60 pixels high.
  const qreal h = sheet.height(), link = std::max(1.0, h / 60);
  DrawLink(p, a.center(), b.center(), -h * 0.10, link);
  DrawLink(p, a.center(), c.center(), h * 0.02, link);
  DrawLink(p, c.center(), b.center(), h * 0.07, link);
  // Notes are drawn after the links, so each link runs under the notes it joins.
  for (const QRectF& box : {a, b, c})
    DrawNote(p, box);
}

} // namespace

QPixmap PaintLogo(const QSize& size) {
  // A new QPixmap's content is undefined; the gradient fill covers all of it.
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(214, 228, 246));
  sky.setColorAt(1, QColor(160, 188, 226));
  p.fillRect(pixmap.rect(), sky);
  const qreal w = size.width(), h = size.height();
  const QRectF sheet(w * 0.05, h * 0.08, w * 0.55, h * 0.84);
  DrawSheet(p, sheet);
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(static_cast<int>(h * 0.30));
  p.setFont(font);
  p.setPen(QColor(30, 50, 110));
  p.drawText(QRectF(sheet.right(), 0, w - sheet.right(), h), Qt::AlignCenter, "QEL");
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels inside the pixmap.
    DrawSheet(p, QRectF(0.5, 0.5, side - 1, side - 1));
    // The painter is ended before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace qel
