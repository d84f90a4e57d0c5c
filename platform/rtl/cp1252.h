#pragma once
// Windows-1252 codec: the encoding of the database, INI files and text exports.
#include <QByteArray>
#include <QString>

namespace rtl {

// Bytes in Windows-1252 to text. The five undefined bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same code.
QString fromCp1252(const QByteArray &bytes);

// Text to Windows-1252 bytes; a character the code page lacks becomes '?'.
QByteArray toCp1252(const QString &text);

// The same bytes appended to `out`, for writers that build one buffer from
// many pieces.
void appendCp1252(QByteArray &out, QStringView text);

// Code of one character in Windows-1252, or -1 when the code page lacks it.
int cp1252Code(QChar c);

// Character of one Windows-1252 code (0-255).
QChar cp1252Char(unsigned char code);

} // namespace rtl
