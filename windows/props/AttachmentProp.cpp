/*
 * Builds and runs the property window of one attachment, which is either a file (kind 0) or a web
 * address (kind 1). The constructor lays out a fixed-height panel (two read-only boxes, each with
 * a "..." button, a missing-file warning and the Preview, Open and Open URL buttons) above a
 * preview frame. ShowItem binds the attachment; UpdateItem either loads the boxes from it or
 * stores the caption, kind and location back. The kind chosen last lives only in the boxes'
 * colours: SetKindColors paints them and IsGrey reads them back when storing. The button handlers
 * first call CloseIfGone, and the "..." buttons store at once through MarkEdited and
 * UpdateItem(true).
 */
#include "AttachmentProp.h"

#include "NotePropCommon.h"
#include "model/Container.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ShellOpen.h"
#include "windows/richedit/RichEditURL.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace qel {
namespace {

// The box of the current kind: the face of a box that takes no typing, as only "..." sets it.
QColor CurrentKindColor() { return QApplication::palette().color(QPalette::Window); }
// IsGrey compares a box's base colour with exactly this value, so the kind that UpdateItem stores
// depends on it.
const QColor kInactiveGrey(0xD4, 0xD0, 0xC8);

// A fixed 24 by 21 "..." button with a bold font at the given position, with the hint as its
// tooltip.
QPushButton* BrowseButton(QWidget* parent, int left, int top, const char* hint) {
  auto* button = new QPushButton("...", parent);
  button->setGeometry(left, top, 24, 21);
  button->setFont(QFont("Verdana", 8, QFont::Bold));
  button->setToolTip(hint);
  return button;
}

// Read-only, so only the "..." buttons change the text, and they mark it edited themselves.
QLineEdit* ReadOnlyBox(QWidget* parent, int left, int top) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(left, top, 200, 21);
  box->setReadOnly(true);
  return box;
}

} // namespace

// The panel keeps its fixed height and the preview container takes all the extra height (stretch
// 1); the boxes start in the file colours.
TAttachPrp::TAttachPrp(QWidget* parent, Qt::WindowFlags flags) : TPropertyFrm(parent, flags) {
  setWindowTitle("Attachment");
  setGeometry(386, 188, 346, 319);
  CreatePanel();
  CreatePreview();
  QVBoxLayout* box = TakeBody(this);
  box->addWidget(Panel3);
  box->addWidget(pnl_OLE_container, 1);
  // The browse dialog cannot return a file that does not exist.
  OpenDialog.FileMustExist = true;
  SetKindColors(true);
  ForgetProjectOnRelease(this);
  StoreWhenAsked();
}

// Everything is placed by fixed coordinates inside a panel 129 high. Open and Open URL sit almost
// on the same spot, and UpdateKindDisplay shows only the one that fits the kind. The warning
// between the two boxes starts hidden, and resizeEvent moves it sideways.
void TAttachPrp::CreatePanel() {
  Panel3 = new QWidget(this);
  Panel3->setFixedHeight(129);
  Label6 = new QLabel("Filename", Panel3);
  Label6->move(8, 0);
  ED_AttachFile = ReadOnlyBox(Panel3, 3, 16);
  BTN_File = BrowseButton(Panel3, 210, 16, "Browse Attachment");
  Label1 = new QLabel("URL", Panel3);
  Label1->move(8, 48);
  ED_AttachURL = ReadOnlyBox(Panel3, 3, 64);
  BTN_URL = BrowseButton(Panel3, 210, 64, "Enter URL");
  PN_AttachWarning = new QFrame(Panel3);
  PN_AttachWarning->setGeometry(156, 39, 149, 18);
  auto* warning = new QHBoxLayout(PN_AttachWarning);
  warning->setContentsMargins(0, 0, 0, 0);
  auto* Image1 = new QLabel(PN_AttachWarning);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  warning->addWidget(Image1);
  warning->addWidget(new QLabel("The file does not exist!  ", PN_AttachWarning), 1, Qt::AlignRight);
  PN_AttachWarning->hide();
  BTN_Preview = new QPushButton("&Preview", Panel3);
  BTN_Preview->setGeometry(5, 96, 75, 25);
  BTN_Open = new QPushButton("&Open", Panel3);
  BTN_Open->setGeometry(160, 96, 75, 25);
  BTN_OpenURL = new QPushButton("&Open URL", Panel3);
  BTN_OpenURL->setGeometry(159, 96, 75, 25);
  BTN_OpenURL->hide();
  connect(BTN_File, &QPushButton::clicked, this, &TAttachPrp::BTN_FileClick);
  connect(BTN_URL, &QPushButton::clicked, this, &TAttachPrp::BTN_URLClick);
  connect(BTN_Preview, &QPushButton::clicked, this, &TAttachPrp::BTN_PreviewClick);
  connect(BTN_Open, &QPushButton::clicked, this, &TAttachPrp::BTN_OpenClick);
  connect(BTN_OpenURL, &QPushButton::clicked, this, &TAttachPrp::BTN_OpenURLClick);
}

