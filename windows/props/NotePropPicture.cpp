// The note window's "&Properties" page: picture, logo and colour of the note's box.
#include "NoteProp.h"
#include "graphics/PictureCache.h"
#include "model/Container.h"
#include "model/NotePictures.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "windows/MainServices.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace qel {
namespace {

// Format a logo drag carries. TargetEvent accepts only drags that have it, so other drags never
// move the logo.
constexpr const char* kLogoMime = "application/x-qel-note-logo";

// Turns a place 0..8 into the top-left of its cell on a 3x3 grid, 140 pixels apart across and 60
// down. Place 5 is column 2, row 1, so (280, 60). Place 8 is (280, 120).
QPoint PlaceOf(int place) { return QPoint((place % 3) * 140, (place / 3) * 60); }

// Why a file the note refers to is not shown, or empty when it is shown or there is none.
std::string FileTrouble(const std::string& what, const std::string& file, bool shown) {
  // No message when no file is named or the file is shown. Otherwise it tells an existing file
  // that cannot be decoded from a missing one.
  if (file.empty() || shown) return {};
  return "The " + what + " file " + (FileExists(file) ? "cannot be shown: " : "does not exist: ") + file;
}

} // namespace

void TNotePrp::CreatePropertiesPage() {
  TS_NoteProp = new QWidget(PC_Note);
  PC_Note->addTab(TS_NoteProp, "&Properties");
  auto* GB_Picture = new QGroupBox(TS_NoteProp);
  auto* page = new QVBoxLayout(TS_NoteProp);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(GB_Picture);
  auto* column = new QVBoxLayout(GB_Picture);
  // CreatePictureArea creates SB_Picture, so it has to run before the next line adds it to the
  // column.
  CreatePictureArea();
  column->addWidget(SB_Picture, 1);
  LB_PictureWarning = new QLabel(GB_Picture);
  LB_PictureWarning->setWordWrap(true);
  LB_PictureWarning->setStyleSheet("color: #b00000;");
  LB_PictureWarning->hide();
  column->addWidget(LB_PictureWarning);
  // The buttons in two rows of three: stretch, load image, load logo; colour, clear image, clear logo.
  auto* Panel12 = new QWidget(GB_Picture);
  column->addWidget(Panel12);
  auto* grid = new QGridLayout(Panel12);
  grid->setContentsMargins(0, 0, 0, 0);
  btn_SwitchPictureMode = new QPushButton("&Stretch Image", Panel12);
  // Stays disabled until ShowPicture finds a picture it can show.
  btn_SwitchPictureMode->setEnabled(false);
  btn_LoadImage = new QPushButton("Load &Image", Panel12);
  btn_LoadLogo = new QPushButton("L&oad Logo", Panel12);
  btn_clearimage = new QPushButton("&Clear Image", Panel12);
  btn_clearlogo = new QPushButton("Cle&ar Logo", Panel12);
  auto* colorRow = new QHBoxLayout;
  auto* Label22 = new QLabel("C&olor", Panel12);
  PN_NoteColor = new TColorPanel(Panel12);
  PN_NoteColor->setFixedSize(41, 20);
  Label22->setBuddy(PN_NoteColor);
  colorRow->addWidget(Label22);
  colorRow->addWidget(PN_NoteColor);
  colorRow->addStretch(1);
  // Each button as narrow as its text allows (not the style's least width), so three in a row
  // fit a narrow window; the stretch button is measured with its longer caption.
  grid->setHorizontalSpacing(2);
  for (QPushButton* button : {btn_SwitchPictureMode, btn_LoadImage, btn_LoadLogo, btn_clearimage, btn_clearlogo}) {
    // The stretch button toggles between two captions, so it is sized for the longer one and needs
    // no more room after a toggle. The removal works on this copy only, so the button keeps its
    // mnemonic.
    QString widest = button == btn_SwitchPictureMode ? QString("&Original Image") : button->text();
    // Minimum width is the caption's advance without '&' plus 16 pixels. A caption 90 pixels wide
    // gives a minimum of 106.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(widest.remove('&')) + 16);
  }
  grid->addWidget(btn_SwitchPictureMode, 0, 0);
  grid->addWidget(btn_LoadImage, 0, 1);
  grid->addWidget(btn_LoadLogo, 0, 2);
  grid->addLayout(colorRow, 1, 0);
  grid->addWidget(btn_clearimage, 1, 1);
  grid->addWidget(btn_clearlogo, 1, 2);
  connect(btn_SwitchPictureMode, &QPushButton::clicked, this, &TNotePrp::btn_SwitchPictureModeClick);
  connect(btn_LoadImage, &QPushButton::clicked, this, &TNotePrp::BTN_LoadImageClick);
  connect(btn_LoadLogo, &QPushButton::clicked, this, &TNotePrp::BTN_LoadLogoClick);
  connect(btn_clearimage, &QPushButton::clicked, this, &TNotePrp::btn_clearimageClick);
  connect(btn_clearlogo, &QPushButton::clicked, this, &TNotePrp::btn_clearlogoClick);
  connect(PN_NoteColor, &TColorPanel::Clicked, this, &TNotePrp::PN_NoteColorClick);
  connect(PN_NoteColor, &TColorPanel::DoubleClicked, this, &TNotePrp::PN_NoteColorDblClick);
  PictureDialog.DefaultExt = "bmp";
  // Both dialogs get the same file filter. Only the picture dialog gets a default extension.
  PictureDialog.Filter = IconDialog.Filter = PictureFilter();
}

