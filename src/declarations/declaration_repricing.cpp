#include "declarations/declaration_repricing.h"
#include "common/codes.h"

#include "declarations/declaration_save.h"
#include "declarations/property_tax.h"
#include "ledger/carried_years.h"
#include "ledger/declaration_postings.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/audit.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace declarations {

namespace {

struct StoredLine {
    qint64 HARNO = 0;
    QString YHKOD;
    int YIL = 0;
    int DONEM = 0;
    qint64 ILGNO = 0;
    Money TUTAR;
    Money KDV;
};

QString kindPrefix(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("Tür:Bina Zrp.No:");
    case PropertyKind::Plot: return QStringLiteral("Tür:Arsa Zrp.No:");
    case PropertyKind::Land: return QStringLiteral("Tür:Arazi Zrp.No:");
    }
    return {};
}

PropertyKind rowKind(const DeclarationRow& row)
{
    const auto kind = row.kind();
    if (!kind) throw std::runtime_error("declaration row without a valid kind");
    return *kind;
}

// The lines among `lines` of an account and link, by instalment then line number.
QList<int> linesOf(const QList<StoredLine>& lines, const QString& YHKOD, qint64 ILGNO)
{
    QList<int> found;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].YHKOD == YHKOD && lines[i].ILGNO == ILGNO) found << i;
    std::stable_sort(found.begin(), found.end(), [&](int a, int b) {
        if (lines[a].DONEM != lines[b].DONEM) return lines[a].DONEM < lines[b].DONEM;
        return lines[a].HARNO < lines[b].HARNO;
    });
    return found;
}

// Spreads `amount` over the chosen lines in cents, the remainder on the last; VAT per part on
// the account when `withVat`, else 0 (as the voucher writer charges per-row contribution lines).
void spread(db::Connection& c, const shell::CalculationSettings& calc, QList<StoredLine>& lines,
            const QList<int>& chosen, Money amount, const QString& account, bool withVat)
{
    const QList<Money> parts = instalmentParts(amount, int(chosen.size()));
    for (int k = 0; k < chosen.size(); ++k) {
        StoredLine& line = lines[chosen[k]];
        line.TUTAR = parts[k];
        line.KDV = withVat ? shell::KDVHESAPLA(c, calc, account, parts[k]) : Money();
    }
}

// The voucher's lines and header, read under lock, with the frozen-line guard: of the reasons
// found, the one said first (collected, restructured, transferred, in a plan, under enforcement).
struct LockedVoucher {
    QList<StoredLine> lines;
    RepricingFrozen frozen = RepricingFrozen::None;
    bool found = false;
    qint64 TEKSICNO = 0;
};

