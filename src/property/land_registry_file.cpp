/*
 * Turns the bytes of a land-registry answer into records, places or neighbourhoods, and judges the
 * records before they are stored. Bytes go through landRegistryText and landRegistryLines to a
 * list of lines; the parser for the exchange mode splits each line into fields and converts them
 * with the id, share and area readers. Inside the parsers of modes 1 and 2 a bad id travels as a
 * thrown StopReading, which they catch and return as a Problem next to the records read so far.
 * propagateRecordAreas has to run before checkRecords, because the check judges the areas it fills
 * in.
 */
#include "property/land_registry_file.h"

#include <QRegularExpression>

#include "common/cp1254.h"

#include <QHash>
#include <QStringDecoder>

#include <limits>
#include <stdexcept>

namespace property {

namespace {

// The decimal digits of a plain decimal text: an optional sign, digits, at most one decimal
// comma (every "." counts as one), at least one digit.
struct DecimalDigits {
    bool negative = false;
    // Either part may be empty, but not both: ",5" leaves whole empty and "5," leaves fraction
    // empty, so readers must treat an empty part as zero.
    QString whole;
    QString fraction;
};

std::optional<DecimalDigits> decimalDigits(const QString& text)
{
    QString t = text.trimmed();
    // With both marks made equal, "1.234" reads as 1 and the fraction 234, while "1.234,5" has two
    // commas and is refused below.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    DecimalDigits d;
    qsizetype i = 0;
    // At most one sign is taken, directly before the number: "+-5" and "- 5" both fail in the
    // loop, which accepts only digits and the comma.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        d.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    bool comma = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char(',')) {
            if (comma) return std::nullopt;
            comma = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (comma ? d.fraction : d.whole) += c;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign, a lone comma or an empty text gets through the loop without a digit and is
    // refused here.
    if (d.whole.isEmpty() && d.fraction.isEmpty()) return std::nullopt;
    // Leading zeros say nothing; dropping them keeps the size checks below honest.
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0'))) d.whole.remove(0, 1);
    return d;
}

// The whole part as a number; nothing when it has more digits than any share can have.
std::optional<qint64> wholePart(const QString& digits)
{
    if (digits.isEmpty()) return 0;
    // Any 18 digits fit a qint64, whose largest value has 19, so the conversion below cannot
    // overflow.
    if (digits.size() > 18) return std::nullopt;
    return digits.toLongLong();
}

// Numbers count from 1, as the file format does. A field beyond the end of a short line reads as
// an empty text, so missing trailing fields need no check by the callers.
QString fieldAt(const QStringList& fields, int number)
{
    return fields.value(number - 1);
}

QString cut(const QString& text, int width)
{
    return text.left(width);
}

// Reading stops at an id or kind field that is there but no whole number.
struct StopReading {
    QString text;
};

// An id field: a field the line lacks reads 0; one that is there must be a whole number.
qint64 idField(const QStringList& fields, int number)
{
    // Missing and empty differ here: in "5" field 2 is missing and gives 0, while in "5||" it is
    // there but empty, which is no whole number and stops the reading.
    if (number > fields.size()) return 0;
    const QString text = fields.at(number - 1);
    const std::optional<qint32> id = landRegistryId(text);
    if (!id) throw StopReading{QStringLiteral("'%1' geçerli bir tam sayı değeri değil").arg(text)};
    return *id;
}

// A stop names the line of the file it met (from 1) and says that nothing after it was read: the
// records before it are the whole of what the clerk gets.
LandRegistryParse stopped(LandRegistryParse parse, const StopReading& stop, qsizetype lineNo)
{
    // The parse came in by value with the records collected so far, and they stay in it; only the
    // problem and its text are added.
    parse.problem = LandRegistryParse::Problem::BadNumber;
    parse.errorText = landRegistryStopText(int(lineNo), stop.text);
    return parse;
}

} // namespace

QString landRegistryStopText(int lineNo, const QString& why)
{
    // The reason is put in last because it quotes text from the file: a "%1" inside it would
    // otherwise be replaced by a later arg call.
    return QStringLiteral("DİKKAT! Tapu dosyasının %1. satırı okunamadı (%2). Dosyanın bu satırdan sonrası "
                          "okunmadı; yalnızca önceki kayıtlar listelendi.")
        .arg(lineNo)
        .arg(why);
}

QString landRegistryText(const QByteArray& bytes)
{
    // Turkish letters in Windows-1254 are single bytes above 127 that never form valid UTF-8
    // sequences in a name, so a file that decodes as UTF-8 without an error is UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens when the result is turned into a QString, so the error flag means something
    // only after this line. Stateless makes a multi-byte sequence cut off at the end of the bytes
    // count as an error too.
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return fromCp1254(bytes);
    // A mark left in place would belong to the first field, and the first line of a mode 1 answer
    // would no longer equal the asked number.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QStringList landRegistryLines(const QByteArray& bytes)
{
    // Blank lines in the middle are kept, so a position in this list plus 1 is the line number in
    // the file, which the stop messages rely on. An empty file splits into one empty line, removed
    // below, and gives an empty list.
    QStringList lines = landRegistryText(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // The line break after the last line opens no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList landRegistryFields(const QString& line)
{
    QStringList fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('|')) {
            fields << line.mid(start, i - start);
            start = i + 1;
        }
    }
    // After a closing "|" start equals the size and no further field is added. "12||5" gives "12",
    // an empty field and "5".
    if (start < line.size()) fields << line.mid(start);
    return fields;
}

bool isBlankLandRegistryLine(const QString& line)
{
    // A line with only a "|" is not blank: in mode 1 its empty kind field stops the reading.
    return line.trimmed().isEmpty();
}

std::optional<qint32> landRegistryId(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    if (i == t.size()) return std::nullopt;
    // Only the digits 0 to 9 pass, so a decimal such as "12,0" is no id.
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    // ok is false when the digits exceed 64 bits; the two bounds then refuse values such as
    // 2147483648, one above the largest 32-bit integer.
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

qint64 landRegistryShare(const QString& text)
{
    const std::optional<DecimalDigits> d = decimalDigits(text);
    if (!d) return 0;
    const std::optional<qint64> whole = wholePart(d->whole);
    // More than 18 whole digits give 0, the same as unreadable text. checkRecords refuses a 0 in
    // an ownership share, so such a value is reported there.
    if (!whole) return 0;
    return d->negative ? -*whole : *whole;
}

Money landRegistryArea(const QString& text)
{
    const std::optional<DecimalDigits> d = decimalDigits(text);
    // Beyond 13 whole digits an area is no area (and would not fit an amount).
    if (!d || d->whole.size() > 13) return {};
    const qint64 whole = d->whole.isEmpty() ? 0 : d->whole.toLongLong();
    // The padding gives exactly two digits: "5" becomes "50" and an empty fraction "00".
    const QString cents = (d->fraction + QStringLiteral("00")).left(2);
    // Counted in hundredths, and times 100 again for the Money units below. "12,345" gives 1234,
    // the third decimal 5 raises it to 1235, and 123500 units are 12.35. A carry needs no extra
    // step: "99,999" gives 9999 + 1 = 10000, which is 100.00.
    qint64 value = whole * 100 + cents.toLongLong();
    // Half away from zero on the digits: the rest from the third decimal on is at least a half
    // exactly when the third decimal is 5 or more.
    if (d->fraction.size() > 2 && d->fraction[2] >= QLatin1Char('5')) ++value;
    const Money area = Money::fromUnits(value * 100);
    // The sign comes last, so the rounding above works on the size alone and halves move away from
    // zero for negative areas too.
    return d->negative ? -area : area;
}

QString ownerNationalNo(const QString& summary)
{
    // The search is case-sensitive, and what follows the mark is returned without a check that it
    // is a number.
    const qsizetype at = summary.indexOf(QStringLiteral("KN:"));
    if (at < 0) return {};
    return summary.mid(at + 3).trimmed();
}

QString immovableKindName(qint64 code)
{
    switch (code) {
    case 0: return QStringLiteral("Bilinmiyor");
    case 1: return QStringLiteral("Ana Taşınmaz");
    case 2: return QStringLiteral("Bağımsız Bölüm");
    case 3: return QStringLiteral("Daimi M.Hak");
    case 4: return QStringLiteral("KOM");
    // The empty name is the sign checkRecords looks for in mode 1; a new code needs a case here or
    // its records are refused.
    default: return {};
    }
}

LandRegistryParse parsePersonImmovables(const QStringList& lines, const QString& askedNationalNo)
{
    LandRegistryParse parse;
    // An empty list reads as an empty first line, so it ends as Unreadable as long as the asked
    // number is not empty itself.
    if (lines.value(0) != askedNationalNo) {
        // Another person's number is a mismatch; an empty answer or one whose first line is no
        // number at all (an error page, a broken file) could not be read, and says so.
        static const QRegularExpression nationalNo(QStringLiteral("^\\s*\\d{11}\\s*$"));
        parse.problem = nationalNo.match(lines.value(0)).hasMatch() ? LandRegistryParse::Problem::Mismatch
                                                                     : LandRegistryParse::Problem::Unreadable;
        return parse;
    }
    qint64 running = 0;
    // Starts after the number line and is declared outside the try, so the handler can still tell
    // which line failed. It counts every line, while running counts only lines that hold a record.
    qsizetype n = 1;
    try {
        for (; n < lines.size(); ++n) {
            if (isBlankLandRegistryLine(lines[n])) continue;
            const QStringList f = landRegistryFields(lines[n]);
            LandRegistryRecord r;
            r.EMHARNO = ++running;
            r.EMTUR = QStringLiteral("0");
            r.GEC1 = immovableKindName(idField(f, 1));
            r.GEC2 = cut(fieldAt(f, 2), kScratchTextWidth);
            r.GEC3 = cut(fieldAt(f, 3), kScratchTextWidth);
            r.GEC4 = cut(fieldAt(f, 4), kScratchTextWidth);
            r.CILT = cut(fieldAt(f, 5), kScratchRegisterWidth);
            r.SAYFA = cut(fieldAt(f, 6), kScratchRegisterWidth);
            r.PAFTA = cut(fieldAt(f, 7), kScratchSheetWidth);
            r.ADA = cut(fieldAt(f, 8), kScratchRegisterWidth);
            r.PARSEL = cut(fieldAt(f, 9), kScratchRegisterWidth);
            r.HISSE1 = landRegistryShare(fieldAt(f, 10));
            r.HISSE2 = landRegistryShare(fieldAt(f, 11));
            r.YUZOLCUM = landRegistryArea(fieldAt(f, 12));
            r.HESDUR = cut(fieldAt(f, 13), 1);
            r.OR2 = idField(f, 14);
            r.OVMAT = idField(f, 15);
            r.GEC5 = cut(fieldAt(f, 16), kScratchTextWidth);
            r.BNARPAY1 = landRegistryShare(fieldAt(f, 17));
            r.BNARPAY2 = landRegistryShare(fieldAt(f, 18));
            r.BLOK = cut(fieldAt(f, 19), kScratchBlockWidth);
            r.KAT = cut(fieldAt(f, 20), kScratchFloorWidth);
            r.KAPI = cut(fieldAt(f, 21), kScratchDoorWidth);
            r.DAIRE = cut(fieldAt(f, 22), kScratchDoorWidth);
            r.OR1 = idField(f, 23);
            // Added only when all fields were read, so a line that stops the reading leaves no
            // half-filled record.
            parse.records << r;
        }
    } catch (const StopReading& stop) {
        return stopped(parse, stop, n + 1);
    }
    return parse;
}

LandRegistryParse parseParcel(const QStringList& lines)
{
    LandRegistryParse parse;
    qint64 running = 0;
    // Carries the register fields and the area from a "T" line to the "H" lines after it; owners
    // that come before any "T" get empty texts and area 0.
    LandRegistryRecord lastImmovable;   // empty and 0 before the first "T"
    qsizetype lineNo = 0;
    try {
        for (const QString& line : lines) {
            // Counted before any line is skipped, so the stop message names the true line of the
            // file.
            ++lineNo;
            if (isBlankLandRegistryLine(line)) continue;
            const QStringList f = landRegistryFields(line);
            const QString type = fieldAt(f, 1);
            // The match is exact, so "t" or " T" is skipped as well. This comes before any id is
            // read, so a bad number in a line of another type cannot stop the reading.
            if (type != QLatin1String("T") && type != QLatin1String("H")) continue;
            LandRegistryRecord r;
            r.EMHARNO = ++running;
            r.EMTUR = type;
            if (type == QLatin1String("T")) {
                r.OR2 = idField(f, 2);
                r.GEC1 = cut(fieldAt(f, 3), kScratchTextWidth);
                r.GEC2 = cut(fieldAt(f, 4), kScratchTextWidth);
                r.GEC3 = cut(fieldAt(f, 5), kScratchTextWidth);
                r.GEC4 = cut(fieldAt(f, 6), kScratchTextWidth);
                r.CILT = cut(fieldAt(f, 7), kScratchRegisterWidth);
                r.SAYFA = cut(fieldAt(f, 8), kScratchRegisterWidth);
                r.YUZOLCUM = landRegistryArea(fieldAt(f, 9));
                r.PAFTA = cut(fieldAt(f, 10), kScratchSheetWidth);
                r.ADA = cut(fieldAt(f, 11), kScratchRegisterWidth);
                r.PARSEL = cut(fieldAt(f, 12), kScratchRegisterWidth);
                r.GEC5 = cut(fieldAt(f, 13), kScratchTextWidth);
                r.BNARPAY1 = landRegistryShare(fieldAt(f, 14));
                r.BNARPAY2 = landRegistryShare(fieldAt(f, 15));
                r.BLOK = cut(fieldAt(f, 16), kScratchBlockWidth);
                r.KAT = cut(fieldAt(f, 17), kScratchFloorWidth);
                r.KAPI = cut(fieldAt(f, 18), kScratchDoorWidth);
                r.DAIRE = cut(fieldAt(f, 19), kScratchDoorWidth);
                r.OVMAT = idField(f, 20);
                lastImmovable = r;
            } else {
                r.OR2 = idField(f, 2);
                r.HISSE1 = landRegistryShare(fieldAt(f, 3));
                r.HISSE2 = landRegistryShare(fieldAt(f, 4));
                r.GEC1 = cut(fieldAt(f, 5), kScratchTextWidth);
                r.GEC2 = cut(fieldAt(f, 6), kScratchTextWidth);
                r.GEC3 = cut(fieldAt(f, 7), kScratchTextWidth);
                const QString summary = fieldAt(f, 8);
                r.GEC5 = cut(summary, kScratchSummaryWidth);
                // Taken before the cut: a long summary must not lose the number it ends with.
                r.GEC4 = cut(ownerNationalNo(summary), kScratchTextWidth);
                r.CILT = lastImmovable.CILT;
                r.SAYFA = lastImmovable.SAYFA;
                r.PAFTA = lastImmovable.PAFTA;
                r.ADA = lastImmovable.ADA;
                r.PARSEL = lastImmovable.PARSEL;
                r.YUZOLCUM = lastImmovable.YUZOLCUM;
            }
            parse.records << r;
        }
    } catch (const StopReading& stop) {
        return stopped(parse, stop, lineNo);
    }
    return parse;
}

void propagateRecordAreas(QList<LandRegistryRecord>& records, bool parcelRows)
{
    QHash<qint64, Money> mains;
    // Collected in a pass of its own, so a section may stand before its main immovable. A later
    // main with the same id replaces the earlier one. In mode 2 an owner also has OVMAT 0 and the
    // immovable's id in OR2, so without the "T" test it would pass for a main.
    for (const LandRegistryRecord& r : records)
        if (r.OVMAT == 0 && r.OR2 != 0 && (!parcelRows || r.EMTUR == QLatin1String("T"))) mains.insert(r.OR2, r.YUZOLCUM);
    for (LandRegistryRecord& r : records) {
        const auto it = mains.constFind(r.OVMAT);
        // A section whose main is not among the records keeps the area it was read with.
        if (r.OVMAT != 0 && it != mains.constEnd()) r.YUZOLCUM = *it;
    }
}

namespace {

QString parcelOf(const LandRegistryRecord& r)
{
    // One filled part is enough to name the parcel; the immovable's id serves only when both are
    // blank.
    if (!r.ADA.trimmed().isEmpty() || !r.PARSEL.trimmed().isEmpty())
        return QStringLiteral("Ada %1 Parsel %2").arg(r.ADA.trimmed(), r.PARSEL.trimmed());
    return QStringLiteral("Taşınmaz No %1").arg(r.OR2);
}

// Why a share may not be stored; empty when it may.
QString shareFault(qint64 numerator, qint64 denominator, const QString& what)
{
    const QString shown = QStringLiteral("%1/%2").arg(numerator).arg(denominator);
    // The order decides which single reason is given: 5/0 is reported as zero or negative, not as
    // a numerator above its denominator, and 3/2 reaches the last test.
    if (numerator <= 0 || denominator <= 0)
        return QStringLiteral("%1 sıfır veya eksi (%2)").arg(what, shown);
    if (numerator > kMaxLandRegistryShare || denominator > kMaxLandRegistryShare)
        return QStringLiteral("%1 çok büyük (%2)").arg(what, shown);
    if (numerator > denominator) return QStringLiteral("%1 paydan büyük (%2)").arg(what, shown);
    return {};
}

} // namespace

QList<RecordFault> checkRecords(const QList<LandRegistryRecord>& records, bool parcelRows)
{
    QList<RecordFault> faults;
    for (const LandRegistryRecord& r : records) {
        QStringList reasons;
        // Decides which checks apply: a mode 1 record is immovable and ownership in one and gets
        // both the area and the share check, a "T" gets the area check, and an "H" only the share
        // check.
        const bool owner = parcelRows && r.EMTUR == QLatin1String("H");
        if (!parcelRows && r.GEC1.isEmpty()) reasons << QStringLiteral("Taşınmaz türü bilinmiyor");
        // An owner's area is a copy from its "T" line, so checking it would report the same fault
        // again for each owner.
        if (!owner) {
            if (r.YUZOLCUM <= Money())
                reasons << QStringLiteral("Yüzölçümü sıfır veya eksi (%1)").arg(r.YUZOLCUM.toDisplay());
            else if (r.YUZOLCUM > kMaxLandRegistryArea)
                reasons << QStringLiteral("Yüzölçümü çok büyük (%1)").arg(r.YUZOLCUM.toDisplay());
        }
        if (!parcelRows || owner) {
            const QString f = shareFault(r.HISSE1, r.HISSE2, QStringLiteral("Hisse"));
            if (!f.isEmpty()) reasons << f;
        }
        // 0/0 means that no land share was given. One number other than 0 is enough to count as
        // given, so 5/0 is a fault.
        if (!owner && (r.BNARPAY1 != 0 || r.BNARPAY2 != 0)) {
            const QString f = shareFault(r.BNARPAY1, r.BNARPAY2, QStringLiteral("Arsa payı"));
            if (!f.isEmpty()) reasons << f;
        }
        // All reasons of a record go into one fault, so a record appears at most once in the list.
        if (!reasons.isEmpty()) faults << RecordFault{r.EMHARNO, parcelOf(r), reasons.join(QStringLiteral(", "))};
    }
    return faults;
}

QString recordFaultsText(const QList<RecordFault>& faults)
{
    QStringList lines;
    for (const RecordFault& f : faults) lines << f.parcel + QStringLiteral(": ") + f.reason;
    // No faults give an empty text, and the last line has no line break after it.
    return lines.join(QLatin1Char('\n'));
}

QList<LandRegistryPlace> parsePlaces(const QStringList& lines)
{
    QList<LandRegistryPlace> places;
    for (const QString& line : lines) {
        if (isBlankLandRegistryLine(line)) continue;
        const QStringList f = landRegistryFields(line);
        // The id stays text and is not checked here; a line with one field gives an empty name.
        places << LandRegistryPlace{fieldAt(f, 1), fieldAt(f, 2)};
    }
    return places;
}

QList<LandRegistryNeighbourhood> parseNeighbourhoods(const QStringList& lines)
{
    QList<LandRegistryNeighbourhood> list;
    for (const QString& line : lines) {
        if (isBlankLandRegistryLine(line)) continue;
        const QStringList f = landRegistryFields(line);
        // Unlike the ids of modes 1 and 2, a bad one does not stop the reading: the entry stays in
        // the list with id 0 and its name.
        list << LandRegistryNeighbourhood{landRegistryId(fieldAt(f, 1)).value_or(0),
                                          cut(fieldAt(f, 2), kScratchTextWidth)};
    }
    return list;
}

} // namespace property
