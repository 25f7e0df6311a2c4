// The main window's commands besides the project commands: print, zoom, relation types,
// search, new note and sheet, help and About.
#include "Main.h"

#include "About.h"
#include "AutoSave.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ShellOpen.h"
#include "windows/DragObjects.h"
#include "windows/links/RelationFrm.h"
#include "windows/props/NoteProp.h"
#include "windows/search/Search.h"
#include "windows/sheet/SheetForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QTabWidget>

namespace qel {

// The window is shown, raised and activated, so one already open behind others comes to the front;
// without an auto-save window the command does nothing.
void TQELMain::tbAutoSaveClick() {
  if (!frmAutoSave) return;
  frmAutoSave->show();
  frmAutoSave->raise();
  frmAutoSave->activateWindow();
}

void TQELMain::TB_PrintClick() {
  // Printing needs an active sheet window; without one the command does nothing.
  if (!ActiveSheetWindow() || !Dialogs().PrintDialog(*PrintDialog)) return;
  // The sheet window is looked up again once the dialog has returned; if none is active by then,
  // nothing is printed.
  TDrawSheet* sheetWindow = ActiveSheetWindow();
  if (!sheetWindow) return;
  PrintFitted(*PrintDialog, sheetWindow->PrintImage());
}

// The image is placed at the page's top left, not centred, and both checks use the scale as it
// stands. For example, an 800×600 image at 600 dpi scales by 6.25 to 5000×3750; on a 4800×6000
// page the width check lowers the scale to 6, giving 4800×3600, which the height check then leaves
// alone.
QRectF PrintedPlace(const QSizeF& image, const QRectF& page, double printerDpi) {
  // The window's 96 pixels per inch become the printer's resolution; a larger image shrinks,
  // keeping its proportions, to the page.
  double scale = printerDpi / 96.0;
  if (image.width() * scale > page.width()) scale = page.width() / image.width();
  if (image.height() * scale > page.height()) scale = page.height() / image.height();
  return QRectF(page.topLeft(), image * scale);
}

// A null image, or a printer the painter cannot begin on, prints nothing. The printer's resolution
// measures both the page in pixels and the image's scale.
void PrintFitted(QPrinter& printer, const QPixmap& image) {
  if (image.isNull()) return;
  QPainter painter;
  if (!painter.begin(&printer)) return;
  // The painter's origin is the top left of the printable area.
  const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const QRectF place = PrintedPlace(image.size(), QRectF(QPointF(0, 0), page), printer.resolution());
  painter.drawPixmap(place, image, QRectF(image.rect()));
  painter.end();
}

void TQELMain::TB_NewNoteClick() {
  // CommandRun is handed this same command, and the command goes on only when what it returns
  // tests true.
  const auto run = CommandRun([this] { TB_NewNoteClick(); });
  if (!run) return;
  if (NewNoteWindow) {
    // What the user typed into the previous window goes into its note first.
    if (NewNoteWindow->isVisible() && !NewNoteWindow->Closing) NewNoteWindow->UpdateItem(true);
    // Only one new-note window is kept; the previous one is deleted before the next is made.
    delete NewNoteWindow.data();
  }
  // The note is added to the project before the window shows it, so it is in the container whether
  // or not anything is typed.
  TNoteItem* note = Container()->AddNote(TNote());
  NewNoteWindow = new TNotePrp(this, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  PlacePropertyWindow(NewNoteWindow);
  NewNoteWindow->Container = Container();
  NewNoteWindow->ShowNote(note, Container()->RelationPool.get(), Container()->LinkPool.get());
  NewNoteWindow->PC_Note->setCurrentIndex(0);
  NewNoteWindow->show();
}

// The first sheet named "New Sheet" is reused, and a sheet is added only when there is none. Each
// click still opens a new window, even onto the same sheet, and DrawSheet points at the newest
// window.
void TQELMain::TB_NewSheetClick() {
  const auto run = CommandRun([this] { TB_NewSheetClick(); });
  if (!run) return;
  TSheetItem* sheet = nullptr;
  for (int i = 0; i < Container()->SheetCount() && !sheet; ++i)
    if (Container()->GetSheet(i)->Data.Name == "New Sheet") sheet = Container()->GetSheet(i);
  if (!sheet) {
    sheet = Container()->AddSheet(TSheet());
    sheet->SetName("New Sheet");
  }
  auto* window = new TDrawSheet();
  DrawSheet = window;
  QMdiSubWindow* sub = AddChildWindow(window);
  window->SetSheet(Container(), sheet);
  TB_FitToScreenClick();
  MdiArea->setActiveSubWindow(sub);
  sub->raise();
}

QMimeData* TQELMain::PN_NewNoteStartDrag() { return new TDragMimeData(std::make_unique<TDragNewNote>()); }

// The kind numbers used here are 0 global, 1 notes, 2 sheets and 3 attachments, each matched by
// the field that its menu command focuses.
TfrmSearch* TQELMain::SelectSearch(int kind) {
  ShowSearchWindow();
  frmSearch->SelectSearchKind(kind);
  return frmSearch;
}

void TQELMain::TB_SearchClick() { SelectSearch(1); }
void TQELMain::MI_SearchGlobalClick() { SelectSearch(0)->cbGlobalText1->setFocus(); }
void TQELMain::MI_SearchNotesClick() { SelectSearch(1)->edt_notecaption->setFocus(); }
void TQELMain::MI_SearchSheetsClick() { SelectSearch(2)->edt_sheetcaption->setFocus(); }
void TQELMain::MI_SearchAttachmentsClick() { SelectSearch(3)->edt_attachmentcaption->setFocus(); }

void TQELMain::TB_ZoomInClick() {
  if (TDrawSheet* sheetWindow = ActiveSheetWindow()) sheetWindow->ZoomIn();
}

void TQELMain::TB_ZoomOutClick() {
  if (TDrawSheet* sheetWindow = ActiveSheetWindow()) sheetWindow->ZoomOut();
}

void TQELMain::CB_ZoomChange() {
  // The text is read before the sheet window is checked. "150%" loses its last character and
  // becomes a zoom of 150; text that will not convert shows its error, and the zoom is left as it
  // was.
  std::string text = FromQString(CB_Zoom->currentText());
  TDrawSheet* sheetWindow = ActiveSheetWindow();
  if (!sheetWindow) return;
  if (!text.empty()) text.pop_back(); // the "%"
  try {
    sheetWindow->SetZoom(StrToInt(text));
  } catch (const EConvertError& e) {
    ShowErrorBox(e.what());
  }
}

void TQELMain::TB_RelationsClick() {
  const auto run = CommandRun([this] { TB_RelationsClick(); });
  // The form is pointed at the current container each time, because the project may have been
  // replaced since the last use. It runs modally.
  if (!RelationForm || !run) return;
  RelationForm->SetContainer(Container());
  RelationForm->exec();
}

// The first of the two places that holds a file wins. If neither exists, the first place is
// returned, so the caller still gets a path. For a program in /opt/qel/bin with a data folder of
// share, the second place cleans to /opt/qel/share/qel/help/index.html.
std::string HelpFileFor(const std::string& programDir) {
  // Next to the program in the build folder; under share/ once installed.
  const QString dir = ToQString(programDir);
  const QStringList places = {dir + "/help/index.html",
                              QDir::cleanPath(dir + "/../" QEL_DATA_DIR "/qel/help/index.html")};
  for (const QString& place : places)
    if (QFileInfo(place).isFile()) return FromQString(place);
  return FromQString(places.front());
}

std::string TQELMain::HelpFile() { return HelpFileFor(FromQString(QCoreApplication::applicationDirPath())); }

void TQELMain::Help() { ShellOpen(HelpFile()); }

void TQELMain::MI_HelpAboutClick() {
  if (frm_about) frm_about->exec();
}

} // namespace qel
