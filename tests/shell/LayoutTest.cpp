// Every window and dialog of the program, opened at its own size: no label, button, check
// box, radio button, group box title, tab, header or status bar message has less room than its
// text needs or shares its place with another control, no label shows a literal "&", and a
// dialog's title bar holds its whole title.
#include "ShellFixture.h"

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtConvert.h"
#include "shell/About.h"
#include "shell/AutoSave.h"
#include "shell/Main.h"
#include "shell/QELStart.h"
#include "shell/SaveLoad.h"
#include "windows/links/EditLink.h"
#include "windows/links/NewLink.h"
#include "windows/links/RelationFrm.h"
#include "windows/nav/Navigator.h"
#include "windows/props/AttachmentProp.h"
#include "windows/props/NoteProp.h"
#include "windows/props/NotePropReplaceDialog.h"
#include "windows/props/SheetProp.h"
#include "windows/search/ExportData.h"
#include "windows/search/Search.h"
#include "windows/search/SearchColorPanel.h"
#include "windows/sheet/SheetForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <set>

namespace qel::test {
namespace {

// The style options the widgets draw with (their builders are protected).
struct TButtonOption : QPushButton {
  using QPushButton::initStyleOption;
};
// The using-declaration makes the base class's protected initStyleOption public here, and its
// member pointer keeps the base class type, so the checks below call it through "->*" on ordinary
// widgets without ever building one of these structs.
struct TCheckOption : QCheckBox {
  using QCheckBox::initStyleOption;
};
// Same access trick for radio buttons; CheckRadio then asks the style for the contents rect beside
// the indicator.
struct TRadioOption : QRadioButton {
  using QRadioButton::initStyleOption;
};
// Same access trick for group boxes; the filled option is what the style needs to place the title.
struct TGroupOption : QGroupBox {
  using QGroupBox::initStyleOption;
};
// QTabBar's builder also takes a tab index, so CheckTabs fills one option per tab.
struct TTabOption : QTabBar {
  using QTabBar::initStyleOption;
};

// The text as shown where "&" marks a mnemonic ("&&" shows one "&"). A label without a buddy
// shows every "&" as it is.
QString Shown(const QString& text) {
  // A "&" followed by a character is dropped and that character kept, so "&&" yields one "&" and
  // "R&D" yields "RD". A "&" at the very end has nothing after it and stays.
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// True exactly when a single "&" marks a character: "R&D" shows as "RD" but collapses to "R&D", so
// the two differ. "R&&D" gives "R&D" both ways, and a trailing "A&" gives "A&" both ways, so
// neither is reported.
bool HasLiteralAmpersand(const QString& text) { return Shown(text) != QString(text).replace("&&", "&"); }

// Measures one window's texts against the room the style gives them and gathers each problem as a
// line of text. The results go into a set, so a problem met again on later stacked pages is
// reported once.
class TLayoutCheck {
public:
  // The window is only pointed to; the test that builds the check keeps it alive while Run works.
  explicit TLayoutCheck(QWidget* window) : FWindow(window) {}

  // Checks the window with every page of every stacked widget (tab pages included) shown in turn.
  std::set<std::string> Run() {
    // The window is checked as it stands first, then once more for each page of each stacked
    // widget.
    CheckShown();
    // findChildren also returns stacks nested in other stacks' pages. ShowPath makes their outer
    // pages current first; otherwise the inner pages stay invisible to the window and CheckShown
    // would skip everything on them.
    for (QStackedWidget* stack : FWindow->findChildren<QStackedWidget*>()) {
      ShowPath(stack);
      const int current = stack->currentIndex();
      for (int i = 0; i < stack->count(); ++i) {
        stack->setCurrentIndex(i);
        CheckShown();
      }
      // Only this stack is put back; outer stacks that ShowPath switched keep the page that holds
      // it.
      stack->setCurrentIndex(current);
    }
    return FCut;
  }

private:
  // Makes each stacked widget above the widget show the page that holds it.
  static void ShowPath(QWidget* widget) {
    // Climbs from the widget to the top, and wherever a parent is a QStackedWidget, the child on
    // the path becomes its current page.
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
      if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget())) stack->setCurrentWidget(child);
  }

