/*
 * Tests how items behave inside a TContainer: what deleting each kind of item takes with it, how
 * renames and moves reach the navigator tree nodes, and when setters mark the project modified.
 * Each test builds a fresh container with the builders from ModelTestUtil.h. Show pairs an item
 * with a FakeNode in one of the container's tree node pools, so a test can read what the item did
 * to its nodes through the node's Text, Image and Deleted fields. The checks then compare counts
 * on the container, its pools and the items' own dependency lists.
 */
#include "ModelTestUtil.h"

#include <functional>

using namespace qel;
using namespace qel::test;

namespace {

// Puts a record pairing the item with the fake node into the pool; later renames, placements and
// deletes of the item reach the node through that record.
TTreeNodeItem* Show(TTreeNodePool& pool, TPoolItem* item, FakeNode& node) {
  TTreeNodeRecord r;
  r.Item = item;
  r.Node = &node;
  return pool.AddNode(r);
}

} // namespace

// The note n has one attachment, one position, a node in each of two pools and three links, while
// other keeps its own position on the same sheet. Deleting n should leave 1 note and 1 position,
// and 0 links, attachments and tree node records.
TEST(Items, DeletingANoteDeletesEverythingThatDependsOnIt) {
  TContainer c;
  TSheetItem* s = NewSheet(c);
  TNoteItem* n = NewNote(c, "n");
  TNoteItem* other = NewNote(c, "other");
  TRelationItem* r = NewRelation(c);
  NewAttachment(c, n);
  TPosItem* pos = NewPos(c, n, s, 1, 1);
  NewPos(c, other, s, 5, 5);
  FakeNode posNode, noteNode;
  Show(*c.PosTreePool, pos, posNode);
  Show(*c.NoteTreePool, n, noteNode);
  NewLinkItem(c, n, other, r, s);
  NewLinkItem(c, other, n, r, s);
  NewLinkItem(c, n, n, r, s); // to itself: in both of n's lists, deleted once

  // The counts that follow fall from 2 notes to 1, 2 positions to 1 and 3 links to 0; the self
  // link is counted in both of n's lists yet deleted once.
  n->Delete();
  EXPECT_EQ(c.NoteCount(), 1);
  EXPECT_EQ(c.AttachmentCount(), 0);
  EXPECT_EQ(c.PositionCount(), 1);
  EXPECT_EQ(c.LinkCount(), 0);
  EXPECT_EQ(c.PosTreePool->Count(), 0);
  EXPECT_EQ(c.NoteTreePool->Count(), 0);
  EXPECT_TRUE(posNode.Deleted);
  EXPECT_TRUE(noteNode.Deleted);
  // Only other's position at 5,5 is left on the sheet, and every link left all of the sheet's,
  // relation's and other's lists.
  EXPECT_EQ(s->PositionCount(), 1);
  EXPECT_EQ(s->Links.Count(), 0);
  EXPECT_EQ(r->LinkCount(), 0);
  EXPECT_EQ(other->InLinkCount(), 0);
  EXPECT_EQ(other->OutLinkCount(), 0);
}

// r1 has two links (a to b and b to a) and r2 has one, so only keep survives and it moves to index
// 0. a keeps one out link because its other link went out from b.
TEST(Items, DeletingARelationTypeDeletesItsLinksOnly) {
  TContainer c;
  TSheetItem* s = NewSheet(c);
  TNoteItem* a = NewNote(c);
  TNoteItem* b = NewNote(c);
  TRelationItem* r1 = NewRelation(c);
  TRelationItem* r2 = NewRelation(c);
  NewLinkItem(c, a, b, r1, s);
  TLinkItem* keep = NewLinkItem(c, a, b, r2, s);
  NewLinkItem(c, b, a, r1, s);
  r1->Delete();
  EXPECT_EQ(c.LinkCount(), 1);
  EXPECT_EQ(c.GetLink(0), keep);
  EXPECT_EQ(a->OutLinkCount(), 1);
  EXPECT_EQ(c.NoteCount(), 2);
}

