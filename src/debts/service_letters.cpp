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
    return due.isValid() && cutOff.isValid() && due <= cutOff;
}

LetterListPager::LetterListPager(db::Connection& connection, LetterSelection selection, int taxpayersPerPage)
    : connection_(connection), selection_(std::move(selection)), perPage_(std::max(1, taxpayersPerPage))
{
    if (selection_.firstMUKNO > 0) after_ = selection_.firstMUKNO - 1;
    if (!selection_.cutOff.isValid()) atEnd_ = true;
}

QList<NoticeListRow> LetterListPager::next()
{
    if (atEnd_) return {};
    const qint64 last = selection_.firstMUKNO > 0 && selection_.lastMUKNO > 0 ? selection_.lastMUKNO : -1;
    // The page's range: up to the perPage_-th taxpayer number after the last one read; open-ended
    // when fewer are left, so lines of numbers without a taxpayer row are still found.
    auto q = connection_.prepare("SELECT FIRST " + QString::number(perPage_) +
                                 " MUKNO FROM MUKELLEF WHERE MUKNO>:AFTER ORDER BY MUKNO");
    q.bind("AFTER", after_).exec();
    qint64 upTo = -1;
    int count = 0;
    while (q.next()) {
        upTo = q.value(0).toLongLong();
        ++count;
    }
    const bool openEnded = count < perPage_;
    if (last >= 0 && (openEnded || upTo >= last)) upTo = last;
    else if (openEnded) upTo = -1;

    // A line without a due date falls due with its voucher, as its charge does.
    QString where = QStringLiteral("TH.TUR=" ZERPA_OWN_TUR " AND (TH.THSFISNO IS NULL OR TH.THSFISNO=0) AND TH.MUKNO>:AFTER"
                                   " AND COALESCE(TH.VTAR, T.TARIH)<=:CUT");
    db::Params params{{"AFTER", after_}, {"CUT", selection_.cutOff}};
    if (upTo >= 0) {
        where += " AND TH.MUKNO<=:UPTO";
        params.append({"UPTO", upTo});
    }
    const QString sql =
        "SELECT G.MUKNO, G.TEKSICNO, G.TUT, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, M.MESLEK FROM ("
        "SELECT TH.MUKNO, TH.TEKSICNO, SUM(COALESCE(TH.TUTAR,0)+COALESCE(TH.KDV,0)) TUT FROM THKTHS TH"
        " LEFT JOIN TAHAK T ON (T.THKFISNO=TH.THKFISNO AND T.TUR=TH.TUR AND T.TEKSICNO=TH.TEKSICNO"
        " AND T.MUKNO=TH.MUKNO)"
        " WHERE " + where +
        " GROUP BY TH.MUKNO, TH.TEKSICNO) G"
        " LEFT JOIN SICIL S ON (S.TEKSICNO=G.TEKSICNO)"
        " LEFT JOIN MESLEK M ON (M.MESKOD=S.MESKOD)"
        " ORDER BY G.MUKNO, G.TEKSICNO";
    auto rowsQuery = connection_.prepare(sql);
    rowsQuery.bind(params).exec();
    const NoticeSelection filters = selection_.filters();
    QList<NoticeListRow> rows;
    while (rowsQuery.next()) {
        NoticeListRow r;
        r.MUKNO = rowsQuery.value(0).toLongLong();
        r.TEKSICNO = rowsQuery.value(1).toLongLong();
        r.TUT = Money::fromVariant(rowsQuery.value(2)).roundedToCents();
        if (!filters.amountPasses(r.TUT)) continue;
        OpenDebtHolder person;
        person.personTUR = rowsQuery.value(3).toString();
        person.ADI = rowsQuery.value(4).toString();
        person.SOYADI = rowsQuery.value(5).toString();
        person.KURUM = rowsQuery.value(6).toString();
        r.BILGI = person.BILGI();
        r.BABA = rowsQuery.value(7).toString();
        r.MESLEK = rowsQuery.value(8).toString();
        rows.append(r);
    }
    if (upTo < 0 || upTo == last) atEnd_ = true;
    else after_ = upTo;
    return rows;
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
    for (const LetterLine& l : lines) s += l.GEC.value_or(Money());
    return s;
}

Money LetterContent::sumTOPLAM() const
{
    Money s;
    for (const LetterLine& l : lines) s += l.TOPLAM();
    return s;
}

namespace {

Money chargeOf(const OpenDebtLine& l, const LetterOptions& options, const shell::RateCache& rates,
               const shell::CalculationSettings& settings)
{
    // On TUTAR alone; nothing for a line not yet due at the print's moment.
    return lineCharge(rates, settings, l.YHKOD, l.TUTAR, l.VTAR, l.TARIH, options.now);
}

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
    c.TUT = listAmount(holder, options.cutOff);
    for (const OpenDebtLine& l : holder.lines) {
        if (!dueBy(l, options.cutOff) || !listedOnLetter(l)) continue;
        LetterLine line;
        line.THKFISNO = l.THKFISNO;
        line.YIL = l.YIL;
        line.DONEM = l.DONEM;
        line.VTAR = l.VTAR;
        line.YHADI = l.YHADI;
        line.TUTAR = l.open();
        if (options.computeCharge) {
            line.GEC = chargeOf(l, options, rates, settings);
            c.charge += *line.GEC;
        }
        c.lines.append(line);
    }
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
    if (options.computeCharge)
        for (const OpenDebtLine& l : holder.lines)
            if (listedOnLetter(l)) w.charge += chargeOf(l, options, rates, settings);
    return w;
}

int forEachLetterHolder(db::Connection& connection, const LetterRun& run,
                        const std::function<bool(const OpenDebtHolder&)>& visit)
{
    if (!run.selection.cutOff.isValid()) return 0;
    if (run.onlyListed && run.listed.isEmpty()) return 0;
    const NoticeSelection filters = run.selection.filters();
    OpenDebtFilter reader = filters.readerFilter();
    reader.letterColumns = true;
    int visited = 0;
    readOpenDebts(connection, reader, [&](const OpenDebtHolder& holder) {
        if (run.onlyListed && !run.listed.contains({holder.MUKNO, holder.TEKSICNO})) return true;
        bool anyDue = false;
        for (const OpenDebtLine& l : holder.lines)
            if (dueBy(l, run.selection.cutOff)) anyDue = true;
        if (!anyDue || !filters.amountPasses(listAmount(holder, run.selection.cutOff))) return true;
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
        return h.MUKNO <= MUKNO;
    });
    return found;
}

} // namespace debts