  void CheckShown() {
    // Lets the layouts settle after a page switch or show, so the geometry read below is current.
    QApplication::processEvents();
    // The title bar is measured only for framed top-level dialogs. Sub-windows of the MDI area and
    // frameless windows draw no such title.
    if (FWindow->isWindow() && !qobject_cast<QMdiSubWindow*>(FWindow->parentWidget()) &&
        !(FWindow->windowFlags() & Qt::FramelessWindowHint) && FWindow->windowFlags().testFlag(Qt::Dialog) &&
        FWindow->width() < TitleBarWidth(FWindow->windowTitle()))
      Report(FWindow, "title " + FWindow->windowTitle(), QSize(TitleBarWidth(FWindow->windowTitle()), 0),
             FWindow->size());
    QList<QWidget*> widgets = FWindow->findChildren<QWidget*>();
    // The window itself is judged too, so a window that is itself a label or status bar (the link
    // hint, say) gets checked.
    widgets.prepend(FWindow);
    // Rebuilt on every pass, because the visible widgets change with the current stack pages.
    CollectCovering(widgets);
    for (QWidget* widget : widgets) {
      // isVisibleTo(FWindow) skips widgets on pages not shown right now; they are reached on the
      // pass that shows their page.
      if (!widget->isVisibleTo(FWindow) && widget != FWindow) continue;
      if (widget->isWindow() && widget != FWindow) continue; // checked as a window of its own
      // Each widget gets at most one check, chosen by its class. Tool buttons that show only an
      // icon have no text to fit.
      if (auto* label = qobject_cast<QLabel*>(widget))
        CheckLabel(label);
      else if (auto* button = qobject_cast<QPushButton*>(widget))
        CheckButton(button);
      else if (auto* check = qobject_cast<QCheckBox*>(widget))
        CheckCheck(check);
      else if (auto* radio = qobject_cast<QRadioButton*>(widget))
        CheckRadio(radio);
      else if (auto* box = qobject_cast<QGroupBox*>(widget))
        CheckGroup(box);
      else if (auto* tabs = qobject_cast<QTabBar*>(widget))
        CheckTabs(tabs);
      else if (auto* header = qobject_cast<QHeaderView*>(widget))
        CheckHeader(header);
      else if (auto* bar = qobject_cast<QStatusBar*>(widget))
        CheckStatusBar(bar);

      else if (auto* tool = qobject_cast<QToolButton*>(widget);
               tool && tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
        Judge(tool, tool->text(), tool->contentsRect().adjusted(2, 0, -2, 0), {}, Qt::AlignCenter);
    }
  }

  void CheckLabel(QLabel* label) {
    const QString text = label->text();
    // A label showing a pixmap draws no text, so there is nothing to measure.
    if (text.isEmpty() || !label->pixmap().isNull()) return;
    // The margin is taken off every side; a margin of 4 on a 100x20 contents rect leaves 92x12.
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // Font metrics cannot measure rich text, so the label's own size hint is used. When the label
    // wraps, the needed height comes from its current width instead.
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
      const QSize need =
          label->wordWrap() ? QSize(room.width(), label->heightForWidth(label->width())) : label->sizeHint();
      if (need.width() > label->width() || need.height() > label->height()) Report(label, text, need, label->size());
      return;
    }
    // A literal "&" is reported without sizes, since it is a text fault and not a lack of room.
    // With a buddy, "&" marks a mnemonic, as Shown describes.
    if (!label->buddy() && HasLiteralAmpersand(text)) Report(label, text + " (a literal &)", {}, {});
    const QFontMetrics metrics = label->fontMetrics();
    // The flags match how the label draws: mnemonics only with a buddy, and wrapping only when
    // set. An unwrapped label is measured at a huge width, so the result is its one-line length.
    const int flags = (label->buddy() ? Qt::TextShowMnemonic : 0) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QSize need =
        metrics.boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags, text).size();
    // The label's alignment decides where the text sits in the room, and the overlap test in Judge
    // uses that spot.
    Judge(label, text, room, need, label->alignment());
  }

  void CheckButton(QPushButton* button) {
    QStyleOptionButton option;
    (button->*(&TButtonOption::initStyleOption))(&option);
    // The text is measured as drawn, with the mnemonic marker removed. An icon adds its width plus
    // a gap of 4.
    QSize need = button->fontMetrics().size(Qt::TextShowMnemonic, option.text);
    if (!option.icon.isNull()) need.rwidth() += option.iconSize.width() + 4;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // A button with no text, such as one showing only an icon, is not judged.
    if (!option.text.isEmpty()) Judge(button, option.text, room, need, Qt::AlignCenter);
  }

