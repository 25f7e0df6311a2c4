// The search window's pages: running a search, a new search, the colour boxes.
#include "ExportData.h"
#include "Search.h"
#include "SearchColorPanel.h"
#include "SearchResultsTree.h"
#include "TVEngine.h"
#include "model/Container.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtConvert.h"
#include "search/ContainerSearch.h"
#include "windows/LastSearch.h"
#include "windows/MainServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>

namespace qel {
namespace {

using TC = TContainerSearch;

// The setters of one text group of the search engine.
struct TTextSetters {
  // Pattern and Active are parallel: slot k of one belongs with slot k of the other, so SetPattern
  // drives both with a single k from 0 to 3.
  std::array<void (TC::*)(const std::string&), 4> Pattern;
  std::array<void (TC::*)(bool), 4> Active;
  void (TC::*CaseSensitive)(bool);
};

// Each table binds one text group of TContainerSearch. SetGlobalCriteria walks all six and fills
// all four slots, while the Notes, Sheets and Attachments pages fill only slot 0 of their own
// groups.
const TTextSetters kNoteCaption{
    {&TC::SetNoteCaption1, &TC::SetNoteCaption2, &TC::SetNoteCaption3, &TC::SetNoteCaption4},
    {&TC::SetNoteCaptionActive1, &TC::SetNoteCaptionActive2, &TC::SetNoteCaptionActive3, &TC::SetNoteCaptionActive4},
    &TC::SetNoteCaptionCaseSensitive};
const TTextSetters kNoteMemo{
    {&TC::SetNoteMemo1, &TC::SetNoteMemo2, &TC::SetNoteMemo3, &TC::SetNoteMemo4},
    {&TC::SetNoteMemoActive1, &TC::SetNoteMemoActive2, &TC::SetNoteMemoActive3, &TC::SetNoteMemoActive4},
    &TC::SetNoteMemoCaseSensitive};
const TTextSetters kNoteSheetCaption{
    {&TC::SetNoteSheetCaption1, &TC::SetNoteSheetCaption2, &TC::SetNoteSheetCaption3, &TC::SetNoteSheetCaption4},
    {&TC::SetNoteSheetCaptionActive1, &TC::SetNoteSheetCaptionActive2, &TC::SetNoteSheetCaptionActive3,
     &TC::SetNoteSheetCaptionActive4},
    &TC::SetNoteSheetCaptionCaseSensitive};
const TTextSetters kSheetCaption{
    {&TC::SetSheetCaption1, &TC::SetSheetCaption2, &TC::SetSheetCaption3, &TC::SetSheetCaption4},
    {&TC::SetSheetCaptionActive1, &TC::SetSheetCaptionActive2, &TC::SetSheetCaptionActive3,
     &TC::SetSheetCaptionActive4},
    &TC::SetSheetCaptionCaseSensitive};
const TTextSetters kAttachmentCaption{
    {&TC::SetAttachmentCaption1, &TC::SetAttachmentCaption2, &TC::SetAttachmentCaption3, &TC::SetAttachmentCaption4},
    {&TC::SetAttachmentCaptionActive1, &TC::SetAttachmentCaptionActive2, &TC::SetAttachmentCaptionActive3,
     &TC::SetAttachmentCaptionActive4},
    &TC::SetAttachmentCaptionCaseSensitive};
const TTextSetters kAttachmentFileName{{&TC::SetAttachmentFileName1, &TC::SetAttachmentFileName2,
                                        &TC::SetAttachmentFileName3, &TC::SetAttachmentFileName4},
                                       {&TC::SetAttachmentFileNameActive1, &TC::SetAttachmentFileNameActive2,
                                        &TC::SetAttachmentFileNameActive3, &TC::SetAttachmentFileNameActive4},
                                       &TC::SetAttachmentFileNameCaseSensitive};

// Pattern k of a group from a field: on exactly when the field holds text.
void SetPattern(TC& search, const TTextSetters& group, int k, const std::string& text) {
  (search.*group.Active[k])(!text.empty());
  (search.*group.Pattern[k])(text);
}

// The first pattern of a group and its case flag, as the Notes, Sheets and Attachments pages set them.
void SetFirst(TC& search, const TTextSetters& group, const std::string& text, const QCheckBox* caseSensitive) {
  // Only slot 0 is set here; slots 1 to 3 are left as they are.
  SetPattern(search, group, 0, text);
  (search.*group.CaseSensitive)(caseSensitive->isChecked());
}

// Without leading and trailing blanks and control characters.
QString Trim(QString text) {
  // first and last bound the kept span [first, last). Any code unit up to U+0020 counts as blank,
  // so tabs, line feeds and NUL are cut too. For example, "  ab\t" gives first 2 and last 4, hence
  // "ab".
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= ' ')
    ++first;
  // The loop stops at first, so an all-blank text yields an empty string, never a negative length.
  while (last > first && text[last - 1].unicode() <= ' ')
    --last;
  return text.mid(first, last - first);
}

// A pattern as the search engine takes it: Unicode, so that every script is found.
std::string Pattern(const QString& text) { return text.toStdString(); }
std::string Pattern(const QLineEdit* edit) { return Pattern(edit->text()); }

// Unchecks a box as the user would: its click handler runs when it was checked.
template <class THandler> void Uncheck(QCheckBox* box, THandler handler) {
  // Only a ticked box is changed. setChecked does not emit clicked, so the handler is called by
  // hand to bring its colour panel in line.
  if (!box->isChecked()) return;
  box->setChecked(false);
  handler();
}

} // namespace

