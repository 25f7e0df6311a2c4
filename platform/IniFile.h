#pragma once
// A small INI file reader and writer. Section and key names match without regard to letter
// case; a write changes only the line of its key (or adds the key or section) and keeps every
// other byte of the file as it was. New lines end in CR LF.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qel {

// Far above any settings or project file: a longer one is not read.
constexpr size_t kLongestIniFile = size_t(64) << 20;

class TIniFile {
public:
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return FFileName; }
  // The value of Ident in Section (blanks around it removed), or Default when the file,
  // the section or the key is missing. Raises EInOutError when the file cannot be read.
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  // Sets Ident in Section, creating the file, the section or the key as needed.
  // Raises EInOutError when the file cannot be written.
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  // WriteString for several keys of one section, in order, with one write of the file.
  void WriteStrings(const std::string& Section, const std::vector<std::pair<std::string, std::string>>& Values);

private:
  std::string FFileName;
};

} // namespace qel
