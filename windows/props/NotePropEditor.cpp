// The note window's "&Memo" page: tool bar, ruler, menus and the formatting of the text.
#include "NoteProp.h"
#include "platform/Errors.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtConvert.h"
#include "windows/FlowLayout.h"
#include "windows/richedit/RichEditURL.h"
#include "windows/richedit/RtfFormat.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace qel {
namespace {

QAction* CheckAction(QToolBar* bar, const QString& text, const QString& hint) {
  QAction* action = bar->addAction(text);
  action->setToolTip(hint);
  action->setCheckable(true);
  return action;
}

} // namespace

void TNotePrp::CreateMemoPage() {
  // The page is built top to bottom; CreateToolBar and CreateRuler need TS_Memo to exist, and the
  // status bar is created after the splitter.
  TS_Memo = new QWidget(PC_Note);
  PC_Note->addTab(TS_Memo, "&Memo");
  auto* column = new QVBoxLayout(TS_Memo);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  CreateToolBar();
  CreateRuler();
  auto* splitter = new QSplitter(Qt::Vertical, TS_Memo);
  RichEditURL1 = new TRichEditURL(splitter);
  RichEditURL1->setToolTip("Enter your text. ");
  RichEditURL1->OnURLClick = [this](TRichEditURL*, const QString& url) { RichEditURL1URLClick(url); };
  // Keys the editor leaves unused go to the main menu's shortcuts, which MainMenuShortcut tries
  // only when this editor is outside the main window.
  RichEditURL1->OnProgramKey = [this](QKeyEvent* key) { return MainMenuShortcut(RichEditURL1, key); };
  RichEditURL1->installEventFilter(this);
  // The viewport gets its own filter because drag and drop events arrive there, not at the editor;
  // eventFilter checks the two separately.
  RichEditURL1->viewport()->installEventFilter(this);
  SetTextMargins();
  // Clearing after SetTextMargins keeps the setup out of the undo history.
  RichEditURL1->document()->clearUndoRedoStacks();
  CreateLinkLists(splitter);
  // Sizes for the editor and the two link lists that CreateLinkLists put below it.
  splitter->setSizes({300, 136, 136});
  StatusBar = new QStatusBar(TS_Memo);
  StatusBar->setSizeGripEnabled(false);
  // The middle panel holds the "Modified" mark written by ShowModifiedMark.
  const int widths[] = {120, 60, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setFixedWidth(widths[i]);
    StatusBar->addWidget(StatusPanels[i]);
  }
  StatusPanels[1]->setAlignment(Qt::AlignCenter);
  // The link under the mouse shows where it goes.
  RichEditURL1->OnLinkStatus = [this](const QString& status) {
    if (status.isEmpty())
      StatusBar->clearMessage();
    else
      StatusBar->showMessage(status);
  };
  for (QWidget* part : {PN_ToolBars, Ruler, static_cast<QWidget*>(splitter), static_cast<QWidget*>(StatusBar)})
    column->addWidget(part, part == splitter ? 1 : 0);
  // Fires when the modified flag flips, which keeps the Modified panel current.
  connect(RichEditURL1->document(), &QTextDocument::modificationChanged, this, &TNotePrp::RichEditChange);
  WatchText(RichEditURL1);
  connect(RichEditURL1, &QTextEdit::currentCharFormatChanged, this, &TNotePrp::SelectionChange);
  // Format and cursor moves both refresh the tool bar through SelectionChange.
  connect(RichEditURL1, &QTextEdit::cursorPositionChanged, this, &TNotePrp::SelectionChange);
}

