/*
 * Extracts the text a reader sees from rich text by running TRtfScanner over it with a sink that
 * appends visible text to the output, as Windows-1252 bytes or as UTF-8. Text inside an aside is
 * gathered apart, its breaks as spaces, and added between spaces when the aside closes if it is a
 * kind that is read. Hidden text is tracked per group on a stack that follows the scanner's
 * braces.
 */
#include "RtfText.h"

#include "Ansi.h"
#include "RtfTextScanner.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qel {
namespace {

// Windows-1252 or UTF-8 text.
class TPlainSink : public TRtfSink {
public:
  TPlainSink(std::string& out, bool utf8) : Out(out), Utf8(utf8) {}
  // Hidden text ("\v") is no text that shows.
  void GroupOpened() override { Hidden.push_back(Hidden.back()); }
  // The bottom entry is never popped, so an extra closing brace still leaves a state to read.
  void GroupClosed() override {
    if (Hidden.size() > 1) Hidden.pop_back();
  }
  void Word(const TRtfWord& word, TRtfDest) override {
    // "\v" sets hidden unless its Or(1) value is 0; "\plain" clears it.
    if (word.Name == "v" || word.Name == "plain") Hidden.back() = word.Name == "v" && word.Or(1) != 0;
  }
  void AnsiText(std::string_view text) override {
    if (Hidden.back()) return;
    if (Utf8)
      AppendAnsiAsUtf8(text, Target());
    else
      Target().append(text);
  }
  void Text(std::u16string_view text) override {
    if (Hidden.back()) return;
    if (!Utf8) return AppendPlainAnsi(text, Target());
    for (size_t start = 0; start < text.size();) {
      // Each non-breaking hyphen U+2011 becomes '-'; the text between hyphens is converted
      // unchanged.
      const size_t hyphen = std::min(text.find(u'\x2011', start), text.size());
      AppendUtf16AsUtf8(text.substr(start, hyphen - start), Target());
      if (hyphen < text.size()) Target() += '-';
      start = hyphen + 1;
    }
  }
  void Break(TRtfBreak kind) override {
    if (Aside != TRtfAside::None)
      AsideText += ' ';
    else
      Out.append(kind == TRtfBreak::Cell ? "\t" : "\r\n");
  }
  // The text of notes, comments and text boxes is read where it stands, between spaces;
  // headers and footers are not.
  void AsideOpened(TRtfAside kind) override {
    Aside = kind;
    AsideText.clear();
  }
  void AsideClosed(std::string_view) override {
    // std::exchange ends the aside before the test, so the gathered text of a header or footer is
    // dropped.
    if (IsReadAside(std::exchange(Aside, TRtfAside::None)) && !AsideText.empty()) {
      Out += ' ';
      Out += AsideText;
      Out += ' ';
    }
  }

private:
  std::string& Target() { return Aside == TRtfAside::None ? Out : AsideText; }

  std::string& Out;
  bool Utf8;
  TRtfAside Aside = TRtfAside::None;
  std::string AsideText;
  std::vector<bool> Hidden{false}; // by group
};

void PlainText(std::string_view rtf, std::string& out, bool utf8) {
  out.clear();
  if (!IsRtfText(rtf)) {
    if (utf8)
      AppendAnsiAsUtf8(rtf, out);
    else
      out.assign(rtf);
    return;
  }
  TPlainSink sink(out, utf8);
  TRtfScanner(rtf, sink).Run();
}

} // namespace

bool IsReadAside(TRtfAside kind) {
  return kind == TRtfAside::Note || kind == TRtfAside::Comment || kind == TRtfAside::Shape;
}

bool IsRtfText(std::string_view text) { return text.substr(0, 5) == "{\\rtf"; }

void RtfToPlainText(std::string_view rtf, std::string& out) { PlainText(rtf, out, false); }

void RtfToPlainUtf8(std::string_view rtf, std::string& out) { PlainText(rtf, out, true); }

std::string RtfToPlainText(std::string_view rtf) {
  std::string out;
  RtfToPlainText(rtf, out);
  return out;
}

} // namespace qel