// The icon and the name are centred between two stretches. The right-click menu's Open runs
// MI_EditClick on the previewed file.
void TAttachPrp::CreatePreview() {
  pnl_OLE_container = new QFrame(this);
  auto* container = new QVBoxLayout(pnl_OLE_container);
  OLE_Attach = new QFrame(pnl_OLE_container);
  OLE_Attach->setFrameShape(QFrame::StyledPanel);
  container->addWidget(OLE_Attach);
  auto* object = new QVBoxLayout(OLE_Attach);
  OLE_Icon = new QLabel(OLE_Attach);
  OLE_Name = new QLabel(OLE_Attach);
  OLE_Name->setWordWrap(true);
  object->addStretch(1);
  object->addWidget(OLE_Icon, 0, Qt::AlignHCenter);
  object->addWidget(OLE_Name, 0, Qt::AlignHCenter);
  object->addStretch(1);
  OLE_Popup = new QMenu(this);
  MI_Edit = OLE_Popup->addAction("&Open", this, &TAttachPrp::MI_EditClick);
  MI_Edit->setStatusTip("Opens the attachment for editing");
  OLE_Attach->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu needs screen coordinates, while the signal gives widget coordinates.
  connect(OLE_Attach, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { OLE_Popup->popup(OLE_Attach->mapToGlobal(at)); });
}

// Only when BindItem reports true is the reference replaced and the old preview dropped; showing
// the same attachment again keeps its preview.
void TAttachPrp::ShowItem(TAttachItem* Item) {
  if (BindItem(Item)) {
    Attachment = Item;
    DestroyObject();
  }
  ED_Caption->show();
  UpdateKindDisplay();
  TPropertyFrm::ShowItem();
}

bool TAttachPrp::ItemGone() const {
  // Without a container, MissingFrom is given a null pool.
  return MissingFrom(Container ? Container->AttachPool.get() : nullptr, Attachment.Get());
}

// An attachment of another kind than file (0) or address (1) is shown read-only and kept
// as it is.
bool TAttachPrp::KnownKind() const {
  const TAttachItem* attachment = Attachment.Get();
  // True only for kinds 0 and 1; false when the attachment is gone.
  return attachment && attachment->Data.Kind <= 1;
}

