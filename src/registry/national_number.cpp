/*
 * Checks a typed national number by form first and check digits second, and turns the reading into
 * a warning text or an empty string.
 */
#include "registry/national_number.h"

namespace registry {

NationalNoReading readNationalNo(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return NationalNoReading::Empty;
    if (t.size() != 11 || t.at(0) == u'0') return NationalNoReading::WrongLength;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        // isDigit also accepts digits of other scripts, hence the ASCII limit; a letter among
        // eleven characters also reads as WrongLength.
        if (!t.at(i).isDigit() || t.at(i).unicode() > 127) return NationalNoReading::WrongLength;
        d[i] = t.at(i).digitValue();
    }
    // Odd places summing to 1 and even places to 9 give 7 - 9 = -2, whose remainder stays -2 in
    // C++; adding 10 makes it 8.
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // The tenth digit: seven times the odd places less the even places, modulo 10 (kept positive).
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    int firstTen = 0;
    for (int i = 0; i < 10; ++i) firstTen += d[i];
    const int eleventh = firstTen % 10;
    return d[9] == tenth && d[10] == eleventh ? NationalNoReading::Valid : NationalNoReading::WrongCheck;
}

QString nationalNoWarning(const QString& text)
{
    switch (readNationalNo(text)) {
    case NationalNoReading::Empty:
    case NationalNoReading::Valid: return {};
    case NationalNoReading::WrongLength: return kNationalNoLengthWarning;
    case NationalNoReading::WrongCheck: return kNationalNoCheckWarning;
    }
    return {};
}

} // namespace registry
