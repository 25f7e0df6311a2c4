#include "RtfTextScanner.h"

#include "Ansi.h"
#include "RtfTextCodePage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qel {
namespace {

// Words that start a group of their own kind. Sorted (FindDestination relies on it); a word
// missing here does not change its group, unless "\*" marks the group as one to pass over.
struct TDestEntry {
  std::string_view Word;
  TRtfDest Dest;
  TRtfAside Aside = TRtfAside::None; // the group is an aside of the body
};
// Kept groups go whole to the sink's KeptGroup when their word opens a group of text and are
// skipped elsewhere; Skip groups are passed over wherever their word stands.
constexpr TDestEntry kDestinations[] = {
    {"annotation", TRtfDest::Text, TRtfAside::Comment},
    {"atnauthor", TRtfDest::Kept},
    {"atndate", TRtfDest::Kept},
    {"atnid", TRtfDest::Kept},
    {"atnparent", TRtfDest::Kept},
    {"atnref", TRtfDest::Kept},
    {"atntime", TRtfDest::Kept},
    {"atrfend", TRtfDest::Kept},
    {"atrfstart", TRtfDest::Kept},
    {"author", TRtfDest::Skip},
    {"bkmkend", TRtfDest::Kept},
    {"bkmkstart", TRtfDest::Kept},
    {"buptim", TRtfDest::Skip},
    {"colorschememapping", TRtfDest::Skip},
    {"colortbl", TRtfDest::ColorTable},
    {"comment", TRtfDest::Skip},
    {"creatim", TRtfDest::Skip},
    {"datastore", TRtfDest::Skip},
    {"doccomm", TRtfDest::Skip},
    {"docvar", TRtfDest::Skip},
    {"field", TRtfDest::Text},
    {"filetbl", TRtfDest::Skip},
    {"fldinst", TRtfDest::Field},
    {"fldrslt", TRtfDest::Text},
    {"fonttbl", TRtfDest::FontTable},
    {"footer", TRtfDest::Text, TRtfAside::Footer},
    {"footerf", TRtfDest::Text, TRtfAside::Footer},
    {"footerl", TRtfDest::Text, TRtfAside::Footer},
    {"footerr", TRtfDest::Text, TRtfAside::Footer},
    {"footnote", TRtfDest::Text, TRtfAside::Note},
    {"ftncn", TRtfDest::Kept},
    {"ftnsep", TRtfDest::Kept},
    {"ftnsepc", TRtfDest::Kept},
    {"generator", TRtfDest::Skip},
    {"header", TRtfDest::Text, TRtfAside::Header},
    {"headerf", TRtfDest::Text, TRtfAside::Header},
    {"headerl", TRtfDest::Text, TRtfAside::Header},
    {"headerr", TRtfDest::Text, TRtfAside::Header},
    {"info", TRtfDest::Skip},
    {"keywords", TRtfDest::Skip},
    {"latentstyles", TRtfDest::Skip},
    {"listoverridetable", TRtfDest::ListTable},
    {"listtable", TRtfDest::ListTable},
    {"listtext", TRtfDest::Marker},
    {"nonshppict", TRtfDest::Skip},
    {"objclass", TRtfDest::Skip},
    {"objdata", TRtfDest::Skip},
    {"object", TRtfDest::Object},
    {"operator", TRtfDest::Skip},
    {"pgdsctbl", TRtfDest::Skip},
    {"pn", TRtfDest::ListFormat},
    {"pnseclvl", TRtfDest::Skip},
    {"pntext", TRtfDest::Marker},
    {"pntxta", TRtfDest::NumberAfter},
    {"pntxtb", TRtfDest::NumberBefore},
    {"printim", TRtfDest::Skip},
    {"result", TRtfDest::Result},
    {"revtbl", TRtfDest::Skip},
    {"revtim", TRtfDest::Skip},
    {"rsidtbl", TRtfDest::Skip},
    {"shp", TRtfDest::Aside, TRtfAside::Shape},
    {"shpgrp", TRtfDest::Aside, TRtfAside::Shape},
    {"shpinst", TRtfDest::Aside},
    {"shppict", TRtfDest::Text},
    {"shprslt", TRtfDest::Skip},
    {"shptxt", TRtfDest::Text},
    {"sp", TRtfDest::Skip},
    {"stylesheet", TRtfDest::Skip},
    {"subject", TRtfDest::Skip},
    {"tc", TRtfDest::Kept},
    {"themedata", TRtfDest::Skip},
    {"title", TRtfDest::Skip},
    {"ud", TRtfDest::Text},
    {"upr", TRtfDest::Text},
    {"userprops", TRtfDest::Skip},
    {"xe", TRtfDest::Kept},
    {"xmlnstbl", TRtfDest::Skip},
};

// Words that stand for a character or a break.
struct TCharEntry {
  std::string_view Word;
  char16_t Char; // 0: a break
  TRtfBreak Break;
};
constexpr TCharEntry kCharacters[] = {
    {"bullet", u'\x2022', {}},        {"cell", 0, TRtfBreak::Cell},      {"emdash", u'\x2014', {}},
    {"emspace", u'\x2003', {}},       {"endash", u'\x2013', {}},         {"enspace", u'\x2002', {}},
    {"ldblquote", u'\x201C', {}},     {"line", 0, TRtfBreak::Line},      {"lquote", u'\x2018', {}},
    {"nestcell", 0, TRtfBreak::Cell}, {"nestrow", 0, TRtfBreak::Row},    {"page", 0, TRtfBreak::Page},
    {"par", 0, TRtfBreak::Paragraph}, {"rdblquote", u'\x201D', {}},      {"row", 0, TRtfBreak::Row},
    {"rquote", u'\x2019', {}},        {"sect", 0, TRtfBreak::Paragraph}, {"tab", u'\t', {}},
};

// Checked at compile time with a strict comparison, so a duplicate word fails the build as well as
// a word out of order.
template <class T, size_t N> constexpr bool IsSorted(const T (&table)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (!(table[i - 1].Word < table[i].Word)) return false;
  return true;
}
static_assert(IsSorted(kDestinations));
static_assert(IsSorted(kCharacters));

} // namespace

