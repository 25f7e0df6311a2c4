// The main window's tool bars, menus, commands and services.
#include "ShellFixture.h"

#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ShellOpen.h"
#include "shell/About.h"
#include "shell/AutoSave.h"
#include "shell/Main.h"
#include "windows/DragObjects.h"
#include "windows/links/RelationFrm.h"
#include "windows/nav/Navigator.h"
#include "windows/props/NoteProp.h"
#include "windows/richedit/RichEditURL.h"
#include "windows/search/Search.h"
#include "windows/sheet/SheetForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTransform>
#include <QTreeWidget>

namespace qel::test {
namespace {

// For as long as it lives, it takes the place of the program's shell opener and records each
// target instead of opening it. The destructor puts the previous opener back, so it must not
// outlive the test.
struct TRecordingOpener : IShellOpener {
  TRecordingOpener() : Previous(SetShellOpener(this)) {}
  ~TRecordingOpener() override { SetShellOpener(Previous); }
  bool Open(const std::string& target) override {
    Opened.push_back(target);
    // Reports success, so the caller goes on as if the target had opened.
    return true;
  }
  IShellOpener* Previous;
  std::vector<std::string> Opened;
};

class MainCommandsTest : public ShellTest {
protected:
  // Shows the main window and handles pending events, so the windows have geometry and can be
  // activated before a test acts on them.
  void Run() {
    StartUp();
    QELMain->show();
    QApplication::processEvents();
  }
  // The window goes into the MDI area before SetSheet. It is activated last, so commands that act
  // on the active sheet window reach it.
  TDrawSheet* OpenSheetWindow(TSheetItem* sheet) {
    auto* window = new TDrawSheet();
    QMdiSubWindow* sub = QELMain->AddChildWindow(window);
    window->SetSheet(&Project(), sheet);
    QELMain->MdiArea->setActiveSubWindow(sub);
    return window;
  }
  // Adds a sheet record with only a name to the current project and returns the item the project
  // made.
  TSheetItem* AddSheet(const std::string& name) {
    TSheet record;
    record.Name = name;
    return Project().AddSheet(record);
  }
  // Sub-windows of the MDI area are the parents of their widgets; for a widget outside the area
  // this gives null.
  QMdiSubWindow* FrameOf(QWidget* child) { return qobject_cast<QMdiSubWindow*>(child->parentWidget()); }
};

TEST_F(MainCommandsTest, ToolBarsHoldEveryButtonWithItsHintAndImage) {
  CreateWindows();
  const std::vector<std::pair<QToolBar*, std::vector<std::string>>> bars = {
      {QELMain->ToolBarFile,
       {"New Project", "Open Project", "Save Project", "Print the active sheet", "Exit QEL", "Import File",
        "Auto Save"}},
      {QELMain->ToolBarMisc,
       {"Search", "Tile Windows", "Cascade Windows", "Fit to screen", "Relation types", "New Note", "New Sheet"}},
      {QELMain->ToolBarView, {"Zoom in", "Zoom out", "help"}}};
  for (const auto& [bar, hints] : bars) {
    // Each of the three bars is a child of ToolBarMain.
    EXPECT_EQ(bar->parentWidget(), QELMain->ToolBarMain);
    std::vector<std::string> found;
    for (QAction* action : bar->actions())
      if (!action->isSeparator() && !action->icon().isNull()) found.push_back(FromQString(action->toolTip()));
    EXPECT_EQ(found, hints) << bar->objectName().toStdString();
  }
  EXPECT_EQ(QELMain->PN_NewNote->toolTip(), "Drag and Drop On Sheet");
  EXPECT_EQ(QELMain->CB_Zoom->toolTip(), "Zoom Percentage");
  EXPECT_EQ(QELMain->IL_Nav.size(), 9);
  // The drag data built for the new-note panel carries a TDragNewNote; the unique_ptr frees it.
  std::unique_ptr<QMimeData> drag(QELMain->PN_NewNoteStartDrag());
  EXPECT_NE(DragObjectAs<TDragNewNote>(drag.get()), nullptr);
}

TEST_F(MainCommandsTest, MenusHoldEveryItemWithItsShortcut) {
  CreateWindows();
  std::vector<std::string> items;
  for (QAction* menu : QELMain->menuBar()->actions()) {
    // Menu titles keep their "&" marks, as the expected list shows.
    items.push_back(FromQString(menu->text()));
    // Every action of the menu bar is taken to have a menu. Items are indented two spaces, with
    // the shortcut after a blank, so an item with no shortcut ends in a blank, as in "  &New ".
    for (QAction* item : menu->menu()->actions())
      if (!item->isSeparator() && item->isVisible())
        items.push_back("  " + FromQString(item->text()) + " " + FromQString(item->shortcut().toString()));
  }
  const std::vector<std::string> expected = {"&File",
                                             "  &New ",
                                             "  &Open... ",
                                             "  &Reopen ",
                                             "  &Save... Ctrl+S",
                                             "  Save &As... ",
                                             "  A&uto Save... ",
                                             "  &Print... Ctrl+P",
                                             "  &Exit ",
                                             "&Edit",
                                             "  New &Note... Ctrl+N",
                                             "  New &Sheet... Ctrl+W",
                                             "&Search",
                                             "  &Global... Ctrl+G",
                                             "  &Notes... Ctrl+F",
                                             "  S&heets... Ctrl+H",
                                             "  A&ttachments... Ctrl+T",
                                             "&View",
                                             "  Zoom &In Ctrl+I",
                                             "  Zoom &Out Ctrl+U",
                                             "  &Relation types... Ctrl+R",
                                             "&Window",
                                             "  &Cascade ",
                                             "  &Tile ",
                                             "  &Fit to screen ",
                                             "&Help",
                                             "  &Contents ",
                                             "  &About "};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(QELMain->MI_EditCopy->shortcut(), QKeySequence("Ctrl+C"));
  // The Copy item has its key but stays hidden.
  EXPECT_FALSE(QELMain->MI_EditCopy->isVisible());
}

// Fault: an "&" in a sheet's name showed in the Window menu as an underlined letter.
TEST_F(MainCommandsTest, TheWindowMenuShowsNamesAsTheyAre) {
  OpenProject({1, 1, 0, 0});
  Project().GetSheet(0)->SetName("R&D");
  auto* window = new TDrawSheet();
  QELMain->AddChildWindow(window);
  window->SetSheet(&Project(), Project().GetSheet(0));
  // Emitting aboutToShow makes the Window menu rebuild its entries, as it does just before the
  // menu opens.
  emit QELMain->MI_window->aboutToShow();
  // The text as a menu shows it: "&x" underlines x, "&&" is one "&".
  auto shown = [](const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size()) ++i;
      out += text[i];
    }
    return out;
  };
  QStringList entries;
  for (QAction* entry : QELMain->MI_window->actions())
    if (!entry->isSeparator()) entries << shown(entry->text());
  // The only way to show "R&D" is for the entry to double the name's "&"; a single "&" would show
  // "RD" and the regular expression would not match.
  EXPECT_EQ(entries.filter(QRegularExpression("^\\d Worksheet - R&D \\(\\d+%\\)$")).size(), 1)
      << FromQString(entries.join(" | "));
}

