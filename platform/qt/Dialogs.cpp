/*
 * Implements the default dialog provider with Qt widgets, plus the free helpers that all go
 * through whichever provider Dialogs() returns. Each Qt dialog is given a stay-on-top flag by
 * KeepAbove before exec, and on acceptance its choice is written back into the caller's request or
 * reference argument. Message box buttons arrive as a bit set, are turned into Qt standard buttons
 * through kButtons, and the clicked one is turned back into a TModalResult by ResultOf. Strings
 * cross into Qt through ToQString and back through FromQString.
 */
#include "Dialogs.h"

#include "QtConvert.h"
#include "StorableText.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace qel {
namespace {

// The active window may be null, and then the dialog has no parent and is a top-level window.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// "Desc|*.a;*.b|..." to Qt's "Desc (*.a *.b);;...".
QString QtFilter(const std::string& filter) {
  // Example: "QEL Projects (*.qel)|*.qel|All Files (*.*)|*.*" gives "QEL Projects (*.qel);;All
  // Files (*.*)", because a description that already ends with its patterns is kept as it is.
  // "Docs|*.a;*.b" gives "Docs (*.a *.b)". A last description with no pattern after it is dropped
  // by the i + 1 bound.
  QStringList parts = ToQString(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = QString(parts[i + 1]).replace(';', ' ');
    QString desc = parts[i];
    out << (desc.endsWith("(" + patterns + ")") ? desc : desc + " (" + patterns + ")");
  }
  return out.join(";;");
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::mtWarning:
    return QMessageBox::Warning;
  case TMsgDlgType::mtError:
    return QMessageBox::Critical;
  case TMsgDlgType::mtInformation:
    return QMessageBox::Information;
  case TMsgDlgType::mtConfirmation:
    return QMessageBox::Question;
  default:
    return QMessageBox::NoIcon;
  }
}

// Flags that have no entry here add no button. A combined mask such as mbYesNo matches two
// entries.
constexpr std::pair<TMsgDlgButtons, QMessageBox::StandardButton> kButtons[] = {
    {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},       {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort}, {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore}};

// Cancel and every unlisted value, including NoButton from a null clicked button, give mrCancel,
// so a box closed without a button answers mrCancel.
int ResultOf(QMessageBox::StandardButton button) {
  switch (button) {
  case QMessageBox::Yes:
    return mrYes;
  case QMessageBox::No:
    return mrNo;
  case QMessageBox::Ok:
    return mrOk;
  case QMessageBox::Abort:
    return mrAbort;
  case QMessageBox::Retry:
    return mrRetry;
  case QMessageBox::Ignore:
    return mrIgnore;
  default:
    return mrCancel;
  }
}

