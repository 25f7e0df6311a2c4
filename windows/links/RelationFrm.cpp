/*
 * Edits the project's relation types in a list. Rows are added and renamed in place but reach the
 * project only through OK, while deleting a stored type removes it from the project at once. Each
 * showing refills the list from Container, so rows added or renamed and then closed without OK are
 * gone the next time. OK refuses equal captions, renames the stored types, adds the new ones and
 * has the main window refresh its navigators and sheet windows. When the main window frees the
 * project, the form drops it and empties the list.
 */
#include "RelationFrm.h"

#include "model/Container.h"
#include "platform/Convert.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/StorableText.h"
#include "windows/MainServices.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qel {

TRelationForm* RelationForm = nullptr;

namespace {

// A row of the list: a stored relation type, or a caption typed in this showing.
class TRelationRow : public QTreeWidgetItem {
public:
  // Stored comes from the pointer: it is true for a row filled from the project and false for one
  // made by Add, which passes no relation.
  TRelationRow(const std::string& caption, TRelationItem* relation) : Relation(relation), Stored(relation) {
    setText(0, ToQString(caption));
    setFlags(flags() | Qt::ItemIsEditable);
  }
  // Sorting ignores case, so "alpha", "Beta" and "gamma" list in that order.
  bool operator<(const QTreeWidgetItem& other) const override {
    return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
  }
  // The code allows this to read null even for a stored row, and RowRelation and OK both check for
  // it.
  TItemRef<TRelationItem> Relation;
  bool Stored;
};

const TRelationRow* AsRow(const QTreeWidgetItem* row) { return dynamic_cast<const TRelationRow*>(row); }

// A caption edited in place takes only what the files can hold; edited to nothing, it keeps the
// caption it had.
class TCaptionDelegate : public TStorableTextDelegate {
public:
  using TStorableTextDelegate::TStorableTextDelegate;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // An empty or all-space caption writes nothing back, so the row keeps its old text. Any other
    // text goes through the plain item delegate.
    if (line && line->text().trimmed().isEmpty()) return;
    QStyledItemDelegate::setModelData(editor, model, index);
  }
  // Hot tracking lights the row under the mouse; grid lines edge every cell.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The hover state reaches the delegate only because the constructor turns on mouse tracking
    // and hover for the list. A selected row keeps its own highlight.
    if ((option.state & QStyle::State_MouseOver) && !(option.state & QStyle::State_Selected)) {
      QColor hot = option.palette.color(QPalette::Highlight);
      hot.setAlpha(48);
      painter->fillRect(option.rect, hot);
    }
    TStorableTextDelegate::paint(painter, option, index);
    // The grid lines are drawn after the text. The painter state is saved and restored around them
    // so the pen change does not leak into later cells.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
};

} // namespace

TRelationForm::TRelationForm(QWidget* parent) : QDialog(parent) {
  KeepAbove(this);
  setWindowTitle("Relation Type Maintenance");
  // The layout is fixed: the list fills the top 153 pixels, and the three buttons sit in a row at
  // y 160 within the 189-pixel height.
  setFixedSize(340, 189);
  Panel = new QWidget(this);
  Panel->setGeometry(0, 0, 340, 153);
  auto* layout = new QVBoxLayout(Panel);
  layout->setContentsMargins(0, 0, 0, 0);
  LV_Relations = new QTreeWidget(Panel);
  LV_Relations->setHeaderLabels({"Relation type"});
  LV_Relations->setColumnWidth(0, 335);
  LV_Relations->header()->setSectionsClickable(false);
  LV_Relations->setRootIsDecorated(false);
  LV_Relations->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LV_Relations->setMouseTracking(true);
  LV_Relations->viewport()->setAttribute(Qt::WA_Hover);
  LV_Relations->setItemDelegate(new TCaptionDelegate(LV_Relations));
  LV_Relations->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked);
  layout->addWidget(LV_Relations);
  BTN_Add = new QPushButton("&Add", this);
  BTN_Add->setGeometry(8, 160, 75, 25);
  BTN_Delete = new QPushButton("&Delete", this);
  BTN_Delete->setGeometry(136, 160, 75, 25);
  BTN_Ok = new QPushButton("&Ok", this);
  BTN_Ok->setGeometry(256, 160, 75, 25);
  connect(BTN_Add, &QPushButton::clicked, this, &TRelationForm::BTN_AddClick);
  connect(BTN_Delete, &QPushButton::clicked, this, &TRelationForm::BTN_DeleteClick);
  connect(BTN_Ok, &QPushButton::clicked, this, &TRelationForm::BTN_OkClick);
  // Without a main window there is no release notice, so the form keeps whatever container it was
  // given.
  if (MainServices)
    connect(MainServices->Notices(), &TMainNotices::ProjectReleasing, this, [this](TContainer* project) {
      if (Container == project) SetContainer(nullptr);
    });
}