// Fault: the hidden Cut, Copy and Paste items took their keys away from edit fields.
TEST_F(MainCommandsTest, HiddenEditItemsLeaveClipboardKeysToEditFields) {
  Run();
  auto* field = new QLineEdit("copied text");
  QELMain->AddChildWindow(field);
  QELMain->activateWindow();
  // Keys reach shortcuts only in the active window, so the test waits for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(QELMain));
  field->setFocus();
  QSignalSpy copies(QELMain->MI_EditCopy, &QAction::triggered);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "copied text");
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "copied textcopied text");
  // The hidden Copy item was never triggered, although its key was pressed.
  EXPECT_EQ(copies.count(), 0);
  // The visible items' shortcuts do work here.
  const int notes = Project().NoteCount();
  // Ctrl+N, the New Note shortcut, still works while the field has the focus.
  QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Project().NoteCount(), notes + 1);
}

TEST_F(MainCommandsTest, ZoomComboZoomsOnlyOnTheUsersChoice) {
  Run();
  EXPECT_EQ(QELMain->CB_Zoom->count(), 6);
  EXPECT_EQ(QELMain->CB_Zoom->currentText(), "100%");
  TSheetItem* sheet = AddSheet("Zoomed");
  OpenSheetWindow(sheet);
  // A change of index made from code does not emit activated, so the sheet keeps its zoom of 80.
  QELMain->CB_Zoom->setCurrentIndex(3);
  EXPECT_EQ(sheet->Data.Zoom, 80); // set from code: no zoom
  // activated stands for the user's choice: entry 3 is 60%, the entry that zooms from 41 up to 60
  // in the table tested below.
  emit QELMain->CB_Zoom->activated(3);
  EXPECT_EQ(sheet->Data.Zoom, 60);
  // The buttons step by 10: 60 to 70 in, then 70 to 60 to 50 out.
  QELMain->TB_ZoomInClick();
  EXPECT_EQ(sheet->Data.Zoom, 70);
  QELMain->TB_ZoomOutClick();
  QELMain->TB_ZoomOutClick();
  EXPECT_EQ(sheet->Data.Zoom, 50);
}