  void CheckCheck(QCheckBox* check) {
    QStyleOptionButton option;
    (check->*(&TCheckOption::initStyleOption))(&option);
    // No size is passed, so Judge measures the option text itself against the contents rect beside
    // the check mark.
    Judge(check, option.text, check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check));
  }

  void CheckRadio(QRadioButton* radio) {
    QStyleOptionButton option;
    (radio->*(&TRadioOption::initStyleOption))(&option);
    Judge(radio, option.text, radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio));
  }

  void CheckGroup(QGroupBox* box) {
    // A group box without a title draws only its frame.
    if (box->title().isEmpty()) return;
    QStyleOptionGroupBox option;
    (box->*(&TGroupOption::initStyleOption))(&option);
    // The style's label rect can stretch past the box. Cutting it down to the box means a title
    // wider than the box shows up as too little room.
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    Judge(box, box->title(), label.intersected(box->rect()));
  }

  void CheckTabs(QTabBar* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
      // Hidden tabs take no room and are skipped.
      if (!tabs->isTabVisible(i)) continue;
      QStyleOptionTab option;
      (tabs->*(&TTabOption::initStyleOption))(&option, i);
      const QRect text = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &option, tabs);
      const QRect tab = tabs->tabRect(i);
      const QSize need = tabs->fontMetrics().size(Qt::TextShowMnemonic, tabs->tabText(i));
      // A tab is also reported when its rect runs past either end of the bar, even if its text
      // fits, because then it cannot be seen whole. The room reported is the part that lies inside
      // the bar.
      if (need.width() > text.width() || tab.left() < 0 || tab.right() >= tabs->width())
        Report(tabs, tabs->tabText(i), need, tab.intersected(tabs->rect()).size());
    }
  }

  void CheckHeader(QHeaderView* header) {
    QAbstractItemModel* model = header->model();
    // A header with no model has no section texts.
    if (!model) return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i)) continue;
      const QString text = model->headerData(i, header->orientation()).toString();
      if (text.isEmpty()) continue;
      // Any "&" is reported here, since nothing in this check treats header text as a mnemonic.
      if (text.contains('&')) Report(header, text + " (a literal &)", {}, {});
      // The width needed is the text's advance plus the style's header margin on each side.
      const QSize need(header->fontMetrics().horizontalAdvance(text) + 2 * margin, header->fontMetrics().height());
      // A horizontal header gives each section its own width and the header's height; a vertical
      // one gives the reverse.
      const QSize room = header->orientation() == Qt::Horizontal ? QSize(header->sectionSize(i), header->height())
                                                                 : QSize(header->width(), header->sectionSize(i));
      if (need.width() > room.width() || need.height() > room.height()) Report(header, text, need, room);
    }
  }

  // A status bar draws its message itself, from 6 pixels in, beside its permanent widgets.
  void CheckStatusBar(QStatusBar* bar) {
    // Only a temporary message set with showMessage is measured; an empty one means there is
    // nothing to check.
    const QString message = bar->currentMessage();
    if (message.isEmpty()) return;
    // The room runs from 6 pixels in to 12 short of the right edge. It then ends just before the
    // leftmost visible child that starts to the right of the room's left edge: on an 800 pixel bar
    // with a widget at x=600, the right edge becomes 599.
    QRect room = bar->rect().adjusted(6, 0, -12, 0);
    for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(bar) && child->geometry().left() > room.left())
        room.setRight(std::min(room.right(), child->geometry().left() - 1));
    Judge(bar, message, room, bar->fontMetrics().size(Qt::TextSingleLine, message));
  }

  // Whether the widget shows what lies below it around its text.
  static bool SeeThrough(const QWidget* widget) {
    // A widget that fills its own background hides anything below it, so a sibling underneath can
    // only show through the ones listed here, and only when autoFillBackground is off.
    return !widget->autoFillBackground() &&
           (qobject_cast<const QLabel*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
            qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
            qobject_cast<const QStatusBar*>(widget) || qobject_cast<const QToolButton*>(widget));
  }

  // The text needs its size within the room, and no other control may share its place: one
  // drawn above it covers it, and one below shows through where the text's widget is clear.
  void Judge(QWidget* widget, const QString& text, const QRect& room, QSize need = {},
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    // Empty text draws nothing and cannot be cut.
    if (text.isEmpty()) return;
    // Blanks at the end take no room on screen.
    if (!need.isValid())
      need = widget->fontMetrics().size(Qt::TextShowMnemonic, QString(text).remove(QRegularExpression("\\s+$")));
    if (need.width() > room.width() || need.height() > room.height()) Report(widget, text, need, room.size());
    // The text is placed in the room the way it will be drawn, clamped to the room, and then
    // mapped into window coordinates so it can be compared with other widgets.
    const QRect drawn = QStyle::alignedRect(Qt::LeftToRight, alignment, need.boundedTo(room.size()), room);
    const QRect inWindow(widget->mapTo(FWindow, drawn.topLeft()), drawn.size());
    for (QWidget* other : FCovering) {
      // A parent or child of the widget shares its area on purpose, so only unrelated widgets
      // count.
      if (other == widget || other->isAncestorOf(widget) || widget->isAncestorOf(other)) continue;
      const bool above = IsAbove(other, widget);
      // A widget painted below matters only when this widget is see-through; otherwise its own
      // background hides it.
      if (!above && !SeeThrough(widget)) continue;
      // A box laid above the whole text stands in for it (an edit over its caption).
      const QRect area(other->mapTo(FWindow, QPoint(0, 0)), other->size());
      // Overlap is reported unless the other widget lies above and holds the whole drawn text.
      if (area.intersects(inWindow) && !(above && area.contains(inWindow)))
        Report(widget, text + " (covered by " + other->metaObject()->className() + ")", need, room.size());
    }
  }

  // Whether a is painted above b: the later of the two branches under their common ancestor.
  static bool IsAbove(QWidget* a, QWidget* b) {
    // Walks up from a to the first ancestor that also contains b. It then finds the child of that
    // ancestor on b's side, and compares the two children's places in the ancestor's child list;
    // the later one is painted later, so on top.
    for (QWidget* upper = a; upper->parentWidget(); upper = upper->parentWidget()) {
      QWidget* common = upper->parentWidget();
      if (!common->isAncestorOf(b)) continue;
      QWidget* lower = b;
      while (lower->parentWidget() != common)
        lower = lower->parentWidget();
      const QObjectList& order = common->children();
      return order.indexOf(upper) > order.indexOf(lower);
    }
    // With no common ancestor, as for widgets in different windows, a counts as not above.
    return false;
  }

  // The widgets that paint over what lies below them.
  void CollectCovering(const QList<QWidget*>& widgets) {
    // Cleared first, since the set of visible widgets differs from pass to pass.
    FCovering.clear();
    for (QWidget* widget : widgets)
      if (widget != FWindow && !widget->isWindow() && widget->isVisibleTo(FWindow) &&
          (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
           qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QProgressBar*>(widget) ||
           widget->autoFillBackground()))
        FCovering.push_back(widget);
  }

  // Each line reads "Window: WidgetClass "text" needs WxH, has WxH". A literal "&" report passes
  // empty sizes, which print as -1.
  void Report(QWidget* widget, const QString& text, const QSize& need, const QSize& room) {
    FCut.insert(FromQString(QString("%1: %2 \"%3\" needs %4x%5, has %6x%7")
                                .arg(FWindow->metaObject()->className(), widget->metaObject()->className(), text)
                                .arg(need.width())
                                .arg(need.height())
                                .arg(room.width())
                                .arg(room.height())));
  }

  // The checked window; every position is mapped into its coordinates.
  QWidget* FWindow;
  // Widgets that paint an opaque area, gathered anew by CollectCovering on each pass.
  std::vector<QWidget*> FCovering;
  // Lines of every problem found so far; a set, so sorted and free of duplicates.
  std::set<std::string> FCut;
};

