/*
 * Turns the text of a box into a Money or a refusal sentence, and writes a Money back as editable
 * text. Reading checks characters, commas, dot groups, digit counts, the limit and the sign in
 * that order, so the first rule broken picks the sentence. What passes is rebuilt as plain
 * dot-decimal text for Money::parse, which keeps doubles out of the path.
 */
#include "common/typed_amount.h"

#include <algorithm>

namespace {

const QString kForeignCharacter =
    QStringLiteral("Yalnız rakam, binlikler arasında nokta ve ondalıktan önce virgül yazılabilir: 1.250,50.");
const QString kTwoCommas = QStringLiteral("Ondalık virgülü bir kez yazılır: 1.250,50.");
const QString kDotOutOfPlace =
    QStringLiteral("Nokta yalnız binlikleri ayırır (1.250 bin iki yüz ellidir); ondalık virgülle yazılır: 1250,50.");
const QString kNoDigit = QStringLiteral("Rakam yazılmamış.");
const QString kNoFraction = QStringLiteral("Küsurat yazılamaz, yalnız tam sayı yazılır.");
const QString kTooManyDecimals = QStringLiteral("Virgülden sonra en çok %1 rakam yazılabilir.");
const QString kNoNegative = QStringLiteral("Eksi değer yazılamaz.");
const QString kTooLarge = QStringLiteral("En çok %1 yazılabilir.");

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The largest value as the clerk would type it, grouped: "999.999.999.999,99".
QString limitText(Money largest, int decimals)
{
    // A four-decimal box shows its limit with at least two decimals, a whole-number box with none.
    QString plain = typedAmountText(largest, std::min(decimals, 2), std::min(decimals, 4));
    const qsizetype comma = plain.indexOf(u',');
    const qsizetype wholeEnd = comma < 0 ? plain.size() : comma;
    // Working from the right keeps the positions still to come valid, and i > 0 prevents a leading
    // dot: 250000,00 gets one at 3 and the loop ends at 0.
    for (qsizetype i = wholeEnd - 3; i > 0; i -= 3) plain.insert(i, u'.');
    return plain;
}

TypedAmount refused(const QString& why)
{
    TypedAmount t;
    t.refusal = why;
    return t;
}

} // namespace

TypedAmount readTypedAmount(const QString& text, const TypedAmountRule& rule)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        TypedAmount t;
        t.value = Money();
        t.blank = true;
        t.plain = QStringLiteral("0");
        return t;
    }
    QStringView body(trimmed);
    const bool negative = body.front() == u'-';
    if (negative) body = body.mid(1);

    qsizetype commas = 0;
    for (QChar c : body) {
        if (c == u',') ++commas;
        else if (c != u'.' && !isDigit(c)) return refused(kForeignCharacter);
    }
    if (commas > 1) return refused(kTwoCommas);

    const qsizetype comma = body.indexOf(u',');
    const QStringView whole = comma < 0 ? body : body.left(comma);
    const QStringView fraction = comma < 0 ? QStringView() : body.mid(comma + 1);
    if (fraction.contains(u'.')) return refused(kDotOutOfPlace);

    QString digits;
    if (whole.contains(u'.')) {
        // Thousands groups: one to three digits, then groups of exactly three.
        const auto groups = whole.split(u'.');
        // "1.250" splits into "1" and "250" and passes; "12.5" fails on its last group, ".250" on
        // its empty first one.
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype size = groups[i].size();
            if (i == 0 ? (size < 1 || size > 3) : size != 3) return refused(kDotOutOfPlace);
            digits += groups[i];
        }
    } else {
        digits = whole.toString();
    }
    // One side of the comma may be empty, so ",5" and "5," pass, while "-" or "," alone stops
    // here.
    if (digits.isEmpty() && fraction.isEmpty()) return refused(kNoDigit);

    if (fraction.size() > rule.decimals)
        return refused(rule.decimals == 0 ? kNoFraction : kTooManyDecimals.arg(rule.decimals));

    // Leading zeros go, so that the plain form is the number's own.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == u'0') ++first;
    digits = digits.mid(first);
    // ",5" has no whole digits and becomes "0.5"; "000" already kept its last zero in the loop
    // above.
    if (digits.isEmpty()) digits = QStringLiteral("0");
    QString plain = digits;
    if (!fraction.isEmpty()) plain += u'.' + fraction.toString();

    // Over the limit: told before the range of Money is reached, so a text of any length says
    // the same thing.
    const qsizetype limitDigits = QString::number(rule.largest.abs().units() / Money::kUnitsPerLira).size();
    // With a limit of 100, "1000" is refused by its four digits without being parsed, while "250"
    // has three and is refused by the comparison below.
    const std::optional<Money> magnitude =
        digits.size() > limitDigits ? std::nullopt : Money::parse(plain);
    if (!magnitude || *magnitude > rule.largest.abs())
        return refused(kTooLarge.arg(limitText(rule.largest.abs(), rule.decimals)));

    // "-0,00" counts as zero, so it passes even where negatives are barred, and its plain form
    // loses the minus.
    const bool isZero = std::all_of(plain.cbegin(), plain.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    if (negative && !isZero && !rule.negativeAllowed) return refused(kNoNegative);

    TypedAmount t;
    t.value = negative ? -*magnitude : *magnitude;
    t.plain = negative && !isZero ? u'-' + plain : plain;
    return t;
}

QString typedAmountText(Money value, int decimals, int atMost)
{
    decimals = std::clamp(decimals, 0, 4);
    // An atMost below decimals, such as the default 0, is raised to it, giving exactly `decimals`
    // digits.
    atMost = std::clamp(atMost, decimals, 4);
    QString s = value.toPlain(atMost);
    // With 2 and 4, 1250.5000 is trimmed to 1250.50; with 0 and 4, 1250.0000 shrinks to "1250."
    // and then drops the dot.
    if (atMost > decimals) {
        const qsizetype dot = s.indexOf(u'.');
        while (s.size() - dot - 1 > decimals && s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s.replace(u'.', u',');
}