// The words the scanner reads itself.
enum class TRtfSpecialWord : uint8_t {
  None,
  Bin,
  U,
  Uc,
  F,
  Plain,
  Deff,
  AnsiCpg,
  Mac,
  Pc,
  Pca,
  Pict,
  FCharset,
  Cpg,
  Red,
  Green,
  Blue
};
constexpr std::pair<std::string_view, TRtfSpecialWord> kSpecials[] = {
    {"bin", TRtfSpecialWord::Bin},         {"u", TRtfSpecialWord::U},
    {"uc", TRtfSpecialWord::Uc},           {"f", TRtfSpecialWord::F},
    {"plain", TRtfSpecialWord::Plain},     {"deff", TRtfSpecialWord::Deff},
    {"ansicpg", TRtfSpecialWord::AnsiCpg}, {"mac", TRtfSpecialWord::Mac},
    {"pc", TRtfSpecialWord::Pc},           {"pca", TRtfSpecialWord::Pca},
    {"pict", TRtfSpecialWord::Pict},       {"fcharset", TRtfSpecialWord::FCharset},
    {"cpg", TRtfSpecialWord::Cpg},         {"red", TRtfSpecialWord::Red},
    {"green", TRtfSpecialWord::Green},     {"blue", TRtfSpecialWord::Blue},
};

// Each word has one slot in the index, so a word found in more than one table keeps all its
// entries together.
struct TRtfWordInfo {
  const TDestEntry* Dest = nullptr;
  const TCharEntry* Char = nullptr;
  TRtfSpecialWord Special = TRtfSpecialWord::None;
};

namespace {

// Every word of the three tables by a hash of its name: one look-up per control word.
class TWordIndex {
public:
  // Linear probing over 512 slots; the tables hold fewer words than that, so a probe always
  // reaches an empty slot and Find ends.
  TWordIndex() {
    for (const TDestEntry& entry : kDestinations)
      Slot(entry.Word).Info.Dest = &entry;
    for (const TCharEntry& entry : kCharacters)
      Slot(entry.Word).Info.Char = &entry;
    for (const auto& [word, special] : kSpecials)
      Slot(word).Info.Special = special;
  }
  const TRtfWordInfo* Find(std::string_view word) const {
    for (size_t i = Hash(word) & kMask; !FSlots[i].Word.empty(); i = (i + 1) & kMask)
      if (FSlots[i].Word == word) return &FSlots[i].Info;
    return nullptr;
  }

private:
  static constexpr size_t kMask = 511;
  struct TSlot {
    std::string_view Word;
    TRtfWordInfo Info;
  };
  // 32-bit FNV-1a; callers keep its low nine bits.
  static size_t Hash(std::string_view word) {
    uint32_t hash = 2166136261u;
    for (const char c : word)
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
  }
  // Returns the word's slot when it is already stored, else the first free slot from its hash on,
  // which it claims.
  TSlot& Slot(std::string_view word) {
    size_t i = Hash(word) & kMask;
    while (!FSlots[i].Word.empty() && FSlots[i].Word != word)
      i = (i + 1) & kMask;
    FSlots[i].Word = word;
    return FSlots[i];
  }
  std::array<TSlot, kMask + 1> FSlots{};
};

const TRtfWordInfo* FindWord(std::string_view word) {
  // Built on the first call; C++ runs that construction once even when several threads call at the
  // same time.
  static const TWordIndex index;
  return index.Find(word);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsControl(char16_t c) { return c < 0x20 && c != u'\t'; }
// Characters that are no text here: controls but the tab, the object mark, and the marks a
// text document uses for its frames.
bool IsDropped(char16_t c) { return IsControl(c) || c == u'\xFFFC' || c == u'\xFDD0' || c == u'\xFDD1'; }

bool IsSpecial(unsigned char c) { return c < 0x20 || c == '{' || c == '}' || c == '\\'; }

#ifdef __SSE2__
// A bit for each of the sixteen bytes of v that is a brace, a backslash or a control character.
unsigned SpecialMask(__m128i v) {
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), slash = _mm_set1_epi8('\\');
  const __m128i control = _mm_set1_epi8(0x1F);
  __m128i braces = _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close));
  // min(v, 0x1F) equals v exactly when the unsigned byte is 0x1F or less, so bytes of 0x80 and
  // above count as text.
  __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, control), v);
  __m128i hit = _mm_or_si128(_mm_or_si128(braces, low), _mm_cmpeq_epi8(v, slash));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// Index of the first brace, backslash or control character at or after from; size when there
