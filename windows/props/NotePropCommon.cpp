/*
 * Provides helpers shared by the property windows: reusing a form's layout, reporting exceptions
 * in a message box, showing a page as a free top-level window, routing shortcuts to the main menu,
 * wrapping a tool bar in a scroll area, and closing windows when their project or owner goes away.
 * Free windows are recognised only by the WA_DeleteOnClose attribute, which ShowFreeWindow sets
 * and FreeWindowsOf looks for. Helpers that reach the main window do nothing, or use a fixed
 * fallback, when MainServices is null.
 */
#include "NotePropCommon.h"

#include "PropertyForm.h"
#include "model/Container.h"
#include "platform/Errors.h"
#include "platform/qt/Dialogs.h"
#include "windows/MainServices.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>

namespace qel {

QVBoxLayout* TakeBody(TPropertyFrm* window) {
  auto* box = static_cast<QVBoxLayout*>(window->layout());
  // The layout's last item is taken out and deleted, so the caller gets the box without it and can
  // add its own body.
  delete box->takeAt(box->count() - 1);
  return box;
}

// Only Exception is caught; it is shown as an error box and false is returned, so callers skip
// what follows a successful operation. Any other exception passes on.
bool Reported(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const Exception& error) {
    MessageDlg(error.what(), TMsgDlgType::mtError, mbOK);
    return false;
  }
}

Qt::WindowFlags FreeWindowFlags(bool stayOnTop) {
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint;
  if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void ShowFreeWindow(QWidget* window, bool stayOnTop) {
  window->setWindowFlags(FreeWindowFlags(stayOnTop));
  // This attribute also marks the window as free for FreeWindowsOf and CloseFreeWindows.
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (MainServices)
    MainServices->PlacePropertyWindow(window);
  else
    window->setGeometry(0, 71, 250, window->height());
  window->show();
}

namespace {

// Searches depth first: a submenu is searched before later actions of the same menu. Only enabled
// leaf actions whose shortcut equals the key are triggered, and the first one found ends the
// search.
bool TriggerShortcut(const QList<QAction*>& actions, const QKeySequence& key) {
  for (QAction* action : actions) {
    if (action->menu() && TriggerShortcut(action->menu()->actions(), key)) return true;
    if (!action->menu() && action->isEnabled() && action->shortcut() == key) {
      action->trigger();
      return true;
    }
  }
  return false;
}

} // namespace

bool MainMenuShortcut(QWidget* from, QKeyEvent* key) {
  // Inside the main window its shortcuts have been offered already.
  if (!MainServices || !from || from->window() == MainServices->MainWidget()) return false;
  // The key's combination becomes a one-key sequence, so only shortcuts of a single combination
  // can match.
  return TriggerShortcut(MainServices->MainMenu()->actions(), QKeySequence(key->keyCombination()));
}

QWidget* Scrolled(QWidget* bar) {
  // The parent is read before setWidget, which reparents the bar into the scroll area.
  auto* box = new QScrollArea(bar->parentWidget());
  box->setWidget(bar);
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  // A click on a button of the bar leaves the keyboard where it was (in the text).
  box->setFocusPolicy(Qt::NoFocus);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const int height = bar->sizeHint().height();
  // The bar keeps its hinted width, so a narrow area scrolls it instead of squeezing it.
  bar->setMinimumWidth(bar->sizeHint().width());
  // The fixed height leaves room for the horizontal scroll bar below the bar, so the bar is not
  // covered when scrolling is needed.
  box->setFixedHeight(height + box->horizontalScrollBar()->sizeHint().height());
  return box;
}

void ForgetProjectOnRelease(TPropertyFrm* window) {
  if (!MainServices) return;
  QObject::connect(MainServices->Notices(), &TMainNotices::ProjectReleasing, window, [window](TContainer* project) {
    // Only the window showing the released project reacts; the window is the connection's context,
    // so the lambda never runs after it is gone.
    if (window->Container != project) return;
    window->Container = nullptr;
    // A form embedded as a page only drops its container; a free window is closed, with Closing
    // set first.
    if (!window->isWindow()) return;
    window->Closing = true;
    window->close();
  });
}

QList<QPointer<QWidget>> FreeWindowsOf(const QWidget* owner) {
  QList<QPointer<QWidget>> windows;
  // findChildren lists a window before its descendants; reversed, openers come last.
  for (QWidget* child : owner->findChildren<QWidget*>())
    if (child->isWindow() && child->testAttribute(Qt::WA_DeleteOnClose)) windows.prepend(child);
  return windows;
}

void CloseFreeWindows(const QWidget* owner) {
  TPropertyFrm::StoreOwnedWindows(owner);
  for (const QPointer<QWidget>& window : FreeWindowsOf(owner)) {
    // The pointer turns null when closing an earlier window has already deleted this one.
    if (!window) continue;
    if (auto* form = qobject_cast<TPropertyFrm*>(window.data())) form->Closing = true; // stored above
    window->close();
    // close on a WA_DeleteOnClose window only schedules deletion; deleting here removes it at
    // once.
    delete window.data();
  }
}

} // namespace qel