// A null container empties the list at once. A new container is listed only at the next showing,
// through showEvent.
void TRelationForm::SetContainer(TContainer* container) {
  Container = container;
  if (!Container) LV_Relations->clear();
}

void TRelationForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FillList();
}

QTreeWidgetItem* TRelationForm::AddRow(const std::string& caption, TRelationItem* relation) {
  auto* row = new TRelationRow(caption, relation);
  LV_Relations->addTopLevelItem(row);
  return row;
}

void TRelationForm::FillList() {
  LV_Relations->clear();
  // Sorting stays off while rows go in, so the list is sorted once at the end rather than on every
  // insert.
  LV_Relations->setSortingEnabled(false);
  for (int i = 0; Container && i < Container->RelationCount(); ++i)
    AddRow(Container->GetRelation(i)->Data.Name, Container->GetRelation(i));
  LV_Relations->setSortingEnabled(true);
  LV_Relations->sortByColumn(0, Qt::AscendingOrder);
}

TRelationItem* TRelationForm::RowRelation(const QTreeWidgetItem* row) const {
  const TRelationRow* own = AsRow(row);
  return own ? own->Relation.Get() : nullptr;
}

bool TRelationForm::IsStoredRow(const QTreeWidgetItem* row) {
  const TRelationRow* own = AsRow(row);
  return own && own->Stored;
}

// The user may edit the default caption, and a cancelled prompt adds nothing. The new row has no
// relation and exists only in this list until OK.
void TRelationForm::BTN_AddClick() {
  std::string name = "New Relation";
  if (Dialogs().InputQuery("Create new relation", "Relation type ", name)) AddRow(name, nullptr);
}

bool TRelationForm::IsUsed(const TRelationItem* Relation) { return Relation->LinkCount() > 0; }

// Returns whether the row went. A stored type still linked is kept, with a message naming its link
// count. An unused stored type is deleted from the project without asking. A row added in this
// showing is removed only after a Yes. Each removed row is freed here, which also takes it out of
// the list.
bool TRelationForm::DeleteRow(QTreeWidgetItem* row) {
  if (IsStoredRow(row)) {
    TRelationItem* relation = RowRelation(row);
    if (relation && IsUsed(relation)) {
      ShowMessage("Relation \"" + relation->Data.Name + "\" is still used by " + IntToStr(relation->LinkCount()) +
                  " link(s)");
      return false;
    }
    if (relation) relation->Delete();
  } else if (MessageDlg("Delete relation type ?", TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
    return false;
  }
  delete row;
  return true;
}

void TRelationForm::BTN_DeleteClick() {
  if (LV_Relations->selectedItems().isEmpty()) {
    ShowMessage("No relation selected !");
    return;
  }
  // Walking back from the last row means removing a row never shifts the index of a row not yet
  // visited. A row that is refused stays selected.
  for (int i = LV_Relations->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* row = LV_Relations->topLevelItem(i);
    if (row->isSelected()) DeleteRow(row);
  }
}

// Captions are compared exactly as shown, case included.
bool TRelationForm::HasDuplicateNames() const {
  QSet<QString> seen;
  for (int i = 0; i < LV_Relations->topLevelItemCount(); ++i) {
    const QString caption = LV_Relations->topLevelItem(i)->text(0);
    if (seen.contains(caption)) return true;
    seen.insert(caption);
  }
  return false;
}

void TRelationForm::BTN_OkClick() {
  if (HasDuplicateNames()) {
    ShowMessage("There are relation types with similar names...");
    return;
  }
  // Rows are written in list order. With no container nothing is written, but the dialog still
  // refreshes the windows and closes.
  for (int i = 0; Container && i < LV_Relations->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = LV_Relations->topLevelItem(i);
    const std::string caption = FromQString(row->text(0));
    if (IsStoredRow(row)) {
      // A stored row whose relation reads null is skipped.
      if (TRelationItem* relation = RowRelation(row)) relation->SetName(caption);
    } else {
      // A row made by Add becomes a new relation type whose record holds only its caption.
      TRelation record;
      record.Name = caption;
      Container->AddRelation(record);
    }
  }
  // Link captions show the type names.
  if (MainServices) {
    MainServices->RefreshNavigators(nullptr);
    MainServices->RefreshSheetWindows();
  }
  accept();
}

} // namespace qel