// All three items made with s refer to it: two positions and one link. agg's position on t is the
// only one that has no part in s.
TEST(Items, DeletingASheetKeepsNotesButForgetsAggregation) {
  TContainer c;
  TSheetItem* s = NewSheet(c);
  TSheetItem* t = NewSheet(c);
  TNoteItem* a = NewNote(c);
  TNoteItem* b = NewNote(c);
  TNoteItem* agg = NewAggregationNote(c, s);
  TRelationItem* r = NewRelation(c);
  NewPos(c, a, s, 0, 0);
  NewPos(c, b, s, 0, 0);
  NewPos(c, agg, t, 0, 0);
  NewLinkItem(c, a, b, r, s);
  FakeNode node;
  Show(*c.SheetTreePool, s, node);
  EXPECT_EQ(agg->GetAggregatedSheet(), s);

  // Notes are not deleted with the sheet. PositionCount goes from 3 to 1 and the sheet's own tree
  // node is deleted.
  s->Delete();
  EXPECT_EQ(c.NoteCount(), 3);
  EXPECT_EQ(c.PositionCount(), 1);
  EXPECT_EQ(c.LinkCount(), 0);
  EXPECT_TRUE(node.Deleted);
  EXPECT_EQ(agg->GetAggregatedSheet(), nullptr); // never a dangling sheet
  EXPECT_TRUE(agg->IsAggregation());
  // A sheet made afterwards, even at the same address, is not taken for it.
  TSheetItem* later = NewSheet(c);
  EXPECT_EQ(agg->GetAggregatedSheet(), nullptr);
  EXPECT_NE(later, nullptr);
}

// n has two positions and a node of its own, so the one SetName must reach three nodes. The same
// is then checked for a sheet name and an attachment caption.
TEST(Items, RenamingReachesEveryTreeNodeOfTheNote) {
  TContainer c;
  TSheetItem* s1 = NewSheet(c);
  TSheetItem* s2 = NewSheet(c);
  TNoteItem* n = NewNote(c);
  FakeNode p1, p2, own;
  Show(*c.PosTreePool, NewPos(c, n, s1), p1);
  Show(*c.PosTreePool, NewPos(c, n, s2), p2);
  Show(*c.NoteTreePool, n, own);
  n->SetName("Plan");
  EXPECT_EQ(p1.Text, "Plan");
  EXPECT_EQ(p2.Text, "Plan");
  EXPECT_EQ(own.Text, "Plan");
  EXPECT_EQ(n->Data.Name, "Plan");

  FakeNode sheetNode, attNode;
  Show(*c.SheetTreePool, s1, sheetNode);
  s1->SetName("Sheet one");
  EXPECT_EQ(sheetNode.Text, "Sheet one");
  TAttachItem* att = NewAttachment(c, n);
  Show(*c.AttachTreePool, att, attNode);
  att->SetCaption("Doc");
  EXPECT_EQ(attNode.Text, "Doc");
}

// Both nodes belong to the same position. Only the first one is ever given an image, and the
// second stays at its starting -1.
TEST(Items, PlacingShowsTheFirstTreeNodeAsPlaced) {
  TContainer c;
  TSheetItem* s = NewSheet(c);
  TNoteItem* n = NewNote(c);
  TPosItem* pos = NewPos(c, n, s);
  FakeNode first, second;
  Show(*c.PosTreePool, pos, first);
  Show(*c.PosTreePool, pos, second);
  // The position starts at -1,-1 from NewPos, so setting X to -1 leaves the first node's image at
  // -1. Only the change of Y then gives it image and selected index 4.
  pos->SetX(-1);
  EXPECT_EQ(first.Image, -1);
  pos->SetY(7);
  EXPECT_EQ(first.Image, 4);
  EXPECT_EQ(first.Selected, 4);
  EXPECT_EQ(second.Image, -1);

  TNoteItem* agg = NewAggregationNote(c, s);
  TPosItem* aggPos = NewPos(c, agg, s);
  FakeNode aggNode;
  Show(*c.PosTreePool, aggPos, aggNode);
  aggPos->SetX(0);
  EXPECT_EQ(aggNode.Image, -1); // an aggregation note keeps its sheet image
}

