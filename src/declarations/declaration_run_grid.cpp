#include "declarations/declaration_run.h"
#include "common/codes.h"
#include "declarations/declaration_run_grid.h"

#include "declarations/declaration_record.h"
#include "declarations/valuation_context.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/messages.h"

#include <map>

namespace declarations {

namespace {

const QString kDateText = QStringLiteral("dd.MM.yyyy");
// The revenue account whose late-payment rule prices the late-declaration penalty.
const QString kPenaltyChargeAccount = QStringLiteral("20");

Money amountOf(const QVariant& v) { return Money::fromVariant(v); }

// A rate or count as a number with a decimal comma and no needless zeros: "1", "2", "0,75".
QString numberText(Money value)
{
    QString text = value.toPlain(4);
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text.replace('.', ',');
}

struct GroupSum {
    int count = 0;
    Money base, tax, contributionBase, contribution;
};

} // namespace

QString AccrualGridRow::countText() const
{
    return kind == Kind::Contribution || kind == Kind::CleaningTax ? QString() : QString::number(count);
}

QString AccrualGridRow::baseText() const { return kind == Kind::CleaningTax ? QString() : base.toDisplay(); }

QString AccrualGridRow::rateText() const
{
    if (kind == Kind::CleaningTax) return {};
    if (kind == Kind::Contribution && rate.isZero()) return {};   // no KVOR in the settings
    return numberText(rate);
}

QString AccrualGridRow::taxText() const { return tax.toDisplay(); }

const QHash<int, DeclarationRun::CleaningTaxRow>& DeclarationRun::cleaningTaxOfYear(int year)
{
    auto found = cleaningTax_.find(year);
    if (found != cleaningTax_.end()) return *found;
    QHash<int, CleaningTaxRow> groups;
    auto q = connection_.prepare("SELECT GRP, D1, D2, D3, D4, D5, D6, D7 FROM CTVVERGI WHERE DONEM=:DN");
    q.bind("DN", QString::number(year)).exec();
    while (q.next()) {
        const int group = q.value(0).toInt();
        if (groups.contains(group)) continue;   // the first row of a group, as a lookup by group finds it
        CleaningTaxRow row;
        for (int i = 0; i < 7; ++i) row.D[i] = amountOf(q.value(i + 1));
        groups.insert(group, row);
    }
    return *cleaningTax_.insert(year, groups);
}

const AccrualGrid& DeclarationRun::rebuildGrid()
{
    checkOpen();
    AccrualGrid g;
    std::map<Money, GroupSum> groups[3];   // buildings, plots, field land, by rate ascending
    struct PenaltyCandidate {
        qint64 EMHARNO = 0;
        QString HESDUR;
        Money THKTUT;
        QDate IKTAR;
    };
    QList<PenaltyCandidate> candidates;
    const bool cleaningTaxOn = settings_.ETANIM.CTDUR == QLatin1String("E");

    db::Transaction unit(connection_);
    deleteLines();

    // The selected rows in one statement; the sums are made here in exact currency.
    auto q = connection_.prepare("SELECT EMTUR, ORAN, VERMAT, THKTUT, KVMAT, KVTUT, OR1, OR2, EMHARNO, HESDUR, GEC1"
                                 " FROM GECBEY WHERE KAYNO=:KN AND YZDUR='1'");
    q.bind("KN", runScratchNo_).exec();
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const int index = kind == QLatin1String("1") ? 0 : kind == QLatin1String("2") ? 1 : kind == QLatin1String("3") ? 2 : -1;
        if (index >= 0) {
            GroupSum& s = groups[index][amountOf(q.value(1))];
            ++s.count;
            s.base += amountOf(q.value(2));
            s.tax += amountOf(q.value(3));
            s.contributionBase += amountOf(q.value(4));
            s.contribution += amountOf(q.value(5));
        }
        // Every selected building pays its cleaning tax, whatever its property tax.
        if (cleaningTaxOn && index == 0) {
            const int degree = q.value(6).toInt();
            const int group = q.value(7).toInt();
            if (degree > 0 && group > 0 && degree <= 7) {
                const auto& table = cleaningTaxOfYear(taxYear_);
                const auto found = table.constFind(group);
                if (found != table.constEnd()) g.CleaningTaxTotal += found->D[degree - 1];
            }
        }
        const QString acquired = q.value(10).toString().trimmed();
        if (!acquired.isEmpty()) {
            const QDate date = QDate::fromString(acquired, kDateText);
            if (date.isValid())
                candidates.append({q.value(8).toLongLong(), q.value(9).toString(), amountOf(q.value(3)), date});
        }
    }

