#pragma once
// The one reading of RTF markup that both readers of rich text build on (the plain text of the
// search and the editor's document): groups, control words, escapes, "\uN" with its fallback,
// binary data, the code page of each font, the font and colour tables, and the table of
// destinations that decides what is text. A sink receives what remains.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TRtfCodePage;
enum class TRtfSpecialWord : uint8_t; // the words the scanner reads itself
struct TRtfWordInfo;

struct TRtfWord {
  std::string_view Name;
  bool HasParam = false;
  int32_t Param = 0;
  int32_t Or(int32_t fallback) const { return HasParam ? Param : fallback; }
};

// What the content of a group is.
enum class TRtfDest : uint8_t {
  Text, // shown text: the body, field results, picture containers
  Skip, // no text; the group is passed over
  FontTable,
  ColorTable,
  Marker,       // "{\listtext}", "{\pntext}": a list mark written out for readers without lists
  ListFormat,   // "{\pn}": a paragraph's bullet or numbering
  Object,       // "{\object}" outside its result
  Result,       // the "{\result}" of an object
  Field,        // "{\fldinst}": a field's instruction, such as a link's target
  Kept,         // no text; a group of it in the body is kept where it stands ("{\*\bkmkstart}", ...)
  Aside,        // no text, but groups of text within it ("{\shp}": its "{\shptxt}")
  ListTable,    // "{\*\listtable}", "{\*\listoverridetable}": words for the reader, no text
  NumberBefore, // "{\pntxtb}": the text before a list item's number
  NumberAfter,  // "{\pntxta}": the text after it
};

// A group of the body that is text of its own, apart from the body's flow: notes, comments,
// headers, footers, shapes with text boxes.
enum class TRtfAside : uint8_t { None, Note, Comment, Header, Footer, Shape };

enum class TRtfBreak : uint8_t { Paragraph, Line, Cell, Row, Page }; // Page: "\page", a paragraph's end too

struct TRtfFont {
  std::u16string Name;
  int Charset = -1;                   // "\fcharset"; -1: none given
  int CodePage = 0;                   // what its bytes are read in; 0: the document's
  const TRtfCodePage* Page = nullptr; // of CodePage, when the system knows it
};

struct TRtfColor {
  bool Given = false; // an entry without components is the automatic colour
  uint8_t Red = 0, Green = 0, Blue = 0;
};

class TRtfSink {
public:
  virtual ~TRtfSink() = default;
  // Text of a Text destination: Windows-1252 bytes, or UTF-16 where the font's code page is
  // another. Neither holds control characters other than the tab.
  virtual void AnsiText(std::string_view text) = 0;
  virtual void Text(std::u16string_view text) = 0;
  virtual void Break(TRtfBreak kind) = 0;
  // A group opened or closed (not for groups passed over whole), and the current group's
  // destination changed.
  virtual void GroupOpened() {}
  virtual void GroupClosed() {}
  virtual void Destination(TRtfDest) {}
  // A control word the scanner leaves to the reader: formats in Text, Result and Marker
  // groups, bullet and numbering words in ListFormat groups.
  virtual void Word(const TRtfWord&, TRtfDest) {}
  // The text of a list mark.
  virtual void MarkerText(std::u16string_view) {}
  // Text of a field's instruction.
  virtual void FieldText(std::u16string_view) {}
  // A whole "{\pict ...}" group, braces included; inResult: it shows an object.
  virtual void Picture(std::string_view, bool /*inResult*/) {}
  // A whole "{\object ...}" group, after the pictures of its result.
  virtual void Object(std::string_view) {}
  // A font of the font table is complete.
  virtual void FontAdded(int /*number*/) {}
  // An aside of the body starts: its text and words come as the body's do, until AsideClosed
  // gives the whole group, braces included. Asides within an aside are part of it.
  virtual void AsideOpened(TRtfAside) {}
  virtual void AsideClosed(std::string_view /*group*/) {}
  // A whole group of the body without text that is kept where it stands (bookmarks, index
  // entries, destinations unknown to the reader marked "\*"), braces included.
  virtual void KeptGroup(std::string_view) {}
  // Text of "{\pntxtb}" or "{\pntxta}" (dest NumberBefore or NumberAfter).
  virtual void NumberText(TRtfDest, std::u16string_view) {}
};

