/*
 * Converts text to and from Windows-1254 one character at a time, with cp1254ToUnicode as the
 * single mapping that both directions use.
 */
#include "common/cp1254.h"

#include <QList>

namespace {

// Indexed by byte minus 0x80, so the first entry belongs to 0x80; 0xFFFD marks an unused byte.
constexpr char16_t kHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};

} // namespace

char16_t cp1254ToUnicode(unsigned char byte)
{
    if (byte < 0x80) return char16_t(byte);
    if (byte < 0xA0) return kHigh[byte - 0x80];
    switch (byte) {
    case 0xD0: return u'Ğ';
    case 0xDD: return u'İ';
    case 0xDE: return u'Ş';
    case 0xF0: return u'ğ';
    case 0xFD: return u'ı';
    case 0xFE: return u'ş';
    default: return char16_t(byte);
    }
}

int unicodeToCp1254(char32_t c)
{
    if (c < 0x80) return int(c);
    // Without this test U+FFFD would match the first unused byte, 0x81.
    if (c == 0xFFFD || c > 0xFFFF) return -1;
    // Searching the forward mapping keeps both directions in agreement: Ğ finds 0xD0, while Ð
    // finds no byte and gives -1.
    for (int b = 0x80; b <= 0xFF; ++b)
        if (cp1254ToUnicode(static_cast<unsigned char>(b)) == c) return b;
    return -1;
}

QByteArray toCp1254(const QString& text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    // By code point, so a character outside the basic plane becomes one replacement, not two.
    for (const uint c : text.toUcs4()) {
        const int b = unicodeToCp1254(char32_t(c));
        out.append(b < 0 ? replacement : char(b));
    }
    return out;
}

QString fromCp1254(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) out.append(QChar(cp1254ToUnicode(static_cast<unsigned char>(b))));
    return out;
}