    // A group whose tax is not above 0 (exempt buildings of a rate nobody else has) gets no row
    // and adds to no total.
    const AccrualGridRow::Kind kinds[3] = {AccrualGridRow::Kind::Building, AccrualGridRow::Kind::Plot,
                                           AccrualGridRow::Kind::FieldLand};
    Money* kindTotals[3] = {&g.BuildingTaxTotal, &g.PlotTaxTotal, &g.FieldTaxTotal};
    const Money one = Money::fromUnits(Money::kUnitsPerLira);
    for (int k = 0; k < 3; ++k) {
        for (const auto& [rate, s] : groups[k]) {
            if (s.tax <= Money()) continue;
            AccrualGridRow row;
            row.kind = kinds[k];
            row.label = k == 0 ? (rate == one ? QStringLiteral("Bina(Mesken)") : QStringLiteral("Bina(İşyeri)"))
                        : k == 1 ? QStringLiteral("Arsa")
                                 : QStringLiteral("Arazi");
            row.count = s.count;
            row.rate = rate;
            row.base = s.base;
            row.tax = s.tax;
            g.rows.append(row);
            *kindTotals[k] += s.tax;
            g.ContributionBaseTotal += s.contributionBase;
            g.ContributionTotal += s.contribution;
        }
    }
    if (contribution_ && g.ContributionTotal > Money()) {
        AccrualGridRow row;
        row.kind = AccrualGridRow::Kind::Contribution;
        row.label = QStringLiteral("Kültür Varlıklarını Koruma");
        row.rate = context_->rates().KVOR.toMoney();
        row.base = g.ContributionBaseTotal;
        row.tax = g.ContributionTotal;
        g.rows.append(row);
    }
    if (g.CleaningTaxTotal > Money()) {
        AccrualGridRow row;
        row.kind = AccrualGridRow::Kind::CleaningTax;
        row.label = QStringLiteral("Ç.T.V.");
        row.tax = g.CleaningTaxTotal;
        g.rows.append(row);
    }
    g.RunTotal = g.BuildingTaxTotal + g.PlotTaxTotal + g.FieldTaxTotal;
    if (contribution_) g.RunTotal += g.ContributionTotal;

    // The late-declaration penalty of first declarations of never-declared properties acquired
    // at least twelve months ago: the tax plus half its late-payment charge since the
    // acquisition, or the fixed minimum amount when that is less.
    if (!latePenaltyAccount_.isEmpty() && !minimumPenaltyAccount_.isEmpty()) {
        const QDateTime now = now_();
        const shell::CalculationSettings calculation = settings_.calculationSettings();
        for (const PenaltyCandidate& c : candidates) {
            if (everDeclared_.contains(c.EMHARNO)) continue;
            if (c.HESDUR != kCalculationFirst) continue;
            if (QDateTime(c.IKTAR.addMonths(12), QTime(0, 0)) > now) continue;
            Money discount;
            const Money charge = shell::GECIKMEBEDELI(rates_, calculation, kPenaltyChargeAccount, discount, c.THKTUT,
                                                      c.IKTAR, now.date(), now_);
            const Money x = c.THKTUT + charge.scaled(1, 2);
            if (x >= minimumPenaltyAmount_) g.LatePenaltyTotal += x;
            else g.MinimumPenaltyTotal += minimumPenaltyAmount_;
        }
        // A ledger line holds whole kuruş.
        if (g.LatePenaltyTotal > Money()) insertLine(latePenaltyAccount_, g.LatePenaltyTotal.roundedToCents());
        if (g.MinimumPenaltyTotal > Money()) insertLine(minimumPenaltyAccount_, g.MinimumPenaltyTotal.roundedToCents());
    }
    unit.commit();
    grid_ = g;
    return grid_;
}

Money DeclarationRun::vatOf(const QString& YHKOD, Money amount) const
{
    return shell::KDVHESAPLA(rates_, settings_.calculationSettings(), YHKOD, amount);
}

void DeclarationRun::insertLine(const QString& YHKOD, Money TUTAR)
{
    const qint64 number = lineCounter_++;
    connection_.exec("INSERT INTO GECTHK (USRNO, KAYNO, TARIH, HARNO, YHKOD, TUTAR, KDV, GEC)"
                     " VALUES (:USR, :KN, :TR, :HN, :YH, :TT, :KDV, 0)",
                     {{"USR", lineScratchNo_},
                      {"KN", number},
                      {"TR", now_()},
                      {"HN", number},
                      {"YH", YHKOD},
                      {"TT", TUTAR.toVariant()},
                      {"KDV", vatOf(YHKOD, TUTAR).toVariant()}});
}