// is none. Text runs are long enough to test sixteen bytes at a time where the processor can.
size_t FindSpecial(std::string_view text, size_t from) {
  const char* p = text.data();
  size_t i = from, size = text.size();
#ifdef __SSE2__
  // __builtin_ctz gives the lowest set bit, which is the first special byte of the block; the byte
  // loop then handles what is left under sixteen bytes.
  for (; i + 16 <= size; i += 16)
    if (unsigned mask = SpecialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))))
      return i + static_cast<size_t>(__builtin_ctz(mask));
#endif
  for (; i < size && !IsSpecial(static_cast<unsigned char>(p[i])); ++i) {
  }
  return i;
}

// The same up to until at most, copying the bytes before it to `to`, which has room for
// until - from bytes.
size_t CopyText(std::string_view text, size_t from, size_t until, char*& to) {
  const char* p = text.data();
  size_t i = from;
#ifdef __SSE2__
  for (; i + 16 <= until; i += 16, to += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // The whole block is stored even when it holds a special byte; i + 16 <= until keeps that
    // within the room, and to advances only past the text bytes before it.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    if (unsigned mask = SpecialMask(v)) {
      const auto n = static_cast<size_t>(__builtin_ctz(mask));
      to += n;
      return i + n;
    }
  }
#endif
  for (; i < until && !IsSpecial(static_cast<unsigned char>(p[i])); ++i)
    *to++ = p[i];
  return i;
}

constexpr std::array<int8_t, 256> kHexValues = [] {
  std::array<int8_t, 256> values{};
  for (int c = 0; c < 256; ++c)
    values[c] = static_cast<int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : -1);
  return values;
}();

// The byte of a whole "\\'hh" at pos; -1 when there is none.
inline int EscapedByte(std::string_view text, size_t pos) {
  // All four bytes must be present, and a bad digit in either place gives -1 through the sign of
  // hi | lo. Example: "\'e9" gives 14 * 16 + 9 = 233.
  if (pos + 3 >= text.size() || text[pos] != '\\' || text[pos + 1] != '\'') return -1;
  const int hi = kHexValues[static_cast<unsigned char>(text[pos + 2])];
  const int lo = kHexValues[static_cast<unsigned char>(text[pos + 3])];
  return (hi | lo) < 0 ? -1 : hi * 16 + lo;
}

} // namespace

TRtfScanner::TRtfScanner(std::string_view rtf, TRtfSink& sink) : In(rtf), Sink(sink) {}
TRtfScanner::~TRtfScanner() = default;

void TRtfScanner::Run() {
  // Every text starts in Windows-1252 until "\ansicpg", "\mac", "\pc", "\pca" or a font says
  // otherwise.
  DefaultPage = TRtfCodePage::Get(1252);
  State.Page = DefaultPage;
  while (!Done && Pos < In.size()) {
    switch (In[Pos]) {
    case '{':
      ++Pos;
      OpenGroup();
      break;
    case '}':
      ++Pos;
      CloseGroup();
      break;
    case '\\':
      // An escaped byte may continue a run of text; when TextRun declines it, Backslash passes it
      // to HexByte.
      if (Pos + 1 < In.size() && In[Pos + 1] == '\'' && TextRun()) break;
      ++Pos;
      Backslash();
      break;
    default:
      if (!TextRun()) ReadText();
    }
  }
  // A high surrogate still pending at the end of the input becomes U+FFFD.
  EndSurrogate();
}

void TRtfScanner::OpenGroup() {
  FallbackLeft = 0;
  Lead = -1;
  EndSurrogate();
  Ignorable = false;
  Fresh = true;
  const bool skip = std::exchange(State.SkipFirstGroup, false);
  // Beyond kMaxDepth no state is saved; Overflow counts these groups so that their closing braces
  // are matched without popping.
  if (Outer.size() >= kMaxDepth) {
    ++Overflow;
    if (skip) SkipGroup();
    return;
  }
  Outer.push_back(State);
  // Start is the index of the '{', so a group's text from Start up to the position after its '}'
  // includes both braces. Object and AsideGroup belong only to the group that sets them, while
  // InAside carries on into inner groups.
  State.Start = Pos - 1;
  State.Object = State.AsideGroup = false;
  Sink.GroupOpened();
  if (skip) SkipGroup();
}