LockedVoucher lockVoucher(db::Connection& c, qint64 MUKNO, qint64 THKFISNO)
{
    LockedVoucher v;
    auto rank = [](RepricingFrozen f) {
        switch (f) {
        case RepricingFrozen::Collected: return 1;
        case RepricingFrozen::Restructured: return 2;
        case RepricingFrozen::Transferred: return 3;
        case RepricingFrozen::Instalment: return 4;
        case RepricingFrozen::Enforcement: return 5;
        case RepricingFrozen::UnclearContribution: return 6;
        case RepricingFrozen::WholeVoucherLines: return 7;
        case RepricingFrozen::Reduced: return 8;
        case RepricingFrozen::NoVoucher: return 9;
        case RepricingFrozen::None: return 99;
        }
        return 99;
    };
    auto note = [&](RepricingFrozen f) {
        if (rank(f) < rank(v.frozen)) v.frozen = f;
    };
    {
        auto q = c.prepare("SELECT HARNO,YHKOD,YIL,DONEM,ILGNO,TUTAR,KDV,THSFISNO,YFISNO,TAKFISNO,ICRANO FROM THKTHS"
                           " WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND THKFISNO=:THK" + c.dialect().lockSuffix());
        q.bind("MN", MUKNO).bind("THK", THKFISNO).exec();
        while (q.next()) {
            StoredLine l;
            l.HARNO = q.value("HARNO").toLongLong();
            l.YHKOD = q.value("YHKOD").toString();
            l.YIL = q.value("YIL").toString().trimmed().toInt();
            l.DONEM = q.value("DONEM").toInt();
            l.ILGNO = q.value("ILGNO").toLongLong();
            l.TUTAR = Money::fromVariant(q.value("TUTAR"));
            l.KDV = Money::fromVariant(q.value("KDV"));
            if (q.value("THSFISNO").toLongLong() > 0) note(RepricingFrozen::Collected);
            if (q.value("YFISNO").toLongLong() > 0) note(RepricingFrozen::Restructured);
            if (q.value("TAKFISNO").toLongLong() > 0) note(RepricingFrozen::Instalment);
            if (q.value("ICRANO").toLongLong() > 0) note(RepricingFrozen::Enforcement);
            v.lines << l;
        }
    }
    // Lines taken off the voucher by a plan, a restructuring or a reduction: the rows' lines still
    // there would carry again what those took.
    switch (ledger::archivedVoucher(c, MUKNO, THKFISNO).by) {
    case ledger::YearCarrier::Plan: note(RepricingFrozen::Instalment); break;
    case ledger::YearCarrier::Restructuring: note(RepricingFrozen::Restructured); break;
    case ledger::YearCarrier::Reduction: note(RepricingFrozen::Reduced); break;
    default: break;
    }
    auto q = c.prepare("SELECT IRSNO,TEKSICNO FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR
                       " AND MUKNO=:MN AND THKFISNO=:THK" + c.dialect().lockSuffix());
    q.bind("MN", MUKNO).bind("THK", THKFISNO).exec();
    while (q.next()) {
        v.found = true;
        v.TEKSICNO = q.value("TEKSICNO").toLongLong();
        if (q.value("IRSNO").toLongLong() > 0) note(RepricingFrozen::Transferred);
    }
    return v;
}

// The tax the voucher's tax lines carry: the row's own on a per-row voucher, else every row of
// the kind in the row's save.
Money voucherTax(db::Connection& c, const DeclarationRow& row, bool perRow)
{
    if (perRow) return row.THKTUT;
    Money tax;
    auto q = c.prepare("SELECT THKTUT FROM BEYAN WHERE MUKNO=:MN AND THKFISNO=:THK AND BFISNO=:BFN AND EMTUR=:ET");
    q.bind("MN", row.MUKNO).bind("THK", row.THKFISNO).bind("BFN", row.BFISNO).bind("ET", row.EMTUR).exec();
    while (q.next()) tax += Money::fromVariant(q.value(0));
    return tax;
}

// The save's declarations as its voucher's contribution counts them, with the shape the save
// stored (empty on declarations saved before the shape was stored).
struct SaveRows {
    QList<ContributionRow> rows;
    QString shapeCode;
    bool shapesDiffer = false;
};

SaveRows readSaveRows(db::Connection& c, qint64 MUKNO, qint64 THKFISNO, qint64 BFISNO)
{
    SaveRows out;
    auto q = c.prepare("SELECT BHARNO, YIL, THKTUT, KVTUT, KVSEKIL FROM BEYAN WHERE MUKNO=:MN AND THKFISNO=:THK"
                       " AND BFISNO=:BFN ORDER BY BHARNO");
    q.bind("MN", MUKNO).bind("THK", THKFISNO).bind("BFN", BFISNO).exec();
    bool first = true;
    while (q.next()) {
        out.rows.append({q.value(1).toInt(), q.value(0).toLongLong(), Money::fromVariant(q.value(2)),
                         Money::fromVariant(q.value(3))});
        const QString code = q.value(4).toString().trimmed();
        if (first) out.shapeCode = code;
        else if (code != out.shapeCode) out.shapesDiffer = true;
        first = false;
    }
    if (out.shapesDiffer) out.shapeCode.clear();
    return out;
}

// The contribution lines of the voucher that carry the corrected row's contribution, and what
// they charge now. Which lines carry it and what they charge is the voucher writer's rule
// (contributionShares) read in the voucher's shape (contributionShape): the row's own lines its
// contribution, or its year's consolidated lines the sum of that year's declarations of the save.
// Only the lines of the row's year change; the other years keep theirs. A row of a voucher with
// contribution lines that has none of its own (or a year without its pair) gets the lines a fresh
// save writes for it: its contribution was 0 only because of the minimum.
struct CarriedContribution {
    ContributionShape shape = ContributionShape::None;
    QList<int> lines;
    Money amount;
    bool consolidated = false;   // the save's lines (VAT on each part), not the row's own
};

