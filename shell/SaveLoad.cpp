/*
 * Builds a fixed-size, always-on-top dialog window with two "Please wait..." labels. One label
 * fills the window; a second, sunken label paints its own background over the first and sits
 * inside it.
 */
#include "SaveLoad.h"

#include "platform/qt/Dialogs.h"

#include <QLabel>
#include <algorithm>

namespace qel {

TSaveLoadFrm* SaveLoadFrm = nullptr;

TSaveLoadFrm::TSaveLoadFrm(QWidget* owner, const QString& title)
    : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(title);
  // Wide enough for the whole title.
  setFixedSize(std::max(115, TitleBarWidth(windowTitle())), 26);
  move(719, 177);
  Panel1 = new QLabel("Please wait...", this);
  Panel1->setGeometry(rect());
  Panel1->setAlignment(Qt::AlignCenter);
  Panel2 = new QLabel("Please wait...", Panel1);
  // This leaves 2 pixels of the outer label showing at the top and left, and 3 at the right and
  // bottom (26 − 2 − 21 = 3).
  Panel2->setGeometry(2, 2, width() - 5, 21);
  Panel2->setAlignment(Qt::AlignCenter);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel2->setAutoFillBackground(true);
}

} // namespace qel