void TRtfScanner::CloseGroup() {
  FallbackLeft = 0;
  Lead = -1;
  EndSurrogate();
  Ignorable = Fresh = false;
  // A font's group ends it, not the groups within it ("{\*\falt ...}").
  if (State.Dest == TRtfDest::FontTable && !FontPending.Name.empty()) CommitFont();
  if (Overflow > 0) {
    --Overflow;
    return;
  }
  // Outer holds the state from before the document's first '{', so a size of one means the
  // outermost group is closing; a stray '}' with no group open ends the scan as well.
  if (Outer.size() <= 1) { // the document's own group has ended
    Done = true;
    return;
  }
  if (State.Object) Sink.Object(In.substr(State.Start, Pos - State.Start));
  if (State.AsideGroup) Sink.AsideClosed(In.substr(State.Start, Pos - State.Start));
  State = Outer.back();
  Outer.pop_back();
  Sink.GroupClosed();
}

bool TRtfScanner::SkipGroup() {
  // Depth counts the groups nested inside the one being skipped; the '}' met at depth 0 closes it.
  int depth = 0;
  while (Pos < In.size()) {
    const char c = In[Pos++];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth-- == 0) {
        --Pos;
        break;
      }
    } else if (c == '\\' && Pos < In.size()) {
      // Escaped characters and "\bin" data are stepped over so that a brace inside them does not
      // count.
      if (!IsLetter(In[Pos]))
        ++Pos; // an escaped character
      else if (TRtfWord word = ReadWord(); word.Name == "bin")
        Pos += std::min<size_t>(static_cast<size_t>(std::max(word.Param, 0)), In.size() - Pos);
    }
  }
  // When the input ends first, the group is left open, and false tells callers not to pass its
  // text on.
  if (Pos >= In.size()) return false;
  ++Pos;
  CloseGroup();
  return true;
}

void TRtfScanner::KeepGroup() {
  // Start and the test are taken before SkipGroup, whose CloseGroup restores the outer state. Only
  // a group opened in text, outside an aside and within the depth limit is passed on.
  const size_t start = State.Start;
  const bool kept = State.Dest == TRtfDest::Text && !State.InAside && Overflow == 0;
  if (SkipGroup() && kept) Sink.KeptGroup(In.substr(start, Pos - start));
}

void TRtfScanner::Backslash() {
  if (Pos >= In.size()) return;
  if (IsLetter(In[Pos]))
    ControlWord(ReadWord());
  else
    ControlSymbol(In[Pos++]);
}

TRtfWord TRtfScanner::ReadWord() { return ReadRtfWord(In, Pos); }

void TRtfScanner::ControlWord(const TRtfWord& word) {
  const TRtfWordInfo* info = FindWord(word.Name);
  const TRtfSpecialWord special = info ? info->Special : TRtfSpecialWord::None;
  // "\bin" data is stepped over before anything else, so it neither ends a group's first word nor
  // counts as a fallback unit.
  if (special == TRtfSpecialWord::Bin) {
    Pos += std::min<size_t>(static_cast<size_t>(std::max(word.Param, 0)), In.size() - Pos);
    return;
  }
  const bool fresh = std::exchange(Fresh, false);
  const bool ignorable = std::exchange(Ignorable, false);
  if (info && StartDestination(*info, fresh)) return;
  if (ignorable) { // a destination this reader does not know
    KeepGroup();
    return;
  }
  // While fallback units remain, this word is one of them and is dropped.
  if (!Unit()) return;
  if (special == TRtfSpecialWord::U) {
    if (word.HasParam) Unicode(word.Param);
    return;
  }
  EndSurrogate();
  Lead = -1;
  // Words in the font and color tables fill in table entries and are not reported to the sink.
  if (State.Dest == TRtfDest::FontTable || State.Dest == TRtfDest::ColorTable) return TableWord(word, special);
  if (info && info->Char) {
    if (info->Char->Char != 0)
      Chars(std::u16string_view(&info->Char->Char, 1));
    else
      Break(info->Char->Break);
    return;
  }
  switch (special) {
  case TRtfSpecialWord::Uc:
    State.Uc = std::clamp(word.Or(1), 0, 255);
    return;
  case TRtfSpecialWord::F:
    SetFont(word.Param);
    break;
  case TRtfSpecialWord::Plain:
    SetFont(FDefaultFont);
    break;
  case TRtfSpecialWord::Deff:
    FDefaultFont = word.Param;
    break;
  case TRtfSpecialWord::AnsiCpg:
    if (word.Param > 0) SetCodePage(word.Param);
    break;
  case TRtfSpecialWord::Mac:
    SetCodePage(10000);
    break;
  case TRtfSpecialWord::Pc:
    SetCodePage(437);
    break;
  case TRtfSpecialWord::Pca:
    SetCodePage(850);
    break;
  default:
    break;
  }
  Sink.Word(word, State.Dest);
}

