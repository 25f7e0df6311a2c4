/*
 * Joins a sheet, a from-note, a to-note and a relation type by keeping a pointer to one list of
 * each: the sheet's Links, the to-note's InLinks, the from-note's OutLinks and the relation's
 * Links. The owners are read back from those lists' Owner fields, not from Data. The TLinkLater
 * constructor only records the lists, so a reader can enter them later; the plain one also enters
 * them. Delete takes the link out of all four lists before the pool's own delete.
 */
#include "LinkItem.h"

#include "NoteItem.h"
#include "RelationItem.h"
#include "SheetItem.h"

#include <stdexcept>

namespace qel {

// The lists are entered only after the delegated constructor has checked all four owners, so a
// refused link is never left in any list.
TLinkItem::TLinkItem(TPoolItemList* pool, TLink data) : TLinkItem(pool, std::move(data), TLinkLater{}) {
  for (TRelationShip* list : Lists())
    list->Add(this);
}

TLinkItem::TLinkItem(TPoolItemList* pool, TLink data, TLinkLater) : TPoolItem(pool), Data(std::move(data)) {
  if (!Data.Sheet || !Data.FromNote || !Data.ToNote || !Data.Relation)
    throw std::invalid_argument("TLinkItem: sheet, notes and relation type required");
  SheetList = &Data.Sheet->Links;
  ToList = &Data.ToNote->InLinks;
  FromList = &Data.FromNote->OutLinks;
  RelationList = &Data.Relation->Links;
  // From here on the kept lists are the only record of the owners; the Get methods below recover
  // each owner through its list's Owner.
  Data.Sheet = nullptr;
  Data.FromNote = Data.ToNote = nullptr;
  Data.Relation = nullptr;
}

void TLinkItem::Delete() {
  SheetList->Remove(this);
  ToList->Remove(this);
  FromList->Remove(this);
  RelationList->Remove(this);
  TPoolItem::Delete();
}

// Gives the dependency node this link uses in the given list, or nullptr for a list it is not in;
// the from- and to-lists stay apart even when both ends are the same note, since one is OutLinks
// and the other InLinks.
TDepNode* TLinkItem::DepNodeFor(const TRelationShip* list) {
  if (list == SheetList) return &FSheetNode;
  if (list == FromList) return &FFromNode;
  if (list == ToList) return &FToNode;
  if (list == RelationList) return &FRelationNode;
  return nullptr;
}

// Curve1 and Curve2 are the to-end offsets; Curve3 and Curve4 are the from-end offsets.
void TLinkItem::SetCurve1(int32_t value) { Assign(Data.ToOffsetX, value); }

void TLinkItem::SetCurve2(int32_t value) { Assign(Data.ToOffsetY, value); }

void TLinkItem::SetCurve3(int32_t value) { Assign(Data.FromOffsetX, value); }

void TLinkItem::SetCurve4(int32_t value) { Assign(Data.FromOffsetY, value); }

void TLinkItem::SetArrowType(uint8_t value) { Assign(Data.ArrowType, value); }

void TLinkItem::SetPenWidth(int32_t value) { Assign(Data.PenWidth, value); }

void TLinkItem::SetColor(TColor value) { Assign(Data.Color, value); }

void TLinkItem::SetLineStyle(int32_t value) { Assign(Data.LineStyle, value); }

// These casts hold because the constructor took each list from an owner of exactly that type.
TSheetItem* TLinkItem::GetSheet() const { return static_cast<TSheetItem*>(SheetList->Owner); }
TNoteItem* TLinkItem::GetFromNote() const { return static_cast<TNoteItem*>(FromList->Owner); }
TNoteItem* TLinkItem::GetToNote() const { return static_cast<TNoteItem*>(ToList->Owner); }
TRelationItem* TLinkItem::GetRelation() const { return static_cast<TRelationItem*>(RelationList->Owner); }

} // namespace qel
