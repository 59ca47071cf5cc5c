#include "declarations/declaration_repricing.h"
#include "common/codes.h"

#include "declarations/declaration_save.h"
#include "ledger/declaration_postings.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/audit.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"

#include <QList>

#include <algorithm>
#include <stdexcept>

namespace declarations {

namespace {

struct StoredLine {
    qint64 HARNO = 0;
    QString YHKOD;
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

    // Lock the voucher's lines and header, then the frozen-line guard.
    QList<StoredLine> lines;
    RepricingFrozen frozen = RepricingFrozen::None;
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
        if (rank(f) < rank(frozen)) frozen = f;
    };
    {
        auto q = c.prepare("SELECT HARNO,YHKOD,DONEM,ILGNO,TUTAR,KDV,THSFISNO,YFISNO,TAKFISNO,ICRANO FROM THKTHS"
                           " WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND THKFISNO=:THK" + c.dialect().lockSuffix());
        q.bind("MN", MUKNO).bind("THK", THKFISNO).exec();
        while (q.next()) {
            StoredLine l;
            l.HARNO = q.value("HARNO").toLongLong();
            l.YHKOD = q.value("YHKOD").toString();
            l.DONEM = q.value("DONEM").toInt();
            l.ILGNO = q.value("ILGNO").toLongLong();
            l.TUTAR = Money::fromVariant(q.value("TUTAR"));
            l.KDV = Money::fromVariant(q.value("KDV"));
            if (q.value("THSFISNO").toLongLong() > 0) note(RepricingFrozen::Collected);
            if (q.value("YFISNO").toLongLong() > 0) note(RepricingFrozen::Restructured);
            if (q.value("TAKFISNO").toLongLong() > 0) note(RepricingFrozen::Instalment);
            if (q.value("ICRANO").toLongLong() > 0) note(RepricingFrozen::Enforcement);
            lines << l;
        }
    }
    bool voucherFound = false;
    qint64 TEKSICNO = 0;
    {
        auto q = c.prepare("SELECT IRSNO,TEKSICNO FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR
                           " AND MUKNO=:MN AND THKFISNO=:THK" + c.dialect().lockSuffix());
        q.bind("MN", MUKNO).bind("THK", THKFISNO).exec();
        while (q.next()) {
            voucherFound = true;
            TEKSICNO = q.value("TEKSICNO").toLongLong();
            if (q.value("IRSNO").toLongLong() > 0) note(RepricingFrozen::Transferred);
        }
    }
    if (frozen != RepricingFrozen::None) {
        result.outcome = RepricingOutcome::Refused;
        result.frozen = frozen;
        result.message = repricingFrozenMessage(frozen);
        return result;
    }

    // 3. The due dates of new lines.
    const RepricingDueDates due = DONEMKONT(c, row, now);
    result.periodWarning = due.faulty;
    result.firstDueDate = due.first;
    result.secondDueDate = due.second;

    // A row that was never accrued has no voucher to re-price: the lines of voucher 0 are the
    // collections made without an accrual, and are nobody's to change.
    if (THKFISNO <= 0 || !voucherFound) throw std::runtime_error("the declaration has no accrual voucher");

    // 5. The contribution rate.
    const Money KVOR = Money::fromVariant(c.scalar("SELECT KVOR FROM ETANIM"));
    const shell::CalculationSettings calc = settings.calculationSettings();
    const QString account = repricingAccount(settings, kind);
    const QString KV = settings.ETANIM.KV;

    // 6. The tax lines of the row (per-row vouchers) or of its save (collective vouchers).
    const bool perRow = row.TTUR == QLatin1String("A");
    const qint64 taxLink = perRow ? row.BHARNO : row.BFISNO;
    const QList<int> taxLines = linesOf(lines, account, taxLink);
    if (taxLines.isEmpty()) throw std::runtime_error("the voucher holds no tax line of the declaration");
    Money tax = row.THKTUT;
    if (!perRow) {
        tax = Money();
        auto q = c.prepare("SELECT THKTUT FROM BEYAN WHERE MUKNO=:MN AND THKFISNO=:THK AND BFISNO=:BFN AND EMTUR=:ET");
        q.bind("MN", MUKNO).bind("THK", THKFISNO).bind("BFN", row.BFISNO).bind("ET", row.EMTUR).exec();
        while (q.next()) tax += Money::fromVariant(q.value(0));
    }
    spread(c, calc, lines, taxLines, tax, account, true);

    // 7.-9. Contribution, from 2006 on, only where the row (or its save) was charged one: a row
    // without contribution lines leaves every other line as it is.
    QList<int> contributionLines;
    Money contribution;
    bool contributionVat = false;
    if (row.YIL > 2005 && !KV.isEmpty()) {
        contributionLines = linesOf(lines, KV, row.BHARNO);
        if (!contributionLines.isEmpty()) {
            contribution = row.THKTUT.percentHalfEven(KVOR).roundedToCentsHalfEven();
        } else {
            contributionLines = linesOf(lines, KV, row.BFISNO);
            if (!contributionLines.isEmpty()) {
                Money T;
                const QString taxAccounts[3] = {settings.ETANIM.BN, settings.ETANIM.A1, settings.ETANIM.A2};
                for (const StoredLine& l : lines)
                    for (const QString& a : taxAccounts)
                        if (!a.isEmpty() && l.YHKOD == a) {
                            T += l.TUTAR + l.KDV;
                            break;
                        }
                contribution = T.percentHalfEven(KVOR).roundedToCentsHalfEven();
                contributionVat = true;
            }
        }
        if (!contributionLines.isEmpty()) spread(c, calc, lines, contributionLines, contribution, KV, contributionVat);
    }

    // 10. The lines, under the ledger's change rule, and the voucher total: the exact sum of its
    // lines as they now stand.
    QList<ledger::LinePrice> prices;
    for (int i : taxLines + contributionLines) prices.append({lines[i].HARNO, lines[i].TUTAR, lines[i].KDV});
    const ledger::DeclarationRepricing written =
        ledger::repriceDeclarationLines(c, {TEKSICNO, MUKNO, THKFISNO}, prices);
    if (!written.notRepriced.isEmpty()) throw std::runtime_error("a ledger line could not be re-priced");
    if (written.total.missing) throw std::runtime_error("the voucher total could not be written");
    const Money total = written.total.total;
    result.outcome = RepricingOutcome::Repriced;
    result.voucherTotal = total;
    return result;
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