// With the navigator active the zoom box and buttons do nothing: they are disabled, and a zoom
// chosen anyway changes no sheet; the box shows the entry of the active sheet window's zoom.
TEST_F(MainCommandsTest, ZoomActsOnTheActiveSheetWindowOnly) {
  Run();
  QComboBox* box = QELMain->CB_Zoom;
  // Only the navigator is open, so there is no sheet window to zoom.
  EXPECT_FALSE(box->isEnabled());
  TSheetItem* first = AddSheet("First");
  TSheetItem* second = AddSheet("Second");
  QPointer<TDrawSheet> firstWindow = OpenSheetWindow(first);
  firstWindow->SetZoom(60);
  QPointer<TDrawSheet> secondWindow = OpenSheetWindow(second);
  secondWindow->SetZoom(40);
  QELMain->MdiArea->setActiveSubWindow(FrameOf(firstWindow));
  EXPECT_TRUE(box->isEnabled());
  // Activating the first window makes the box show its zoom.
  EXPECT_EQ(box->currentText(), "60%");
  QELMain->MdiArea->setActiveSubWindow(FrameOf(NavForm));
  EXPECT_FALSE(box->isEnabled());
  EXPECT_FALSE(QELMain->TB_ZoomIn->isEnabled());
  // Neither the buttons nor the box change a sheet while the navigator is active, and activation
  // stays with the navigator.
  QELMain->TB_ZoomInClick();
  QELMain->TB_ZoomOutClick();
  box->setCurrentIndex(box->findText("200%"));
  emit box->activated(box->currentIndex());
  EXPECT_EQ(first->Data.Zoom, 60);
  EXPECT_EQ(second->Data.Zoom, 40);
  EXPECT_EQ(QELMain->MdiArea->activeSubWindow(), FrameOf(NavForm));
  // The sheet window active again: the box shows its zoom and acts on it.
  QELMain->MdiArea->setActiveSubWindow(FrameOf(secondWindow));
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->currentText(), "40%");
  QELMain->TB_ZoomOutClick();
  EXPECT_EQ(second->Data.Zoom, 30);
  // A zoom of 30 falls in entry 4, which covers 21 to 40, so the box shows "40%".
  EXPECT_EQ(box->currentText(), "40%"); // the entry that stands for 30
  FrameOf(secondWindow)->close();
  FrameOf(firstWindow)->close();
  // Closed sub-windows are freed through deferred deletes; flushing them lets the QPointers show
  // the windows are gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  ASSERT_TRUE(firstWindow.isNull());
  EXPECT_FALSE(box->isEnabled());
  // With no sheet window left, both calls must simply do nothing.
  emit box->activated(0);
  QELMain->TB_ZoomInClick(); // nothing to act on
}

// Each zoom shows the entry of the box that stands for it; beyond the table the box stays.
TEST(ZoomComboIndex, EachEntryStandsForTheZoomsDownToTheNext) {
  // Entry 0 covers 101 to 200, 1 covers 81 to 100, 2 covers 61 to 80, 3 covers 41 to 60, 4 covers
  // 21 to 40 and 5 covers 0 to 20; a zoom below 0 or above 200 gives -1. So 30 gives 4.
  const std::pair<int, int> cases[] = {{-1, -1}, {0, 5},   {10, 5},  {20, 5},  {21, 4},   {40, 4},
                                       {41, 3},  {60, 3},  {61, 2},  {80, 2},  {81, 1},   {90, 1},
                                       {100, 1}, {101, 0}, {190, 0}, {200, 0}, {201, -1}, {10000, -1}};
  for (auto [zoom, index] : cases)
    EXPECT_EQ(ZoomComboIndex(zoom), index) << zoom;
}

// Faults: child windows showed the toolkit's logo as their icon; the AutoSave window opened
// under a stay-on-top note window.
TEST_F(MainCommandsTest, WindowsShowTheProgramIconAndAutoSaveStaysAboveTheOthers) {
  Run();
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // The icon gives each of these sizes at exactly that size.
  for (int side : {16, 32, 48})
    EXPECT_EQ(icon.pixmap(side, side).size(), QSize(side, side));
  TDrawSheet* sheetWindow = OpenSheetWindow(AddSheet("Iconic"));
  QELMain->TB_NewNoteClick();
  // Equal cache keys mean every window carries the application's own icon and not a copy with
  // other pixmaps.
  for (QWidget* window : {static_cast<QWidget*>(QELMain), static_cast<QWidget*>(FrameOf(sheetWindow)),
                          static_cast<QWidget*>(FrameOf(NavForm)), static_cast<QWidget*>(QELMain->NewNoteWindow),
                          static_cast<QWidget*>(frmAutoSave)})
    EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey()) << window->windowTitle().toStdString();
  QELMain->tbAutoSaveClick();
  EXPECT_TRUE(frmAutoSave->isVisible());
  EXPECT_TRUE(frmAutoSave->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(QELMain->NewNoteWindow->windowFlags() & Qt::WindowStaysOnTopHint);
  // Hidden, so it does not stay on top for the fixture's teardown.
  frmAutoSave->hide();
}