CarriedContribution carriedContribution(db::Connection& c, const DeclarationRow& row, const QList<StoredLine>& lines,
                                        const QString& KV, const ContributionRow& corrected)
{
    CarriedContribution out;
    const SaveRows save = readSaveRows(c, row.MUKNO, row.THKFISNO, row.BFISNO);
    QList<ContributionRow> current = save.rows;
    for (ContributionRow& r : current)
        if (r.BHARNO == row.BHARNO) r = corrected;
    QList<ContributionKey> kvLines;
    for (const StoredLine& l : lines)
        if (l.YHKOD == KV) kvLines.append({l.YIL, l.ILGNO});
    out.shape = contributionShape(save.shapeCode, save.rows, row.BFISNO, kvLines);
    if (out.shape != ContributionShape::Own && out.shape != ContributionShape::Consolidated) return out;

    const bool consolidated = out.shape == ContributionShape::Consolidated;
    out.consolidated = consolidated;
    const ContributionKey key = contributionKey(corrected, consolidated, row.BFISNO);
    for (const ContributionShare& share : contributionShares(current, consolidated, row.BFISNO))
        if (share.key == key) out.amount = share.amount;
    const QList<int> linked = linesOf(lines, KV, key.ILGNO);
    for (int i : linked)
        if (lines[i].YIL == key.YIL) out.lines << i;
    if (!consolidated || !save.shapeCode.isEmpty()) return out;
    // A consolidated voucher written before each year got a pair of its own carries every year's
    // contribution on the tax year's pair: a year with a contribution but no lines of its year.
    // Its lines then carry the whole save's.
    QSet<int> carried;
    for (int i : linked) carried.insert(lines[i].YIL);
    bool everyYearOwnLines = true;
    for (const ContributionShare& share : contributionShares(save.rows, true, row.BFISNO))
        if (!carried.contains(share.key.YIL)) everyYearOwnLines = false;
    if (!everyYearOwnLines && !linked.isEmpty()) {
        out.lines = linked;
        out.amount = Money();
        for (const ContributionShare& share : contributionShares(current, true, row.BFISNO)) out.amount += share.amount;
    }
    return out;
}

// The instalments a new line of the row's year falls in: those of the chosen lines in that year
// (the row's tax lines), else those of the voucher's tax lines of the year, else of any year, else
// both; never more than two.
QList<int> instalmentsOf(const QList<StoredLine>& lines, const QList<int>& chosen, int YIL)
{
    QList<int> out;
    for (int i : chosen)
        if (lines[i].YIL == YIL && !out.contains(lines[i].DONEM)) out << lines[i].DONEM;
    std::sort(out.begin(), out.end());
    if (out.isEmpty() || out.size() > 2) out = {1, 2};
    return out;
}

QList<int> voucherInstalments(const QList<StoredLine>& lines, const QStringList& taxAccounts, int YIL)
{
    QList<int> ofYear, ofAny;
    for (const StoredLine& l : lines) {
        if (!taxAccounts.contains(l.YHKOD) || l.DONEM < 1 || l.DONEM > 2) continue;
        if (!ofAny.contains(l.DONEM)) ofAny << l.DONEM;
        if (l.YIL == YIL && !ofYear.contains(l.DONEM)) ofYear << l.DONEM;
    }
    QList<int> out = !ofYear.isEmpty() ? ofYear : !ofAny.isEmpty() ? ofAny : QList<int>{1, 2};
    std::sort(out.begin(), out.end());
    return out;
}