// Only what the user changed here is stored (the caption, or the file or address a button
// chose); the other fields show the attachment.
bool TAttachPrp::UpdateItem(bool Store) {
  // The window closed because its attachment is gone; this reports success.
  if (CloseIfGone()) return true;
  TAttachItem* attachment = Attachment.Get();
  if (Store) {
    // Other kinds store nothing of their own.
    if (!KnownKind()) return TPropertyFrm::UpdateItem(Store);
    if (Edited(ED_Caption)) attachment->SetCaption(FromQString(ED_Caption->text()));
    // Both "..." buttons mark the file box, so this one mark stands for the kind and the location
    // together. Example: after BTN_URLClick the file box is grey, so the kind becomes 1 and the
    // location is taken from the URL box.
    if (Edited(ED_AttachFile)) {
      attachment->SetKind(IsGrey(ED_AttachFile) ? 1 : 0);
      attachment->SetLocation(FromQString(attachment->Data.Kind == 0 ? ED_AttachFile->text() : ED_AttachURL->text()));
    }
  } else {
    const TLoadGuard loading(this);
    const QString caption = ToQString(attachment->Data.Caption);
    // A caption the user changed stays; otherwise the text is set only when it differs.
    if (!Edited(ED_Caption) && ED_Caption->text() != caption) ED_Caption->setText(caption);
    SetInfo("Attachment - " + caption);
    if (!Edited(ED_AttachFile)) {
      const QString location = ToQString(attachment->Data.Location);
      // The location goes into the box of its kind and the other box is cleared; any kind other
      // than 1 shows in the file box.
      ED_AttachFile->setText(attachment->Data.Kind != 1 ? location : QString());
      ED_AttachURL->setText(attachment->Data.Kind == 1 ? location : QString());
      UpdateKindDisplay();
    }
  }
  return TPropertyFrm::UpdateItem(Store);
}

void TAttachPrp::UpdateKindDisplay() {
  const TAttachItem* attachment = Attachment.Get();
  if (!attachment) return;
  const uint8_t kind = attachment->Data.Kind;
  // Shown only for a file whose stored location does not exist, and not while the file box is
  // empty, as it is for a new attachment.
  PN_AttachWarning->setVisible(kind == 0 && !FileExists(attachment->Data.Location) && !ED_AttachFile->text().isEmpty());
  const bool known = KnownKind();
  ED_Caption->setReadOnly(!known);
  for (QWidget* control : {static_cast<QWidget*>(BTN_File), static_cast<QWidget*>(BTN_URL),
                           static_cast<QWidget*>(BTN_Preview), static_cast<QWidget*>(BTN_Open)})
    control->setEnabled(known);
  // For other kinds the caption is read-only and four buttons are disabled; colours and button
  // visibility stay as they were last set.
  if (!known) return;
  SetKindColors(kind == 0);
  BTN_OpenURL->setVisible(kind == 1);
  BTN_Preview->setVisible(kind == 0);
  BTN_Open->setVisible(kind == 0);
}

void TAttachPrp::SetKindColors(bool file) {
  for (QLineEdit* box : {ED_AttachFile, ED_AttachURL}) {
    QPalette palette = box->palette();
    // The box of the given kind gets the window colour and the other gets the grey; with file
    // false the URL box is the white one.
    palette.setColor(QPalette::Base, (box == ED_AttachFile) == file ? CurrentKindColor() : kInactiveGrey);
    box->setPalette(palette);
  }
}

bool TAttachPrp::IsGrey(const QLineEdit* box) const { return box->palette().color(QPalette::Base) == kInactiveGrey; }

void TAttachPrp::DestroyObject() {
  // An empty OLE_Link makes Open preview again before opening.
  OLE_Link.clear();
  OLE_Icon->clear();
  OLE_Name->clear();
}

void TAttachPrp::Preview() {
  // The old preview is cleared first, so any failed check below leaves nothing stale shown.
  DestroyObject();
  if (CloseIfGone()) return;
  const TAttachItem* attachment = Attachment.Get();
  if (!attachment || attachment->Data.Kind != 0 || !FileExists(attachment->Data.Location)) return;
  OLE_Link = attachment->Data.Location;
  const QFileInfo file(QString::fromStdString(ToNativePath(OLE_Link)));
  // The desktop's icon for the file, at 48 by 48.
  OLE_Icon->setPixmap(QFileIconProvider().icon(file).pixmap(48, 48));
  OLE_Name->setText(file.fileName());
}

