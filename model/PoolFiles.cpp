// The readers and writers of the six data files.
#include "DataLines.h"
#include "Pools.h"
#include "SaveBatches.h"
#include "platform/Errors.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <vector>

namespace qel {
namespace {

// A reference read by an import names one of the items this import added to the target
// pool: anything else (also -1) is the list error, never one of the project's own items.
int32_t ImportRef(int32_t raw, int32_t offset, const TPoolItemList& target) {
  // The sum is taken in long long so raw plus offset cannot overflow int32. For example, raw 5 and
  // offset 100 against a pool of 103 give 105, which is past the end and raises the list error.
  if (raw < 0 || static_cast<long long>(raw) + offset >= target.AllCount()) RaiseListError(raw);
  return raw + offset;
}

// Without an import the reference is returned unchecked; with one, it is shifted by the pool's
// offset and checked through ImportRef.
int32_t Ref(int32_t raw, const TImportOffsets* import, int32_t TImportOffsets::*offset, const TPoolItemList& target) {
  return import ? ImportRef(raw, import->*offset, target) : raw;
}

// The shift is done in unsigned arithmetic, so a large identifier wraps instead of overflowing a
// signed int. It needs no range check here, because callers compare it with the place shifted the
// same way.
int32_t Id(int32_t raw, const TImportOffsets* import, int32_t TImportOffsets::*offset) {
  return import ? static_cast<int32_t>(static_cast<uint32_t>(raw) + static_cast<uint32_t>(import->*offset)) : raw;
}

// Fields 1 to 8 of a sheet line, the same in both formats.
TSheet CutSheetHead(std::string_view& line, const TImportOffsets* import) {
  TSheet r;
  r.ID = Id(CutInt(line), import, &TImportOffsets::Sheet);
  r.Name.assign(CutField(line));
  r.Color = CutInt(line);
  r.Width = CutInt(line);
  r.Height = CutInt(line);
  r.Zoom = CutInt(line);
  r.GridSize = CutInt(line);
  r.Extra = CutInt(line);
  // The description is left empty here; each format's loader fills it from the rest of the line.
  r.Description.clear();
  return r;
}

// Fields 1 to 12 of a note line, the same in both formats.
TNote CutNoteHead(std::string_view& line, const TImportOffsets* import) {
  TNote r;
  r.ID = Id(CutInt(line), import, &TImportOffsets::Note);
  r.Name.assign(CutField(line));
  r.ImageFile.assign(CutField(line));
  r.LogoFile.assign(CutField(line));
  r.Kind = CutInt(line);
  r.Width = CutInt(line);
  r.Height = CutInt(line);
  r.Color = CutInt(line);
  r.Extra1 = CutInt(line);
  r.LogoPos = CutInt(line);
  r.ExtraFlag = ToByte(CutField(line));
  r.Extra2 = CutInt(line);
  return r;
}

// -1 means the note stands for no sheet and is kept as it is, even in an import; any other index
// is shifted and checked against the sheet pool.
int32_t NoteSheetIndex(std::string_view field, const TImportOffsets* import, const TSheetPool& sheets) {
  int32_t index = ToInt(field);
  if (import && index != -1) index = ImportRef(index, import->Sheet, sheets);
  return index;
}

bool EndsWithBreak(std::string_view line) { return !line.empty() && line.back() == TextBreak; }

// A text of the older formats: lines ending in 0xFE continue on the next line. Starts with
// the rest of the record's first line; leaves the rest of its last line.
std::string ReadOldText(TLineReader& reader, std::string_view& rest) {
  std::string text;
  while (EndsWithBreak(rest)) {
    text.append(rest.substr(0, rest.size() - 1));
    text += "\r\n";
    rest = reader.ReadLine();
  }
  return text;
}

// Room for the records of a writer: a guess per item plus the texts' lengths, so the
// output grows once or not at all.
template <class TItem, class TItems, class TText>
void ReserveRecords(std::string& out, const TItems& items, size_t perItem, TText text) {
  // Each item counts its per-item guess plus the lengths of its texts, so a single reserve covers
  // the whole batch.
  size_t total = items.size() * perItem;
  for (TPoolItem* item : items)
    total += text(static_cast<const TItem*>(item)->Data);
  out.reserve(out.size() + total);
}

// A save writes its big files in batches of these many records, a few batches at a time.
constexpr size_t kNotesPerBatch = 1024;
constexpr size_t kRecordsPerBatch = 8192;

// Rounds up and never returns less than one batch, so an empty pool still writes one empty batch.
// For example, 2500 notes at 1024 per batch make 3 batches.
size_t BatchCount(int items, size_t perBatch) {
  return std::max<size_t>(1, (static_cast<size_t>(items) + perBatch - 1) / perBatch);
}

// The items of a batch, in order (one step each: the save compacted the lists).
std::vector<TPoolItem*> BatchItems(const TPoolItemList& pool, size_t batch, size_t perBatch) {
  // begin is clamped to the count, so a batch past the end yields an empty vector instead of
  // reading out of range.
  const size_t count = static_cast<size_t>(pool.AllCount());
  const size_t begin = std::min(count, batch * perBatch), end = std::min(count, begin + perBatch);
  std::vector<TPoolItem*> items;
  items.reserve(end - begin);
  for (size_t i = begin; i < end; ++i)
    items.push_back(pool.GetAllItem(static_cast<int>(i)));
  return items;
}

} // namespace

// ---- sheets

void TSheetPool::LoadBytes(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  // Only a first line equal to Marker selects the new format; anything else is read as the old
  // one.
  if (reader.ReadLine() == Marker)
    LoadNew(bytes, import);
  else
    LoadOld(bytes, import);
}

// Lines "i, key" (fields ended by 0xFF) for i = 0, 1, 2, ...; empty when the bytes are not that.
std::vector<int32_t> TSheetPool::ReadKeyIndex(std::string_view bytes) {
  // Each line must be exactly two numbers with nothing after them, and the first must equal the
  // number of keys read so far; anything else gives an empty result.
  std::vector<int32_t> keys;
  TLineReader reader(bytes);
  while (!reader.Eof()) {
    std::string_view line = reader.ReadLine();
    int32_t place = -1, key = -1;
    const std::string_view first = CutField(line), second = CutField(line);
    // The empty checks are needed because from_chars on an empty field leaves ptr at the field's
    // end, which would pass the end test.
    if (std::from_chars(first.data(), first.data() + first.size(), place).ptr != first.data() + first.size() ||
        std::from_chars(second.data(), second.data() + second.size(), key).ptr != second.data() + second.size() ||
        first.empty() || second.empty() || !line.empty() || place != int32_t(keys.size()))
      return {};
    keys.push_back(key);
  }
  return keys;
}

void TSheetPool::LoadNew(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  reader.ReadLine(); // the marker
  // The keys hold from the first record that is not at its place, when those before it
  // agree with them as well.
  size_t keysFrom = 0;
  // keysFrom is the first place whose key differs from the place itself. For FKeys {0, 1, 5, 3},
  // keysFrom is 2.
  while (keysFrom < FKeys.size() && FKeys[keysFrom] == int32_t(keysFrom))
    ++keysFrom;
  bool keyed = false;
  size_t place = 0;
  for (; !reader.Eof(); ++place) {
    std::string_view line = reader.ReadLine();
    TSheet r = CutSheetHead(line, import);
    // Past the end of FKeys, the key is the place itself, so such a record can never turn keyed
    // on.
    const int32_t atPlace = Id(int32_t(place), import, &TImportOffsets::Sheet);
    const int32_t key = place < FKeys.size() ? Id(FKeys[place], import, &TImportOffsets::Sheet) : atPlace;
    // Keyed turns on at the first record whose identifier differs from its place but equals its
    // key, and only at or before keysFrom; once on, it stays on. With FKeys {0, 1, 5} and
    // identifiers 0, 1, 5, it turns on at place 2.
    keyed = keyed || (r.ID != atPlace && place <= keysFrom && r.ID == key);
    // Before keyed turns on, each identifier must equal its place. After that, each must equal its
    // key and lie within the keys.
    if (!keyed)
      CheckPlace(r.ID, atPlace);
    else if (r.ID != key || place >= FKeys.size())
      throw Exception("The file is damaged: record " + std::to_string(place) + " has the identifier " +
                      std::to_string(r.ID) + ", its export's sheets index another (a line doubled, lost or moved)");
    // In the new format the rest of the line is the whole coded description.
    r.Description = DecodeTextView(line);
    TakeRecord(r);
  }
  // Once the keys are used, the file must hold exactly one record per key; fewer means a line was
  // lost.
  if (keyed && place != FKeys.size())
    throw Exception("The file is damaged: it holds " + std::to_string(place) + " sheets, its export's sheets index " +
                    std::to_string(FKeys.size()) + " (a line lost)");
}

void TSheetPool::LoadOld(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  // The old format only requires rising identifiers, checked by CheckRising from INT32_MIN, the
  // lowest int32; they are not matched against places.
  for (int32_t previous = INT32_MIN; !reader.Eof();) {
    std::string_view line = reader.ReadLine();
    TSheet r = CutSheetHead(line, import);
    CheckRising(r.ID, previous);
    previous = r.ID;
    r.Description = ReadOldText(reader, line);
    // The last line's rest is appended, and each description ends in "\r\n", like each continued
    // line before it.
    r.Description.append(line);
    r.Description += "\r\n";
    TakeRecord(r);
  }
}

std::string TSheetPool::SaveBytes() const {
  // Written first so that LoadBytes chooses LoadNew when reading it back.
  std::string out(Marker);
  out += "\r\n";
  TRecordWriter w(out);
  // Identifiers are written as 0, 1, 2 in pool order, not taken from Data, so reading back passes
  // CheckPlace.
  int id = 0;
  for (TPoolItem* item : AllItems()) {
    const TSheet& d = static_cast<TSheetItem*>(item)->Data;
    w.Int(id++).Plain(d.Name).Int(d.Color).Int(d.Width).Int(d.Height).Int(d.Zoom).Int(d.GridSize).Int(d.Extra);
    w.Coded(d.Description).EndLine();
  }
  return out;
}

// ---- notes

// Whether a line, as TLineReader gives it (CRs dropped), ends in 0xFE: only the breaks are
// visited, not every line.
static bool HasContinuedLine(std::string_view bytes) {
  // Only the bytes before the end-of-file mark are searched; anything after it does not count.
  bytes = bytes.substr(0, bytes.find(EndOfFile));
  for (size_t p = bytes.find(TextBreak); p != std::string_view::npos; p = bytes.find(TextBreak, p + 1)) {
    // Carriage returns after the break are skipped, as TLineReader drops them. So 0xFE "\r\n" and
    // a 0xFE at the very end count as continued lines, while 0xFE followed by "x" does not.
    size_t q = p + 1;
    while (q < bytes.size() && bytes[q] == '\r')
      ++q;
    if (q == bytes.size() || bytes[q] == '\n') return true;
  }
  return false;
}

void TNotePool::LoadBytes(std::string_view bytes, const TImportOffsets* import) {
  // The older format shows itself by a line that ends in 0xFE (a body over several lines).
  if (HasContinuedLine(bytes))
    LoadOld(bytes, import);
  else
    LoadNew(bytes, import);
}

// A file without continued lines can be cut into lines and read in parts.
bool TNotePool::IsOneRecordALine(std::string_view bytes) const { return !HasContinuedLine(bytes); }

TNote TNotePool::ReadNewRecord(std::string_view line, const TImportOffsets* import) const {
  TNote r = CutNoteHead(line, import);
  r.Text = DecodeTextView(CutField(line));
  // What remains after the text field is the sheet index.
  r.SheetIndex = NoteSheetIndex(line, import, *SheetPool);
  return r;
}

void TNotePool::LoadNew(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  for (int32_t place = 0; !reader.Eof(); ++place) {
    TNote r = ReadNewRecord(reader.ReadLine(), import);
    CheckPlace(r.ID, Id(place, import, &TImportOffsets::Note));
    TakeRecord(r);
  }
}

// The reference to the sheet an aggregation note stands for watches the sheet's life token:
// made here, several threads only share it.
void TNotePool::PrepareReadInParts() {
  for (TPoolItem* sheet : SheetPool->AllItems())
    sheet->LifeToken();
}

TPoolItem* TNotePool::ReadLineItem(std::string_view line) {
  // Read in parts always uses no import offsets: identifiers and sheet index are taken as written.
  TNote r = ReadNewRecord(line, nullptr);
  ResolveReferences(r);
  // The reference to the sheet is resolved before the item is made, so the item starts out
  // complete.
  return new TNoteItem(this, std::move(r));
}

void TNotePool::LoadOld(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  for (int32_t previous = INT32_MIN; !reader.Eof();) {
    std::string_view line = reader.ReadLine();
    TNote r = CutNoteHead(line, import);
    CheckRising(r.ID, previous);
    previous = r.ID;
    r.Text = ReadOldText(reader, line);
    r.Text.append(CutField(line));
    r.SheetIndex = NoteSheetIndex(line, import, *SheetPool);
    TakeRecord(r);
  }
}

std::string TNotePool::SaveBytes() const { return JoinedBatches(*this); }

size_t TNotePool::SaveBatches() const { return BatchCount(AllCount(), kNotesPerBatch); }

void TNotePool::SaveBatch(size_t batch, std::string& out) const {
  const std::vector<TPoolItem*> notes = BatchItems(*this, batch, kNotesPerBatch);
  // A guess of 64 bytes per note for the numbers, plus its four strings.
  ReserveRecords<TNoteItem>(out, notes, 64, [](const TNote& d) {
    return d.Name.size() + d.ImageFile.size() + d.LogoFile.size() + d.Text.size();
  });
  TRecordWriter w(out);
  // Identifiers continue across batches: batch 2 starts at 2048.
  int id = static_cast<int>(batch * kNotesPerBatch);
  for (TPoolItem* item : notes) {
    const auto* note = static_cast<TNoteItem*>(item);
    const TNote& d = note->Data;
    TSheetItem* sheet = note->GetAggregatedSheet();
    w.Int(id++).Plain(d.Name).Plain(d.ImageFile).Plain(d.LogoFile).Int(d.Kind).Int(d.Width).Int(d.Height);
    w.Int(d.Color).Int(d.Extra1).Int(d.LogoPos).Int(d.ExtraFlag).Int(d.Extra2).Coded(d.Text);
    // -1 for a note that stands for no sheet, matching what NoteSheetIndex reads back.
    w.Int(sheet ? SheetPool->IndexOf(sheet) : -1).EndLine();
  }
}

// ---- relation types

void TRelationPool::LoadBytes(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  for (int32_t place = 0; !reader.Eof(); ++place) {
    std::string_view line = reader.ReadLine();
    TRelation r;
    r.ID = Id(CutInt(line), import, &TImportOffsets::Relation);
    CheckPlace(r.ID, Id(place, import, &TImportOffsets::Relation));
    r.Name.assign(CutField(line));
    // The rest of the line is Extra, the last field.
    r.Extra = ToInt(line);
    TakeRecord(r);
  }
}

std::string TRelationPool::SaveBytes() const {
  std::string out;
  TRecordWriter w(out);
  int id = 0;
  for (TPoolItem* item : AllItems()) {
    const TRelation& d = static_cast<TRelationItem*>(item)->Data;
    // Only the place, name and Extra are written, one relation type per line.
    w.Int(id++).Plain(d.Name).Int(d.Extra).EndLine();
  }
  return out;
}

// ---- positions

TPos TPosPool::ReadRecord(std::string_view line, const TImportOffsets* import) const {
  TPos r;
  r.ID = Id(CutInt(line), import, &TImportOffsets::Position);
  // The note and sheet references are checked only during an import; otherwise they are kept as
  // read.
  r.NoteIndex = Ref(CutInt(line), import, &TImportOffsets::Note, *NotePool);
  r.SheetIndex = Ref(CutInt(line), import, &TImportOffsets::Sheet, *SheetPool);
  r.X = CutInt(line);
  // The last field is read from the rest of the line with ToInt.
  r.Y = ToInt(line);
  return r;
}

void TPosPool::LoadBytes(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  for (int32_t place = 0; !reader.Eof(); ++place) {
    TPos r = ReadRecord(reader.ReadLine(), import);
    CheckPlace(r.ID, Id(place, import, &TImportOffsets::Position));
    TakeRecord(r);
  }
}

TPoolItem* TPosPool::ReadLineItem(std::string_view line) {
  TPos r = ReadRecord(line, nullptr);
  ResolveReferences(r);
  // With TLinkLater the position is not entered into its owners' lists here; TPartRead enters them
  // later.
  return new TPosItem(this, r, TLinkLater{});
}

int TPosPool::ListsToEnter(const TPoolItem* item, TListsToEnter& lists) const {
  const auto own = static_cast<const TPosItem*>(item)->Lists();
  // The position's own lists are copied in order, and their count tells TPartRead how many kinds
  // to enter.
  std::copy(own.begin(), own.end(), lists.begin());
  return int(own.size());
}

std::string TPosPool::SaveBytes() const { return JoinedBatches(*this); }

size_t TPosPool::SaveBatches() const { return BatchCount(AllCount(), kRecordsPerBatch); }

void TPosPool::SaveBatch(size_t batch, std::string& out) const {
  const std::vector<TPoolItem*> items = BatchItems(*this, batch, kRecordsPerBatch);
  // Positions carry no texts, so only the 40-byte guess per record counts.
  ReserveRecords<TPosItem>(out, items, 40, [](const TPos&) { return size_t(0); });
  TRecordWriter w(out);
  int id = static_cast<int>(batch * kRecordsPerBatch);
  for (TPoolItem* item : items) {
    const auto* pos = static_cast<TPosItem*>(item);
    // References are written as the owners' current indices, and each pool writes its identifiers
    // as places, so the two agree on reading.
    w.Int(id++).Int(NotePool->IndexOf(pos->GetNote())).Int(SheetPool->IndexOf(pos->GetSheet()));
    w.Int(pos->Data.X).Int(pos->Data.Y).EndLine();
  }
}

// ---- attachments

TAttachment TAttachPool::ReadRecord(std::string_view line, const TImportOffsets* import) const {
  TAttachment r;
  r.ID = Id(CutInt(line), import, &TImportOffsets::Attachment);
  r.NoteIndex = Ref(CutInt(line), import, &TImportOffsets::Note, *NotePool);
  r.Caption.assign(CutField(line));
  r.Location.assign(CutField(line));
  r.Text = DecodeTextView(CutField(line));
  r.Kind = ToByte(line);
  return r;
}

void TAttachPool::LoadBytes(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  for (int32_t place = 0; !reader.Eof(); ++place) {
    TAttachment r = ReadRecord(reader.ReadLine(), import);
    CheckPlace(r.ID, Id(place, import, &TImportOffsets::Attachment));
    TakeRecord(r);
  }
}

TPoolItem* TAttachPool::ReadLineItem(std::string_view line) {
  TAttachment r = ReadRecord(line, nullptr);
  ResolveReferences(r);
  // The attachment is not entered into its note's list here; TPartRead enters it later.
  return new TAttachItem(this, std::move(r), TLinkLater{});
}

int TAttachPool::ListsToEnter(const TPoolItem* item, TListsToEnter& lists) const {
  // An attachment is entered into one list only, its note's.
  lists = {static_cast<const TAttachItem*>(item)->NoteList};
  return 1;
}

std::string TAttachPool::SaveBytes() const { return JoinedBatches(*this); }

size_t TAttachPool::SaveBatches() const { return BatchCount(AllCount(), kRecordsPerBatch); }

void TAttachPool::SaveBatch(size_t batch, std::string& out) const {
  const std::vector<TPoolItem*> items = BatchItems(*this, batch, kRecordsPerBatch);
  ReserveRecords<TAttachItem>(
      out, items, 24, [](const TAttachment& d) { return d.Caption.size() + d.Location.size() + d.Text.size(); });
  TRecordWriter w(out);
  int id = static_cast<int>(batch * kRecordsPerBatch);
  for (TPoolItem* item : items) {
    const auto* att = static_cast<TAttachItem*>(item);
    const TAttachment& d = att->Data;
    // The note reference is the note's current index, which the note pool writes as that note's
    // identifier.
    w.Int(id++).Int(NotePool->IndexOf(att->GetNote())).Plain(d.Caption).Plain(d.Location).Coded(d.Text);
    w.Int(d.Kind).EndLine();
  }
}

// ---- links

TLink TLinkPool::ReadRecord(std::string_view line, const TImportOffsets* import) const {
  TLink r;
  r.ID = Id(CutInt(line), import, &TImportOffsets::Link);
  r.SheetIndex = Ref(CutInt(line), import, &TImportOffsets::Sheet, *SheetPool);
  r.FromIndex = Ref(CutInt(line), import, &TImportOffsets::Note, *NotePool);
  r.ToIndex = Ref(CutInt(line), import, &TImportOffsets::Note, *NotePool);
  r.RelationIndex = Ref(CutInt(line), import, &TImportOffsets::Relation, *RelationPool);
  r.ToOffsetX = CutInt(line);
  r.ToOffsetY = CutInt(line);
  r.FromOffsetX = CutInt(line);
  r.FromOffsetY = CutInt(line);
  r.ArrowType = ToByte(CutField(line));
  r.PenWidth = CutInt(line);
  r.Color = CutInt(line);
  r.LineStyle = CutInt(line);
  r.Extra = ToInt(line);
  return r;
}

void TLinkPool::LoadBytes(std::string_view bytes, const TImportOffsets* import) {
  TLineReader reader(bytes);
  for (int32_t place = 0; !reader.Eof(); ++place) {
    TLink r = ReadRecord(reader.ReadLine(), import);
    CheckPlace(r.ID, Id(place, import, &TImportOffsets::Link));
    TakeRecord(r);
  }
}

TPoolItem* TLinkPool::ReadLineItem(std::string_view line) {
  TLink r = ReadRecord(line, nullptr);
  ResolveReferences(r);
  // Made with TLinkLater, so the four owners' lists are entered later by TPartRead.
  return new TLinkItem(this, r, TLinkLater{});
}

int TLinkPool::ListsToEnter(const TPoolItem* item, TListsToEnter& lists) const {
  // The link's four lists fill the array, and its size is the number of kinds to enter.
  lists = static_cast<const TLinkItem*>(item)->Lists();
  return int(lists.size());
}

std::string TLinkPool::SaveBytes() const { return JoinedBatches(*this); }

size_t TLinkPool::SaveBatches() const { return BatchCount(AllCount(), kRecordsPerBatch); }

void TLinkPool::SaveBatch(size_t batch, std::string& out) const {
  const std::vector<TPoolItem*> items = BatchItems(*this, batch, kRecordsPerBatch);
  // Links carry no texts, so only the 72-byte guess per record counts.
  ReserveRecords<TLinkItem>(out, items, 72, [](const TLink&) { return size_t(0); });
  TRecordWriter w(out);
  int id = static_cast<int>(batch * kRecordsPerBatch);
  for (TPoolItem* item : items) {
    const auto* link = static_cast<TLinkItem*>(item);
    const TLink& d = link->Data;
    // All four owners are written as current indices, in the order ReadRecord reads them back:
    // sheet, from-note, to-note, relation.
    w.Int(id++).Int(SheetPool->IndexOf(link->GetSheet())).Int(NotePool->IndexOf(link->GetFromNote()));
    w.Int(NotePool->IndexOf(link->GetToNote())).Int(RelationPool->IndexOf(link->GetRelation()));
    w.Int(d.ToOffsetX).Int(d.ToOffsetY).Int(d.FromOffsetX).Int(d.FromOffsetY).Int(d.ArrowType);
    w.Int(d.PenWidth).Int(d.Color).Int(d.LineStyle).Int(d.Extra).EndLine();
  }
}

} // namespace qel
