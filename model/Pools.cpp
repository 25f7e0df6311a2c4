/*
 * Loads and saves a pool through its file bytes, cuts fields and text parts off stored lines,
 * wires each pool to the pools it refers to, turns stored indexes into items, and adds and clears
 * tree nodes. ResolveReferences reads only pool pointers that SetPools stored, so wiring must come
 * first. Indexes resolve against each pool's full list through GetAllItem, so a filter on the view
 * does not change which item they name.
 */
#include "Pools.h"

#include "DataLines.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"

#include <cstring>

namespace qel {

bool AddOnLoad = false;

// ---- TPool

namespace {

// Room for one item a line, so that the list grows once.
void ReserveLines(TPoolItemList& pool, std::string_view bytes) {
  // Starts at one because the last line may lack a line break: "a\nb" holds one break and counts
  // two lines.
  int lines = 1;
  for (const char *at = bytes.data(), *end = at + bytes.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))) != nullptr; ++at)
    ++lines;
  // Adds to the current count, so bytes appended to a pool that already holds items still fit
  // without regrowing.
  pool.Reserve(pool.AllCount() + lines);
}

} // namespace

void TPool::Load(const std::string& FileName) {
  TFileBytes file(FindFileNoCase(FileName));
  LoadFileBytes(file.View(), nullptr);
}

void TPool::LoadFileBytes(std::string_view bytes, const TImportOffsets* import) {
  // Reserving before LoadBytes lets the list grow at most once while the reader appends.
  ReserveLines(*this, bytes);
  LoadBytes(bytes, import);
}

void TPool::Save(const std::string& FileName) { ReplaceFileBytes(FindFileNoCase(FileName), SaveBytes()); }

void TPool::SaveBatch(size_t, std::string& out) const { out += SaveBytes(); }

void TPool::NextField(std::string& Line, std::string& Field) {
  // The field is cut from the front of Line, and whatever follows it is stored back into Line for
  // the next call.
  std::string_view rest(Line);
  Field = std::string(CutField(rest));
  Line = std::string(rest);
}

// The older formats end every line of a text but its last with 0xFE: the part is the line
// without that final byte, followed by a line break.
void TPool::NextTextPart(std::string& Line, std::string& Part) {
  // Searches from the end, so Part takes everything up to the last break; with no break, Part is
  // empty and Line is left as it was.
  size_t sep = Line.rfind(TextBreak);
  if (sep == std::string::npos) {
    Part.clear();
    return;
  }
  Part = Line.substr(0, sep) + "\r\n";
  Line.erase(0, sep + 1);
}

void TPool::EncodeText(const std::string& Text, std::string& Coded) {
  Coded.clear();
  AppendCoded(Coded, Text);
}

void TPool::DecodeText(const std::string& Coded, std::string& Text) { Text = DecodeTextView(Coded); }

// ---- wiring and references

void TNotePool::SetPools(TAttachPool* attachPool, TPosPool* posPool, TLinkPool* linkPool, TSheetPool* sheetPool,
                         TTreeNodePool* noteTreePool) {
  AttachPool = attachPool;
  PosPool = posPool;
  LinkPool = linkPool;
  SheetPool = sheetPool;
  NoteTreePool = noteTreePool;
}

void TNotePool::ResolveReferences(TNote& record) const {
  // An index of -1 means no sheet, and Sheet then keeps its value; the other resolvers have no
  // such test, and GetAllItem raises the list error for an index outside the list.
  if (record.SheetIndex != -1) record.Sheet = SheetPool->GetAllItem(record.SheetIndex);
}

void TSheetPool::SetPools(TPosPool* posPool, TLinkPool* linkPool, TTreeNodePool* sheetTreePool) {
  PosPool = posPool;
  LinkPool = linkPool;
  SheetTreePool = sheetTreePool;
}

void TPosPool::SetPools(TSheetPool* sheetPool, TNotePool* notePool, TTreeNodePool* posTreePool) {
  SheetPool = sheetPool;
  NotePool = notePool;
  PosTreePool = posTreePool;
}

void TPosPool::ResolveReferences(TPos& record) const {
  record.Sheet = SheetPool->GetAllItem(record.SheetIndex);
  record.Note = NotePool->GetAllItem(record.NoteIndex);
}

void TLinkPool::SetPools(TSheetPool* sheetPool, TNotePool* notePool, TRelationPool* relationPool) {
  SheetPool = sheetPool;
  NotePool = notePool;
  RelationPool = relationPool;
}

void TLinkPool::ResolveReferences(TLink& record) const {
  record.Sheet = SheetPool->GetAllItem(record.SheetIndex);
  record.FromNote = NotePool->GetAllItem(record.FromIndex);
  record.ToNote = NotePool->GetAllItem(record.ToIndex);
  record.Relation = RelationPool->GetAllItem(record.RelationIndex);
}

void TRelationPool::SetPools(TLinkPool* linkPool) { LinkPool = linkPool; }

void TAttachPool::SetPools(TNotePool* notePool, TTreeNodePool* attachTreePool) {
  NotePool = notePool;
  AttachTreePool = attachTreePool;
}

void TAttachPool::ResolveReferences(TAttachment& record) const { record.Note = NotePool->GetAllItem(record.NoteIndex); }

// ---- TTreeNodePool

TTreeNodePool::~TTreeNodePool() { FreeAllItems(); }

TTreeNodeItem* TTreeNodePool::AddNode(const TTreeNodeRecord& record) {
  TRelationShip* list = nullptr;
  // Picks the TreeNodes list of the record's item by its dynamic type; for any other type the node
  // is made with a null list.
  if (auto* sheet = dynamic_cast<TSheetItem*>(record.Item))
    list = &sheet->TreeNodes;
  else if (auto* note = dynamic_cast<TNoteItem*>(record.Item))
    list = &note->TreeNodes;
  else if (auto* attachment = dynamic_cast<TAttachItem*>(record.Item))
    list = &attachment->TreeNodes;
  else if (auto* pos = dynamic_cast<TPosItem*>(record.Item))
    list = &pos->TreeNodes;
  auto* item = new TTreeNodeItem(this, list, record);
  Add(item);
  return item;
}

void TTreeNodePool::ClearNodes() {
  const TItemSlots::TLive live = AllItems();
  // Copies the items first, because Remove changes the list being walked; Detach comes before
  // Remove, since Remove frees the node without its Delete.
  for (TPoolItem* item : std::vector<TPoolItem*>(live.begin(), live.end())) {
    static_cast<TTreeNodeItem*>(item)->Detach();
    Remove(item);
  }
}

} // namespace qel