void TfrmSearch::btn_searchClick() {
  // With no project, or while a search or export runs, the click is ignored.
  if (!Container || FBusy) return;
  // btn_clearClick hides the tree; a search shows it again.
  trvSearchResults->show();
  // Trimmed before the criteria are read, so blanks around a word never become part of a pattern.
  TrimFields();
  // Until return: busy cursor, the starting buttons disabled, IsBusy true and the project held.
  // The destructor undoes this on every way out.
  const TBusy busy(this);
  // A colour picked or a name typed in an open window is searched as it stands there.
  if (MainServices) MainServices->StorePendingEdits();
  // repaint rather than update, so the bar is drawn before the search call takes the thread.
  ani_search->show();
  ani_search->repaint();
  // These flags tell the tree engine which item kinds to show; SetCriteria turns on only those the
  // active page covers.
  bool sheets = false, notes = false, attachments = false;
  // An unknown page name sets no criteria, runs no search and leaves the tree as it was.
  if (SetCriteria(sheets, notes, attachments)) {
    // The guard is declared before Search, so the filters the search sets are switched off when
    // this block ends, also when Search or Refresh throws.
    const TFilterGuard unfilter{Container};
    ContainerSearch->Search(FromQString(ActivePageName()));
    TVEngine->ShowSheets = sheets;
    TVEngine->ShowNotes = notes;
    TVEngine->ShowAttachments = attachments;
    // This still runs with the pools filtered, because the guard is destroyed only at the closing
    // brace.
    TVEngine->Refresh(); // in place of the last result
  }
  ani_search->hide();
}

void TfrmSearch::TrimFields() {
  // All six edit fields are trimmed, whichever page is active.
  for (QLineEdit* edit : {edt_notecaption, edt_notememo, edt_noteonsheetcaption, edt_sheetcaption,
                          edt_attachmentcaption, edt_attachmentfilename})
    edit->setText(Trim(edit->text()));
  for (QComboBox* box : GlobalTexts())
    box->setEditText(Trim(box->currentText()));
  // Each search appends every box's current text to its list. The boxes' NoInsert policy never
  // adds typed text by itself, so this is the only way the history grows.
  for (QComboBox* box : GlobalTexts())
    box->addItem(box->currentText());
}