bool RunFileDialog(TFileDialogRequest& request, bool save) {
  QFileDialog dialog(DialogParent(), ToQString(request.Title), ToQString(request.InitialDir), QtFilter(request.Filter));
  KeepAbove(&dialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save dialog always accepts new names. An open dialog accepts them too unless FileMustExist
  // is set.
  dialog.setFileMode(save || !request.FileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(ToQString(request.DefaultExt));
  // Qt's overwrite question is turned off unless the request asks for it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
  if (!request.FileName.empty()) dialog.selectFile(ToQString(request.FileName));
  // When the dialog is cancelled or nothing is chosen, request.FileName keeps the proposed name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request.FileName = FromQString(dialog.selectedFiles().first());
  return true;
}

class TQtDialogs : public IDialogProvider {
public:
  int MessageBox(const TMessageBoxRequest& request) override {
    QMessageBox box(IconOf(request.Type), ToQString(request.Caption), ToQString(request.Text), QMessageBox::NoButton,
                    DialogParent());
    KeepAbove(&box);
    for (auto [flag, button] : kButtons)
      if (request.Buttons & flag) box.addButton(button);
    box.exec();
    // The exec result is not used; the answer comes only from the button that was clicked.
    return ResultOf(box.standardButton(box.clickedButton()));
  }
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) override {
    TInputBox box(DialogParent(), Caption, Prompt, Value);
    if (box.exec() != QDialog::Accepted) return false;
    // The edit is guarded by default, so its text already leaves out characters the data files
    // cannot hold.
    Value = FromQString(box.Edit->text());
    return true;
  }
  bool InputText(const std::string& Caption, const std::string& Prompt, QString& Value) override {
    // Unguarded, and Value is set as a QString after construction, so no character is lost to the
    // std::string conversion.
    TInputBox box(DialogParent(), Caption, Prompt, {}, false);
    box.Edit->setText(Value);
    box.Edit->selectAll();
    if (box.exec() != QDialog::Accepted) return false;
    Value = box.Edit->text();
    return true;
  }
  bool OpenDialog(TFileDialogRequest& request) override { return RunFileDialog(request, false); }
  bool SaveDialog(TFileDialogRequest& request) override { return RunFileDialog(request, true); }
  bool SelectDirectory(const std::string& Caption, std::string& Directory) override {
    QFileDialog dialog(DialogParent(), ToQString(Caption), ToQString(Directory));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    KeepAbove(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Directory = FromQString(dialog.selectedFiles().first());
    return true;
  }
  bool ColorDialog(TColor& Color) override {
    QColorDialog dialog(ToQColor(Color), DialogParent());
    KeepAbove(&dialog);
    // An invalid colour counts as a cancel, and Color is left unchanged.
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) return false;
    Color = FromQColor(dialog.selectedColor());
    return true;
  }
  bool PrintDialog(QPrinter& Printer) override {
    QPrintDialog dialog(&Printer, DialogParent());
    KeepAbove(&dialog);
    return dialog.exec() == QDialog::Accepted;
  }
};

TQtDialogs& QtDialogs() {
  // A function-local static, built on first use and shared by every later call.
  static TQtDialogs dialogs;
  return dialogs;
}

IDialogProvider* Current = nullptr;

} // namespace

// With no provider installed, Qt's provider is used, so installing null restores it.
IDialogProvider& Dialogs() { return Current ? *Current : QtDialogs(); }

// The provider it replaces is returned so a caller can reinstall it afterwards, as a test script
// would.
IDialogProvider* SetDialogProvider(IDialogProvider* provider) { return std::exchange(Current, provider); }

std::string ApplicationTitle() {
  QString name = QCoreApplication::applicationName();
  // An empty application name falls back to "QEL".
  return name.isEmpty() ? std::string("QEL") : FromQString(name);
}

std::string MessageCaption(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::mtWarning:
    return "Warning";
  case TMsgDlgType::mtError:
    return "Error";
  case TMsgDlgType::mtInformation:
    return "Information";
  case TMsgDlgType::mtConfirmation:
    return "Confirm";
  default:
    return ApplicationTitle();
  }
}

int MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  return Dialogs().MessageBox({Type, MessageCaption(Type), Text, Buttons});
}

void ShowMessage(const std::string& Text) {
  // mtCustom maps to NoIcon in IconOf, so a plain message shows no icon.
  Dialogs().MessageBox({TMsgDlgType::mtCustom, ApplicationTitle(), Text, mbOK});
}

void KeepAbove(QWidget* dialog) { dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true); }

int TitleBarWidth(const QString& title) {
  // The window manager draws the title in about the program's font, beside an icon and
  // three buttons.
  return QFontMetrics(QApplication::font()).horizontalAdvance(title) + 120;
}

TInputBox::TInputBox(QWidget* parent, const std::string& Caption, const std::string& Prompt, const std::string& Value,
                     bool Guarded)
    : QDialog(parent) {
  KeepAbove(this);
  setWindowTitle(ToQString(Caption));
  auto* layout = new QVBoxLayout(this);
  PromptLabel = new QLabel(ToQString(Prompt), this);
  Edit = new QLineEdit(ToQString(Value), this);
  if (Guarded) GuardStorableText(Edit);
  PromptLabel->setBuddy(Edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(PromptLabel);
  layout->addWidget(Edit);
  layout->addWidget(buttons);
  Edit->selectAll();
  // The width is the largest of the title's width, 300 and the layout's hint. For example, a title
  // needing 250 with a hint of 280 gives 300. The height stays at the hint.
  resize(std::max({TitleBarWidth(windowTitle()), 300, sizeHint().width()}), sizeHint().height());
}

std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
  std::string value = Default;
  // On cancel, Default is returned even if the provider changed value.
  return Dialogs().InputQuery(Caption, Prompt, value) ? value : Default;
}

} // namespace qel