// An unknown code page keeps the previous default; the current page goes back to the default
// either way.
void TRtfScanner::SetCodePage(int number) {
  if (const TRtfCodePage* page = TRtfCodePage::Get(number)) {
    FCodePage = number;
    DefaultPage = page;
  }
  State.Page = DefaultPage;
}

// Returns true when the word was taken as the start of its group or caused the group to be
// skipped, and false when it is an ordinary word for ControlWord to handle.
bool TRtfScanner::StartDestination(const TRtfWordInfo& info, bool fresh) {
  // Groups deeper than kMaxDepth share their parent's state: where they start is not known.
  const bool deep = Overflow > 0;
  if (info.Special == TRtfSpecialWord::Pict || (deep && info.Dest && info.Dest->Dest == TRtfDest::Object)) {
    if (deep) {
      SkipGroup();
      return true;
    }
    const size_t start = State.Start;
    const bool inResult = State.Dest == TRtfDest::Result;
    // A picture shows when "\pict" is the first word of a group of text, or anywhere within an
    // object's result; the sink learns which.
    const bool shown = (fresh && State.Dest == TRtfDest::Text) || inResult;
    if (SkipGroup() && shown) Sink.Picture(In.substr(start, Pos - start), inResult);
    return true;
  }
  const TDestEntry* entry = info.Dest;
  if (!entry) return false;
  if (entry->Dest == TRtfDest::Kept) {
    if (fresh)
      KeepGroup();
    else
      SkipGroup();
    return true;
  }
  // Groups without text are passed over wherever their word stands; other kinds of group are
  // named by their first word.
  if (!fresh && entry->Dest != TRtfDest::Skip) return false;
  // An aside starts in the body; within another group than text it is passed over. A shape's
  // text box is the text of a shape.
  if (entry->Aside != TRtfAside::None || (entry->Dest == TRtfDest::Aside && State.Dest == TRtfDest::Aside)) {
    // Example: "{\footnote ...}" inside a field instruction is skipped, while inside body text it
    // opens a note aside.
    if (State.Dest != TRtfDest::Text && State.Dest != TRtfDest::Aside) {
      SkipGroup();
      return true;
    }
    // Only the outermost aside is reported; an aside within another only changes the destination.
    // A deep aside is skipped, since a group beyond the depth limit has no saved state to mark it
    // in.
    if (!State.InAside && entry->Aside != TRtfAside::None) {
      if (deep) {
        SkipGroup();
        return true;
      }
      State.InAside = State.AsideGroup = true;
      Sink.AsideOpened(entry->Aside);
    }
    SetDest(entry->Dest);
    return true;
  }
  if (entry->Word == "shptxt" && State.Dest == TRtfDest::Aside) {
    SetDest(TRtfDest::Text);
    return true;
  }
  // A list item's text before and after its number, in its "{\pn}" group.
  if ((entry->Dest == TRtfDest::NumberBefore || entry->Dest == TRtfDest::NumberAfter) &&
      State.Dest == TRtfDest::ListFormat) {
    SetDest(entry->Dest);
    return true;
  }
  // "{\upr{ANSI text}{\*\ud{Unicode text}}}": the Unicode half is read.
  if (entry->Word == "upr") State.SkipFirstGroup = true;
  // Within other groups than text, a group of text stays what its outer group is, a group of
  // another kind (but an object's result) is passed over.
  if (State.Dest != TRtfDest::Text && entry->Dest == TRtfDest::Text) return true;
  // Of the groups that reach this point, "\result" directly within an object is the only kind kept
  // when the outer group is not text.
  const bool result = entry->Dest == TRtfDest::Result && State.Dest == TRtfDest::Object;
  if (entry->Dest == TRtfDest::Skip || (State.Dest != TRtfDest::Text && !result)) {
    SkipGroup();
    return true;
  }
  // Object marks the group so that CloseGroup passes its whole text to the sink.
  if (entry->Dest == TRtfDest::Object) State.Object = true;
  SetDest(entry->Dest);
  return true;
}

void TRtfScanner::Break(TRtfBreak kind) {
  // Breaks count only in text; outside it, in a field instruction or a list mark for example, they
  // are dropped.
  if (State.Dest == TRtfDest::Text) Sink.Break(kind);
}

void TRtfScanner::SetDest(TRtfDest dest) {
  State.Dest = dest;
  Sink.Destination(dest);
}