// Fault: Cascade shrank the sheet windows and left the active one under the navigator.
TEST_F(MainCommandsTest, CascadeKeepsTheSizesAndPutsTheNavigatorAtTheBottom) {
  Run();
  QELMain->resize(1200, 900);
  QApplication::processEvents();
  TDrawSheet* one = OpenSheetWindow(AddSheet("One"));
  TDrawSheet* two = OpenSheetWindow(AddSheet("Two"));
  // Fit to screen lays out the windows first; then the second window gets a size of its own.
  QELMain->TB_FitToScreenClick();
  QApplication::processEvents();
  QELMain->MdiArea->setActiveSubWindow(FrameOf(one));
  FrameOf(two)->resize(500, 350);
  const QSize sizeOne = FrameOf(one)->size(), sizeTwo = FrameOf(two)->size();
  // The navigator is activated and then the first window, so the first is active when Cascade
  // runs.
  QELMain->MdiArea->setActiveSubWindow(FrameOf(NavForm));
  QELMain->MdiArea->setActiveSubWindow(FrameOf(one));
  QELMain->TB_CascadeClick();
  QApplication::processEvents();
  const QRect area = QELMain->MdiArea->viewport()->rect();
  EXPECT_EQ(FrameOf(two)->size(), sizeTwo);
  // The first window's offset is read from its position; its size stays as before unless that
  // would push it past the area, in which case the size is bounded by the area less that offset.
  const int offset = FrameOf(one)->pos().x(); // as far as the area allows
  EXPECT_EQ(FrameOf(one)->size(), sizeOne.boundedTo(area.size() - QSize(offset, offset)));
  // In stacking order the first window is the lowest: the navigator must be at the bottom and the
  // active window on top.
  const auto stack = QELMain->MdiArea->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(stack.size(), 3);
  EXPECT_EQ(stack.front(), FrameOf(NavForm));
  EXPECT_EQ(stack.back(), FrameOf(one)); // the active window on top
  EXPECT_EQ(QELMain->MdiArea->activeSubWindow(), FrameOf(one));
  for (QMdiSubWindow* sub : stack)
    EXPECT_TRUE(area.contains(sub->geometry())) << sub->windowTitle().toStdString();
  // Cascade steps from the navigator through the second window to the active one.
  EXPECT_LT(FrameOf(NavForm)->pos().x(), FrameOf(two)->pos().x());
  EXPECT_LT(FrameOf(two)->pos().x(), FrameOf(one)->pos().x());
}

// Fault: a sheet window was closed when a search filter only hid its sheet.
TEST_F(MainCommandsTest, SheetWindowsCloseOnlyWhenTheirSheetIsGone) {
  Run();
  TSheetItem* kept = AddSheet("Kept");
  TSheetItem* hidden = AddSheet("Hidden");
  QPointer<TDrawSheet> keptWindow = OpenSheetWindow(kept);
  QPointer<TDrawSheet> hiddenWindow = OpenSheetWindow(hidden);
  // The view is cut down to the pool's first entry and marked as filtered, so a sheet can be out
  // of view while it still exists.
  Project().SheetPool->ResetView();
  Project().SheetPool->IncludeInView(0);
  Project().SheetPool->Filtered = true;
  QELMain->RefreshSheetWindows();
  // Closing a window frees it only later, so deferred deletes are flushed before the QPointer is
  // checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(hiddenWindow.isNull());
  EXPECT_TRUE(QELMain->IsSheetOpen(hidden));
  Project().SheetPool->Filtered = false;
  // The sheet is removed from the project only now, and the refresh closes its window.
  hidden->Delete();
  QELMain->RefreshSheetWindows();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(hiddenWindow.isNull());
  EXPECT_FALSE(keptWindow.isNull());
  EXPECT_FALSE(QELMain->IsSheetOpen(hidden));
  EXPECT_TRUE(QELMain->IsSheetOpen(kept));
}

TEST_F(MainCommandsTest, FitToScreenPutsTheNavigatorLeftAndTheOthersBesideIt) {
  Run();
  OpenSheetWindow(AddSheet("One"));
  OpenSheetWindow(AddSheet("Two"));
  // The navigator shows its properties before the layout and hides them after it.
  ASSERT_TRUE(NavForm->PropertiesVisible());
  QELMain->TB_FitToScreenClick();
  QApplication::processEvents();
  QMdiSubWindow* navigator = FrameOf(NavForm);
  EXPECT_FALSE(NavForm->PropertiesVisible());
  EXPECT_EQ(navigator->pos(), QPoint(0, 0));
  EXPECT_EQ(NavForm->Panel1->width(), 240);
  // The navigator's width is the client width less 181 less PaneWidth, and its height is the
  // client height less the tool bar's height and 4.
  EXPECT_EQ(navigator->width(), QELMain->ClientWidth() - 181 - NavForm->PaneWidth);
  EXPECT_EQ(navigator->height(), QELMain->ClientHeight() - QELMain->ToolBarMainHeight() - 4);
  // Each sheet window fills the rest to the right of the navigator, just as high, ending 4 pixels
  // short of the client's right edge.
  for (TDrawSheet* window : QELMain->ChildWindows<TDrawSheet>())
    EXPECT_EQ(FrameOf(window)->geometry(),
              QRect(navigator->width(), 0, QELMain->ClientWidth() - navigator->width() - 4, navigator->height()));
}

