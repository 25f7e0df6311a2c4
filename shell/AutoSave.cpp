/*
 * Builds and runs the autosave window: two groups of fields give where the work files and the
 * backups go and how often each is saved, in hours and minutes. kSettings ties each field to its
 * stored setting name, so FillDefaults and SaveSettings walk the same six fields in the same
 * order. Setting autosave checks the typed backup location against the stored one through the main
 * window, fills the empty fields, writes all six values and applies both intervals to the main
 * window's timers. The backup file's name follows the open project through ProjectNamed, while its
 * folder stays the one chosen. Without QELMain the window sets no timer and checks no location.
 */
#include "AutoSave.h"

#include "Main.h"
#include "model/Container.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace qel {

TfrmAutoSave* frmAutoSave = nullptr;

namespace {

// The six settings in the order they are written, with their fields.
struct TSetting {
  const char* Name;
  // A pointer to member, so one table serves the window's own field through this->*Edit.
  QLineEdit* TfrmAutoSave::*Edit;
};
constexpr TSetting kSettings[] = {
    {"LocateWorkFiles", &TfrmAutoSave::edLocateWorkFiles},
    {"WorkFileAutoSaveHours", &TfrmAutoSave::edWorkFileAutoSaveHours},
    {"WorkFileAutoSaveMinutes", &TfrmAutoSave::edWorkFileAutoSaveMinutes},
    {"LocateBackupWorkFiles", &TfrmAutoSave::edLocateBackupWorkFiles},
    {"BackupWorkFileAutoSaveHours", &TfrmAutoSave::edBackupWorkFileAutoSaveHours},
    {"BackupWorkFileAutoSaveMinutes", &TfrmAutoSave::edBackupWorkFileAutoSaveMinutes},
};

// Any character other than a digit makes the whole text 0, as does an empty text; the value is
// clamped to INT_MAX after each digit, so a long digit string cannot overflow. Example: "12" gives
// 12, "1x" gives 0, "99999999999" stops at 2147483647.
long long WholeNumber(const std::string& text) {
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
  }
  return value;
}

std::string Text(const QLineEdit* edit) { return FromQString(edit->text()); }

} // namespace