class TRtfScanner {
public:
  TRtfScanner(std::string_view rtf, TRtfSink& sink);
  ~TRtfScanner();
  // One pass over the input; every read is bounded by its size. Truncated or unbalanced input
  // ends where the input or the document's own group ends; nothing is thrown.
  void Run();

  const std::map<int, TRtfFont>& Fonts() const { return FFonts; }
  const std::vector<TRtfColor>& Colors() const { return FColors; }
  int DefaultFont() const { return FDefaultFont; }
  int CodePage() const { return FCodePage; } // "\ansicpg", 1252 when none is given

private:
  struct TGroup {
    int Uc = 1;
    TRtfDest Dest = TRtfDest::Text;
    const TRtfCodePage* Page = nullptr;
    size_t Start = 0; // offset of its "{"
    bool Object = false;
    bool SkipFirstGroup = false; // "\upr": its first group is the ANSI twin of its "\ud"
    bool InAside = false;        // within an aside of the body
    bool AsideGroup = false;     // the aside's own group: its end closes the aside
  };
  static constexpr size_t kMaxDepth = 1024;

  void OpenGroup();
  void CloseGroup();
  // Passes over the rest of the current group, its end included; false when the input ends first.
  bool SkipGroup();
  // Passes over the rest of a group without text; in the body, outside asides, it is kept.
  void KeepGroup();
  void Backslash();
  TRtfWord ReadWord();
  void ControlWord(const TRtfWord& word);
  bool StartDestination(const TRtfWordInfo& info, bool fresh);
  void TableWord(const TRtfWord& word, TRtfSpecialWord special);
  void SetCodePage(int number);
  void ControlSymbol(char c);
  void ReadText();
  // Text and "\\'hh" escapes in a row, passed on in one call where nothing else happens
  // between them; false when it read nothing (the caller reads the next unit).
  bool TextRun();
  void HexByte();
  void Unicode(int32_t param);
  // One unit of text or markup: false while the fallback of "\u" drops it.
  bool Unit();
  void Bytes(std::string_view bytes);
  // Appends the characters of bytes in the current code page (a lead byte waits in Lead).
  void Decode(std::string_view bytes, std::u16string& chars);
  void Chars(std::u16string_view chars);
  void EndSurrogate();
  void Break(TRtfBreak kind);
  void SetDest(TRtfDest dest);
  void SetFont(int number);
  void CommitFont();
  void CommitColor();
  const TRtfCodePage* PageOf(int number) const;

  std::string_view In;
  TRtfSink& Sink;
  size_t Pos = 0;
  TGroup State;
  std::vector<TGroup> Outer;
  size_t Overflow = 0; // groups beyond kMaxDepth, read in their parent's state
  bool Done = false;
  bool Fresh = false;     // nothing yet in the current group: a destination word may start it
  bool Ignorable = false; // "\*" at the start of the group
  int FallbackLeft = 0;
  int Lead = -1; // the first byte of a double-byte character
  char16_t HighSurrogate = 0;
  std::string RunAnsi; // the text of a TextRun, kept for its buffer
  char RunSmall[512];  // the same for a short rest of the input
  std::u16string RunChars;

  std::map<int, TRtfFont> FFonts;
  std::vector<TRtfColor> FColors;
  int FDefaultFont = 0;
  int FCodePage = 1252;
  const TRtfCodePage* DefaultPage = nullptr; // of FCodePage
  int FontNumber = 0;
  TRtfFont FontPending;
  TRtfColor ColorPending;
};

// The control word whose first letter is at pos ("\\" read), its number and its delimiting blank;
// pos ends after them. Names are cut at 32 letters, numbers at the limits of int32_t.
TRtfWord ReadRtfWord(std::string_view in, size_t& pos);
// The value of a hexadecimal digit; -1 for another character.
int RtfHexValue(char c);

// Windows-1252 text of UTF-16 text as the plain-text reader gives it: a non-breaking hyphen is
// a hyphen; characters the code page lacks are "?", a surrogate pair one "?".
void AppendPlainAnsi(std::u16string_view text, std::string& out);

} // namespace qel