TEST_F(MainCommandsTest, TileStacksTheWindowsAndTheWindowMenuListsThem) {
  Run();
  OpenSheetWindow(AddSheet("One"));
  QELMain->TB_TileClick();
  const QRect area = QELMain->MdiArea->viewport()->rect();
  const auto windows = QELMain->MdiArea->subWindowList();
  ASSERT_EQ(windows.size(), 2);
  // With two sub-windows, each takes the full width and half the height, one above the other.
  EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
  EXPECT_EQ(windows[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));
  emit QELMain->MI_window->aboutToShow();
  QStringList entries;
  for (QAction* action : QELMain->MI_window->actions())
    entries << action->text();
  // The first four actions are skipped; the window entries follow, numbered with a mnemonic, and a
  // sheet window's entry ends in its zoom.
  EXPECT_EQ(entries.mid(4), (QStringList{"&1 Tree", "&2 Worksheet - One (80%)"}));
}

TEST_F(MainCommandsTest, PrintPrintsTheActiveSheetWindowOnly) {
  Run();
  const std::string pdf = Root + "sheet.pdf";
  QELMain->PrintDialog->setOutputFormat(QPrinter::PdfFormat);
  QELMain->PrintDialog->setOutputFileName(ToQString(pdf));
  // With the navigator active, the print command does nothing.
  QELMain->TB_PrintClick(); // the navigator is active: no dialog, nothing printed
  EXPECT_FALSE(FileExists(pdf));
  OpenSheetWindow(AddSheet("Printed"));
  // The scripted answers cancel the first print dialog and accept the second.
  Script.AnswerPrint(false).AnswerPrint(true);
  QELMain->TB_PrintClick();
  EXPECT_FALSE(FileExists(pdf));
  QELMain->TB_PrintClick();
  const std::string bytes = ReadBytes(pdf);
  // The file must start like a PDF and hold a page and an image.
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("/Type /Page\n"), std::string::npos);
  EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
}

// The content stream of a PDF page that draws an image, unpacked.
QString PageDrawing(const std::string& pdf) {
  // Each block after "stream\n", up to "endstream", is tried as zlib data. qUncompress wants a
  // four-byte length prefix in front, and a block that does not unpack gives empty data and is
  // passed over. The first block that uses the " Do" operator is returned, otherwise an empty
  // string.
  for (size_t at = pdf.find("stream\n"); at != std::string::npos; at = pdf.find("stream\n", at + 1)) {
    const size_t start = at + 7, end = pdf.find("endstream", start);
    QByteArray packed = QByteArray::fromStdString(pdf.substr(start, end - start));
    packed.prepend(QByteArray("\x00\x10\x00\x00", 4)); // room for the unpacked size
    const QByteArray plain = qUncompress(packed);
    if (plain.contains(" Do")) return QString::fromLatin1(plain);
  }
  return {};
}

TEST(PrintedPlace, ShrinksInProportionOnlyWhatDoesNotFit) {
  // A 600 dpi printable area in device pixels.
  const QRectF page(0, 0, 4800, 6800); // 600 dpi
  // Sizes are taken as pixels at 96 per inch: 480x320 becomes 3000x2000, which fits and is placed
  // at the area's corner.
  EXPECT_EQ(PrintedPlace(QSizeF(480, 320), page, 600), QRectF(0, 0, 3000, 2000));
  // 1920x640 becomes 12000x4000, too wide, so it is scaled by 4800/12000 = 0.4 to 4800x1600.
  EXPECT_EQ(PrintedPlace(QSizeF(1920, 640), page, 600), QRectF(0, 0, 4800, 1600));
  // 960x2720 becomes 6000x17000; height limits the scale to 6800/17000 = 0.4, giving 2400x6800.
  EXPECT_EQ(PrintedPlace(QSizeF(960, 2720), page, 600), QRectF(0, 0, 2400, 6800));
  // At 300 dpi, 96x96 becomes exactly 300x300, and the offset of the printable area is kept.
  EXPECT_EQ(PrintedPlace(QSizeF(96, 96), QRectF(10, 20, 300, 300), 300), QRectF(10, 20, 300, 300));
}