int IntervalOf(const std::string& hours, const std::string& minutes) {
  // Each part is at most INT_MAX, so the products fit in long long. Example: 1 hour and 30 minutes
  // give 3600000 + 1800000 = 5400000 ms. The sum is clamped to INT_MAX ms, about 596 hours.
  const long long ms = WholeNumber(hours) * 3600000LL + WholeNumber(minutes) * 60000LL;
  return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

std::string WorkFilesFolder() {
  const std::string documents = FromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  return IncludeTrailingPathDelimiter(documents) + "QEL" + PathDelim;
}

void SetTimerInterval(QTimer& timer, int milliseconds) {
  // A zero or negative interval stops the timer. A running timer is restarted only when its
  // interval changed, so applying the same settings again keeps its count.
  if (milliseconds <= 0) {
    timer.stop();
  } else if (milliseconds != timer.interval() || !timer.isActive()) {
    timer.start(milliseconds);
  }
}

TfrmAutoSave::TfrmAutoSave(QWidget* parent) : QWidget(parent) {
  // Above the stay-on-top note and sheet windows, which would otherwise hide part of it.
  KeepAbove(this);
  setWindowTitle("AutoSave");
  resize(706, 342);
  // Centred on the primary screen when there is one; otherwise the window keeps Qt's default
  // place.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  gbQELfiles = new QGroupBox("QEL ", this);
  gbQELfiles->setGeometry(17, 13, 664, 94);
  gbQELBackup = new QGroupBox("QEL backup", this);
  gbQELBackup->setGeometry(17, 127, 664, 130);
  edWorkFileAutoSaveHours = TimeEdit(this, {173, 75, 23, 21}, "1");
  edWorkFileAutoSaveMinutes = TimeEdit(this, {261, 76, 23, 21}, "0");
  btnLocateBackupWorkfiles = new QPushButton("Locate &backupfiles", this);
  btnLocateBackupWorkfiles->setGeometry(27, 149, 114, 25);
  btnLocateBackupWorkfiles->setToolTip("Navigate to location for backup workfiles");
  connect(btnLocateBackupWorkfiles, &QPushButton::clicked, this, &TfrmAutoSave::btnLocateBackupWorkfilesClick);
  edLocateBackupWorkFiles = new QLineEdit(this);
  // The backup field is still empty here, so ProjectNamed fills it with the default for an unnamed
  // project and records that default in FDefaultBackup.
  ProjectNamed("Noname.qel");
  edLocateBackupWorkFiles->setGeometry(27, 187, 638, 21);
  edBackupWorkFileAutoSaveHours = TimeEdit(this, {174, 227, 23, 21}, "6");
  edBackupWorkFileAutoSaveMinutes = TimeEdit(this, {261, 227, 23, 21}, "0");
  // Called only once both time edits of both rows exist, since it moves them.
  PlaceTimeRows({{gbQELfiles, 67, "Save QEL datafiles every ", edWorkFileAutoSaveHours, edWorkFileAutoSaveMinutes},
                 {gbQELBackup, 103, "Save QEL backupfiles every", edBackupWorkFileAutoSaveHours,
                  edBackupWorkFileAutoSaveMinutes}});
  btnSetAutoSave = new QPushButton("&Set autosave", this);
  btnSetAutoSave->setGeometry(27, 272, 114, 25);
  btnSetAutoSave->setToolTip("Set autosave for workfiles and backup workfiles");
  btnSetAutoSave->setStyleSheet("color: rgb(0, 128, 192)");
  // The filter turns the focus leaving this button into btnSetAutoSaveExit, which resets its text.
  btnSetAutoSave->installEventFilter(this);
  connect(btnSetAutoSave, &QPushButton::clicked, this, &TfrmAutoSave::btnSetAutoSaveClick);
  edLocateWorkFiles = new QLineEdit(ToQString(WorkFilesFolder() + "noname.qel"), this);
  edLocateWorkFiles->setGeometry(27, 38, 638, 21);
  // The work-file location is only shown here; FormActivate refreshes it.
  edLocateWorkFiles->setReadOnly(true);
  bnAutoSaveFinish = new QPushButton("Finish", this);
  bnAutoSaveFinish->setGeometry(217, 272, 114, 25);
  // Buttons are at least as wide as each text they show.
  WidenToTexts(btnLocateBackupWorkfiles, {});
  // Wide enough for both texts the button switches between, so its width does not change when the
  // text changes.
  WidenToTexts(btnSetAutoSave, {"Autosave set !", "Set Autosave"});
  WidenToTexts(bnAutoSaveFinish, {});
  // A widened Set button would crowd Finish; Finish then moves to leave an 8-pixel gap after it.
  if (btnSetAutoSave->geometry().right() + 8 > bnAutoSaveFinish->x())
    bnAutoSaveFinish->move(btnSetAutoSave->geometry().right() + 9, 272);
  connect(bnAutoSaveFinish, &QPushButton::clicked, this, &TfrmAutoSave::bnAutoSaveFinishClick);

  SaveDialogBackupFile.DefaultExt = "qel";
  SaveDialogBackupFile.Filter = "qel|*.qel";
}

// Each row reads "Save ... every" [hours] "hours and" [minutes] "minutes": the labels lie in
// the group box, the edits on the window over it. The edits keep their places unless a label
// needs more room; both rows then move alike so the edits stay in line.
void TfrmAutoSave::PlaceTimeRows(std::initializer_list<TTimeRow> rows) {
  const auto newLabel = [](QWidget* on, const char* text) {
    auto* label = new QLabel(text, on);
    label->adjustSize();
    return label;
  };
  // The default offsets; wide labels only push them further right.
  int hoursLeft = 156, minutesLeft = 244; // in the group boxes
  std::vector<std::array<QLabel*, 3>> labels;
  for (const TTimeRow& row : rows) {
    labels.push_back({newLabel(row.Box, row.Text), newLabel(row.Box, "hours and"), newLabel(row.Box, "minutes")});
    // The hours edit begins 4 pixels after the widest "every" label, which starts at 12. Example:
    // a label 150 wide gives 166, which beats 156.
    hoursLeft = std::max(hoursLeft, 12 + labels.back()[0]->width() + 4);
  }
  for (const auto& row : labels)
    minutesLeft = std::max(minutesLeft, hoursLeft + 23 + 9 + row[1]->width() + 4);
  size_t i = 0;
  for (const TTimeRow& row : rows) {
    const auto& [every, hoursAnd, minutes] = labels[i++];
    const QPoint box = row.Box->pos();
    every->move(12, row.LabelTop);
    // The edits are children of the window, so the box's position is added to offsets measured in
    // the box; the labels are children of the box and use the offsets as they are.
    row.Hours->move(box.x() + hoursLeft, row.Hours->y());
    hoursAnd->move(hoursLeft + 23 + 9, row.LabelTop);
    row.Minutes->move(box.x() + minutesLeft, row.Minutes->y());
    minutes->move(minutesLeft + 23 + 8, row.LabelTop);
  }
}

void TfrmAutoSave::WidenToTexts(QPushButton* button, std::initializer_list<const char*> others) {
  // Each other text is set for a moment to read its size hint, then the shown text is restored;
  // the width never drops below the current one.
  int width = std::max(button->width(), button->sizeHint().width());
  const QString shown = button->text();
  for (const char* text : others) {
    button->setText(text);
    width = std::max(width, button->sizeHint().width());
  }
  button->setText(shown);
  button->resize(width, button->height());
}

QLineEdit* TfrmAutoSave::TimeEdit(QWidget* parent, const QRect& bounds, const char* text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setGeometry(bounds);
  // Digits only, typed or pasted.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  return edit;
}

void TfrmAutoSave::FillDefaults() {
  for (const TSetting& setting : kSettings) {
    QLineEdit* edit = this->*setting.Edit;
    // A field with text keeps it. FormActivate fills the work-file field from the main window's
    // autosave name, or from the last project stored when there is no main window.
    if (!edit->text().isEmpty()) continue;
    // An empty backup location takes the default: the last project's name would be the
    // project's own data files.
    if (edit == edLocateBackupWorkFiles)
      edit->setText(ToQString(FDefaultBackup));
    else if (edit == edLocateWorkFiles)
      FormActivate();
    else
      edit->setText("0");
  }
}

void TfrmAutoSave::SaveSettings() {
  // Filling first means no empty value is written. When the key cannot be opened nothing is
  // stored, but the intervals still apply.
  FillDefaults();
  TRegistry registry;
  if (registry.OpenKey(kQelKey, true))
    for (const TSetting& setting : kSettings)
      registry.WriteString(setting.Name, Text(this->*setting.Edit));
  ApplyIntervals();
}

int TfrmAutoSave::WorkInterval() const {
  return IntervalOf(Text(edWorkFileAutoSaveHours), Text(edWorkFileAutoSaveMinutes));
}

int TfrmAutoSave::BackupInterval() const {
  return IntervalOf(Text(edBackupWorkFileAutoSaveHours), Text(edBackupWorkFileAutoSaveMinutes));
}

void TfrmAutoSave::ApplyIntervals() {
  // With no main window there are no timers to set.
  if (!QELMain) return;
  SetTimerInterval(*QELMain->trAutoSave, WorkInterval());
  SetTimerInterval(*QELMain->trAutoSaveBackup, BackupInterval());
}

// Each project's backup is its own: the name follows the project, the folder stays the one
// chosen (a location stored by older settings names a file there).
void TfrmAutoSave::ProjectNamed(const std::string& projectFile) {
  const std::string shown = Text(edLocateBackupWorkFiles);
  const std::string name = TContainer::BaseName(projectFile) + " backup.qel";
  // Comparing with FDefaultBackup before it is replaced tells a location the user chose from the
  // last default shown. Example: with "/x/old backup.qel" chosen earlier and BaseName giving B,
  // the field becomes "/x/B backup.qel"; a field still equal to the default becomes the new
  // default under WorkFilesFolder()/Backup.
  const bool chosen = !shown.empty() && shown != FDefaultBackup;
  FDefaultBackup = WorkFilesFolder() + "Backup/" + name;
  edLocateBackupWorkFiles->setText(ToQString(chosen ? ExtractFilePath(shown) + name : FDefaultBackup));
}

void TfrmAutoSave::ShowWorkFiles(const std::string& projectFile) { edLocateWorkFiles->setText(ToQString(projectFile)); }

// The main window's autosave name when it exists, else the last project stored in the settings.
void TfrmAutoSave::FormActivate() { ShowWorkFiles(QELMain ? QELMain->AutoSaveName() : TQELMain::ReadLastProject()); }

void TfrmAutoSave::btnLocateBackupWorkfilesClick() {
  SaveDialogBackupFile.FileName = Text(edLocateBackupWorkFiles);
  // The dialog starts at the current location. A cancel, or a location the main window refuses,
  // leaves the field unchanged.
  if (!Dialogs().SaveDialog(SaveDialogBackupFile) ||
      (QELMain && !QELMain->BackupLocationAccepted(SaveDialogBackupFile.FileName, Text(edLocateBackupWorkFiles))))
    return;
  // The folder chosen holds the backup named after the project.
  edLocateBackupWorkFiles->setText(ToQString(SaveDialogBackupFile.FileName));
  // The field now differs from the default, so ProjectNamed keeps the chosen folder and puts the
  // project's backup name on the file.
  if (QELMain) ProjectNamed(QELMain->Keeper().BackupOf());
}

void TfrmAutoSave::btnSetAutoSaveClick() {
  // A location typed in is checked against the one stored.
  TRegistry registry;
  // Read before SaveSettings overwrites it; when the key cannot be opened the stored location
  // counts as empty.
  const std::string stored = registry.OpenKey(kQelKey, true) ? registry.ReadString("LocateBackupWorkFiles") : "";
  FillDefaults();
  if (QELMain && !QELMain->BackupLocationAccepted(Text(edLocateBackupWorkFiles), stored)) return;
  SaveSettings();
  // Shown until the focus leaves the button (see eventFilter).
  btnSetAutoSave->setText("Autosave set !");
}

void TfrmAutoSave::btnSetAutoSaveExit() { btnSetAutoSave->setText("Set Autosave"); }

// Hiding keeps the window and its fields for the next time it is shown.
void TfrmAutoSave::bnAutoSaveFinishClick() { hide(); }

void TfrmAutoSave::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Each activation refreshes the work-file location shown, since the project may have changed
  // while the window was in the background.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

bool TfrmAutoSave::eventFilter(QObject* watched, QEvent* event) {
  if (watched == btnSetAutoSave && event->type() == QEvent::FocusOut) btnSetAutoSaveExit();
  // The event is still passed on, so the button handles its own loss of focus.
  return QWidget::eventFilter(watched, event);
}

} // namespace qel
