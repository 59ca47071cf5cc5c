#include "common/turkish_text.h"

#include <algorithm>

namespace {

constexpr char16_t kDottedCapitalI = u'\u0130'; // İ
constexpr char16_t kDotlessSmallI = u'\u0131';  // ı

// Applies the per-code-point mapping to the text, keeping surrogate pairs together.
template <typename Map>
QString mapCodePoints(const QString& text, Map map)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t original = QChar::surrogateToUcs4(c, text[i + 1]);
            char32_t mapped = map(original);
            if (!QChar::requiresSurrogates(mapped))
                mapped = original; // keep the length: leave such a character as it is
            out[i] = QChar(QChar::highSurrogate(mapped));
            out[i + 1] = QChar(QChar::lowSurrogate(mapped));
            ++i;
        } else {
            const char32_t mapped = map(c.unicode());
            out[i] = QChar::requiresSurrogates(mapped) ? c : QChar(char16_t(mapped));
        }
    }
    return result;
}

char32_t upperCodePoint(char32_t c)
{
    if (c == u'i')
        return kDottedCapitalI;
    if (c == kDotlessSmallI)
        return u'I';
    return QChar::toUpper(c);
}

char32_t lowerCodePoint(char32_t c)
{
    if (c == u'I')
        return kDotlessSmallI;
    if (c == kDottedCapitalI)
        return u'i';
    return QChar::toLower(c);
}

// Sort weight of an upper-cased character: blanks and punctuation, then digits, then the
// letters in Turkish order, then everything else.
constexpr int kDigitBase = 0x100;
constexpr int kLetterBase = 0x200;
constexpr int kOtherBase = 0x1000;

int letterRank(char16_t c)
{
    // Letters in alphabetical order; circumflexed vowels share their base letter's rank.
    static constexpr char16_t kAlphabet[] = u"ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ";
    switch (c) {
    case u'Â':
        c = u'A';
        break;
    case u'Î':
        c = kDottedCapitalI;
        break;
    case u'Û':
        c = u'U';
        break;
    default:
        break;
    }
    const auto end = std::end(kAlphabet) - 1; // without the terminating zero
    const auto found = std::find(std::begin(kAlphabet), end, c);
    return found == end ? -1 : int(found - std::begin(kAlphabet));
}

int weight(char16_t c)
{
    const int rank = letterRank(c);
    if (rank >= 0)
        return kLetterBase + rank;
    if (c >= u'0' && c <= u'9')
        return kDigitBase + (c - u'0');
    if (c < 0x80)
        return c;
    return kOtherBase + c;
}

} // namespace

QString turkishUpper(const QString& text)
{
    return mapCodePoints(text, upperCodePoint);
}

QString turkishLower(const QString& text)
{
    return mapCodePoints(text, lowerCodePoint);
}

bool turkishEqualsIgnoreCase(const QString& a, const QString& b)
{
    return turkishUpper(a) == turkishUpper(b);
}

int turkishCompare(const QString& a, const QString& b)
{
    const QString upperA = turkishUpper(a);
    const QString upperB = turkishUpper(b);
    const qsizetype common = std::min(upperA.size(), upperB.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int wa = weight(upperA[i].unicode());
        const int wb = weight(upperB[i].unicode());
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (upperA.size() != upperB.size())
        return upperA.size() < upperB.size() ? -1 : 1;
    // Same letters apart from circumflexes: a fixed order keeps sorting deterministic.
    const int exact = QString::compare(upperA, upperB, Qt::CaseSensitive);
    return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}