// Fault: a sheet window wider than the page was cut at the page's right edge, and its scroll
// bars were printed.
TEST_F(MainCommandsTest, AWideSheetWindowPrintsOnOnePageWithinItsPrintableArea) {
  Run();
  TDrawSheet* window = OpenSheetWindow(AddSheet("Wide"));
  // The frame is resized well beyond the width of a page.
  window->parentWidget()->resize(2400, 700);
  QApplication::processEvents();
  QPrinter& printer = *QELMain->PrintDialog;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = Root + "wide.pdf";
  printer.setOutputFileName(ToQString(pdf));
  Script.AnswerPrint(true);
  QELMain->TB_PrintClick();
  const std::string bytes = ReadBytes(pdf);
  // The whole window prints on a single page.
  EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
  const QSize viewport = window->SB_Sheet->viewport()->size();
  EXPECT_LT(viewport.width(), 2400); // the scroll bar is not part of the image
  // The image is exactly as wide as the viewport, so the scroll bars are not in it.
  EXPECT_NE(bytes.find("/Width " + std::to_string(viewport.width())), std::string::npos);
  // The page's drawing: the page transform, the fitting scale, then the image's own square.
  const QString drawing = PageDrawing(bytes);
  // Captures a, d, e and f of each scale-and-move "a 0 0 d e f cm" operator on the page.
  const QRegularExpression matrix(R"(([-\d.]+) 0 0 ([-\d.]+) ([-\d.]+) ([-\d.]+) cm)");
  QTransform place;
  for (auto it = matrix.globalMatch(drawing); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Each later operator applies inside the earlier ones, so its matrix is put before the matrix
    // built so far.
    place = QTransform(m.captured(1).toDouble(), 0, 0, m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()) *
            place;
  }
  ASSERT_TRUE(drawing.contains(" Do"));
  // An image is drawn into the unit square of its coordinates, so mapping that square gives its
  // place on the page.
  const QRectF image = place.mapRect(QRectF(0, 0, 1, 1)); // in points
  // An A4 page in points.
  const QRectF media(0, 0, 595, 842);
  EXPECT_TRUE(media.contains(image)) << image.x() << " " << image.y() << " " << image.width() << " " << image.height();
  // At more than 500 of the page's 595 points, the image fills the page's width.
  EXPECT_GT(image.width(), 500); // shrunk to the page, not to a corner of it
  // Within 0.01, the printed image keeps the viewport's shape.
  EXPECT_NEAR(image.height() / image.width(), double(viewport.height()) / viewport.width(), 0.01);
}

// New Sheet takes the sheet called "New Sheet" when there is one, and opens a further window on
// it, fitted beside the navigator, without looking for one that shows it already.
TEST_F(MainCommandsTest, NewSheetReusesTheSheetCalledNewSheetInAFurtherWindow) {
  Run();
  const int sheets = Project().SheetCount();
  // The first New Sheet makes a sheet named "New Sheet" and opens one window on it.
  QELMain->TB_NewSheetClick();
  ASSERT_EQ(Project().SheetCount(), sheets + 1);
  TSheetItem* sheet = Project().GetSheet(sheets);
  EXPECT_EQ(sheet->Data.Name, "New Sheet");
  const auto opened = QELMain->ChildWindows<TDrawSheet>();
  ASSERT_EQ(opened.size(), 1u);
  TDrawSheet* other = OpenSheetWindow(AddSheet("Other"));
  ASSERT_EQ(QELMain->ActiveSheetWindow(), other);
  QELMain->TB_NewSheetClick();
  // Two more sheets than at the start: the first click's and "Other". The second click made no
  // sheet.
  EXPECT_EQ(Project().SheetCount(), sheets + 2);
  const auto windows = QELMain->ChildWindows<TDrawSheet>();
  ASSERT_EQ(windows.size(), 3u);
  // The third window shows the same "New Sheet" sheet; the window already showing it was not
  // reused.
  EXPECT_EQ(windows[2]->GetSheet(), sheet);
  EXPECT_EQ(DrawSheet, windows[2]);
  EXPECT_EQ(QELMain->ActiveSheetWindow(), windows[2]);
  QWidget* navigator = FrameOf(NavForm);
  // Placed as fit to screen places it: beside the navigator, as high, 4 pixels short of the right
  // edge.
  EXPECT_EQ(FrameOf(windows[2])->geometry(),
            QRect(navigator->width(), 0, QELMain->ClientWidth() - navigator->width() - 4, navigator->height()));
}