// Each line goes on its own indented line after the failure message; an empty set gives an empty
// string.
std::string Joined(const std::set<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += "\n  " + line;
  return out;
}

// The windows are checked with each of the desktops' usual sans fonts as the application's
// font, and at a larger size.
struct TFontCase {
  // The suffix of the test name, so each font run shows up apart.
  const char* Name;
  // Must name an installed family; SetUp asserts this.
  const char* Family;
  // Point size set on the application font, 9 for the usual size and 12 for the larger one.
  double Points;
};

class LayoutTest : public ShellTest, public ::testing::WithParamInterface<TFontCase> {
protected:
  void SetUp() override {
    // The application has to exist before fonts can be matched or set.
    EnsureApplication();
    // Saved so TearDown can restore it and later suites run with the usual font.
    FOldFont = QApplication::font();
    QFont font(GetParam().Family);
    font.setPointSizeF(GetParam().Points);
    // QFontInfo reports the family actually matched. A fallback would quietly check another font,
    // so the test fails instead.
    ASSERT_EQ(QFontInfo(font).family(), GetParam().Family) << "the font is installed";
    // The font is set before ShellTest::SetUp, so the windows built there start with it.
    QApplication::setFont(font);
    ShellTest::SetUp();
    OpenProject({3, 2, 1, 2});
    // A fixed size makes the main window's own layout judged the same way on every machine.
    QELMain->resize(1024, 768);
    QELMain->show();
    QApplication::processEvents();
  }
  // Shows a window at its own size and checks it.
  void Expect(QWidget* window) {
    // Shown without any resize, so the window is judged at the size it chooses for itself.
    window->show();
    QApplication::processEvents();
    const std::set<std::string> cut = TLayoutCheck(window).Run();
    EXPECT_TRUE(cut.empty()) << "texts that do not fit:" << Joined(cut);
  }
  void TearDown() override {
    ShellTest::TearDown();
    // Restored only after the fixture has torn its windows down.
    QApplication::setFont(FOldFont);
  }
  TNoteItem* Note() { return Project().GetNote(0); }

private:
  QFont FOldFont;
};

