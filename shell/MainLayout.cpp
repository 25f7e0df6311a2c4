// Arranging the child windows (fit to screen, tile, cascade) and placing the free windows.
#include "Main.h"

#include "platform/qt/FontScale.h"
#include "windows/nav/Navigator.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace qel {
namespace {

// A widget shown inside a child window stands for that child window's frame; any other widget
// stands for itself.
QWidget* FrameOf(QWidget* child) {
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  return sub ? static_cast<QWidget*>(sub) : child;
}

// A widget's window or child window as it stands on the screen, frame included.
QRect ScreenFrame(const QWidget* frame) {
  if (frame->isWindow()) return frame->frameGeometry();
  // A child window's own size already includes its frame, so only its position needs mapping to
  // the screen.
  return QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
}

} // namespace

// The window is placed at the top of the area, tried in this order: at the area's left when there
// is nothing to avoid; just left of the avoided frame; then just right of it. Otherwise, the
// right-aligned or left-aligned place that covers less of it is chosen, the right on a tie. For
// example, with an area 0..1919, a width of 300 and the avoided frame at 200..1800, neither side
// has room. At the right, 1620..1800 is covered (181 columns); at the left, 200..299 is covered
// (100 columns), so the left wins.
QRect FreeWindowPlace(const QRect& area, const QSize& size, const QRect& avoid) {
  const auto at = [&](int left) { return QRect(QPoint(left, area.top()), size); };
  if (avoid.isEmpty() || !avoid.intersects(area)) return at(area.left());
  if (avoid.left() - size.width() >= area.left()) return at(avoid.left() - size.width());
  if (avoid.right() + size.width() <= area.right()) return at(avoid.right() + 1);
  const auto covered = [&avoid](const QRect& place) {
    const QRect both = place & avoid;
    return static_cast<long long>(both.width()) * both.height();
  };
  // A window wider than the area is kept at the area's left rather than pushed past it.
  const QRect right = at(std::max(area.left(), area.right() + 1 - size.width())), left = at(area.left());
  return covered(right) <= covered(left) ? right : left;
}

// The area starts at the child-window area's top left on the screen and runs the client height
// less the main tool bar.
QRect TQELMain::FreeWindowArea() const {
  return QRect(MdiArea->mapToGlobal(QPoint(0, 0)), QSize(MdiArea->width(), ClientHeight() - ToolBarMainHeight()));
}

QMargins TQELMain::FrameMargins(const QWidget* window) const {
  // Before it is first shown a window has no frame yet: the main window's is the best guess.
  const QWidget* framed = window->isVisible() ? window : this;
  // For example, a frame at 100,80 around an inner rectangle at 108,110 gives a left margin of 8
  // and a top margin of 30.
  const QRect outer = framed->frameGeometry(), inner = framed->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The walk goes from the given widget (or the focus widget, or the active window) up through its
// parents. The first child window, or any top-level window other than the main window, gives the
// frame. A hidden widget, or reaching the placed window itself, ends the walk. An empty rectangle
// means there is nothing to avoid.
QRect TQELMain::WorkedInFrame(const QWidget* placed, const QWidget* workedIn) const {
  const QWidget* widget = workedIn ? workedIn : QApplication::focusWidget();
  if (!widget) widget = QApplication::activeWindow();
  for (; widget && widget != placed; widget = widget->parentWidget()) {
    if (!widget->isVisible()) break;
    if (qobject_cast<const QMdiSubWindow*>(widget) || (widget->isWindow() && widget != this))
      return ScreenFrame(widget);
    if (widget->isWindow()) break;
  }
  // The tool bar, the main window itself, or nothing visible: the active child window.
  const QMdiSubWindow* active = MdiArea->activeSubWindow();
  return active && active->isVisible() && !active->isMinimized() ? ScreenFrame(active) : QRect();
}

// The second frame is the navigator's. When the first answer overlaps it, the candidates are tried
// in order, and the first that lies inside the area and clear of both frames wins. If none does,
// the first answer stands even though it overlaps.
QRect FreeWindowPlace(const QRect& area, const QSize& size, const QRect& avoid, const QRect& alsoAvoid) {
  const QRect first = FreeWindowPlace(area, size, avoid);
  if (alsoAvoid.isEmpty() || !first.intersects(alsoAvoid)) return first;
  const auto at = [&](int left) { return QRect(QPoint(left, area.top()), size); };
  const QRect candidates[] = {FreeWindowPlace(area, size, alsoAvoid),
                              at(area.right() + 1 - size.width()),
                              at(area.left()),
                              at(alsoAvoid.right() + 1),
                              at(avoid.right() + 1),
                              at(avoid.left() - size.width())};
  for (const QRect& place : candidates)
    if (area.contains(place) && !place.intersects(alsoAvoid) && (avoid.isEmpty() || !place.intersects(avoid)))
      return place;
  return first;
}

// Only an exact top-left match counts as taken. Steps go left first, then right, each only while
// the next step stays in the area. For example, at x=1000 with 1000 and 976 taken and a step of
// 24, the place moves to 952. If both directions run out while still taken, the place is left as
// it was.
QRect StaggeredPlace(const QRect& place, const QRect& area, const std::vector<QPoint>& taken, int step) {
  const auto isTaken = [&taken](const QRect& at) {
    return std::find(taken.begin(), taken.end(), at.topLeft()) != taken.end();
  };
  for (int direction : {-1, 1}) {
    QRect at = place;
    while (isTaken(at) && area.contains(at.translated(direction * step, 0)))
      at.translate(direction * step, 0);
    if (!isTaken(at)) return at;
  }
  return place;
}

int FreeWindowWidth(const QWidget* window) {
  // The 250 units follow the window's font, but the width never goes below what the window's own
  // contents ask for.
  return std::max(FontScale(window).ScaleX(250), window->minimumSizeHint().width());
}

void TQELMain::PlacePropertyWindow(QWidget* window, const QWidget* WorkedIn) const {
  window->ensurePolished(); // its rooms follow its font before it is measured
  const QMargins frame = FrameMargins(window);
  // The outer size includes the frame and runs the area's full height. setGeometry is given the
  // inner rectangle, so the margins come off again at the end.
  const QSize outer(FreeWindowWidth(window) + frame.left() + frame.right(), ClientHeight() - ToolBarMainHeight());
  const QRect area = FreeWindowArea();
  QRect tree;
  if (NavForm && FrameOf(NavForm)->isVisible() && !FrameOf(NavForm)->isMinimized())
    tree = ScreenFrame(FrameOf(NavForm));
  QRect place = FreeWindowPlace(area, outer, WorkedInFrame(window, WorkedIn), tree);
  // Not exactly over another free window.
  std::vector<QPoint> taken;
  for (QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other != this && other->isVisible() && !other->isMinimized())
      taken.push_back(other->frameGeometry().topLeft());
  // The step is one title bar, at least 8 pixels.
  const int step = std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
  place = StaggeredPlace(place, area, taken, step);
  window->setGeometry(place.marginsRemoved(frame));
}

// The window runs flush with the right edge of the area at its full height, with nothing avoided.
void TQELMain::PlaceAtRightEdge(QWidget* window, int width) const {
  const QMargins frame = FrameMargins(window);
  const QRect area = FreeWindowArea();
  const int outer = width + frame.left() + frame.right();
  window->setGeometry(QRect(area.right() + 1 - outer, area.top(), outer, area.height()).marginsRemoved(frame));
}

void TQELMain::TB_FitToScreenClick() {
  if (!isMaximized()) {
    // The desktop may size the window later; the layout is made again when it does.
    FFitOnResize = true;
    showMaximized();
  }
  FitChildWindows();
}

void TQELMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The flag is cleared on first use, so later resizes by the user do not lay the windows out
  // again.
  if (FFitOnResize) {
    FFitOnResize = false;
    FitChildWindows();
  }
}