bool TAttachPrp::IsValidURL(const std::string& URL) {
  const QString lower = QString::fromLatin1(URL.data(), static_cast<qsizetype>(URL.size())).toLower();
  return lower.startsWith("www.") || lower.startsWith("http://") || lower.startsWith("https://");
}

void TAttachPrp::BTN_FileClick() {
  if (CloseIfGone() || !KnownKind()) return;
  const TAttachItem* attachment = Attachment.Get();
  // Clearing the name stops the last choice from being preselected. The dialog starts in the
  // current file's folder when that file exists, and in "./" otherwise.
  OpenDialog.FileName.clear();
  OpenDialog.InitialDir = attachment && FileExists(attachment->Data.Location)
                              ? ExtractFilePath(ExpandFileName(attachment->Data.Location))
                              : "./";
  if (!Dialogs().OpenDialog(OpenDialog)) return;
  // The colours must be set before UpdateItem(true), because it reads the kind back from them
  // through IsGrey.
  SetKindColors(true);
  ED_AttachFile->setText(ToQString(OpenDialog.FileName));
  ED_AttachURL->clear();
  MarkEdited(ED_AttachFile); // the kind and the location
  UpdateItem(true);
  UpdateKindDisplay();
  // The preview is dropped so that Open previews the newly chosen file.
  DestroyObject();
}

// The address is stored as it opens (letters beyond ASCII percent-encoded), whatever it is:
// Open URL refuses what does not open.
void TAttachPrp::BTN_URLClick() {
  if (CloseIfGone() || !KnownKind()) return;
  QString address;
  if (!Dialogs().InputText("Enter URL", "URL ", address)) return;
  // The file box turns grey before the store, so UpdateItem stores kind 1.
  SetKindColors(false);
  ED_AttachURL->setText(EncodedURL(address));
  ED_AttachFile->clear();
  MarkEdited(ED_AttachFile); // the kind and the location
  UpdateItem(true);
  UpdateKindDisplay();
  // Because the kind is no longer 0, this only clears any file preview.
  Preview();
}

void TAttachPrp::BTN_OpenURLClick() {
  if (CloseIfGone()) return;
  const TAttachItem* attachment = Attachment.Get();
  // Does nothing unless the attachment is an address.
  if (!attachment || attachment->Data.Kind != 1) return;
  if (IsValidURL(attachment->Data.Location))
    OpenURL(ToQString(attachment->Data.Location));
  else
    MessageDlg("The Specified URL is invalid...\rURLs start with www. or http://", TMsgDlgType::mtError, mbOK);
}

void TAttachPrp::BTN_OpenClick() {
  if (CloseIfGone()) return;
  // Previews on demand. A file that is missing leaves OLE_Link empty, and MI_EditClick then
  // reports that there is no file.
  if (OLE_Link.empty()) Preview();
  MI_EditClick();
}

void TAttachPrp::MI_EditClick() {
  if (CloseIfGone()) return;
  // Reported both when nothing is previewed and when the desktop cannot open the file.
  if (OLE_Link.empty() || !ShellOpen(OLE_Link)) MessageDlg("No File To Open...", TMsgDlgType::mtError, mbOK);
}

// The warning keeps to the right edge of a narrow window, so it can be read.
void TAttachPrp::resizeEvent(QResizeEvent* event) {
  TPropertyFrm::resizeEvent(event);
  const QRect warning = PN_AttachWarning->geometry();
  // The left edge is clamped between 40 and 156. With a 149-wide warning, a 346-wide panel gives
  // min(156, 197) = 156, a 250-wide panel gives 101, and a 150-wide panel gives 40.
  PN_AttachWarning->move(std::max(40, std::min(156, Panel3->width() - warning.width())), warning.y());
}

} // namespace qel