void TNotePrp::CreatePictureArea() {
  SB_Picture = new QScrollArea(this);
  auto* area = new QWidget(SB_Picture);
  // The 320x160 minimum holds the whole 3x3 grid, whose last cell ends at 280+40 across and 120+40
  // down.
  area->setMinimumSize(320, 160);
  SB_Picture->setWidget(area);
  SB_Picture->setWidgetResizable(true);
  IM_Picture = new QLabel(area);
  IM_Picture->setToolTip("Notes on open Sheets are visualized as 'yellows'. Here you can color them, or put icons in "
                         "them for instant recognition in any Sheet.");
  IM_Picture->hide();
  for (int place = 0; place < 9; ++place) {
    Targets[place] = new QFrame(area);
    Targets[place]->setGeometry(QRect(PlaceOf(place), QSize(40, 40)));
    Targets[place]->setAcceptDrops(true);
    // Drag events for the targets reach this window's event filter.
    Targets[place]->installEventFilter(this);
  }
  IM_Logo = new QLabel(area);
  // Starts in place 8's cell, the place every newly loaded logo gets.
  IM_Logo->setGeometry(280, 120, 40, 40);
  IM_Logo->setScaledContents(true);
  IM_Logo->setCursor(Qt::PointingHandCursor);
  IM_Logo->setAcceptDrops(true);
  IM_Logo->installEventFilter(this);
  IM_Logo->hide();
  // The targets show no border until a logo drag starts.
  SetTargetsDotted(false);
}

void TNotePrp::ShowFile(QLabel* image, const std::string& file, bool& shown) {
  // Only an existing file is decoded. An empty name, a missing file or an undecodable one leaves a
  // null image, so shown is false and the label is hidden and emptied. Callers test isHidden
  // afterwards.
  const QImage picture = FileExists(file) ? DecodePicture(file) : QImage();
  shown = !picture.isNull();
  image->setPixmap(shown ? QPixmap::fromImage(picture) : QPixmap());
  image->setVisible(shown);
}

void TNotePrp::ShowPicture() {
  const TNoteItem* note = Note.Get();
  // With no note there is no file, so the label is hidden and both buttons are disabled.
  const std::string file = note ? note->Data.ImageFile : std::string();
  bool shown = false;
  ShowFile(IM_Picture, file, shown);
  // A missing or unreadable picture can still be cleared.
  btn_clearimage->setEnabled(!file.empty());
  btn_SwitchPictureMode->setEnabled(shown);
  IM_Picture->setScaledContents(FPictureStretched);
  IM_Picture->setGeometry(
      QRect(QPoint(0, 0), FPictureStretched ? SB_Picture->viewport()->size() : IM_Picture->pixmap().size()));
  // Sent to the back so the drop targets and the logo lie over the picture.
  IM_Picture->lower();
  ShowPictureWarning();
}

// Says which of the note's files is missing or unreadable, where the picture would be.
void TNotePrp::ShowPictureWarning() {
  const TNoteItem* note = Note.Get();
  std::string text;
  if (note) {
    // The labels' visibility stands for whether the file was shown: ShowFile has just set it.
    const std::string picture = FileTrouble("picture", note->Data.ImageFile, !IM_Picture->isHidden());
    const std::string logo = FileTrouble("logo", note->Data.LogoFile, !IM_Logo->isHidden());
    // The line break is added only when both messages exist. A missing picture with a shown logo
    // gives the picture message alone.
    text = picture + (picture.empty() || logo.empty() ? "" : "\n") + logo;
  }
  LB_PictureWarning->setText(ToQString(text));
  LB_PictureWarning->setVisible(!text.empty());
}