void TNotePrp::CreateToolBar() {
  // The bars wrap into rows, so a narrow window shows every button.
  PN_ToolBars = new QWidget(TS_Memo);
  auto* rows = new TFlowLayout(PN_ToolBars);
  const auto bar = [this, rows] {
    auto* tools = new QToolBar(PN_ToolBars);
    rows->addWidget(tools);
    return tools;
  };
  StandardToolBar = bar();
  StandardToolBar->addAction("Date", this, &TNotePrp::DateTimeClick)->setToolTip("Insert today's date and time");
  StandardToolBar->addAction("Print", this, &TNotePrp::FilePrint)->setToolTip("Print current file");
  StandardToolBar->addAction("Find", this, &TNotePrp::bnREURLReplaceClick)->setToolTip("Find and/or Replace");
  QToolBar* fonts = bar();
  FontName = new QComboBox(fonts);
  FontName->setEditable(true);
  // Room for the name it shows first.
  FontName->setMinimumContentsLength(13);
  FontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FontName->setMaxVisibleItems(10);
  FontName->setToolTip("Font Name");
  FontName->setStatusTip("Select font name");
  FontSize = new QSpinBox(fonts);
  FontSize->setRange(1, 1638);
  FontSize->setValue(10);
  FontSize->setToolTip("Font Size");
  FontSize->setStatusTip("Select font size");
  fonts->addWidget(FontName);
  fonts->addWidget(FontSize);
  QToolBar* format = bar();
  BoldButton = CheckAction(format, "B", "Bold");
  ItalicButton = CheckAction(format, "I", "Italic");
  UnderlineButton = CheckAction(format, "U", "Underline");
  BulletsButton = CheckAction(format, "\u2022", "Bullets");
  BulletsButton->setStatusTip("Enter bullet mode");
  LeftAlign = CheckAction(format, "L", "Align Left");
  CenterAlign = CheckAction(format, "C", "Center");
  RightAlign = CheckAction(format, "R", "Align Right");
  // The group makes the three alignment buttons exclusive.
  auto* aligns = new QActionGroup(this);
  for (QAction* align : {LeftAlign, CenterAlign, RightAlign})
    aligns->addAction(align);
  QToolBar* edit = bar();
  edit->addAction("Cut", this, &TNotePrp::EditCut)->setToolTip("Delete selected item");
  edit->addAction("Copy", this, &TNotePrp::EditCopy)->setToolTip("Copy selected item to clipboard");
  edit->addAction("Paste", this, &TNotePrp::EditPaste)->setToolTip("Paste contents of clipboard");
  edit->addAction("Undo", this, &TNotePrp::EditUndo)->setToolTip("Undo the last action");
  // Every choice applies, also that of the name the box shows already.
  connect(FontName, &QComboBox::activated, this, &TNotePrp::FontNameChange);
  // This also fires when SelectionChange sets the value; ApplyFormat ignores it then because
  // UpdatingControls is set.
  connect(FontSize, &QSpinBox::valueChanged, this, &TNotePrp::FontSizeChange);
  connect(BoldButton, &QAction::triggered, this, &TNotePrp::BoldButtonClick);
  connect(ItalicButton, &QAction::triggered, this, &TNotePrp::ItalicButtonClick);
  connect(UnderlineButton, &QAction::triggered, this, &TNotePrp::UnderlineButtonClick);
  connect(BulletsButton, &QAction::triggered, this, &TNotePrp::BulletsButtonClick);
  // The tags follow the order of kAlign in AlignButtonClick (left 0, right 1, center 2), not the
  // button order.
  connect(LeftAlign, &QAction::triggered, this, [this] { AlignButtonClick(0); });
  connect(RightAlign, &QAction::triggered, this, [this] { AlignButtonClick(1); });
  connect(CenterAlign, &QAction::triggered, this, [this] { AlignButtonClick(2); });
}

void TNotePrp::CreateRuler() {
  Ruler = new QWidget(TS_Memo);
  Ruler->setFixedHeight(25);
  auto* line = new QFrame(Ruler);
  line->setFrameShape(QFrame::HLine);
  // The line is 2000 pixels long so it spans any window width; the ruler clips the rest.
  line->setGeometry(4, 12, 2000, 2);
  const QFont markers("Arial", 7);
  FirstInd = new QLabel("\u25BC", Ruler);
  LeftInd = new QLabel("\u25B2", Ruler);
  RightInd = new QLabel("\u25B2", Ruler);
  for (QLabel* marker : {FirstInd, LeftInd, RightInd})
    marker->setFont(markers);
  FirstInd->move(2, 2);
  LeftInd->move(2, 12);
  // The right marker starts from the ruler's width at creation; SelectionChange places it again
  // using the current width.
  RightInd->move(Ruler->width() - 6, 14);
}