// Without a navigator nothing is arranged. The navigator is put at the top left and sized while
// the properties pane is shown. The pane's panel is fixed at 240, and then the pane is hidden. For
// example, a client width of 1920 gives 1739 before hiding. The other child windows start where
// the narrowed navigator ends and fill the rest, less 4.
void TQELMain::FitChildWindows() {
  if (!NavForm) return;
  QWidget* navigator = FrameOf(NavForm);
  navigator->showNormal();
  navigator->move(0, 0);
  if (!NavForm->PropertiesVisible()) NavForm->btn_togglepropClick();
  navigator->resize(ClientWidth() - 181, ClientHeight() - ToolBarMainHeight() - 4);
  NavForm->Panel1->setFixedWidth(240);
  // Hiding the pane leaves the navigator narrowed by it.
  if (NavForm->PropertiesVisible()) NavForm->btn_togglepropClick();
  for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
    if (sub == navigator) continue;
    sub->showNormal();
    sub->setGeometry(navigator->width(), 0, ClientWidth() - navigator->width() - 4, navigator->height());
  }
}

void TQELMain::TB_TileClick() {
  // Horizontal tiling: each window as wide as the area, one below the other.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : MdiArea->subWindowList())
    if (sub->isVisible() && !sub->isMinimized()) windows << sub;
  if (windows.isEmpty()) return;
  const QRect area = MdiArea->viewport()->rect();
  // Integer division leaves the remainder unused at the bottom. For example, 700 pixels for 3
  // windows gives heights of 233, at tops 0, 233 and 466.
  const int height = area.height() / static_cast<int>(windows.size());
  int top = 0;
  for (QMdiSubWindow* sub : windows) {
    sub->showNormal();
    sub->setGeometry(0, top, area.width(), height);
    top += height;
  }
}

void TQELMain::TB_CascadeClick() {
  // Each window keeps its size (as far as the area allows), one title bar further down and
  // right than the one below it; the navigator lies at the bottom and the active window on top.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && !sub->isMinimized()) windows << sub;
  if (windows.isEmpty()) return;
  QMdiSubWindow* active = MdiArea->activeSubWindow();
  // The partition moves the navigator windows to the front and keeps the stacking order within
  // each group; the active window then goes to the end, so it is laid out last.
  std::stable_partition(windows.begin(), windows.end(),
                        [](QMdiSubWindow* sub) { return qobject_cast<TNavForm*>(sub->widget()) != nullptr; });
  if (active && !qobject_cast<TNavForm*>(active->widget()) && windows.removeOne(active)) windows << active;
  const QRect area = MdiArea->viewport()->rect();
  QMdiSubWindow* first = windows.front();
  const int step = std::max(1, first->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first));
  int offset = 0;
  for (QMdiSubWindow* sub : windows) {
    if (sub->isMaximized()) sub->showNormal();
    const QSize size = sub->size().boundedTo(area.size() - QSize(offset, offset)).expandedTo(sub->minimumSizeHint());
    sub->setGeometry(QRect(QPoint(offset, offset), size));
    sub->raise();
    // The offset wraps at half the area's shorter side. For example, with a step of 24 in an
    // 800×600 area the wrap is at 300: offsets run 0, 24, … 288, then 312 % 300 = 12.
    offset = (offset + step) % std::max(step, std::min(area.width(), area.height()) / 2);
  }
  // When the active window was the navigator or there was none, the last window in stacking order
  // is activated.
  MdiArea->setActiveSubWindow(windows.back());
}

} // namespace qel