void TRtfScanner::TableWord(const TRtfWord& word, TRtfSpecialWord special) {
  if (State.Dest == TRtfDest::ColorTable) {
    uint8_t* component = special == TRtfSpecialWord::Red     ? &ColorPending.Red
                         : special == TRtfSpecialWord::Green ? &ColorPending.Green
                         : special == TRtfSpecialWord::Blue  ? &ColorPending.Blue
                                                             : nullptr;
    if (component) {
      *component = static_cast<uint8_t>(std::clamp(word.Param, 0, 255));
      ColorPending.Given = true;
    }
  } else if (special == TRtfSpecialWord::F) {
    // A new "\f" ends the previous font, even one whose name had no ';'.
    CommitFont();
    FontNumber = word.Param;
  } else if (special == TRtfSpecialWord::FCharset) {
    FontPending.Charset = word.Param;
    // "\cpg" wins in either order: after it, "\fcharset" finds CodePage already set and keeps it;
    // before it, the charset's page is overwritten by "\cpg".
    if (FontPending.CodePage == 0) FontPending.CodePage = TRtfCodePage::OfCharset(word.Param);
    // The font's name that follows is decoded in the font's own page.
    State.Page = PageOf(FontPending.CodePage);
  } else if (special == TRtfSpecialWord::Cpg) {
    if (TRtfCodePage::Get(word.Param)) FontPending.CodePage = word.Param;
    State.Page = PageOf(FontPending.CodePage);
  }
}

void TRtfScanner::ControlSymbol(char c) {
  const bool fresh = std::exchange(Fresh, false);
  // "\*" marks the group as ignorable only when it is the group's first word, and leaves the group
  // fresh so that the next word still names it.
  if (c == '*') {
    Ignorable = fresh;
    Fresh = fresh;
    return;
  }
  Ignorable = false;
  // HexByte asks Unit itself, after reading both digits, so an escape dropped as fallback is
  // consumed whole.
  if (c == '\'') return HexByte();
  if (!Unit()) return;
  EndSurrogate();
  Lead = -1;
  switch (c) {
  case '\\':
  case '{':
  case '}': {
    const char16_t ch = static_cast<char16_t>(c);
    Chars(std::u16string_view(&ch, 1));
    break;
  }
  case '~':
    Chars(u"\xA0");
    break;
  case '_':
    Chars(u"\x2011");
    break;
  // A backslash before a line break stands for "\par".
  case '\r':
  case '\n':
    Break(TRtfBreak::Paragraph);
    break;
  default:
    break; // optional hyphen and other marks: no text
  }
}

void TRtfScanner::ReadText() {
  Fresh = Ignorable = false;
  const size_t start = Pos;
  Pos = FindSpecial(In, Pos);
  if (Pos == start) { // a control character: only the tab is text
    const char c = In[Pos++];
    if (c == '\t' && Unit()) {
      EndSurrogate();
      Chars(u"\t");
    }
    return;
  }
  const size_t dropped = std::min<size_t>(static_cast<size_t>(FallbackLeft), Pos - start);
  FallbackLeft -= static_cast<int>(dropped);
  if (start + dropped < Pos) {
    EndSurrogate();
    Bytes(In.substr(start + dropped, Pos - start - dropped));
  }
}