void TNotePrp::CreateMenus() {
  // Needs RichEditURL1 for the context menu below, so it must run after CreateMemoPage.
  QMenu* file = MainMenu->addMenu("&File");
  file->addAction("&New", this, &TNotePrp::FileNew)->setStatusTip("Create a new file");
  file->addAction("&Open...", QKeySequence("Ctrl+O"), this, &TNotePrp::FileOpen)->setStatusTip("Open an existing file");
  file->addAction("&Save", QKeySequence("Ctrl+S"), this, &TNotePrp::FileSave)->setStatusTip("Save current file");
  file->addAction("Save &As...")->setStatusTip("Save current file under a new name");
  file->addSeparator();
  file->addAction("&Print", QKeySequence("Ctrl+P"), this, &TNotePrp::FilePrint)->setStatusTip("Print current file");
  file->addSeparator();
  file->addAction("E&xit", QKeySequence("Alt+X"))->setStatusTip("Exit this application");
  QMenu* edit = MainMenu->addMenu("&Edit");
  edit->addAction("&Undo", QKeySequence("Ctrl+Z"), this, &TNotePrp::EditUndo)->setStatusTip("Undo the last action");
  edit->addSeparator();
  edit->addAction("Cu&t", QKeySequence("Ctrl+X"), this, &TNotePrp::EditCut)->setStatusTip("Delete selected item");
  edit->addAction("&Copy", QKeySequence("Ctrl+C"), this, &TNotePrp::EditCopy)
      ->setStatusTip("Copy selected item to clipboard");
  edit->addAction("&Paste", QKeySequence("Ctrl+V"), this, &TNotePrp::EditPaste)
      ->setStatusTip("Paste contents of clipboard");
  edit->addSeparator();
  edit->addAction("&Font...");
  MainMenu->addMenu("&Help")->addAction("&About...")->setStatusTip("Show program information");
  cmn_memoload = new QMenu(this);
  cmn_memoload->addAction("Cu&t", QKeySequence("Ctrl+X"), this, &TNotePrp::MI_CutClick);
  cmn_memoload->addAction("&Copy", QKeySequence("Ctrl+C"), this, &TNotePrp::MI_CopyClick);
  cmn_memoload->addAction("&Paste", QKeySequence("Ctrl+V"), this, &TNotePrp::MI_PasteClick);
  cmn_memoload->addSeparator();
  // Ctrl+F and Ctrl+L typed in the editor are handled by eventFilter, not by these menu shortcuts.
  cmn_memoload->addAction("&Load from file", QKeySequence("Ctrl+L"), this, &TNotePrp::MI_loadfileClick);
  RichEditURL1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RichEditURL1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { cmn_memoload->popup(RichEditURL1->viewport()->mapToGlobal(at)); });
  // Filters are pairs of description and pattern, separated by bars.
  OpenDialog.Filter = SaveDialog.Filter = "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT";
  dlg_openfile.Filter = "Text files|*.txt";
}

void TNotePrp::FormShow() {
  // The menu and its shortcuts belong to a note window of its own, not to a page.
  MainMenu->setVisible(isWindow());
  // Every item of each menu is enabled only in a free window, so its shortcuts do nothing on a
  // page.
  for (QAction* menu : MainMenu->actions())
    for (QAction* action : menu->menu()->actions())
      action->setEnabled(isWindow());
  // The font list is filled on the first show only; the blocker keeps filling and preselecting
  // from reaching the format handlers.
  if (FontName->count() == 0) {
    const QSignalBlocker blocker(FontName);
    QStringList families = FontFamilyNames();
    // Names are cut to 32 characters before sorting.
    for (QString& family : families)
      family.truncate(32);
    families.sort();
    FontName->addItems(families);
    FontName->setCurrentText("MS Sans Serif");
  }
  SetLinkCaptions();
  PC_NoteEnter();
  // Refreshes the Modified panel to match the document.
  RichEditChange();
  // A page of another window leaves the focus where its owner has it.
  if (isWindow() && PC_Note->currentWidget() == TS_Memo) RichEditURL1->setFocus();
}