// The logo stands at the note's own place.
void TNotePrp::ShowLogo() {
  const TNoteItem* note = Note.Get();
  const std::string file = note ? note->Data.LogoFile : std::string();
  bool shown = false;
  ShowFile(IM_Logo, file, shown);
  btn_clearlogo->setEnabled(!file.empty());
  // A position outside 0..8 leaves the logo where it was.
  if (note && note->Data.LogoPos >= 0 && note->Data.LogoPos < 9) IM_Logo->move(PlaceOf(note->Data.LogoPos));
  // Raised above the picture and the targets so it can be pressed and dragged.
  IM_Logo->raise();
  ShowPictureWarning();
}

// A named project takes a copy into its folder at once; a project without a name refers to
// the file where it is until its first save copies it.
std::string TNotePrp::CopyIntoProject(const std::string& file) {
  // Without a project the chosen file is used where it is.
  if (!Container) return file;
  // The services' picture folder comes first, the project directory second. An empty folder means
  // the file is referred to in place.
  const std::string folder = MainServices ? MainServices->PictureFolder() : Container->Directory;
  if (folder.empty()) return file;
  std::string target;
  // The copied path is returned only when Reported returns true. Otherwise the result is empty,
  // and ChoosePicture gives up on it.
  if (Reported([&] { target = CopyPictureInto(file, folder); })) return target;
  return {};
}

TNoteItem* TNotePrp::ChoosePicture(TFileDialogRequest& dialog, std::string& target) {
  // Returns the note to change and the path to store in target. It returns null when the item is
  // gone, the dialog is cancelled, the chosen file does not exist, or no path results.
  if (CloseIfGone()) return nullptr;
  dialog.InitialDir = Container ? Container->Directory : std::string();
  if (!Dialogs().OpenDialog(dialog) || !FileExists(dialog.FileName)) return nullptr;
  if (Container) Container->ForeignPictures.erase(dialog.FileName); // the user's own choice now
  target = CopyIntoProject(dialog.FileName);
  TNoteItem* note = Note.Get();
  // The dialog and the copy take time, so the item is checked again after them. A note that left
  // the project meanwhile is not changed.
  if (target.empty() || ItemGone()) return nullptr;
  return note;
}

void TNotePrp::BTN_LoadImageClick() {
  std::string target;
  TNoteItem* note = ChoosePicture(PictureDialog, target);
  if (!note) return;
  note->SetImage(target);
  // Stores before redrawing, so ShowPicture reads the note's new file.
  UpdateItem(true); // the other windows and the sheets show the picture too
  ShowPicture();
  // The path stays stored even when it cannot be shown. The user is told, and the warning label
  // names the file.
  if (IM_Picture->isHidden()) MessageDlg("Cannot show the picture " + target, TMsgDlgType::mtError, mbOK);
}

void TNotePrp::BTN_LoadLogoClick() {
  std::string target;
  TNoteItem* note = ChoosePicture(IconDialog, target);
  if (!note) return;
  note->SetLogo(target);
  // A new logo always starts in place 8, the bottom-right cell.
  note->SetLogoPos(8);
  IM_Logo->move(PlaceOf(8));
  UpdateItem(true);
  ShowLogo();
  if (IM_Logo->isHidden()) MessageDlg("Cannot show the picture " + target, TMsgDlgType::mtError, mbOK);
}

void TNotePrp::btn_clearimageClick() {
  if (CloseIfGone()) return;
  // Anything but Yes leaves the picture as it was.
  if (Dialogs().MessageBox({TMsgDlgType::mtConfirmation, "Clear Image", "Are you sure ?", mbYesNo}) != mrYes) return;
  if (TNoteItem* note = Note.Get()) note->SetImage("");
  UpdateItem(true);
  ShowPicture();
}

void TNotePrp::btn_clearlogoClick() {
  if (CloseIfGone()) return;
  if (Dialogs().MessageBox({TMsgDlgType::mtConfirmation, "Clear Logo", "Are you sure ?", mbYesNo}) != mrYes) return;
  if (TNoteItem* note = Note.Get()) note->SetLogo("");
  UpdateItem(true);
  ShowLogo();
}

