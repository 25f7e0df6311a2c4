/*
 * Builds a fixed-size window where the user picks an export mode, a folder and a file name, then
 * asks the search window to write its results there. The two radio buttons set Mode through their
 * toggled signals. The Path button, or tabbing onto it, picks the folder and may create it. The
 * export button checks folder and name before calling SearchWindow->ExportResults, and its caption
 * shows success until it loses focus or the window closes.
 */
#include "ExportData.h"

#include "Search.h"
#include "platform/FileNames.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtConvert.h"
#include "search/SearchExport.h"

#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace qel {

TExpDataFrm* ExpDataFrm = nullptr;

namespace {

constexpr const char* kExportCaption = "&Export data !";

// Returns the same pointer, so each widget is created and placed in one expression.
template <class T> T* Place(T* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

} // namespace

TExpDataFrm::TExpDataFrm(QWidget* parent) : QWidget(parent, Qt::Window) {
  KeepAbove(this);
  setWindowTitle("Export data");
  setFixedSize(711, 258);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  // Centres the window on the primary screen's free area; with no screen it stays where Qt put it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  RadioGroup1 = Place(new QGroupBox("Choose what data to export", this), 32, 32, 633, 43);
  rbNotAtt = Place(new QRadioButton("&Notes and Attachments", this), 119, 50, 217, 17);
  rbShNotLnkAtt = Place(new QRadioButton("&Sheets, Notes, Links and Attachments", this), 378, 50, 207, 17);
  // This runs before the toggled connections below, so it does not call btnExSmallClick and Mode
  // keeps its earlier value.
  rbNotAtt->setChecked(true);
  for (QRadioButton* choice : {rbNotAtt, rbShNotLnkAtt}) // the whole text shows in any font
    choice->resize(std::max(choice->width(), choice->sizeHint().width()), choice->height());
  GroupBox1 = Place(new QGroupBox("Choose a path and filename :", this), 32, 80, 633, 81);
  edtExFn = Place(new QLineEdit(this), 123, 128, 262, 21);
  // The label is a child of GroupBox1, so its position is inside the box; the buddy sends its
  // shortcut's focus to edtExFn.
  lblFilename = new QLabel("&Filename :", GroupBox1);
  lblFilename->move(24, 51);
  lblFilename->setBuddy(edtExFn);
  btnExDir = Place(new QPushButton("&Path :", this), 59, 98, 43, 22);
  mExDir = Place(new QLineEdit(this), 123, 98, 526, 22);
  btnImEx = Place(new QPushButton(kExportCaption, this), 32, 170, 161, 24);
  // eventFilter uses these to react to focus changes on the two buttons.
  for (QWidget* control : {static_cast<QWidget*>(btnExDir), static_cast<QWidget*>(btnImEx)})
    control->installEventFilter(this);
  setTabOrder(rbNotAtt, rbShNotLnkAtt);
  setTabOrder(rbShNotLnkAtt, btnExDir);
  setTabOrder(btnExDir, mExDir);
  setTabOrder(mExDir, edtExFn);
  setTabOrder(edtExFn, btnImEx);
  // The mode is the choice shown, however it was made (a click, an arrow key).
  connect(rbNotAtt, &QRadioButton::toggled, this, [this](bool on) {
    if (on) btnExSmallClick();
  });
  connect(rbShNotLnkAtt, &QRadioButton::toggled, this, [this](bool on) {
    if (on) btnExBigClick();
  });
  connect(btnExDir, &QPushButton::clicked, this, [this] { btnExDirClick(); });
  connect(btnImEx, &QPushButton::clicked, this, [this] { btnImExClick(); });
}

void TExpDataFrm::btnExSmallClick() { Mode = "ExSmall"; }
void TExpDataFrm::btnExBigClick() { Mode = "ExBig"; }
void TExpDataFrm::btnExDirClick() { ChooseDirectory(); }

// A folder that does not exist is made after the user agrees.
void TExpDataFrm::ChooseDirectory() {
  std::string folder = Directory;
  // Works on a copy, so Directory and the path field stay unchanged on cancel, on declined
  // creation or on a failed mkpath.
  if (!Dialogs().SelectDirectory("Select Directory", folder)) return;
  if (!DirectoryExists(folder)) {
    if (MessageDlg("The directory " + folder + " does not exist. Create it?", TMsgDlgType::mtConfirmation, mbYesNo) !=
        mrYes)
      return;
    if (!QDir().mkpath(ToQString(folder))) {
      ShowMessage("The directory " + folder + " could not be created.");
      return;
    }
  }
  Directory = folder;
  mExDir->setText(ToQString(folder));
}

void TExpDataFrm::btnImExClick() {
  if (!SearchWindow) {
    ShowMessage("The search window has been closed: there are no search results to export.");
    return;
  }
  // A click during a running search is dropped without a message.
  if (SearchWindow->IsBusy()) return;
  const std::string folder = FromQString(mExDir->text()), name = FromQString(edtExFn->text());
  // An empty text from BaseProblem means the folder and name pass; any other text is shown and
  // nothing is exported.
  if (const std::string problem = TSearchExport::BaseProblem(folder, name); !problem.empty()) {
    ShowMessage(problem);
    return;
  }
  // Draws the window at once, before the export call runs.
  repaint();
  // On failure the caption keeps its default text.
  if (SearchWindow->ExportResults(Mode, folder + PathDelim + name)) btnImEx->setText("Data exported!");
}

void TExpDataFrm::btnImExExit() { btnImEx->setText(kExportCaption); }

void TExpDataFrm::closeEvent(QCloseEvent* event) {
  btnImEx->setText(kExportCaption);
  event->accept();
}

// The export runs on a click only; reaching its button with the keyboard does nothing.
bool TExpDataFrm::eventFilter(QObject* watched, QEvent* event) {
  // Resetting here shows the success caption only until the user moves on.
  if (event->type() == QEvent::FocusOut && watched == btnImEx) btnImExExit();
  if (event->type() != QEvent::FocusIn || watched != btnExDir) return QWidget::eventFilter(watched, event);
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  // A mouse click already opens the dialog through the clicked signal, so only Tab and Backtab
  // focus open it here.
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) btnExDirClick();
  return QWidget::eventFilter(watched, event);
}

} // namespace qel