// The margin is layout, not an edit: text unchanged since it was loaded stays unchanged.
void TNotePrp::SetTextMargins() {
  QTextDocument* text = RichEditURL1->document();
  // A margin already at 6 means the work is done, so repeated calls change nothing.
  if (text->documentMargin() == 6) return;
  const bool modified = text->isModified();
  // For text unchanged since loading, the rich text is taken before the margin changes and marked
  // stored afterwards, so ChangedSinceLoad stays false.
  const bool unchanged = !RichEditURL1->ChangedSinceLoad();
  const std::string loaded = unchanged ? RichEditURL1->GetRichText() : std::string();
  text->setDocumentMargin(6);
  if (unchanged) {
    RichEditURL1->MarkStored(loaded);
    ClearEdited(RichEditURL1);
  }
  // The modified flag is restored to its value from before the margin change.
  text->setModified(modified);
}

void TNotePrp::SelectionChange() {
  // While the flag is set, handlers fired by setChecked and setValue below do not write formats
  // back; the guard clears it on every exit.
  UpdatingControls = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{UpdatingControls};
  const QTextCursor cursor = RichEditURL1->textCursor();
  const TRtfParagraph paragraph = TRtfParagraph::FromBlock(cursor.block());
  // Indents in twips: 15 of them make a pixel of the ruler.
  FirstInd->move((paragraph.LeftTwips + paragraph.FirstTwips) / 15 + 2, FirstInd->y());
  LeftInd->move(paragraph.LeftTwips / 15 + 2, LeftInd->y());
  // E.g. on a 400-pixel ruler with RightTwips 0: 400 - 6 - 120 / 15 = 386.
  RightInd->move(Ruler->width() - 6 - (paragraph.RightTwips + 120) / 15, RightInd->y());
  const TRtfRun run =
      TRtfRun::FromCharFormat(RichEditURL1->currentCharFormat(), RichEditURL1->document()->defaultFont());
  BoldButton->setChecked(run.Bold);
  ItalicButton->setChecked(run.Italic);
  UnderlineButton->setChecked(run.Underline);
  BulletsButton->setChecked(paragraph.Bullet);
  // Half points are halved with integer division: 21 half points show as 10.
  FontSize->setValue(run.HalfPoints / 2);
  // A family missing from the list is shown as edit text rather than left unselected.
  const int family = FontName->findText(run.Family);
  if (family >= 0)
    FontName->setCurrentIndex(family);
  else
    FontName->setEditText(run.Family);
  LeftAlign->setChecked(paragraph.Align == TRtfAlign::Left);
  RightAlign->setChecked(paragraph.Align == TRtfAlign::Right);
  CenterAlign->setChecked(paragraph.Align == TRtfAlign::Center);
}

void TNotePrp::ShowModifiedMark(bool Modified) { StatusPanels[1]->setText(Modified ? "Modified" : ""); }

void TNotePrp::RichEditChange() { ShowModifiedMark(RichEditURL1->document()->isModified()); }

void TNotePrp::ApplyFormat(const QTextCharFormat& format) {
  // Both while the controls follow the cursor and while loading, changes of the controls are not
  // applied to the text.
  if (UpdatingControls || Loading) return;
  RichEditURL1->mergeCurrentCharFormat(format);
}

void TNotePrp::FontSizeChange() {
  QTextCharFormat format;
  format.setFontPointSize(FontSize->value());
  ApplyFormat(format);
}

void TNotePrp::FontNameChange() {
  const int index = FontName->currentIndex();
  // The index is negative when nothing in the list is selected.
  if (index < 0) return;
  QTextCharFormat format;
  format.setFontFamilies(QStringList{FontName->itemText(index)});
  ApplyFormat(format);
}

void TNotePrp::BoldButtonClick() {
  QTextCharFormat format;
  format.setFontWeight(BoldButton->isChecked() ? QFont::Bold : QFont::Normal);
  ApplyFormat(format);
}

void TNotePrp::ItalicButtonClick() {
  QTextCharFormat format;
  format.setFontItalic(ItalicButton->isChecked());
  ApplyFormat(format);
}

