/*
 * Puts patterns and texts in their search form and matches them. TSearchText builds a text's
 * unfolded or folded form only when first asked after a Reset. TSearchPattern splits a pattern's
 * form at spaces, and FoundIn reports a hit when any word occurs in the matching form of the text.
 * FindInText works on UTF-16 instead, forming the text piece by piece so that a hit found in the
 * form maps back to code-unit offsets in the text.
 */
#include "SearchPattern.h"

#include "platform/Ansi.h"

#include <algorithm>

namespace qel {

void TSearchText::Reset(std::string_view utf8) {
  FText = utf8;
  // Both forms go stale here, so the next Normal or Folded call rebuilds them from the new text.
  FNormalReady = FFoldedReady = false;
}

void TSearchText::ResetAnsi(std::string_view ansi) {
  FConverted.clear();
  AppendAnsiAsUtf8(ansi, FConverted);
  Reset(FConverted);
}

std::string_view TSearchText::Normal() {
  if (!FNormalReady) {
    // ASCII is its own NFC: most names and bodies are not copied.
    FNormalIsText =
        std::all_of(FText.begin(), FText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    FNormal.clear();
    if (!FNormalIsText) FForm.Append(FText, false, FNormal);
    FNormalReady = true;
  }
  // For pure ASCII the text itself is returned and FNormal stays empty.
  return FNormalIsText ? FText : std::string_view(FNormal);
}

std::string_view TSearchText::Folded() {
  if (!FFoldedReady) {
    FFolded.clear();
    FForm.Append(FText, true, FFolded);
    FFoldedReady = true;
  }
  return FFolded;
}

TSearchPattern::TSearchPattern(std::string_view pattern, bool caseSensitive)
    : FCaseSensitive(caseSensitive), FEmpty(pattern.empty()) {
  std::string folded;
  AppendSearchForm(pattern, !caseSensitive, folded);
  size_t start = 0;
  // The pattern's form is split at each space; runs of spaces give empty pieces, which are
  // dropped, so "a  b" yields two words and a blank pattern none.
  while (start <= folded.size()) {
    size_t end = folded.find(' ', start);
    if (end == std::string::npos) end = folded.size();
    if (end > start) FWords.push_back(folded.substr(start, end - start));
    start = end + 1;
  }
}

namespace {

char32_t CodePointAt(std::u16string_view text, size_t i, size_t& length) {
  const char16_t unit = text[i];
  // A lone surrogate is returned as its own unit with length 1.
  if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    length = 2;
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
  }
  length = 1;
  return unit;
}

size_t CodePointsIn(std::string_view utf8) {
  // Counts the lead bytes, that is every byte not of the form 10xxxxxx.
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The code unit after `count` code points from `at`.
size_t Advance(std::u16string_view text, size_t at, size_t count) {
  for (size_t length; count > 0 && at < text.size(); --count) {
    CodePointAt(text, at, length);
    at += length;
  }
  return at;
}

// A piece of the text (a character and the marks normalisation may join to it) and where its
// search form starts.
struct TSegment {
  size_t Text;
  size_t Form;
  bool OneToOne; // its form has a character for each of its own
};

} // namespace

std::optional<TTextMatch> FindInText(std::u16string_view text, std::u16string_view pattern, size_t from,
                                     bool caseSensitive) {
  std::string patternUtf8, wanted;
  AppendUtf16AsUtf8(pattern, patternUtf8);
  AppendSearchForm(patternUtf8, !caseSensitive, wanted);
  // A pattern whose form is empty, or a start at or past the end, finds nothing.
  if (wanted.empty() || from >= text.size()) return std::nullopt;
  std::vector<TSegment> segments;
  std::string form, piece;
  TSearchForm former;
  for (size_t i = from, length; i < text.size();) {
    size_t end = i;
    // Each piece runs from one character to just before the next one that StartsSearchSegment, so
    // forming the pieces apart gives the same form as forming the whole; the piece's form offset
    // is taken before its form is appended.
    do {
      CodePointAt(text, end, length);
      end += length;
    } while (end < text.size() && !StartsSearchSegment(CodePointAt(text, end, length)));
    piece.clear();
    AppendUtf16AsUtf8(text.substr(i, end - i), piece);
    const size_t at = form.size();
    former.Append(piece, !caseSensitive, form);
    segments.push_back({i, at, CodePointsIn(piece) == CodePointsIn(std::string_view(form).substr(at))});
    i = end;
  }
  // A closing entry at the text's end lets an end at form.size() map to text.size().
  segments.push_back({text.size(), form.size(), true});
  const size_t found = form.find(wanted);
  if (found == std::string::npos) return std::nullopt;
  // The place in the text of a place in the form, rounded down (a start) or up (an end).
  const auto place = [&](size_t at, bool up) {
    // Finds the last segment whose form starts at or before at.
    auto next = std::upper_bound(segments.begin(), segments.end(), at,
                                 [](size_t value, const TSegment& s) { return value < s.Form; });
    const TSegment& in = *(next - 1);
    if (at == in.Form) return in.Text;
    // Inside a one-to-one segment the form's code points are counted off in the text: for "q" plus
    // U+0301, which NFC leaves as two code points, an end one code point in lands just after q.
    // Otherwise the place rounds to the segment's start or, for an end, the next segment's start,
    // so the match covers the whole piece.
    if (in.OneToOne) return Advance(text, in.Text, CodePointsIn(std::string_view(form).substr(in.Form, at - in.Form)));
    return up ? next->Text : in.Text;
  };
  return TTextMatch{place(found, false), place(found + wanted.size(), true)};
}

bool TSearchPattern::FoundIn(TSearchText& text) const {
  // Any one word found makes a hit; a pattern with no words never hits.
  if (FWords.empty()) return false;
  const std::string_view subject = FCaseSensitive ? text.Normal() : text.Folded();
  for (const std::string& word : FWords)
    if (subject.find(word) != std::string_view::npos) return true;
  return false;
}

} // namespace qel