bool TfrmSearch::SetCriteria(bool& sheets, bool& notes, bool& attachments) {
  // The names compared here are the tab names given in AddPage. The Global page turns on all three
  // flags.
  const QString page = ActivePageName();
  if (page == "Notes") {
    SetNoteCriteria();
    notes = true;
  } else if (page == "Sheets") {
    SetSheetCriteria();
    sheets = true;
  } else if (page == "Attachments") {
    SetAttachmentCriteria();
    attachments = true;
  } else if (page == "Global") {
    SetGlobalCriteria();
    sheets = notes = attachments = true;
  } else {
    return false;
  }
  return true;
}

void TfrmSearch::SetNoteCriteria() {
  TC& search = *ContainerSearch;
  // LastSearchText takes the page's first text field, already trimmed by TrimFields.
  LastSearchText = edt_notecaption->text();
  SetFirst(search, kNoteCaption, Pattern(edt_notecaption), chk_notecaptioncasesensitive);
  // The colour is passed whatever the box state; the box sets only the active flag.
  search.SetNoteColorActive(chk_notecolor->isChecked());
  search.SetNoteColor(pnl_notecolor->GetColor());
  // The memo and the sheet caption each fill slot 0 of their own group, each with its own case
  // box.
  SetFirst(search, kNoteMemo, Pattern(edt_notememo), chk_notememocasesensitive);
  SetFirst(search, kNoteSheetCaption, Pattern(edt_noteonsheetcaption), chk_noteonsheetcaptioncasesensitive);
  search.SetNoteSheetColorActive(chk_noteonsheetcolor->isChecked());
  search.SetNoteSheetColor(pnl_noteonsheetcolor->GetColor());
}

void TfrmSearch::SetSheetCriteria() {
  TC& search = *ContainerSearch;
  LastSearchText = edt_sheetcaption->text();
  SetFirst(search, kSheetCaption, Pattern(edt_sheetcaption), chk_sheetcaptioncasesensitive);
  search.SetSheetColorActive(chk_sheetcolor->isChecked());
  // As on the Notes page, the colour is passed even when its box is unticked.
  search.SetSheetColor(pnl_sheetcolor->GetColor());
}

void TfrmSearch::SetAttachmentCriteria() {
  TC& search = *ContainerSearch;
  LastSearchText = edt_attachmentcaption->text();
  SetFirst(search, kAttachmentCaption, Pattern(edt_attachmentcaption), chk_attachmentcaptioncasesensitive);
  // The caption and the file name are separate groups, each with its own case flag.
  SetFirst(search, kAttachmentFileName, Pattern(edt_attachmentfilename), chk_attachmentfilenamecasesensitive);
}

// Every text group takes the four global fields; the colour groups are off.
void TfrmSearch::SetGlobalCriteria() {
  TC& search = *ContainerSearch;
  // Only the first box becomes LastSearchText, even when the other three hold text.
  LastSearchText = cbGlobalText1->currentText();
  // One case box governs all six groups.
  const bool caseSensitive = chk_globaltextcasesensitive->isChecked();
  for (const TTextSetters* group :
       {&kNoteCaption, &kNoteMemo, &kNoteSheetCaption, &kSheetCaption, &kAttachmentCaption, &kAttachmentFileName}) {
    // For example, boxes "a", "", "c" and "" make slots 0 and 2 active in every group with the
    // patterns "a" and "c", and slots 1 and 3 inactive with empty patterns.
    for (int k = 0; k < 4; ++k)
      SetPattern(search, *group, k, Pattern(GlobalTexts()[k]->currentText()));
    (search.*group->CaseSensitive)(caseSensitive);
  }
  // The colour filters are switched off, so a colour left from the Notes or Sheets page does not
  // narrow a Global search.
  search.SetNoteColorActive(false);
  search.SetNoteSheetColorActive(false);
  search.SetSheetColorActive(false);
}