// The third argument names each run by its Name, giving names such as
// Fonts/LayoutTest.ShellWindows/NotoSans12.
INSTANTIATE_TEST_SUITE_P(Fonts, LayoutTest,
                         ::testing::Values(TFontCase{"LiberationSans", "Liberation Sans", 9},
                                           TFontCase{"DejaVuSans", "DejaVu Sans", 9},
                                           TFontCase{"NotoSans", "Noto Sans", 9},
                                           TFontCase{"LiberationSans12", "Liberation Sans", 12},
                                           TFontCase{"NotoSans12", "Noto Sans", 12}),
                         [](const ::testing::TestParamInfo<TFontCase>& info) { return std::string(info.param.Name); });

TEST_P(LayoutTest, MainWindowAndTheNavigatorWithEveryPropertyPage) {
  Expect(QELMain);
  // Each zoom entry fits the zoom box.
  QComboBox* zoom = QELMain->CB_Zoom;
  QStyleOptionComboBox option;
  option.initFrom(zoom);
  option.subControls = QStyle::SC_All;
  // The entries are measured against the edit field alone, without the arrow, since the field is
  // where the chosen entry is drawn.
  const QRect field = zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, zoom);
  for (int i = 0; i < zoom->count(); ++i)
    EXPECT_LE(zoom->fontMetrics().horizontalAdvance(zoom->itemText(i)), field.width())
        << FromQString(zoom->itemText(i));
  // Each kind of node shows its own page beside the tree.
  QTreeWidget* tree = NavForm->TV_Container;
  // The tree is walked breadth-first. At most 40 nodes are expanded and at most 3 children of each
  // are taken, which keeps the walk short yet reaches several levels.
  std::vector<QTreeWidgetItem*> nodes{tree->topLevelItem(0)};
  for (size_t i = 0; i < nodes.size() && i < 40; ++i) {
    // Each node is expanded, and its events handled, before its children are read.
    nodes[i]->setExpanded(true);
    QApplication::processEvents();
    for (int c = 0; c < nodes[i]->childCount() && c < 3; ++c)
      nodes.push_back(nodes[i]->child(c));
  }
  std::set<std::string> cut;
  std::set<QWidget*> pages;
  for (QTreeWidgetItem* node : nodes) {
    tree->setCurrentItem(node);
    NavForm->TV_ContainerChange();
    NavForm->RefreshItem(nullptr, false); // the page follows the selection, as after a click
    QApplication::processEvents();
    // Fails at once when a node brings up no visible property page, since the layout check would
    // then judge nothing new.
    ASSERT_TRUE(NavForm->PC_Property->currentWidget()->isVisible()) << FromQString(node->text(0));
    // The set collects distinct pages, so the count below shows whether every page of PC_Property
    // was reached.
    pages.insert(NavForm->PC_Property->currentWidget());
    // The navigator is checked once per node; merging the sets keeps one line for each problem.
    cut.merge(TLayoutCheck(NavForm).Run());
  }
  EXPECT_EQ(pages.size(), size_t(NavForm->PC_Property->count())) << "every page was checked";
  EXPECT_TRUE(cut.empty()) << "texts that do not fit:" << Joined(cut);
}