void TNotePrp::btn_SwitchPictureModeClick() {
  // The caption names the mode the next click switches to. The button is resized to at least 82
  // wide and 25 high.
  FPictureStretched = !FPictureStretched;
  btn_SwitchPictureMode->setText(FPictureStretched ? "&Original Image" : "&Stretch Image");
  btn_SwitchPictureMode->resize(std::max(82, btn_SwitchPictureMode->sizeHint().width()), 25);
  ShowPicture();
}

void TNotePrp::SetTargetsDotted(bool dotted) {
  for (QFrame* target : Targets)
    target->setStyleSheet(dotted ? "border: 1px dotted black;" : "border: none;");
}

void TNotePrp::IM_LogoStartDrag() {
  if (CloseIfGone()) return;
  // When CloseIfGone closes the window, LogoDragging stays false and LogoEvent stops the drag
  // there.
  LogoDragging = true;
  SetTargetsDotted(true);
}

void TNotePrp::posDragOver(int Place) {
  TNoteItem* note = Note.Get();
  // Acts only during this window's own logo drag and for places 0..8. The logo moves at once to
  // each target it passes, so the last one entered wins. The position is stored only when the drag
  // ends.
  if (!LogoDragging || !note || Place < 0 || Place > 8) return;
  note->SetLogoPos(Place);
  IM_Logo->move(PlaceOf(Place));
}

void TNotePrp::IM_LogoEndDrag() {
  // The flag is read and cleared first. UpdateItem runs only if a drag really started.
  const bool dragging = LogoDragging;
  LogoDragging = false;
  SetTargetsDotted(false);
  if (dragging) UpdateItem(true);
}

bool TNotePrp::LogoEvent(QEvent* event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    // The press point is kept for the distance test. Returning false lets the label still receive
    // the press.
    FLogoPress = static_cast<QMouseEvent*>(event)->position().toPoint();
    return false;
  case QEvent::MouseMove: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Drags start only with the left button held and after a move of at least startDragDistance.
    // With a distance of 10, pressing at (5,5) and moving to (12,9) gives 7+4=11, so the drag
    // starts.
    if (!(mouse->buttons() & Qt::LeftButton) ||
        (mouse->position().toPoint() - FLogoPress).manhattanLength() < QApplication::startDragDistance())
      return false;
    IM_LogoStartDrag();
    if (!LogoDragging) return true;
    auto* drag = new QDrag(IM_Logo);
    auto* data = new QMimeData;
    // The payload is empty: only the format marks a logo drag.
    data->setData(kLogoMime, {});
    drag->setMimeData(data);
    drag->setPixmap(IM_Logo->pixmap());
    // exec blocks until the drop or the cancel. Meanwhile target events move the logo.
    drag->exec(Qt::MoveAction);
    IM_LogoEndDrag();
    return true;
  }
  case QEvent::DragEnter:
  case QEvent::DragMove:
    // The logo itself accepts the drag, so the cursor stays allowed while passing over it.
    static_cast<QDropEvent*>(event)->acceptProposedAction();
    return true;
  default:
    return false;
  }
}

bool TNotePrp::TargetEvent(int place, QEvent* event) {
  // The logo is placed on enter and move, not on the drop. Drop events pass through unhandled.
  if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove) return false;
  auto* drag = static_cast<QDropEvent*>(event);
  if (!drag->mimeData()->hasFormat(kLogoMime)) return false;
  posDragOver(place);
  drag->acceptProposedAction();
  return true;
}

// The colour picked is stored at once: the note shows the colour the dialog's OK chose.
void TNotePrp::PN_NoteColorClick() {
  if (CloseIfGone()) return;
  // The last colour chosen is the dialog's start colour. A cancel changes nothing.
  TColor color = ColorDialogColor;
  if (!Dialogs().ColorDialog(color)) return;
  ColorDialogColor = color;
  PN_NoteColor->SetColor(color);
  // The mark makes UpdateItem(true) write the colour.
  MarkEdited(PN_NoteColor);
  UpdateItem(true);
}

void TNotePrp::PN_NoteColorDblClick() {
  if (CloseIfGone()) return;
  PN_NoteColorClick();
  // Stores once more after the click's work, even when the dialog was cancelled.
  UpdateItem(true);
}

} // namespace qel