bool TRtfScanner::TextRun() {
  // Each piece is what ReadText or HexByte would pass on by itself: in a group of text, with no
  // "\\u" fallback to drop and no half surrogate pair, they have nothing else to do.
  if (State.Dest != TRtfDest::Text || FallbackLeft > 0 || HighSurrogate != 0) return false;
  const size_t begin = Pos;
  // Any other page: escaped bytes and raw text are decoded into one buffer, so a lead byte in one
  // "\'hh" pairs with the trail byte after it, and the whole run reaches Chars at once.
  if (State.Page->Number() != 1252) {
    RunChars.clear();
    while (Pos < In.size()) {
      if (const int byte = EscapedByte(In, Pos); byte >= 0) {
        const char c = static_cast<char>(byte);
        Decode(std::string_view(&c, 1), RunChars);
        Pos += 4;
        continue;
      }
      const size_t end = FindSpecial(In, Pos);
      if (end == Pos) break; // a brace, another control or a control character
      Decode(In.substr(Pos, end - Pos), RunChars);
      Pos = end;
    }
    // Nothing was read, as with an escape that has a bad digit; HexByte then handles it through
    // Backslash.
    if (Pos == begin) return false;
    Fresh = Ignorable = false;
    if (!RunChars.empty()) Chars(RunChars);
    return true;
  }
  // Windows-1252, passed on as it is: a run without escapes as it stands in the input, else
  // copied, escaped bytes in their place (but controls other than the tab).
  size_t end = FindSpecial(In, Pos);
  // EscapedByte is also negative at the end of the input, so a run that stops there takes this
  // path.
  if (EscapedByte(In, end) < 0) {
    if (end == Pos) return false;
    Fresh = Ignorable = false;
    Sink.AnsiText(In.substr(Pos, end - Pos));
    Pos = end;
    return true;
  }
  // Written in place; what is written is never more than what is read. A text that may be
  // long gets room in steps, before each escaped byte for it and a step of text.
  constexpr size_t kWhole = 64 * 1024, kStep = 256;
  const size_t rest = In.size() - Pos;
  // Output never exceeds input, so a rest of up to kWhole bytes gets room for all of it at once,
  // in RunSmall when it fits and in RunAnsi otherwise; longer input grows RunAnsi as it goes.
  const bool whole = rest <= kWhole;
  if (whole && rest > sizeof(RunSmall) && RunAnsi.size() < rest) RunAnsi.resize(rest);
  char* base = whole && rest <= sizeof(RunSmall) ? RunSmall : RunAnsi.data();
  char* to = base;
  char* limit = base + (base == RunSmall ? sizeof(RunSmall) : RunAnsi.size());
  const auto grow = [&](size_t n) {
    const auto used = static_cast<size_t>(to - base);
    // The size at least doubles; base, to and limit are taken again because resize may move the
    // data.
    RunAnsi.resize(std::max(used + n + kWhole, 2 * RunAnsi.size()));
    base = RunAnsi.data();
    to = base + used;
    limit = base + RunAnsi.size();
  };
  if (static_cast<size_t>(limit - to) < end - Pos) grow(end - Pos);
  std::memcpy(to, In.data() + Pos, end - Pos);
  to += end - Pos;
  Pos = end;
  for (int byte; (byte = EscapedByte(In, Pos)) >= 0;) {
    Pos += 4;
    if (whole) {
      // An escaped control byte other than the tab is dropped; "\'09" stays a tab.
      if (!IsControl(static_cast<char16_t>(byte))) *to++ = static_cast<char>(byte);
      Pos = CopyText(In, Pos, In.size(), to);
      continue;
    }
    // Room for the escaped byte and one step of copied text; each further step checks again.
    if (static_cast<size_t>(limit - to) < kStep + 1) grow(kStep + 1);
    if (!IsControl(static_cast<char16_t>(byte))) *to++ = static_cast<char>(byte);
    for (;;) {
      const size_t until = std::min(In.size(), Pos + kStep);
      const size_t stop = CopyText(In, Pos, until, to);
      // CopyText stopping at until only means the step is full, unless until is the end of the
      // input.
      const bool more = stop == until && until < In.size();
      Pos = stop;
      if (!more) break;
      if (static_cast<size_t>(limit - to) < kStep) grow(kStep);
    }
  }
  Fresh = Ignorable = false;
  if (to > base) Sink.AnsiText(std::string_view(base, static_cast<size_t>(to - base)));
  return true;
}

void TRtfScanner::HexByte() {
  // A non-hex character after "\'" leaves the escape, and any first digit, consumed with no
  // character.
  const int hi = Pos < In.size() ? RtfHexValue(In[Pos]) : -1;
  if (hi < 0) return;
  ++Pos;
  const int lo = Pos < In.size() ? RtfHexValue(In[Pos]) : -1;
  if (lo < 0) return; // a cut escape is no character
  ++Pos;
  // An escape is one fallback unit, counted only when it is whole.
  if (!Unit()) return;
  EndSurrogate();
  const char byte = static_cast<char>(hi * 16 + lo);
  Bytes(std::string_view(&byte, 1));
}

void TRtfScanner::Unicode(int32_t param) {
  Lead = -1;
  const auto unit = static_cast<char16_t>(static_cast<uint32_t>(param) & 0xFFFF);
  // The next State.Uc units, whether bytes, escapes or control words, are the fallback and are
  // dropped by Unit.
  FallbackLeft = State.Uc;
  const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
  // A low surrogate right after a high one completes the pair; a low surrogate alone or after
  // anything else becomes U+FFFD.
  if (low && HighSurrogate) {
    const char16_t pair[2] = {std::exchange(HighSurrogate, char16_t{0}), unit};
    Chars(std::u16string_view(pair, 2));
    return;
  }
  EndSurrogate();
  if (high)
    HighSurrogate = unit;
  else if (low)
    Chars(u"\xFFFD");
  else if (unit == u'\x2028' || unit == u'\x2029')
    Break(unit == u'\x2028' ? TRtfBreak::Line : TRtfBreak::Paragraph);
  else if (!IsDropped(unit))
    Chars(std::u16string_view(&unit, 1));
}

void TRtfScanner::EndSurrogate() {
  if (!std::exchange(HighSurrogate, char16_t{0})) return;
  Chars(u"\xFFFD"); // half a pair is no character
}

bool TRtfScanner::Unit() {
  if (FallbackLeft <= 0) return true;
  --FallbackLeft;
  return false;
}

void TRtfScanner::Bytes(std::string_view bytes) {
  const TRtfCodePage* page = State.Page;
  if (!page->IsDoubleByte() && page->Number() == 1252 && State.Dest == TRtfDest::Text) {
    // The common case: the program's own code page, passed on as it is. Runs of text hold no
    // control characters; an escaped byte may be one.
    if (bytes.size() != 1 || !IsControl(static_cast<unsigned char>(bytes[0]))) Sink.AnsiText(bytes);
    return;
  }
  // Other pages, and Windows-1252 outside text such as a font name, go through Decode and Chars.
  std::u16string chars;
  Decode(bytes, chars);
  if (!chars.empty()) Chars(chars);
}