void TfrmSearch::btn_clearClick() {
  // The old hits are hidden until the next search.
  trvSearchResults->hide();
  for (QLineEdit* edit : {edt_notecaption, edt_notememo, edt_noteonsheetcaption, edt_sheetcaption,
                          edt_attachmentcaption, edt_attachmentfilename})
    edit->clear();
  for (QCheckBox* box : {chk_notecaptioncasesensitive, chk_notememocasesensitive, chk_noteonsheetcaptioncasesensitive,
                         chk_sheetcaptioncasesensitive, chk_attachmentcaptioncasesensitive,
                         chk_attachmentfilenamecasesensitive, chk_globaltextcasesensitive})
    box->setChecked(false);
  // The colour boxes are unticked through Uncheck, so their panels are disabled and hatched as if
  // the user had clicked.
  Uncheck(chk_notecolor, [this] { chk_notecolorClick(); });
  Uncheck(chk_noteonsheetcolor, [this] { chk_noteonsheetcolorClick(); });
  Uncheck(chk_sheetcolor, [this] { chk_sheetcolorClick(); });
  // All three panels go back to white, whatever their colour or hatch was before.
  for (TSearchColorPanel* panel : {pnl_notecolor, pnl_noteonsheetcolor, pnl_sheetcolor})
    panel->SetColor(clWhite);
  for (QComboBox* box : GlobalTexts())
    box->setEditText(QString());
  // ContainerSearch may be null; this handler also runs on every tab change.
  if (ContainerSearch) ContainerSearch->Clear();
  // Focus moves only when the Global page is active.
  if (SearchKind->currentWidget() == Global) cbGlobalText1->setFocus();
}

void TfrmSearch::SearchKindChange() {
  // Every page switch is a new search. The fields, boxes and engine criteria of all pages are
  // reset, so no criteria carry from one page to another.
  btn_clearClick();
  // For example, the Notes page gives the title "Search Notes".
  setWindowTitle("Search " + ActivePageName());
}

namespace {

// A colour box: the panel takes colours while its box is ticked; the hatch covers it otherwise.
void FollowColorBox(const QCheckBox* box, TSearchColorPanel* panel) {
  // Shape is shown exactly when the panel is disabled: an unticked box disables the panel and
  // shows Shape.
  panel->setEnabled(box->isChecked());
  panel->Shape->setVisible(!panel->isEnabled());
}

} // namespace

// These handlers run on the boxes' clicked signal and from Uncheck.
void TfrmSearch::chk_notecolorClick() { FollowColorBox(chk_notecolor, pnl_notecolor); }
void TfrmSearch::chk_noteonsheetcolorClick() { FollowColorBox(chk_noteonsheetcolor, pnl_noteonsheetcolor); }
void TfrmSearch::chk_sheetcolorClick() { FollowColorBox(chk_sheetcolor, pnl_sheetcolor); }
// The Notes panels reach these handlers on a single click (Clicked), the Sheets panel on a double
// click (DoubleClicked).
void TfrmSearch::pnl_notecolorDblClick() { ChooseColor(pnl_notecolor); }
void TfrmSearch::pnl_noteonsheetcolorDblClick() { ChooseColor(pnl_noteonsheetcolor); }
void TfrmSearch::pnl_sheetcolorDblClick() { ChooseColor(pnl_sheetcolor); }

void TfrmSearch::ChooseColor(TSearchColorPanel* panel) {
  // The dialog starts from the colour last confirmed in it, shared by all three panels, not from
  // the panel's own colour.
  TColor color = FDialogColor;
  // Cancelling leaves both FDialogColor and the panel unchanged.
  if (!Dialogs().ColorDialog(color)) return;
  FDialogColor = color;
  panel->SetColor(color);
}

void TfrmSearch::btnExportClick() {
  // With no export window, nothing happens.
  if (!ExpDataFrm) return;
  // The export window is told which search window it serves, then shown, raised and activated.
  ExpDataFrm->SearchWindow = this;
  ExpDataFrm->show();
  ExpDataFrm->raise();
  ExpDataFrm->activateWindow();
}

} // namespace qel
