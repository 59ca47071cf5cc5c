/*
 * Turns amounts into the two forms a printed document needs: Turkish words, and a right-aligned
 * number with grouping dots. The words are made from text; the Money overload checks the range,
 * writes the amount with a decimal comma and hands it on. Each group of three digits is read alone
 * and followed by its scale word. What cannot be written is refused with std::invalid_argument.
 */
#include "shell/printed_amounts.h"

#include <stdexcept>

namespace shell {

namespace {

const char* const kUnits[] = {"", "Bir", "İki", "Üç", "Dört", "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
const char* const kTens[] = {"", "On", "Yirmi", "Otuz", "Kırk", "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};
const char* const kHundreds[] = {"", "Yüz", "İkiyüz", "Üçyüz", "Dörtyüz", "Beşyüz", "Altıyüz", "Yediyüz", "Sekizyüz", "Dokuzyüz"};

QString word(const char* const table[], QChar digit)
{
    // The blanks that pad a short group give no word; a zero gives the table's empty first entry.
    if (digit < '0' || digit > '9') return {};
    return QString::fromUtf8(table[digit.unicode() - '0']);
}

QString groupWords(const QString& g, bool dropLoneOne = false)
{
    QString units = word(kUnits, g[2]);
    // One thousand is "Bin", not "BirBin". Only a group that is a padded lone 1 loses its word:
    // 21000 (" 21") and 101000 ("101") keep "Bir".
    if (dropLoneOne && g[1] == ' ' && g[2] == '1') units.clear();
    return word(kHundreds, g[0]) + word(kTens, g[1]) + units;
}

} // namespace

QString AmountInWords(const QString& amountText)
{
    const int comma = amountText.indexOf(',');
    const QString integer = comma < 0 ? amountText : amountText.left(comma);
    // Twelve whole digits are all the words can say, and a receipt never reads a debt: anything
    // else would come out as the words of a different amount.
    if (integer.size() > 12 || integer.contains('-'))
        throw std::invalid_argument(("Yazıyla yazılamayan tutar: " + amountText).toStdString());
    const QString decimals = comma < 0 ? QString() : amountText.mid(comma + 1, 4);

    const int length = integer.size();
    // Padding to 12 puts the groups at fixed places: "1234" gives "  1" for thousands and "234"
    // for units, read as "Binİkiyüz" and "OtuzDört".
    const QString padded = integer.rightJustified(12, ' ');
    const QString billions = padded.mid(padded.size() - 12, 3);
    const QString millions = padded.mid(padded.size() - 9, 3);
    const QString thousands = padded.mid(padded.size() - 6, 3);
    const QString units = padded.mid(padded.size() - 3, 3);

    QString words;
    if (length > 9) words += groupWords(billions) + "Milyar";
    if (length > 6) words += groupWords(millions) + (millions == "000" ? "" : "Milyon");
    // A group of three zeros drops its scale word, so "1000000" is "BirMilyon" with no "Bin" after
    // it.
    if (length > 3) words += groupWords(thousands, true) + (thousands == "000" ? "" : "Bin");
    if (length > 0) words += groupWords(units);

    QString kurus;
    if (comma >= 0) {
        const QString d = decimals.size() >= 2 ? decimals : decimals.rightJustified(2, '-');
        kurus = word(kTens, d[0]) + word(kUnits, d[1]);
    }
    return kurus.isEmpty() ? words + ".TL " : words + ".TL " + kurus + ".KR";
}

QString AmountInWords(Money amount)
{
    if (amount < Money() || amount.abs().units() / Money::kUnitsPerLira >= 1'000'000'000'000LL)
        throw std::invalid_argument(("Yazıyla yazılamayan tutar: " + amount.toPlain(2)).toStdString());
    // "#.00": no leading zero below one lira.
    QString text = amount.toPlain(2);
    text.replace('.', ',');
    // ",75" leaves the whole part empty, so no lira words are made and the result is ".TL
    // YetmişBeş.KR".
    if (text.startsWith("0,")) text.remove(0, 1);
    return AmountInWords(text);
}

QString FormatAmountRight(const QString& amountText, int width)
{
    // This "0" is returned bare, neither padded to the width nor given decimals.
    if (amountText.trimmed().isEmpty()) return "0";
    const auto parsed = Money::parse(amountText);
    if (!parsed) throw std::invalid_argument(("Geçersiz tutar: " + amountText).toStdString());
    // Rounded before the split, so that a carry out of the cents reaches the whole part.
    const Money amount = parsed->roundedToCents();
    const qint64 units = amount.abs().units();
    const qint64 whole = units / Money::kUnitsPerLira;
    const qint64 cents = (units % Money::kUnitsPerLira) / 100;

    QString digits = QString::number(whole);
    // Dots go in from the right, which leaves the places still to come unmoved: "1234567" becomes
    // "1234.567", then "1.234.567". Stopping above 0 keeps a dot from standing before the first
    // digit.
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, '.');
    // Added after the dots: a minus counted as a digit would turn "-123456" into "-.123.456".
    if (amount < Money()) digits.prepend('-');
    return digits.rightJustified(width, ' ') + "," + QString::number(cents).rightJustified(2, '0');
}

} // namespace shell