void TRtfScanner::Decode(std::string_view bytes, std::u16string& chars) {
  const TRtfCodePage* page = State.Page;
  for (const char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    char16_t c = 0;
    // Lead survives between calls, so a lead byte that ends one call pairs with the first byte of
    // the next; braces and most control words and symbols reset it.
    if (Lead >= 0) {
      c = page->Decode(static_cast<unsigned char>(std::exchange(Lead, -1)), byte);
    } else if (page->IsLeadByte(byte)) {
      Lead = byte;
      continue;
    } else {
      c = page->Decode(byte);
    }
    // A zero result is a byte that makes no character; line and paragraph separators coming from a
    // code page are dropped rather than turned into breaks.
    if (c != 0 && !IsDropped(c) && c != u'\x2028' && c != u'\x2029') chars += c;
  }
}

void TRtfScanner::Chars(std::u16string_view chars) {
  // Text goes where the destination says; in the font table a ';' ends a font's name, in the color
  // table a color, and other destinations drop the text.
  switch (State.Dest) {
  case TRtfDest::Text:
    Sink.Text(chars);
    break;
  case TRtfDest::Marker:
    Sink.MarkerText(chars);
    break;
  case TRtfDest::Field:
    Sink.FieldText(chars);
    break;
  case TRtfDest::NumberBefore:
  case TRtfDest::NumberAfter:
    Sink.NumberText(State.Dest, chars);
    break;
  case TRtfDest::FontTable:
    for (const char16_t c : chars) {
      if (c == u';')
        CommitFont();
      else if (c >= 0x20) // not even a tab
        FontPending.Name += c;
    }
    break;
  case TRtfDest::ColorTable:
    for (const char16_t c : chars)
      if (c == u';') CommitColor();
    break;
  default:
    break;
  }
}

void TRtfScanner::SetFont(int number) {
  auto found = FFonts.find(number);
  // An unknown font, or one without a code page of its own, reads in the document's default page.
  State.Page = found != FFonts.end() && found->second.Page ? found->second.Page : DefaultPage;
}

const TRtfCodePage* TRtfScanner::PageOf(int number) const {
  if (number > 0)
    if (const TRtfCodePage* page = TRtfCodePage::Get(number)) return page;
  return DefaultPage;
}

void TRtfScanner::CommitFont() {
  TRtfFont font = std::exchange(FontPending, TRtfFont());
  // Spaces around the name are trimmed; a name of spaces only becomes empty and the font is
  // dropped.
  const size_t first = font.Name.find_first_not_of(u' ');
  const size_t last = font.Name.find_last_not_of(u' ');
  font.Name = first == std::u16string::npos ? std::u16string() : font.Name.substr(first, last - first + 1);
  // The first definition of a number wins. FontNumber is not reset, so a second name before the
  // next "\f" is dropped as a duplicate.
  if (font.Name.empty() || FFonts.count(FontNumber)) return;
  if (font.CodePage > 0) font.Page = TRtfCodePage::Get(font.CodePage);
  FFonts[FontNumber] = font;
  Sink.FontAdded(FontNumber);
}

// Every ';' adds a color, even with no component given: the leading ";" of a color table gives an
// entry whose Given is false.
void TRtfScanner::CommitColor() { FColors.push_back(std::exchange(ColorPending, TRtfColor())); }

TRtfWord ReadRtfWord(std::string_view in, size_t& pos) {
  TRtfWord word;
  const size_t start = pos;
  // A name is cut after 32 letters; any letters after that stay in the input.
  while (pos < in.size() && IsLetter(in[pos]) && pos - start < 32)
    ++pos;
  word.Name = in.substr(start, pos - start);
  // A '-' is a sign only before a digit; "\li-" reads no parameter and leaves the '-' in the
  // input.
  const bool negative = pos + 1 < in.size() && in[pos] == '-' && IsDigit(in[pos + 1]);
  if (negative) ++pos;
  int64_t value = 0;
  for (; pos < in.size() && IsDigit(in[pos]); ++pos) {
    // HasParam is set only when a digit follows, so "\v" has none and "\v0" has one.
    word.HasParam = true;
    // The value saturates at INT32_MAX, so a number that is too long gives 2147483647, or its
    // negative.
    value = std::min<int64_t>(value * 10 + (in[pos] - '0'), INT32_MAX);
  }
  word.Param = static_cast<int32_t>(negative ? -value : value);
  if (pos < in.size() && in[pos] == ' ') ++pos; // the delimiter belongs to the word
  return word;
}

int RtfHexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

void AppendPlainAnsi(std::u16string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\x2011') {
      out += '-';
      continue;
    }
    // A surrogate pair goes to Utf16ToAnsi as one character; a lone surrogate goes alone.
    const size_t n =
        i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF
            ? 2
            : 1;
    out += Utf16ToAnsi(text.substr(i, n));
    i += n - 1;
  }
}

} // namespace qel
