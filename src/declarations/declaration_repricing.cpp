#include "declarations/declaration_repricing.h"
#include "common/codes.h"

#include "declarations/declaration_save.h"
#include "declarations/property_tax.h"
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

// The contribution lines of the voucher that carry the corrected row's contribution, and what
// they charge now. Which lines carry it and what they charge is the voucher writer's rule
// (contributionShares): the row's own lines its contribution, or its year's consolidated lines
// the sum of that year's declarations of the save. Only the lines of the row's year change; the
// other years keep theirs. No lines when the voucher charged the row no contribution.
struct CarriedContribution {
    QList<int> lines;
    Money amount;
    bool consolidated = false;   // the save's lines (VAT on each part), not the row's own
};

CarriedContribution carriedContribution(db::Connection& c, const DeclarationRow& row, const QList<StoredLine>& lines,
                                        const QString& KV, const ContributionRow& corrected)
{
    CarriedContribution out;
    QList<ContributionRow> stored;
    {
        auto q = c.prepare("SELECT BHARNO, YIL, THKTUT, KVTUT FROM BEYAN WHERE MUKNO=:MN AND THKFISNO=:THK"
                           " AND BFISNO=:BFN ORDER BY BHARNO");
        q.bind("MN", row.MUKNO).bind("THK", row.THKFISNO).bind("BFN", row.BFISNO).exec();
        while (q.next())
            stored.append({q.value(1).toInt(), q.value(0).toLongLong(), Money::fromVariant(q.value(2)),
                           Money::fromVariant(q.value(3))});
    }
    QList<ContributionRow> current = stored;
    for (ContributionRow& r : current)
        if (r.BHARNO == row.BHARNO) r = corrected;

    // A row's own lines carry its BHARNO; a consolidated pair the save's BFISNO. The two come
    // from different generators and may meet: then the lines are the row's own only when the
    // save's other rows have lines of their own too.
    bool own = !linesOf(lines, KV, row.BHARNO).isEmpty();
    if (own && row.BHARNO == row.BFISNO) {
        bool othersOwn = false, others = false;
        for (const ContributionRow& r : stored)
            if (r.BHARNO != row.BHARNO) {
                others = true;
                if (!linesOf(lines, KV, r.BHARNO).isEmpty()) othersOwn = true;
            }
        own = othersOwn || !others;
    }
    const QList<int> consolidatedLines = linesOf(lines, KV, row.BFISNO);
    if (!own && consolidatedLines.isEmpty()) return out;
    out.consolidated = !own;
    const ContributionKey key = contributionKey(corrected, !own, row.BFISNO);
    for (const ContributionShare& share : contributionShares(current, !own, row.BFISNO))
        if (share.key == key) out.amount = share.amount;
    if (own) {
        out.lines = linesOf(lines, KV, row.BHARNO);
        return out;
    }
    for (int i : consolidatedLines)
        if (lines[i].YIL == key.YIL) out.lines << i;
    // A voucher written before each year got a pair of its own carries every year's
    // contribution on the tax year's pair: a year with a contribution but no lines of its year.
    // Its lines then carry the whole save's.
    QSet<int> carried;
    for (int i : consolidatedLines) carried.insert(lines[i].YIL);
    bool everyYearOwnLines = true;
    for (const ContributionShare& share : contributionShares(stored, true, row.BFISNO))
        if (!carried.contains(share.key.YIL)) everyYearOwnLines = false;
    if (!everyYearOwnLines) {
        out.lines = consolidatedLines;
        out.amount = Money();
        for (const ContributionShare& share : contributionShares(current, true, row.BFISNO)) out.amount += share.amount;
    }
    return out;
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

RepricingResult repriceInUnit(db::Connection& c, const shell::GlobalSettings& settings, const DeclarationRow& row,
                              const QDateTime& now)
{
    const PropertyKind kind = rowKind(row);
    RepricingResult result;
    const qint64 MUKNO = row.MUKNO;
    const qint64 THKFISNO = row.THKFISNO;

    LockedVoucher voucher = lockVoucher(c, MUKNO, THKFISNO);
    QList<StoredLine>& lines = voucher.lines;
    if (voucher.frozen != RepricingFrozen::None) {
        result.outcome = RepricingOutcome::Refused;
        result.frozen = voucher.frozen;
        result.message = repricingFrozenMessage(voucher.frozen);
        return result;
    }

    // 3. The due dates of new lines.
    const RepricingDueDates due = DONEMKONT(c, row, now);
    result.periodWarning = due.faulty;
    result.firstDueDate = due.first;
    result.secondDueDate = due.second;

    // A row that was never accrued has no voucher to re-price: the lines of voucher 0 are the
    // collections made without an accrual, and are nobody's to change.
    if (THKFISNO <= 0 || !voucher.found) throw std::runtime_error("the declaration has no accrual voucher");

    // 5. The contribution rate.
    const StoredFigure KVOR = StoredFigure::fromVariant(c.scalar("SELECT KVOR FROM ETANIM"));
    const shell::CalculationSettings calc = settings.calculationSettings();
    const QString account = repricingAccount(settings, kind);
    const QString KV = settings.ETANIM.KV;

    // 6. The tax lines of the row (per-row vouchers) or of its save (collective vouchers).
    const bool perRow = row.TTUR == QLatin1String("A");
    const QList<int> taxLines = linesOf(lines, account, perRow ? row.BHARNO : row.BFISNO);
    if (taxLines.isEmpty()) throw std::runtime_error("the voucher holds no tax line of the declaration");
    spread(c, calc, lines, taxLines, voucherTax(c, row, perRow), account, true);

    // 7.-9. Contribution, from 2006 on, only where the voucher charged the row a contribution:
    // a row without contribution lines leaves every other line as it is.
    QList<int> contributionLines;
    if (row.YIL > 2005 && !KV.isEmpty()) {
        const ContributionRow corrected{row.YIL, row.BHARNO, row.THKTUT,
                                        contributionOn(row.THKTUT, KVOR, settings.ETANIM.YUV)};
        const CarriedContribution carried = carriedContribution(c, row, lines, KV, corrected);
        contributionLines = carried.lines;
        if (!contributionLines.isEmpty()) {
            spread(c, calc, lines, contributionLines, carried.amount, KV, carried.consolidated);
            // The row says what its voucher charges now.
            c.exec("UPDATE BEYAN SET KVMAT=:KVMAT, KVTUT=:KVTUT WHERE MUKNO=:MN AND BHARNO=:BH AND EMTUR=:ET",
                   {{"KVMAT", row.THKTUT.toVariant()},
                    {"KVTUT", corrected.KVTUT.toVariant()},
                    {"MN", MUKNO},
                    {"BH", row.BHARNO},
                    {"ET", row.EMTUR}});
        }
    }

    // 10. The lines, under the ledger's change rule, and the voucher total: the exact sum of its
    // lines as they now stand.
    QList<ledger::LinePrice> prices;
    for (int i : taxLines + contributionLines) prices.append({lines[i].HARNO, lines[i].TUTAR, lines[i].KDV});
    const ledger::DeclarationRepricing written =
        ledger::repriceDeclarationLines(c, {voucher.TEKSICNO, MUKNO, THKFISNO}, prices);
    if (!written.notRepriced.isEmpty()) throw std::runtime_error("a ledger line could not be re-priced");
    if (written.total.missing) throw std::runtime_error("the voucher total could not be written");
    const Money total = written.total.total;
    result.outcome = RepricingOutcome::Repriced;
    result.voucherTotal = total;
    return result;
}

QStringList contributionDifferences(db::Connection& c, const shell::GlobalSettings& settings, qint64 MUKNO,
                                    qint64 THKFISNO)
{
    const QString KV = settings.ETANIM.KV;
    QList<ContributionRow> rows;
    QSet<qint64> saves;
    {
        auto q = c.prepare("SELECT BHARNO, YIL, THKTUT, KVTUT, BFISNO FROM BEYAN WHERE MUKNO=:MN AND THKFISNO=:THK"
                           " ORDER BY BHARNO");
        q.bind("MN", MUKNO).bind("THK", THKFISNO).exec();
        while (q.next()) {
            rows.append({q.value(1).toInt(), q.value(0).toLongLong(), Money::fromVariant(q.value(2)),
                         Money::fromVariant(q.value(3))});
            saves.insert(q.value(4).toLongLong());
        }
    }
    struct KvLine {
        int YIL;
        qint64 ILGNO;
        Money TUTAR;
    };
    QList<KvLine> lines;
    {
        auto q = c.prepare("SELECT YIL, ILGNO, TUTAR FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                           " AND MUKNO=:MN AND THKFISNO=:THK AND YHKOD=:KV");
        q.bind("MN", MUKNO).bind("THK", THKFISNO).bind("KV", KV).exec();
        while (q.next())
            lines.append({q.value(0).toString().trimmed().toInt(), q.value(1).toLongLong(), Money::fromVariant(q.value(2))});
    }
    QStringList differences;
    if (saves.size() != 1 || lines.isEmpty()) return differences;   // no run's voucher, or no contribution
    const qint64 BFISNO = *saves.begin();
    // Consolidated unless a line is linked to a row of its own (a row numbered as the save is
    // told apart by the other rows).
    bool own = false;
    for (const KvLine& l : lines)
        for (const ContributionRow& r : rows)
            if (l.ILGNO == r.BHARNO && (r.BHARNO != BFISNO || rows.size() == 1)) own = true;
    const QList<ContributionShare> shares = contributionShares(rows, !own, BFISNO);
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
