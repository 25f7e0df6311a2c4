/*
 * Converts between the program's Windows-1252 strings and Qt's UTF-16 QString through AnsiToUtf16
 * and Utf16ToAnsi, chooses between UTF-8 and Windows-1252 when text files are read and written,
 * and converts colours and menu texts. TextFileText and TextFileBytes mirror each other, so
 * written bytes read back as the same text.
 */
#include "QtConvert.h"

#include "platform/Ansi.h"

#include <QStringDecoder>
#include <algorithm>

namespace qel {

QString ToQString(std::string_view ansi) {
  std::u16string u = AnsiToUtf16(ansi);
  // The size is passed explicitly, so the text need not end in a zero character.
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string FromQString(const QString& text) {
  return Utf16ToAnsi(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The bytes as UTF-8; false when they are not valid UTF-8.
bool DecodeUtf8(std::string_view bytes, QString& text) {
  // A fresh stateless decoder per call, so hasError reports on these bytes alone.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

} // namespace

QString TextFileText(std::string_view bytes) {
  QString text;
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    DecodeUtf8(bytes.substr(kUtf8Mark.size()), text); // a bad sequence shows as U+FFFD
    return text;
  }
  // Pure ASCII is valid UTF-8 and decodes alike either way; a byte such as 0xE9 followed by a
  // space fails the UTF-8 check and falls back to Windows-1252.
  return DecodeUtf8(bytes, text) ? text : ToQString(bytes);
}

std::string TextFileBytes(const QString& text) {
  const bool fits = std::all_of(text.begin(), text.end(), [](QChar c) { return AnsiByteOf(c.unicode()) >= 0; });
  if (fits) {
    std::string ansi = FromQString(text);
    const bool ascii =
        std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    QString asUtf8;
    // Bytes such as "Ã©" would read back as UTF-8 ("é").
    if (ascii || !DecodeUtf8(ansi, asUtf8)) return ansi;
  }
  const QByteArray utf8 = text.toUtf8();
  // The mark in front makes TextFileText take its first branch on reading.
  return std::string(kUtf8Mark) + std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QColor ToQColor(TColor color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

TColor FromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

// "a&b" becomes "a&&b".
QString MenuText(const QString& name) { return QString(name).replace('&', "&&"); }

} // namespace qel