// Fault: New Note dropped what the user had typed into the previous New Note window.
TEST_F(MainCommandsTest, NewNoteStoresThePreviousWindowFirst) {
  Run();
  QELMain->TB_NewNoteClick();
  QPointer<TNotePrp> first = QELMain->NewNoteWindow;
  ASSERT_TRUE(first);
  TNoteItem* firstNote = first->GetNote();
  EXPECT_EQ(firstNote->Data.Name, "New Note");
  EXPECT_EQ(first->PC_Note->currentIndex(), 0);
  // The new-note window takes the width FreeWindowWidth gives it and stays on top.
  EXPECT_EQ(first->width(), FreeWindowWidth(first));
  EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
  first->ED_Caption->setText("Typed first");
  // The second click stores the caption typed in the first window into its note before closing
  // that window.
  QELMain->TB_NewNoteClick();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(firstNote->Data.Name, "Typed first");
  EXPECT_EQ(QELMain->NewNoteWindow->GetNote()->Data.Name, "New Note");
  EXPECT_NE(QELMain->NewNoteWindow->GetNote(), firstNote);
}

// Fault: storing pending edits wrote the whole new-note window back, so a name changed in another
// window since was turned back; only what was typed in it is stored.
TEST_F(MainCommandsTest, PendingEditsOfTheNewNoteWindowAreWhatWasTypedInIt) {
  Run();
  QELMain->TB_NewNoteClick();
  TNotePrp* window = QELMain->NewNoteWindow;
  ASSERT_NE(window, nullptr);
  TNoteItem* note = window->GetNote();
  QTest::keyClicks(window->RichEditURL1, "typed");
  // The name changes outside the window after the typing, so storing the window's whole contents
  // would set the old name back.
  note->SetName("Renamed elsewhere");
  // Only the typed text is stored: the new name stays, and the typed word reaches the note's text.
  QELMain->StorePendingEdits();
  EXPECT_EQ(note->Data.Name, "Renamed elsewhere");
  EXPECT_NE(note->Data.Text.find("typed"), std::string::npos);
}

TEST_F(MainCommandsTest, EachSearchCommandOpensAnotherSearchWindow) {
  Run();
  QELMain->TB_SearchClick();
  QPointer<TfrmSearch> first = frmSearch;
  // The search button opens the page at index 1, Attachments the one at index 3 and Global the one
  // at index 0.
  EXPECT_EQ(first->SearchKind->currentIndex(), 1);
  QELMain->MI_SearchAttachmentsClick();
  // The earlier search window stays open while a further one opens.
  EXPECT_FALSE(first.isNull());
  EXPECT_NE(frmSearch, first.data());
  EXPECT_EQ(frmSearch->SearchKind->currentIndex(), 3);
  EXPECT_EQ(frmSearch->Container, &Project());
  // 181 pixels, or as wide as its tabs and fields need with this platform's fonts.
  EXPECT_EQ(frmSearch->width(), std::max(181, frmSearch->NeededWidth()));
  // At the right edge below the tool bar, as high as the area.
  EXPECT_EQ(frmSearch->frameGeometry().height(), QELMain->ClientHeight() - QELMain->ToolBarMainHeight());
  EXPECT_EQ(frmSearch->frameGeometry().topRight(), QELMain->FreeWindowArea().topRight());
  QELMain->MI_SearchGlobalClick();
  EXPECT_EQ(frmSearch->SearchKind->currentIndex(), 0);
}

TEST_F(MainCommandsTest, HelpAndAboutOpenTheHelpPages) {
  Run();
  // Lives until the end of the test, so the three help requests below are recorded and not opened.
  TRecordingOpener opener;
  QELMain->Help();
  frm_about->lbWebsiteClick();
  QELMain->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QELMain));
  // F1 reaches the help only while the main window is active.
  QTest::keyClick(QELMain, Qt::Key_F1);
  ASSERT_EQ(opener.Opened.size(), 3u);
  // In a build the help lies beside the program, so all three ways open the same index.html there.
  EXPECT_EQ(opener.Opened[0], FromQString(QCoreApplication::applicationDirPath()) + "/help/index.html");
  EXPECT_EQ(opener.Opened[1], opener.Opened[0]);
  EXPECT_EQ(opener.Opened[2], opener.Opened[0]);
  // The timer fires inside the dialog's own event loop, and clicking OK ends it, so the call below
  // returns.
  QTimer::singleShot(0, [] { frm_about->btn_ok->click(); });
  QELMain->MI_HelpAboutClick();
  EXPECT_EQ(frm_about->result(), QDialog::Accepted);
}

TEST_F(MainCommandsTest, RelationTypesShowTheProjectsTypes) {
  StartUp();
  int listed = -1;
  // Runs while the relation form is shown: it reads how many types are listed, then closes the
  // form.
  QTimer::singleShot(0, [&] {
    listed = RelationForm->LV_Relations->topLevelItemCount();
    RelationForm->accept();
  });
  QELMain->TB_RelationsClick();
  EXPECT_EQ(RelationForm->Container, &Project());
  // The project holds three relation types.
  EXPECT_EQ(listed, 3);
}

