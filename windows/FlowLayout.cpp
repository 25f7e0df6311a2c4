/*
 * Arranges items left to right and wraps to a new row when the next size hint would cross the
 * right edge. Arrange does the walk: it places the items for setGeometry and only measures them
 * for heightForWidth, which passes a rectangle of zero height. minimumSize is the largest single
 * item and sizeHint is one row of all of them.
 */
#include "FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace qel {

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

TFlowLayout::~TFlowLayout() {
  // The layout owns its items; takeAt returns null past the end, which ends the loop.
  while (QLayoutItem* item = takeAt(0))
    delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { FItems.append(item); }

QLayoutItem* TFlowLayout::takeAt(int index) {
  return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

QSize TFlowLayout::minimumSize() const {
  // The widest item on a row of its own.
  QSize size;
  for (const QLayoutItem* item : FItems)
    size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const {
  // Every item on one row.
  QSize size;
  for (const QLayoutItem* item : FItems) {
    // Empty items, such as hidden widgets, take no width and no spacing.
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    size =
        QSize(size.width() + (size.width() > 0 ? spacing() : 0) + hint.width(), std::max(size.height(), hint.height()));
  }
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x(), y = area.y(), rowHeight = 0;
  for (QLayoutItem* item : FItems) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // x > area.x() keeps an item wider than the area on the row it starts; right() + 1 is the
    // area's end. In a 100-wide area at x 60, an item 40 wide ends at 100 and still fits.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + spacing();
    rowHeight = std::max(rowHeight, hint.height());
  }
  // The top margin is already counted through area.y(); with no visible item the height is the two
  // margins.
  return y + rowHeight - rect.y() + contentsMargins().bottom();
}

} // namespace qel
