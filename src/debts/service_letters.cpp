/*
 * Turns open debt lines into the content of the service-of-notice and warning letters, and picks
 * the holders a print run takes. readOpenDebts hands over one holder at a time to a callback,
 * whose return value decides whether the read goes on. A holder's lines are then sifted by dueBy
 * and listedOnLetter: the list amounts count each line due by the cut-off, the letter's table only
 * those outside plans. No state is kept between calls.
 */
#include "debts/service_letters.h"
#include "common/codes.h"

#include "debts/debt_statement_rows.h"
#include "platform/db/connection.h"

#include <algorithm>

namespace debts {

NoticeSelection LetterSelection::filters() const
{
    NoticeSelection s;
    s.firstMUKNO = firstMUKNO;
    s.lastMUKNO = lastMUKNO;
    s.lowerAmount = lowerAmount;
    s.upperAmount = upperAmount;
    return s;
}

std::optional<QDate> cutOffOfText(const QString& text)
{
    // Empty text and a wrong date both parse to an invalid QDate, so both end as nullopt.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

QDate dueDateOf(const OpenDebtLine& line)
{
    return line.VTAR.isValid() ? line.VTAR : line.TARIH;
}

bool dueBy(const OpenDebtLine& line, const QDate& cutOff)
{
    const QDate due = dueDateOf(line);
    // Both checks are needed: an invalid QDate compares as earlier than a real one, so an undated
    // line would count as due. The cut-off day itself is included.
    return due.isValid() && cutOff.isValid() && due <= cutOff;
}

QList<NoticeListRow> selectLetterRows(db::Connection& connection, const LetterSelection& selection)
{
    LetterListPager pager(connection, selection);
    QList<NoticeListRow> rows;
    while (!pager.atEnd()) rows += pager.next();
    return rows;
}

Money LetterContent::sumTUTAR() const
{
    Money s;
    for (const LetterLine& l : lines) s += l.TUTAR;
    return s;
}

Money LetterContent::sumGEC() const
{
    Money s;
    // A line whose charge was not computed counts as zero.
    for (const LetterLine& l : lines) s += l.GEC.value_or(Money());
    return s;
}

Money LetterContent::sumTOPLAM() const
{
    Money s;
    for (const LetterLine& l : lines) s += l.TOPLAM();
    return s;
}

Money letterLineCharge(const OpenDebtLine& line, const LetterOptions& options, const shell::RateCache& rates,
                       const shell::CalculationSettings& settings)
{
    if (!options.computeCharge || !listedOnLetter(line)) return Money();
    return lineCharge(rates, settings, line.YHKOD, line.TUTAR, line.VTAR, line.TARIH, options.now);
}

namespace {

// Serves the amount filter of forEachLetterHolder and both letters, so the amount tested is the
// amount printed. The sum is rounded once, not each line.
Money listAmount(const OpenDebtHolder& holder, const QDate& cutOff)
{
    Money tut;
    for (const OpenDebtLine& l : holder.lines)
        if (dueBy(l, cutOff)) tut += l.open();
    return tut.roundedToCents();
}

} // namespace

LetterContent letterContent(const OpenDebtHolder& holder, const LetterOptions& options,
                            const shell::RateCache& rates, const shell::CalculationSettings& settings)
{
    LetterContent c;
    c.MUKNO = holder.MUKNO;
    c.TEKSICNO = holder.TEKSICNO;
    c.BILGI = holder.BILGI();
    c.BABA = holder.BABA;
    c.TCKNO = holder.TCKNO;
    c.letterAddress = holder.taxpayerAddress.printed();
    c.listAddress = holder.registryAddress.printed();
    const HomeAddress& a = holder.taxpayerAddress;
    c.place = a.ILCE.trimmed().isEmpty() ? a.ILADI : a.ILCE + " / " + a.ILADI;
    // TUT can differ from sumTUTAR(), because the loop below skips plan lines. With due lines of
    // 100 and 40, the 40 held by a plan, TUT is 140 and sumTUTAR() 100; a charge of 5 then gives
    // total() 145 but sumTOPLAM() 105.
    c.TUT = listAmount(holder, options.cutOff);
    for (const OpenDebtLine& l : holder.lines) {
        if (!dueBy(l, options.cutOff) || !listedOnLetter(l)) continue;
        LetterLine line;
        line.THKFISNO = l.THKFISNO;
        line.HARNO = l.HARNO;
        line.YIL = l.YIL;
        line.DONEM = l.DONEM;
        line.VTAR = l.VTAR;
        line.YHADI = l.YHADI;
        line.TUTAR = l.open();
        if (options.computeCharge) {
            line.GEC = letterLineCharge(l, options, rates, settings);
            c.charge += *line.GEC;
        }
        c.lines.append(line);
    }
    // Stable, so lines of the same year and period keep the holder's order. YIL is compared as
    // text, which agrees with number order for years of equal length.
    std::stable_sort(c.lines.begin(), c.lines.end(), [](const LetterLine& x, const LetterLine& y) {
        if (x.YIL != y.YIL) return x.YIL < y.YIL;
        return x.DONEM < y.DONEM;
    });
    return c;
}

QString totalCaption(bool computeCharge)
{
    return computeCharge ? QStringLiteral("Gecikme cezaları ile toplam") : QStringLiteral("Gecikme cezası hariç,toplam");
}

QString warningAddress(const HomeAddress& address)
{
    QString text;
    // Each part brings a trailing blank and the door number a leading one, so "Merkez", "Gül",
    // door 5, flat 2 gives "Merkez Gül  K:5 D:2" with two blanks before the K.
    for (const QString& part : {address.EMAH, address.ECAD, address.EAPT})
        if (!part.isEmpty()) text += part + " ";
    if (!address.EKAPI.isEmpty()) text += " K:" + address.EKAPI;
    if (!address.EDAIRE.isEmpty()) text += " D:" + address.EDAIRE;
    return text;
}

WarningContent warningContent(const OpenDebtHolder& holder, const LetterOptions& options,
                              const shell::RateCache& rates, const shell::CalculationSettings& settings)
{
    WarningContent w;
    w.MUKNO = holder.MUKNO;
    w.TEKSICNO = holder.TEKSICNO;
    w.BILGI = holder.BILGI();
    w.BABA = holder.BABA;
    w.address = warningAddress(holder.taxpayerAddress);
    w.TUT = listAmount(holder, options.cutOff);
    for (const OpenDebtLine& l : holder.lines) w.charge += letterLineCharge(l, options, rates, settings);
    return w;
}

int forEachLetterHolder(db::Connection& connection, const LetterRun& run,
                        const std::function<bool(const OpenDebtHolder&)>& visit)
{
    if (!run.selection.cutOff.isValid()) return 0;
    // An empty set means a list without rows here, so there is nothing to print.
    if (run.onlyListed && run.listed.isEmpty()) return 0;
    const NoticeSelection filters = run.selection.filters();
    OpenDebtFilter reader = filters.readerFilter();
    reader.letterColumns = true;
    int visited = 0;
    readOpenDebts(connection, reader, [&](const OpenDebtHolder& holder) {
        if (run.onlyListed && !run.listed.contains({holder.MUKNO, holder.TEKSICNO})) return true;
        // The sum cannot show whether a line is due, since a debt and an equal credit add up to
        // zero; due lines are therefore looked for separately.
        bool anyDue = false;
        for (const OpenDebtLine& l : holder.lines)
            if (dueBy(l, run.selection.cutOff)) anyDue = true;
        if (!anyDue || !filters.amountPasses(listAmount(holder, run.selection.cutOff))) return true;
        // Counted before the visit, so the holder at which the visitor stops is included.
        ++visited;
        return visit(holder);
    });
    return visited;
}

std::optional<OpenDebtHolder> readLetterHolder(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO)
{
    std::optional<OpenDebtHolder> found;
    OpenDebtFilter f;
    // The reader's number filter starts above 0; taxpayer 0 is read from the start.
    f.firstMUKNO = MUKNO > 0 ? MUKNO : 0;
    f.lastMUKNO = MUKNO > 0 ? MUKNO : 0;
    f.letterColumns = true;
    readOpenDebts(connection, f, [&](const OpenDebtHolder& h) {
        if (h.MUKNO == MUKNO && h.TEKSICNO == TEKSICNO) {
            found = h;
            return false;
        }
        // Holders arrive in number order, so the first one past the wanted number ends the read.
        return h.MUKNO <= MUKNO;
    });
    return found;
}

} // namespace debts
