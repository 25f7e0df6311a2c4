/*
 * Converts between decimal text and integers: TryStrToInt reports failure through its result,
 * StrToInt raises EConvertError through RaiseInvalidInteger for the same text, and IntToStr
 * formats any long long.
 */
#include "Convert.h"

#include "Errors.h"

#include <charconv>

namespace qel {

bool TryStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // The bound is INT32_MIN's magnitude, so "-2147483648" is accepted, and stopping here keeps v
    // from overflowing on long digit runs.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t v;
  if (!TryStrToInt(text, v)) RaiseInvalidInteger(text);
  return v;
}

std::string IntToStr(long long value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

} // namespace qel