// A position at 5,-1 counts as assigned to s but not as placed on it, while one at 0,0 on other
// counts as placed.
TEST(Items, PlacedAndAssignedQueries) {
  TContainer c;
  TSheetItem* s = NewSheet(c);
  TSheetItem* other = NewSheet(c);
  TNoteItem* n = NewNote(c);
  NewPos(c, n, s, 5, -1);
  EXPECT_FALSE(n->IsPlacedOn(s));
  EXPECT_TRUE(n->IsAssignedTo(s));
  EXPECT_FALSE(n->IsAssignedTo(other));
  NewPos(c, n, other, 0, 0);
  EXPECT_TRUE(n->IsPlacedOn(other));
}

TEST(Items, SettersMarkModifiedExceptTheAggregatedSheet) {
  TContainer c;
  TSheetItem* s = NewSheet(c);
  TNoteItem* n = NewNote(c);
  // Clears the flag first, so each check below sees only what the next setter did.
  c.SetModified(false);
  n->SetAggregatedSheet(s);
  EXPECT_FALSE(n->Modified);
  EXPECT_FALSE(c.IsModified());
  n->SetLogoPos(4);
  EXPECT_TRUE(n->Modified);
  EXPECT_TRUE(c.IsModified());
  c.SetModified(false);
  s->SetGridSize(20);
  EXPECT_TRUE(c.IsModified());
}

// Fault: every store marked the project modified, so merely opening and closing a window
// asked to save a project nobody had changed.
TEST(Items, SettersMarkModifiedOnlyWhenTheValueChanges) {
  // The builders set the values that the Same calls below store again, so those calls change
  // nothing. For example, the note was made as "Idea" and the position at 5,6.
  TContainer c;
  TSheetItem* s = NewSheet(c, "Plan");
  TNoteItem* n = NewNote(c, "Idea");
  TAttachItem* a = NewAttachment(c, n, "Letter");
  TRelationItem* r = NewRelation(c, "leads to");
  TPosItem* p = NewPos(c, n, s, 5, 6);
  TLinkItem* l = NewLinkItem(c, n, n, r, s);
  FakeNode noteNode;
  Show(*c.NoteTreePool, n, noteNode);
  // Same must leave the modified flag, every watched pool's change counter and the note's node
  // untouched. Other must set the flag, and move a counter only when Shown is set.
  struct TCase {
    const char* Name;
    std::function<void()> Same, Other;
    bool Shown; // lists of the pool show the value
  };
  // Values that no builder sets, such as the note's 80 by 50 size or the sheet's zoom of 80, must
  // equal what the records hold after creation, or the Same call would count as a change.
  const std::vector<TCase> cases = {
      {"note name", [&] { n->SetName("Idea"); }, [&] { n->SetName("Thought"); }, true},
      {"note colour", [&] { n->SetColor(n->Data.Color); }, [&] { n->SetColor(clRed); }, true},
      {"note text", [&] { n->SetText(""); }, [&] { n->SetText("{\\rtf1 x}"); }, false},
      {"note picture", [&] { n->SetImage(""); }, [&] { n->SetImage("a.jpg"); }, false},
      {"note logo", [&] { n->SetLogo(""); }, [&] { n->SetLogo("b.jpg"); }, false},
      {"note size", [&] { n->SetWidth(80), n->SetHeight(50); }, [&] { n->SetHeight(51); }, false},
      {"note logo place", [&] { n->SetLogoPos(0); }, [&] { n->SetLogoPos(8); }, false},
      {"sheet name", [&] { s->SetName("Plan"); }, [&] { s->SetName("Map"); }, true},
      {"sheet colour", [&] { s->SetColor(s->Data.Color); }, [&] { s->SetColor(clRed); }, true},
      {"sheet extent", [&] { s->SetWidth(9999), s->SetHeight(9999); }, [&] { s->SetWidth(1500); }, false},
      {"sheet zoom and grid", [&] { s->SetZoom(80), s->SetGridSize(10); }, [&] { s->SetZoom(90); }, false},
      {"sheet description", [&] { s->SetDescription(""); }, [&] { s->SetDescription("d"); }, false},
      {"attachment caption", [&] { a->SetCaption("Letter"); }, [&] { a->SetCaption("Mail"); }, true},
      {"attachment location", [&] { a->SetLocation(""); }, [&] { a->SetLocation("x.txt"); }, true},
      {"attachment kind", [&] { a->SetKind(0); }, [&] { a->SetKind(1); }, true},
      {"relation name", [&] { r->SetName("leads to"); }, [&] { r->SetName("follows"); }, true},
      {"position", [&] { p->SetX(5), p->SetY(6); }, [&] { p->SetY(7); }, false},
      {"link curve", [&] { l->SetCurve1(50), l->SetCurve4(50); }, [&] { l->SetCurve2(9); }, false},
      {"link look", [&] { l->SetPenWidth(1), l->SetColor(0), l->SetArrowType(2), l->SetLineStyle(1); },
       [&] { l->SetLineStyle(0); }, false},
  };
  // Only these four pools are watched, so changes to positions and links never move a counter
  // here, and their cases expect Shown false.
  const std::vector<TPoolItemList*> pools = {c.NotePool.get(), c.SheetPool.get(), c.AttachPool.get(),
                                             c.RelationPool.get()};
  // A snapshot of each pool's Changes counter. The whole vectors are compared, so a move in any
  // one pool counts.
  const auto changes = [&] {
    std::vector<uint64_t> counts;
    for (TPoolItemList* pool : pools)
      counts.push_back(pool->Changes());
    return counts;
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    c.SetModified(false);
    // A marker text, so that a Same call that writes to the node at all is seen, even if it writes
    // the name the node already had.
    noteNode.Text = "untouched";
    const std::vector<uint64_t> before = changes();
    t.Same();
    EXPECT_FALSE(c.IsModified());
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(noteNode.Text, "untouched");
    t.Other();
    EXPECT_TRUE(c.IsModified());
    // Shown true needs at least one counter to have moved; false needs all of them to be
    // unchanged.
    EXPECT_EQ(changes() != before, t.Shown);
  }
  // After the loop the name is "Thought", so this rename shows the node is still reached.
  n->SetName("Again");
  EXPECT_EQ(noteNode.Text, "Again");
}