QList<ExtraLineAccount> DeclarationRun::accounts() const
{
    QStringList excluded;
    for (const QString& c : {settings_.ETANIM.BN, settings_.ETANIM.A1, settings_.ETANIM.A2, settings_.ETANIM.KV})
        if (!c.trimmed().isEmpty()) excluded << c.trimmed();
    QList<ExtraLineAccount> out;
    auto q = connection_.prepare("SELECT YHKOD, YHADI, HKOD, KDV, GEC FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " ORDER BY YHKOD");
    q.exec();
    while (q.next()) {
        ExtraLineAccount a{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString()};
        if (!excluded.contains(a.YHKOD.trimmed())) out.append(a);
    }
    return out;
}

QList<ExtraAccrualLine> DeclarationRun::lines() const
{
    QList<ExtraAccrualLine> out;
    if (!opened_) return out;
    auto q = connection_.prepare("SELECT KAYNO, TARIH, YHKOD, TUTAR, KDV FROM GECTHK WHERE USRNO=:USR ORDER BY KAYNO");
    q.bind("USR", lineScratchNo_).exec();
    while (q.next()) {
        ExtraAccrualLine l;
        l.KAYNO = q.value(0).toLongLong();
        l.TARIH = q.value(1).toDateTime();
        l.YHKOD = q.value(2).toString();
        l.TUTAR = amountOf(q.value(3));
        l.KDV = amountOf(q.value(4));
        out.append(l);
    }
    // The account names only when there are lines to name: most runs have none, and every save
    // asks for them.
    if (out.isEmpty()) return out;
    QHash<QString, QString> names;
    for (const ExtraLineAccount& a : accounts()) names.insert(a.YHKOD, a.YHADI);
    for (ExtraAccrualLine& l : out) l.HESADI = names.value(l.YHKOD);
    return out;
}

ExtraLineCheck DeclarationRun::checkLine(const QString& YHKOD, Money TUTAR) const
{
    if (YHKOD.trimmed().isEmpty()) {
        shell::showWarning(kEmptyAccountMessage);
        return ExtraLineCheck::EmptyAccount;
    }
    bool known = false;
    for (const ExtraLineAccount& a : accounts()) known = known || a.YHKOD == YHKOD;
    if (!known) {
        shell::showWarning(kUnknownAccountMessage);
        return ExtraLineCheck::UnknownAccount;
    }
    if (TUTAR.roundedToCents().isZero()) {
        shell::showWarning(kZeroAmountMessage);
        return ExtraLineCheck::ZeroAmount;
    }
    return ExtraLineCheck::Stored;
}

ExtraLineCheck DeclarationRun::addLine(const QString& YHKOD, Money TUTAR)
{
    checkOpen();
    const ExtraLineCheck check = checkLine(YHKOD, TUTAR);
    if (check != ExtraLineCheck::Stored) return check;
    db::Transaction unit(connection_);
    insertLine(YHKOD, TUTAR.roundedToCents());
    unit.commit();
    return ExtraLineCheck::Stored;
}

ExtraLineCheck DeclarationRun::changeLine(qint64 KAYNO, const QString& YHKOD, Money TUTAR)
{
    checkOpen();
    const ExtraLineCheck check = checkLine(YHKOD, TUTAR);
    if (check != ExtraLineCheck::Stored) return check;
    const Money amount = TUTAR.roundedToCents();
    db::Transaction unit(connection_);
    const int changed = connection_.exec("UPDATE GECTHK SET YHKOD=:YH, TUTAR=:TT, KDV=:KDV WHERE USRNO=:USR AND KAYNO=:KN",
                                         {{"YH", YHKOD},
                                          {"TT", amount.toVariant()},
                                          {"KDV", vatOf(YHKOD, amount).toVariant()},
                                          {"USR", lineScratchNo_},
                                          {"KN", KAYNO}});
    if (changed != 1) return ExtraLineCheck::NoSuchLine;   // the unit rolls back
    unit.commit();
    return ExtraLineCheck::Stored;
}

bool DeclarationRun::deleteLine(qint64 KAYNO)
{
    checkOpen();
    db::Transaction unit(connection_);
    const int deleted =
        connection_.exec("DELETE FROM GECTHK WHERE USRNO=:USR AND KAYNO=:KN", {{"USR", lineScratchNo_}, {"KN", KAYNO}});
    unit.commit();
    return deleted > 0;
}

std::optional<Money> DeclarationRun::prefillAmount(const QString& YHKOD) const
{
    std::optional<Money> amount;
    auto q = connection_.prepare("SELECT US1, US1TUT, US2, US2TUT, INUS, INUSTUT, DVER, DVTUT FROM ETANIM");
    q.exec();
    if (!q.next() || YHKOD.isEmpty()) return amount;
    // In this order, the last match wins.
    for (int i = 0; i < 8; i += 2) {
        if (q.value(i).toString() != YHKOD) continue;
        const Money m = amountOf(q.value(i + 1));
        if (m > Money()) amount = m;
    }
    return amount;
}

} // namespace declarations
