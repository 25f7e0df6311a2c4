#pragma once
// The GUI boundary: Windows-1252 strings and colour values to and from Qt's types.
#include "platform/Colors.h"

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

namespace qel {

QString ToQString(std::string_view ansi);
// Characters Windows-1252 cannot hold become "?".
std::string FromQString(const QString& text);
// A text file's text: UTF-8 when it starts with the UTF-8 byte order mark or is valid UTF-8,
// else Windows-1252.
QString TextFileText(std::string_view bytes);
// The bytes of a text file that reads back as the text: Windows-1252 when every character fits
// and those bytes are not also read as UTF-8, else UTF-8 behind its byte order mark.
std::string TextFileBytes(const QString& text);
// The colour's red, green and blue bytes (the high byte is ignored).
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// A name as the text of a menu entry or button: every "&" doubled, so none marks a shortcut
// and the name shows as it is.
QString MenuText(const QString& name);

} // namespace qel