void TNotePrp::UnderlineButtonClick() {
  QTextCharFormat format;
  format.setFontUnderline(UnderlineButton->isChecked());
  ApplyFormat(format);
}

void TNotePrp::AlignButtonClick(int Tag) {
  if (UpdatingControls || Loading) return;
  static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  // Tags outside 0 to 2 are ignored.
  if (Tag >= 0 && Tag < 3) RichEditURL1->setAlignment(kAlign[Tag]);
}

void TNotePrp::BulletsButtonClick() {
  if (UpdatingControls || Loading) return;
  QTextCursor cursor = RichEditURL1->textCursor();
  if (BulletsButton->isChecked()) {
    // Checking makes a disc list only when the cursor's paragraph is not in a list yet.
    if (!cursor.currentList()) cursor.createList(QTextListFormat::ListDisc);
    return;
  }
  // Unchecking takes every paragraph from the selection's start to its end out of its list; the
  // loop stops after the last one.
  QTextBlock block = RichEditURL1->document()->findBlock(cursor.selectionStart());
  const QTextBlock last = RichEditURL1->document()->findBlock(cursor.selectionEnd());
  for (; block.isValid(); block = block.next()) {
    if (QTextList* list = block.textList()) list->remove(block);
    if (block == last) break;
  }
}

void TNotePrp::DateTimeClick() {
  // When the window's item is gone, CloseIfGone returns true and the text is left alone.
  if (CloseIfGone()) return;
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  // Inserts the locale's short date and long time, separated by a space, at the cursor.
  RichEditURL1->insertPlainText(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                                locale.toString(now.time(), QLocale::LongFormat));
}

void TNotePrp::MI_CutClick() { RichEditURL1->cut(); }
void TNotePrp::MI_CopyClick() { RichEditURL1->copy(); }
void TNotePrp::MI_PasteClick() { RichEditURL1->paste(); }
void TNotePrp::EditUndo() { RichEditURL1->undo(); }
void TNotePrp::EditCut() { RichEditURL1->cut(); }
void TNotePrp::EditCopy() { RichEditURL1->copy(); }
void TNotePrp::EditPaste() { RichEditURL1->paste(); }

void TNotePrp::MI_loadfileClick() {
  if (CloseIfGone()) return;
  // A failed load is shown as an error; UpdateItem runs even when the dialog was cancelled.
  if (Dialogs().OpenDialog(dlg_openfile)) Reported([this] { RichEditURL1->LoadFromFile(dlg_openfile.FileName); });
  UpdateItem(true);
}

void TNotePrp::RichEditURL1URLClick(const QString& URL) { OpenURL(URL); }

bool TNotePrp::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the editor calls RichEditURL1Exit; the event still goes on to the editor.
  if (watched == RichEditURL1 && event->type() == QEvent::FocusOut) RichEditURL1Exit();
  if (watched == RichEditURL1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only Ctrl with no other modifier counts; the key is consumed so the editor does not see it.
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_F) {
      bnREURLReplaceClick();
      return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_L) {
      MI_loadfileClick();
      return true;
    }
  }
  if (RichEditURL1 && watched == RichEditURL1->viewport()) {
    auto* drop = dynamic_cast<QDropEvent*>(event);
    // Only drags whose first URL is a local file are taken; enter and move events are accepted
    // too, so the drop is allowed.
    if (drop && drop->mimeData()->hasUrls() && drop->mimeData()->urls().value(0).isLocalFile()) {
      drop->acceptProposedAction();
      if (event->type() == QEvent::Drop) {
        QStringList files;
        for (const QUrl& url : drop->mimeData()->urls())
          files << url.toLocalFile();
        FilesDropped(files);
      }
      // Returning true keeps the editor from inserting the dropped data itself.
      return true;
    }
  }
  if (watched == IM_Logo && LogoEvent(event)) return true;
  // Each of the nine targets is offered the event in turn.
  for (int place = 0; place < 9; ++place)
    if (watched == Targets[place] && TargetEvent(place, event)) return true;
  return TPropertyFrm::eventFilter(watched, event);
}

} // namespace qel