// The item keeps the references it was given, but its Data copy no longer holds them.
TEST(Items, RecordReferencesAreTakenOverByTheLists) {
  TContainer c;
  TSheetItem* s = NewSheet(c);
  TNoteItem* a = NewNote(c);
  TNoteItem* b = NewNote(c);
  TRelationItem* r = NewRelation(c);
  TLinkItem* link = NewLinkItem(c, a, b, r, s);
  EXPECT_EQ(link->GetSheet(), s);
  EXPECT_EQ(link->GetFromNote(), a);
  EXPECT_EQ(link->GetToNote(), b);
  EXPECT_EQ(link->GetRelation(), r);
  EXPECT_EQ(link->Data.FromNote, nullptr); // nothing can read a stale copy
  // A default TPos has no note or sheet, so adding it throws and adds no position.
  TPos missing;
  EXPECT_THROW(c.AddPosition(missing), std::invalid_argument);
  EXPECT_EQ(c.PositionCount(), 0);
}

// ClearTreeNodes drops the records without calling DeleteNode or SetText. Later renames and
// deletes then no longer reach the node, which keeps its empty text.
TEST(Items, TreeNodeEntriesCanBeDroppedWithoutTouchingTheTree) {
  TContainer c;
  TNoteItem* n = NewNote(c);
  FakeNode node;
  Show(*c.NoteTreePool, n, node);
  c.ClearTreeNodes();
  EXPECT_EQ(n->TreeNodeCount(), 0);
  EXPECT_EQ(c.NoteTreePool->Count(), 0);
  n->SetName("x");
  n->Delete();
  EXPECT_FALSE(node.Deleted);
  EXPECT_EQ(node.Text, "");
}