TEST_P(LayoutTest, ShellWindows) {
  Expect(frmAutoSave);
  Expect(frm_about);
  Expect(SaveLoadFrm);
  // A start form made just for this check and freed at the end of the test.
  TStartForm start(QELMain);
  Expect(&start);
  // The relation form needs its container before it is shown.
  RelationForm->SetContainer(&Project());
  Expect(RelationForm);
}

TEST_P(LayoutTest, InputBoxShowsItsWholeTitle) {
  // Each box is a dialog, so its title bar is measured against its title as well.
  TInputBox box(QELMain, "New sheet name?", "Prompt", "New sheet");
  Expect(&box);
  // The prompt ends in a blank; Judge removes trailing blanks before measuring.
  TInputBox relation(QELMain, "Create new relation", "Relation type ", "");
  Expect(&relation);
  TInputBox address(QELMain, "Enter URL", "URL ", "");
  Expect(&address);
}

TEST_P(LayoutTest, NoteSheetAndAttachmentWindows) {
  // The container is set before ShowNote, which is given the project's pools.
  NotePrp->Container = &Project();
  NotePrp->ShowNote(Note(), Project().RelationPool.get(), Project().LinkPool.get());
  Expect(NotePrp);
  // Built as top-level windows and owned by unique_ptr, so each one is freed at the end of the
  // test.
  auto sheet = std::make_unique<TSheetPrp>(nullptr, Qt::Window);
  sheet->ShowItem(Project().GetSheet(0));
  Expect(sheet.get());
  auto attachment = std::make_unique<TAttachPrp>(nullptr, Qt::Window);
  attachment->ShowItem(Project().GetAttachment(0));
  Expect(attachment.get());
  // A dialog living on the stack and checked at its own size.
  TReplaceDialog replace;
  Expect(&replace);
}

TEST_P(LayoutTest, LinkDialogs) {
  NewLinkForm->Setup(&Project(), Note(), Project().GetNote(1), Project().GetSheet(0));
  Expect(NewLinkForm);
  TEditLinkForm edit;
  edit.SetupLink(&Project(), Project().GetLink(0));
  Expect(&edit);
}

TEST_P(LayoutTest, SheetWindowAndItsLinkHint) {
  auto* window = new TDrawSheet();
  // Given to the MDI area before SetSheet, so the sheet is shown inside a sub-window frame.
  QELMain->AddChildWindow(window);
  window->SetSheet(&Project(), Project().GetSheet(0));
  Expect(window);
  // The hint appears at that point and is then checked as a window of its own, since CheckShown
  // skips child windows.
  window->ShowLinkHint(QPoint(100, 100));
  Expect(window->LinkHint);
}

TEST_P(LayoutTest, ExportWindow) { Expect(ExpDataFrm); }

TEST_P(LayoutTest, SearchWindow) {
  QELMain->ShowSearchWindow();
  Expect(frmSearch);
  // The colour filters lie within their pages, not beyond the window's right edge.
  const std::vector<QWidget*> filters = {frmSearch->chk_notecolor,        frmSearch->pnl_notecolor,
                                         frmSearch->chk_noteonsheetcolor, frmSearch->pnl_noteonsheetcolor,
                                         frmSearch->chk_sheetcolor,       frmSearch->pnl_sheetcolor};
  // Each filter's page is made current first, so its geometry reflects that page's laid-out state.
  for (QWidget* filter : filters) {
    frmSearch->SearchKind->setCurrentWidget(filter->parentWidget());
    QApplication::processEvents();
    // The filter's geometry is in its parent's coordinates, so it lies within the page exactly
    // when the page's rect contains it.
    EXPECT_TRUE(filter->parentWidget()->rect().contains(filter->geometry())) << filter->metaObject()->className();
  }
}

} // namespace
} // namespace qel::test