// New lines of the row's year on the voucher, as the voucher writer writes them: `amount` split
// one part an instalment, each due on its instalment's day, linked to ILGNO, with the VAT of its
// part on the account when `withVat`.
QList<ledger::LedgerLine> newLines(db::Connection& c, const shell::CalculationSettings& calc, const DeclarationRow& row,
                                   const QList<int>& instalments, const RepricingDueDates& due, const QString& account,
                                   qint64 ILGNO, Money amount, bool withVat)
{
    const QList<Money> parts = instalmentParts(amount, int(instalments.size()));
    QList<ledger::LedgerLine> added;
    for (int k = 0; k < instalments.size(); ++k) {
        ledger::LedgerLine l;
        l.YHKOD = account;
        l.YIL = QString::number(row.YIL);
        l.DONEM = instalments[k];
        l.VTAR = instalments[k] == 2 ? due.second : due.first;
        l.TUTAR = parts[k];
        l.KDV = withVat ? shell::KDVHESAPLA(c, calc, account, parts[k]) : Money();
        l.ILGNO = ILGNO;
        added.append(l);
    }
    return added;
}

// The tax lines a row accrued at tax 0 now needs (its voucher has none of it: a year before the
// acquisition, an area of 0 or a relief down to 0, an exemption): one an instalment the voucher's
// tax falls in, linked as the row's tax lines are, each with the VAT of its part.
QList<ledger::LedgerLine> newTaxLines(db::Connection& c, const shell::CalculationSettings& calc, const DeclarationRow& row,
                                      const QList<int>& instalments, const RepricingDueDates& due,
                                      const QString& account, qint64 ILGNO, Money tax)
{
    return newLines(c, calc, row, instalments, due, account, ILGNO, tax, true);
}

// The lines a fresh save writes for a contribution that has none on the voucher: one an
// instalment of the row's tax, due with it, the year's own; the row's own lines without VAT,
// a consolidated pair with the VAT of each part.
QList<ledger::LedgerLine> newContributionLines(db::Connection& c, const shell::CalculationSettings& calc,
                                               const DeclarationRow& row, const QList<int>& instalments,
                                               const RepricingDueDates& due, const QString& KV,
                                               const CarriedContribution& carried)
{
    return newLines(c, calc, row, instalments, due, KV, carried.consolidated ? row.BFISNO : row.BHARNO, carried.amount,
                    carried.consolidated);
}

} // namespace

