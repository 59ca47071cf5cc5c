#pragma once

#include <QByteArray>
#include <QString>

// Windows-1254, the Turkish ANSI code page the office's earlier programs and the maker's
// services speak. Qt 6 has no converter for it, so the table lives here.
//
// Bytes below 0x80 are ASCII; 0x80..0x9F hold typographic signs (five of them are unused);
// 0xA0..0xFF are Latin-1 except the six Turkish letters Ğ İ Ş ğ ı ş in place of Ð Ý Þ ð ý þ.

// The character of one byte; U+FFFD for the five unused codes.
char16_t cp1254ToUnicode(unsigned char byte);
// The byte of a character; -1 for a character the code page cannot hold.
int unicodeToCp1254(char32_t c);

// Text to bytes, a character the code page cannot hold becoming `replacement`.
QByteArray toCp1254(const QString& text, char replacement = '?');
QString fromCp1254(const QByteArray& bytes);
