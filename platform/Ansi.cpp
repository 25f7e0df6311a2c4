/*
 * Converts text between Windows-1252 bytes, UTF-16 and UTF-8, and lowers Windows-1252 text through
 * a table built at compile time. kHighTable gives the code points of bytes 0x80..0x9F, and every
 * other byte stands for its own value. AnsiByteOf inverts that mapping, and each path back to
 * bytes writes '?' for a character with no byte. UTF-8 is turned into bytes by way of UTF-16.
 */
#include "Ansi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace qel {
namespace {

// Windows-1252 0x80..0x9F; 0 marks the undefined bytes (kept as C1 controls).
constexpr char16_t kHighTable[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes A..Z and 0xC0..0xDE gain 32, except 0xD7, which is no letter. Four high bytes get their
// lower forms explicitly, and every other byte maps to itself.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i)
    t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c)
    t[c] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A; // Š
  t[0x8C] = 0x9C; // Œ
  t[0x8E] = 0x9E; // Ž
  t[0x9F] = 0xFF; // Ÿ
  return t;
}
constexpr auto kLower = MakeLowerTable();

} // namespace

int AnsiByteOf(char32_t c) {
  // The 32 bytes from 0x80 to 0x9F are searched; an undefined one, with 0 in the table, stands for
  // its own C1 code point, so 0x81 returns 0x81. Anything found nowhere, such as 0x0100, returns
  // -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    char16_t mapped = kHighTable[i] ? kHighTable[i] : static_cast<char16_t>(0x80 + i);
    if (mapped == c) return 0x80 + i;
  }
  return -1;
}

unsigned char AnsiLowerChar(unsigned char c) { return kLower[c]; }

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
  return out;
}

char16_t AnsiCharToUtf16(unsigned char c) {
  // Only defined high bytes are remapped, and undefined ones pass through as C1 controls.
  if (c >= 0x80 && c < 0xA0 && kHighTable[c - 0x80]) return kHighTable[c - 0x80];
  return c;
}

std::u16string AnsiToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text)
    out += AnsiCharToUtf16(static_cast<unsigned char>(c));
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    // A valid surrogate pair is one character outside the byte set, so it becomes a single '?'. A
    // lone surrogate goes to AnsiByteOf, which also yields '?'.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i; // one character, one "?"
      out += '?';
      continue;
    }
    int b = AnsiByteOf(u);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendAnsiAsUtf8(text, out);
  return out;
}

// The caller must supply room for four bytes. For example, 0xE9 is below 0x800, so it takes two
// bytes: 0xC0|3 = C3, then 0x80|0x29 = A9.
size_t EncodeUtf8(char32_t cp, char* to) {
  if (cp < 0x80) {
    to[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    to[0] = static_cast<char>(0xC0 | (cp >> 6));
    to[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    to[0] = static_cast<char>(0xE0 | (cp >> 12));
    to[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    to[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  to[0] = static_cast<char>(0xF0 | (cp >> 18));
  to[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  to[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  to[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void AppendUtf8(char32_t cp, std::string& out) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(cp, bytes));
}

namespace {

// The UTF-8 form of each byte: up to three bytes, then its length.
struct TUtf8Of {
  // Slot 3 holds the length; every Windows-1252 character lies below 0x10000, so a form needs at
  // most three bytes and never reaches that slot.
  std::array<std::array<char, 4>, 256> Forms{};
  TUtf8Of() {
    for (int c = 0; c < 256; ++c)
      Forms[c][3] = static_cast<char>(EncodeUtf8(AnsiCharToUtf16(static_cast<unsigned char>(c)), Forms[c].data()));
  }
};

} // namespace

void AppendAnsiAsUtf8(std::string_view text, std::string& out) {
  // The ASCII before the first other byte is appended as it is; the rest written in place,
  // each byte's form as four bytes of which its length count, eight bytes of ASCII at a time.
  static const TUtf8Of utf8;
  const char* data = text.data();
  const size_t n = text.size();
  size_t i = 0;
  // When no byte of the eight has its top bit set, all eight are ASCII. memcpy reads the word
  // without needing alignment.
  for (uint64_t word; i + 8 <= n && (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080ull) == 0);)
    i += 8;
  while (i < n && static_cast<unsigned char>(data[i]) < 0x80)
    ++i;
  out.append(data, i);
  if (i == n) return;
  const size_t at = out.size();
  // Three bytes per remaining input byte is the most one can need, and the +1 covers the four
  // bytes the last put copies. For example, one non-ASCII byte left gives 3 + 1 = 4 bytes.
  out.resize(at + 3 * (n - i) + 1);
  char* to = out.data() + at;
  while (i < n) {
    uint64_t word;
    if (i + 8 <= n && (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080ull) == 0)) {
      std::memcpy(to, &word, 8);
      to += 8;
      i += 8;
      continue;
    }
    // The next eight bytes (or the rest) one by one.
    const auto put = [&](unsigned char c) {
      const std::array<char, 4>& form = utf8.Forms[c];
      std::memcpy(to, form.data(), 4);
      to += form[3];
    };
    if (i + 8 <= n) {
      for (int k = 0; k < 8; ++k)
        put(static_cast<unsigned char>(data[i + k]));
      i += 8;
    } else {
      for (; i < n; ++i)
        put(static_cast<unsigned char>(data[i]));
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

void AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A pair such as D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate
    // becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (cp >= 0xD800 && cp <= 0xDFFF)
      cp = 0xFFFD;
    AppendUtf8(cp, out);
  }
}

std::string Utf8ToAnsi(std::string_view s) {
  std::u16string u16;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      // A byte that cannot start a sequence becomes '?', and decoding resumes at the next byte.
      u16 += u'?';
      ++i;
      continue;
    }
    // A sequence cut off at the end of the text gives one '?' and ends decoding.
    if (i + len > s.size()) {
      u16 += u'?';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // A bad continuation byte gives '?' for the lead byte alone, so the byte that broke the
    // sequence is decoded again on its own.
    if (!ok) {
      u16 += u'?';
      ++i;
      continue;
    }
    i += len;
    // Code points above 0xFFFF have no single UTF-16 unit and no Windows-1252 byte, so they become
    // '?'.
    u16 += cp > 0xFFFF ? u'?' : static_cast<char16_t>(cp);
  }
  return Utf16ToAnsi(u16);
}

} // namespace qel