QString repricingFrozenMessage(RepricingFrozen reason)
{
    switch (reason) {
    case RepricingFrozen::None: return {};
    case RepricingFrozen::Collected:
        return QStringLiteral("DİKKAT! Tahakkuk fişi için Tahsilat yapıldığından Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::Restructured:
        return QStringLiteral("DİKKAT! Tahakkuk fişi için Yapılandırma yapıldığından Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::Transferred:
        return QStringLiteral("DİKKAT! Tahakkuk fişi Muhasebeye aktarıldığından Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::Instalment:
        return QStringLiteral("DİKKAT! Tahakkuk fişi için Taksitlendirme yapıldığından Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::Enforcement:
        return QStringLiteral("DİKKAT! Tahakkuk fişi için İcra Takibi yapıldığından Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::UnclearContribution:
        return QStringLiteral("DİKKAT! Tahakkuk fişindeki Kültür Varlıkları payı satırlarının hangi beyana ait "
                              "olduğu anlaşılamadığından Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::Reduced:
        return QStringLiteral("DİKKAT! Tahakkuk fişi için Terkin yapıldığından Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::WholeVoucherLines:
        return QStringLiteral("DİKKAT! Tahakkuk fişi toplu olarak yeniden tahakkuk edildiğinden satırlarında beyanın "
                              "payı ayrılamadı, Fiş güncellemesi Yapılamadı.");
    case RepricingFrozen::NoVoucher: return kNoVoucherToRepriceMessage;
    }
    return {};
}

QString repricingAccount(const shell::GlobalSettings& settings, PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return settings.ETANIM.BN;
    case PropertyKind::Plot: return settings.ETANIM.A1;
    case PropertyKind::Land: return settings.ETANIM.A2;
    }
    return {};
}

QString repricingAuditPrefix(PropertyKind kind) { return kindPrefix(kind); }

QString repricingErrorMessage(PropertyKind kind)
{
    return kind == PropertyKind::Building
               ? QStringLiteral("DİKKAT! Hata oluştuğundan Tahakkuk fişi güncellemesi yapılamadı.")
               : QStringLiteral("DİKKAT! Hata oluştuğundan tAHAKKUK FİŞİ GÜNCELLEMESİ YAPILAMADI.");
}

RepricingDueDates DONEMKONT(db::Connection& connection, const DeclarationRow& row, const QDateTime& now)
{
    RepricingDueDates dates;
    QDate due[2];
    for (int k = 1; k <= 2; ++k) {
        auto q = connection.prepare("SELECT DON,VTAR FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " AND DON=:DN");
        q.bind("DN", k).exec();
        const bool found = q.next();
        const QDate VTAR = found ? q.value("VTAR").toDate() : QDate();
        // The day and month of the definition in the row's year; 29 February falls back to the
        // 28th in a common year instead of giving no date.
        QDate d;
        if (found && VTAR.isValid() && q.value("DON").toInt() != 0) {
            d = QDate(row.YIL, VTAR.month(), VTAR.day());
            if (!d.isValid()) d = QDate(row.YIL, VTAR.month(), 1).addMonths(1).addDays(-1);
        }
        if (!d.isValid()) {
            const QDate fallback = row.BEYTAR.isValid() ? row.BEYTAR : now.date();
            dates.first = dates.second = fallback;
            dates.faulty = true;
            return dates;
        }
        due[k - 1] = d;
    }
    dates.first = due[0];
    dates.second = due[1];
    return dates;
}

namespace {

// One re-pricing inside the caller's unit, step by step: the voucher locked and its guards read,
// the due dates of new lines, the row's tax lines (written when the row was accrued at 0 and has
// none), its contribution, then the lines and the voucher's total written under the ledger's rule.
class Repricer {
public:
    Repricer(db::Connection& c, const shell::GlobalSettings& given, const DeclarationRow& row, const QDateTime& now)
        // The accounts posted under as the settings row names them now, in this unit.
        : c_(c), settings_(given.withAccountsAsStored(c)), row_(row), now_(now), kind_(rowKind(row)),
          calc_(settings_.calculationSettings()), account_(repricingAccount(settings_, kind_)), KV_(settings_.ETANIM.KV)
    {
    }

    RepricingResult run()
    {
        voucher_ = lockVoucher(c_, row_.MUKNO, row_.THKFISNO);
        if (voucher_.frozen != RepricingFrozen::None) return refused(voucher_.frozen);
        // 3. The due dates of new lines.
        due_ = DONEMKONT(c_, row_, now_);
        result_.periodWarning = due_.faulty;
        result_.firstDueDate = due_.first;
        result_.secondDueDate = due_.second;
        // A row that was never accrued has no voucher to re-price: the lines of voucher 0 are
        // the collections made without an accrual, and are nobody's to change.
        if (row_.THKFISNO <= 0 || !voucher_.found) return refused(RepricingFrozen::NoVoucher);
        if (const auto frozen = priceTaxLines()) return refused(*frozen);
        if (const auto frozen = priceContribution()) return refused(*frozen);
        write();
        return result_;
    }

private:
    // Nothing written: the reason and its message.
    RepricingResult refused(RepricingFrozen reason)
    {
        result_.outcome = RepricingOutcome::Refused;
        result_.frozen = reason;
        result_.message = repricingFrozenMessage(reason);
        return result_;
    }

    // 6. The tax lines of the row (per-row vouchers) or of its save (collective vouchers). A row
    // accrued at tax 0 has none: it gets the lines it now needs.
    std::optional<RepricingFrozen> priceTaxLines()
    {
        QList<StoredLine>& lines = voucher_.lines;
        const bool perRow = row_.TTUR == QLatin1String("A");
        const qint64 ILGNO = perRow ? row_.BHARNO : row_.BFISNO;
        const Money tax = voucherTax(c_, row_, perRow);
        taxLines_ = linesOf(lines, account_, ILGNO);
        if (!taxLines_.isEmpty()) {
            spread(c_, calc_, lines, taxLines_, tax, account_, true);
            instalments_ = instalmentsOf(lines, taxLines_, row_.YIL);
            return std::nullopt;
        }
        // A voucher accrued again "Toplu Tahakkuk Fişi" carries the kind's tax on lines of the
        // whole voucher, from which no row's share can be told.
        if (!linesOf(lines, account_, 0).isEmpty()) return RepricingFrozen::WholeVoucherLines;
        const QStringList taxAccounts = {settings_.ETANIM.BN, settings_.ETANIM.A1, settings_.ETANIM.A2};
        instalments_ = voucherInstalments(lines, taxAccounts, row_.YIL);
        if (tax > Money()) added_ += newTaxLines(c_, calc_, row_, instalments_, due_, account_, ILGNO, tax);
        return std::nullopt;
    }

    // 7.-9. Contribution, from 2006 on, on the voucher's contribution lines read in its shape: a
    // voucher saved without the contribution box keeps every other line as it is.
    std::optional<RepricingFrozen> priceContribution()
    {
        if (row_.YIL <= 2005 || KV_.isEmpty()) return std::nullopt;
        const StoredFigure KVOR = StoredFigure::fromVariant(c_.scalar("SELECT KVOR FROM ETANIM"));   // 5.
        const RowContribution fresh = correctedContribution(row_.VERMAT, row_.ORAN, row_.THKTUT,
                                                            {settings_.ETANIM.VERYUV, settings_.ETANIM.YUV}, KVOR);
        const ContributionRow corrected{row_.YIL, row_.BHARNO, row_.THKTUT, fresh.KVTUT};
        const CarriedContribution carried = carriedContribution(c_, row_, voucher_.lines, KV_, corrected);
        if (carried.shape == ContributionShape::Unknown) return RepricingFrozen::UnclearContribution;
        if (carried.shape == ContributionShape::WholeVoucher) return RepricingFrozen::WholeVoucherLines;
        if (carried.shape == ContributionShape::None) return std::nullopt;
        contributionLines_ = carried.lines;
        if (!contributionLines_.isEmpty())
            spread(c_, calc_, voucher_.lines, contributionLines_, carried.amount, KV_, carried.consolidated);
        else if (carried.amount > Money())
            added_ += newContributionLines(c_, calc_, row_, instalments_, due_, KV_, carried);
        // The row says what its voucher charges now.
        c_.exec("UPDATE BEYAN SET KVMAT=:KVMAT, KVTUT=:KVTUT WHERE MUKNO=:MN AND BHARNO=:BH AND EMTUR=:ET",
                {{"KVMAT", fresh.KVMAT.toVariant()},
                 {"KVTUT", fresh.KVTUT.toVariant()},
                 {"MN", row_.MUKNO},
                 {"BH", row_.BHARNO},
                 {"ET", row_.EMTUR}});
        return std::nullopt;
    }

    // 10. The lines, under the ledger's change rule, and the voucher total: the exact sum of its
    // lines as they now stand. The voucher and its lines are locked since the first step: a line
    // frozen or a header gone meanwhile is a failure, said in the clerk's words.
    void write()
    {
        QList<ledger::LinePrice> prices;
        for (int i : taxLines_ + contributionLines_)
            prices.append({voucher_.lines[i].HARNO, voucher_.lines[i].TUTAR, voucher_.lines[i].KDV});
        const ledger::DeclarationRepricing written =
            ledger::repriceDeclarationLines(c_, {voucher_.TEKSICNO, row_.MUKNO, row_.THKFISNO}, prices, added_);
        if (!written.notRepriced.isEmpty())
            throw db::DbError(QStringLiteral("Tahakkuk fişinin satırları güncelleme sırasında değişti."));
        if (written.total.missing) throw db::DbError(QStringLiteral("Tahakkuk fişi güncelleme sırasında silindi."));
        result_.outcome = RepricingOutcome::Repriced;
        result_.voucherTotal = written.total.total;
    }

    db::Connection& c_;
    const shell::GlobalSettings settings_;
    const DeclarationRow& row_;
    const QDateTime now_;
    const PropertyKind kind_;
    const shell::CalculationSettings calc_;
    const QString account_;
    const QString KV_;
    RepricingResult result_;
    LockedVoucher voucher_;
    RepricingDueDates due_;
    QList<int> taxLines_, contributionLines_, instalments_;
    QList<ledger::LedgerLine> added_;
};

} // namespace

RepricingResult repriceInUnit(db::Connection& c, const shell::GlobalSettings& given, const DeclarationRow& row,
                              const QDateTime& now)
{
    return Repricer(c, given, row, now).run();
}

ContributionShape contributionShape(const QString& storedCode, const QList<ContributionRow>& rows, qint64 BFISNO,
                                    const QList<ContributionKey>& lines)
{
    for (const ContributionKey& l : lines)
        if (l.ILGNO <= 0) return ContributionShape::WholeVoucher;
    const auto isRow = [&rows](qint64 number) {
        return std::any_of(rows.begin(), rows.end(), [number](const ContributionRow& r) { return r.BHARNO == number; });
    };
    const bool owed = !contributionShares(rows, false, BFISNO).isEmpty();
    const ContributionShape stored = contributionShapeOf(storedCode);
    bool contradicted = false;
    switch (stored) {
    case ContributionShape::None: contradicted = !lines.isEmpty(); break;
    case ContributionShape::Own:
    case ContributionShape::Consolidated:
        contradicted = lines.isEmpty() && owed;
        for (const ContributionKey& l : lines)
            if (stored == ContributionShape::Consolidated ? l.ILGNO != BFISNO : !isRow(l.ILGNO) && l.ILGNO == BFISNO)
                contradicted = true;
        break;
    case ContributionShape::WholeVoucher: return stored;
    case ContributionShape::Unknown: break;
    }
    if (stored != ContributionShape::Unknown && !contradicted) return stored;
    if (lines.isEmpty()) return ContributionShape::None;
    const ContributionRow* numberedAsSave = nullptr;
    for (const ContributionRow& r : rows)
        if (r.BHARNO == BFISNO) numberedAsSave = &r;
    for (const ContributionKey& l : lines)
        for (const ContributionRow& r : rows)
            if (l.ILGNO == r.BHARNO && r.BHARNO != BFISNO) return ContributionShape::Own;
    bool linkedToSave = false;
    for (const ContributionKey& l : lines) {
        if (l.ILGNO != BFISNO) continue;
        linkedToSave = true;
        // A row's own lines all fall in its year.
        if (!numberedAsSave || l.YIL != numberedAsSave->YIL) return ContributionShape::Consolidated;
    }
    if (!linkedToSave) return ContributionShape::Own;   // linked to no row and not to the save: nobody's
    // Every line is linked to the number the save and one of its rows both bear, in that row's
    // year: the row's own lines and the year's pair are the same lines when the row is the
    // save's only one; otherwise nothing tells them apart.
    return rows.size() == 1 ? ContributionShape::Own : ContributionShape::Unknown;
}

QStringList contributionDifferences(db::Connection& c, const shell::GlobalSettings& settings, qint64 MUKNO,
                                    qint64 THKFISNO)
{
    const QString KV = settings.ETANIM.KV;
    QList<ContributionRow> rows;
    QSet<qint64> saves;
    QSet<QString> shapeCodes;
    {
        auto q = c.prepare("SELECT BHARNO, YIL, THKTUT, KVTUT, BFISNO, KVSEKIL FROM BEYAN WHERE MUKNO=:MN"
                           " AND THKFISNO=:THK ORDER BY BHARNO");
        q.bind("MN", MUKNO).bind("THK", THKFISNO).exec();
        while (q.next()) {
            rows.append({q.value(1).toInt(), q.value(0).toLongLong(), Money::fromVariant(q.value(2)),
                         Money::fromVariant(q.value(3))});
            saves.insert(q.value(4).toLongLong());
            shapeCodes.insert(q.value(5).toString().trimmed());
        }
    }
    struct KvLine {
        int YIL;
        qint64 ILGNO;
        Money TUTAR;
    };
    QList<KvLine> lines;
    QList<ContributionKey> keys;
    {
        auto q = c.prepare("SELECT YIL, ILGNO, TUTAR FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                           " AND MUKNO=:MN AND THKFISNO=:THK AND YHKOD=:KV");
        q.bind("MN", MUKNO).bind("THK", THKFISNO).bind("KV", KV).exec();
        while (q.next()) {
            lines.append({q.value(0).toString().trimmed().toInt(), q.value(1).toLongLong(), Money::fromVariant(q.value(2))});
            keys.append({lines.last().YIL, lines.last().ILGNO});
        }
    }
    QStringList differences;
    if (saves.size() != 1) return differences;   // no run's voucher
    const qint64 BFISNO = *saves.begin();
    // The same reading of whose each line is as the re-pricing's.
    const ContributionShape shape =
        contributionShape(shapeCodes.size() == 1 ? *shapeCodes.begin() : QString(), rows, BFISNO, keys);
    if (shape == ContributionShape::Unknown) {
        differences << QStringLiteral("ILGNO %1: the lines may be a declaration's own or the save's").arg(BFISNO);
        return differences;
    }
    if (shape == ContributionShape::WholeVoucher) {
        differences << QStringLiteral("the contribution lines are the whole voucher's, no declaration's");
        return differences;
    }
    const QList<ContributionShare> shares = shape == ContributionShape::None
                                                ? QList<ContributionShare>()
                                                : contributionShares(rows, shape == ContributionShape::Consolidated, BFISNO);
    QList<bool> counted(lines.size(), false);
    auto compare = [&](const ContributionKey& key, Money owed) {
        Money charged;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].YIL == key.YIL && lines[i].ILGNO == key.ILGNO) {
                charged += lines[i].TUTAR;
                counted[i] = true;
            }
        if (charged != owed)
            differences << QStringLiteral("%1/ILGNO %2: %3 <> %4")
                               .arg(key.YIL)
                               .arg(key.ILGNO)
                               .arg(charged.toPlain(2), owed.toPlain(2));
    };
    for (const ContributionShare& share : shares) compare(share.key, share.amount);
    for (int i = 0; i < lines.size(); ++i)
        if (!counted[i]) compare({lines[i].YIL, lines[i].ILGNO}, Money());
    return differences;
}

QString repricingSuccessAuditText(const DeclarationRow& row)
{
    const auto kind = row.kind();
    return (kind ? kindPrefix(*kind) : QString()) + QString::number(row.EMHARNO) + QStringLiteral(" Mük.No:")
           + QString::number(row.MUKNO) + QStringLiteral(" Thk.Fiş No:") + QString::number(row.THKFISNO)
           + QStringLiteral(" Tahakkuk Fişi Beyan Değişikliği Yapılarak Güncellendi.");
}

QString repricingFailureAuditText(const DeclarationRow& row)
{
    const auto kind = row.kind();
    return (kind ? kindPrefix(*kind) : QString()) + QString::number(row.EMHARNO) + QStringLiteral(" Mük.No:")
           + QString::number(row.MUKNO) + QStringLiteral(" Thk.Fiş No:") + QString::number(row.THKFISNO)
           + QStringLiteral(" Beyan Değişikliğinde hata oluştuğundan güncelleme yapılamadı.");
}

void writeRepricingFailureAudit(db::Connection& connection, const shell::GlobalSettings& settings,
                                const DeclarationRow& row, const QDateTime& now)
{
    try {
        db::Transaction unit(connection);
        shell::IZLKAYIT(connection, now, settings,
                        {repricingFailureAuditText(row), kRepricingAuditSection, QStringLiteral("D"), row.MUKNO, 0});
        unit.commit();
    } catch (const std::exception&) {
        // The failure itself is reported to the user; a record that cannot be written must not
        // hide it.
    }
}

RepricingResult THKGUNCELLE(db::Connection& connection, const shell::GlobalSettings& settings,
                            const DeclarationRow& row, const QDateTime& now)
{
    const auto kind = row.kind();
    RepricingResult result;
    try {
        db::Transaction unit(connection);
        result = repriceInUnit(connection, settings, row, now);
        if (result.outcome == RepricingOutcome::Refused) {
            unit.rollback();
            return result;
        }
        shell::IZLKAYIT(connection, now, settings,
                        {repricingSuccessAuditText(row), kRepricingAuditSection, QStringLiteral("D"), row.MUKNO, 0});
        unit.commit();
        return result;
    } catch (const db::DbError& e) {
        result.error = e.message();
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    writeRepricingFailureAudit(connection, settings, row, now);
    result.outcome = RepricingOutcome::Failed;
    result.voucherTotal = Money();
    result.message = kind ? repricingErrorMessage(*kind) : repricingErrorMessage(PropertyKind::Plot);
    return result;
}

} // namespace declarations
