/*
 * Reads and writes values of an INI file by splitting the whole file into lines that keep their
 * own line breaks, finding section headers and key lines by name regardless of case, and joining
 * the lines back byte for byte. Each call resolves the name with FindFileNoCase and reads the file
 * afresh, so nothing is held between calls. A write edits the line vector in memory one value at a
 * time and replaces the file once at the end.
 */
#include "IniFile.h"

#include "Ansi.h"
#include "FileNames.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qel {

namespace {

constexpr std::string_view kNewLine = "\r\n";

// One line of the file: its text and the line break that ended it ("" for the last line).
struct TLine {
  std::string Text;
  std::string Break;
};

// Splits at CR LF, a lone CR or a lone LF, keeping each break with its line so Join gives back the
// same bytes: "a\r\nb\nc" gives ("a","\r\n"), ("b","\n"), ("c",""). A trailing break adds no empty
// line, and empty input gives no lines.
std::vector<TLine> SplitLines(const std::string& bytes) {
  std::vector<TLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines.push_back({bytes.substr(start, end - start), bytes.substr(end, next - end)});
    start = next;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool SameName(std::string_view a, std::string_view b) { return AnsiLowerCase(a) == AnsiLowerCase(b); }

// The section name when the line is a section header.
std::optional<std::string_view> SectionOf(const TLine& line) {
  std::string_view t = Trim(line.Text);
  if (t.empty() || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  // The name runs to the first ']', or to the end of the line when there is none: "[ Main ] x"
  // gives "Main", and "[Main" gives "Main" too.
  return Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key name when the line is a key line.
std::optional<std::string_view> KeyOf(const TLine& line) {
  std::string_view t = Trim(line.Text);
  if (t.empty() || t.front() == ';') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(0, eq));
}

// Lines [First, End) of a section's body, after its header.
struct TSectionRange {
  size_t Header = 0;
  size_t End = 0;
};

std::optional<TSectionRange> FindSection(const std::vector<TLine>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionOf(lines[i]);
    // Only the first header with the name counts; a later section with the same name is never
    // found.
    if (!name || !SameName(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines.size() && !SectionOf(lines[end]))
      ++end;
    return TSectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<TLine>& lines, const TSectionRange& range, std::string_view ident) {
  for (size_t i = range.Header + 1; i < range.End; ++i) {
    auto key = KeyOf(lines[i]);
    if (key && SameName(*key, ident)) return i;
  }
  return std::nullopt;
}

std::string Join(const std::vector<TLine>& lines) {
  std::string out;
  for (const TLine& line : lines)
    out += line.Text + line.Break;
  return out;
}

} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
  std::string name = FindFileNoCase(FFileName);
  if (!FileExists(name)) return Default;
  std::vector<TLine> lines = SplitLines(ReadFileBytes(name, kLongestIniFile));
  auto range = FindSection(lines, Section);
  if (!range) return Default;
  auto at = FindKey(lines, *range, Ident);
  if (!at) return Default;
  std::string_view text = lines[*at].Text;
  // The key ends at the first '=', so the value is everything after it, trimmed: "Path = a=b "
  // gives "a=b".
  return std::string(Trim(text.substr(text.find('=') + 1)));
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  WriteStrings(Section, {{Ident, Value}});
}

void TIniFile::WriteStrings(const std::string& Section,
                            const std::vector<std::pair<std::string, std::string>>& Values) {
  std::string name = FindFileNoCase(FFileName);
  std::vector<TLine> lines = FileExists(name) ? SplitLines(ReadFileBytes(name, kLongestIniFile)) : std::vector<TLine>{};
  // The section is looked up again for each value, since an earlier value may have added it or
  // shifted its lines.
  for (const auto& [Ident, Value] : Values) {
    const TLine entry{Ident + "=" + Value, std::string(kNewLine)};
    auto range = FindSection(lines, Section);
    if (!range) {
      // A last line without a break gets CR LF so that the new header starts a line of its own.
      if (!lines.empty() && lines.back().Break.empty()) lines.back().Break = kNewLine;
      lines.push_back({"[" + Section + "]", std::string(kNewLine)});
      lines.push_back(entry);
    } else if (auto at = FindKey(lines, *range, Ident)) {
      // The whole line becomes Ident=Value, so the key takes the letter case and spacing of Ident;
      // its own line break is kept.
      lines[*at].Text = entry.Text;
      if (lines[*at].Break.empty()) lines[*at].Break = kNewLine;
    } else {
      // Behind the section's last non-blank line, so blank lines between sections stay.
      size_t insert = range->End;
      // Stops at the line after the header, so insert - 1 is at least the header. Example: header
      // at 3, "a=1" at 4, a blank line at 5, End 6: insert becomes 5, before the blank line.
      while (insert > range->Header + 1 && Trim(lines[insert - 1].Text).empty())
        --insert;
      if (lines[insert - 1].Break.empty()) lines[insert - 1].Break = kNewLine;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), entry);
    }
  }
  // The file is replaced whole, never left half written.
  ReplaceFileBytes(name, Join(lines));
}

} // namespace qel