TEST_F(MainCommandsTest, AutoSaveCommandShowsTheWindowAndExitCloses) {
  CreateWindows();
  QELMain->tbAutoSaveClick();
  EXPECT_TRUE(frmAutoSave->isVisible());
  // The spy counts the main window's Closed signal, which Exit must emit exactly once.
  QSignalSpy closed(QELMain, &TQELMain::Closed);
  QELMain->TB_ExitClick();
  EXPECT_EQ(closed.count(), 1);
}

// Fault: the navigator's frame freed it when closed, so the project tree was gone until the
// program restarted.
TEST_F(MainCommandsTest, ClosingTheNavigatorOnlyMinimisesIt) {
  Run();
  QPointer<TNavForm> navigator = NavForm;
  QPointer<QMdiSubWindow> frame = FrameOf(navigator);
  ASSERT_FALSE(frame.isNull());
  // Closes the window and flushes deferred deletes, so a frame that freed itself on close would be
  // gone right away.
  const auto closeAndFlush = [](QWidget* window) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  closeAndFlush(frame);
  ASSERT_FALSE(navigator.isNull());
  EXPECT_TRUE(frame->isMinimized());

  emit QELMain->MI_window->aboutToShow(); // the Window menu brings it back
  QAction* entry = nullptr;
  for (QAction* action : QELMain->MI_window->actions())
    if (action->text().endsWith(" Tree")) entry = action;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_EQ(QELMain->MdiArea->activeSubWindow(), frame);

  closeAndFlush(frame);
  Script.Answer(mrYes); // a new project; the old one is unmodified, so nothing asks to save it
  QELMain->TB_NewClick();
  // The new project keeps the same navigator, shown again and set to the new project.
  ASSERT_FALSE(navigator.isNull());
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(navigator->Container, &Project());

  QPointer<TDrawSheet> sheetWindow = OpenSheetWindow(AddSheet("Other")); // other children free themselves
  closeAndFlush(FrameOf(sheetWindow));
  EXPECT_TRUE(sheetWindow.isNull());
}

// Fault: every sub-window's system menu took Ctrl+W, Qt's key for closing, so New Sheet never
// ran while a window was open ("Ambiguous shortcut overload: Ctrl+W").
TEST_F(MainCommandsTest, MainMenuKeysReachTheMainMenuWhateverWindowIsOpen) {
  OpenProject({});
  QELMain->show();
  OpenSheetWindow(AddSheet("Open"));
  QELMain->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QELMain));
  // The shortcuts of the main menu's visible items, as the menu test lists them.
  const QList<QKeySequence> mainKeys = {QKeySequence("Ctrl+S"), QKeySequence("Ctrl+P"), QKeySequence("Ctrl+N"),
                                        QKeySequence("Ctrl+W"), QKeySequence("Ctrl+G"), QKeySequence("Ctrl+F"),
                                        QKeySequence("Ctrl+H"), QKeySequence("Ctrl+T"), QKeySequence("Ctrl+I"),
                                        QKeySequence("Ctrl+U"), QKeySequence("Ctrl+R")};
  int closeItems = 0;
  for (QMdiSubWindow* sub : QELMain->MdiArea->subWindowList())
    for (QAction* action : sub->systemMenu()->actions()) {
      // Adds 1 for each system-menu item called "&Close".
      closeItems += action->text() == "&Close";
      for (const QKeySequence& key : action->shortcuts())
        EXPECT_FALSE(mainKeys.contains(key)) << action->text().toStdString() << " " << key.toString().toStdString();
    }
  // Both sub-windows, the navigator and the sheet window, keep their Close item; only its keys are
  // taken away.
  EXPECT_EQ(closeItems, 2);

  const int sheets = Project().SheetCount();
  // Ctrl+W sent to the active sub-window's widget still reaches New Sheet, which adds a sheet and
  // opens a second sheet window.
  QTest::keyClick(QELMain->MdiArea->activeSubWindow()->widget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Project().SheetCount(), sheets + 1);
  EXPECT_EQ(Project().GetSheet(sheets)->Data.Name, "New Sheet");
  EXPECT_EQ(QELMain->ChildWindows<TDrawSheet>().size(), 2u);
  // With the navigator's note page shown, Ctrl+S is still the main menu's Save.
  NavForm->Tree->ExpandNode(NavForm->Tree->NotesNode);
  ASSERT_GT(NavForm->Tree->NotesNode->childCount(), 0);
  NavForm->TV_Container->setCurrentItem(NavForm->Tree->NotesNode->child(0));
  NavForm->RefreshItem(nullptr, false);
  // The project is modified at this point, so the save that follows can be seen.
  ASSERT_TRUE(Project().IsModified());
  QTest::keyClick(NavForm->TV_Container, Qt::Key_S, Qt::ControlModifier);
  // Ctrl+S pressed in the navigator's tree saved the project.
  EXPECT_FALSE(Project().IsModified());
}

} // namespace
} // namespace qel::test
