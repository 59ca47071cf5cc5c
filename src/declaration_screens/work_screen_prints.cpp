/*
 * Fills, renders and outputs three papers of the work screen: the accrual voucher, the title-deed
 * list and the property extract. Each print command first gathers its data and renders a model,
 * then hands that model to report::previewOrPrint with the ONIZ setting. The commands share
 * settings.PrintingInProgress, which is touched only once a model exists, so a return with nothing
 * leaves it as it was. The voucher is filled as a plain value first, so that the same value can go
 * to the layout or be turned into a map of label texts.
 */
#include "declaration_screens/work_screen_prints.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "ledger/sql_money.h"
#include "property/property_extract.h"
#include "property/taxpayer_properties.h"
#include "property/tqrtapuyaz.h"
#include "shell/report_header.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"

#include <QStringList>

namespace declaration_screens {

namespace {

// One printed tax row: every rate of the kind summed, the rates listed in the order read.
shell::AccrualVoucherForm::TaxRow taxRow(db::Connection& c, const QString& condition, qint64 MUKNO, const QString& EMTUR,
                                         int YIL, qint64 count)
{
    shell::AccrualVoucherForm::TaxRow row;
    // The count comes from the caller's counters and not from this query, so the row shows the
    // number the screen shows.
    row.SAY = int(count);
    // One result row comes back per rate. The grouping gives each rate once for the rate column,
    // and the loop adds the groups together again for the amounts.
    auto q = c.prepare("SELECT ORAN, " + ledger::sql::moneySumOf({"VERMAT"}) + " VERMAT, " + ledger::sql::moneySumOf({"THKTUT"}) +
                       " THKTUT FROM BEYAN WHERE MUKNO=:MN AND EMTUR=:ET"
                       " AND YIL=:YL" + condition + " GROUP BY ORAN ORDER BY ORAN");
    q.bind("MN", MUKNO).bind("ET", EMTUR).bind("YL", YIL).exec();
    QStringList rates;
    while (q.next()) {
        rates << q.value(0).toString();
        row.MATRAH += Money::fromVariant(q.value(1));
        row.VERTUT += Money::fromVariant(q.value(2));
    }
    // Rates 1 and 2 print as "1/2", a single rate prints without a slash, and a kind with no
    // declarations leaves the text empty.
    row.ORAN = rates.join(QLatin1Char('/'));
    return row;
}

QString amount(const Money& m) { return m.toDisplay(); }

} // namespace

// Copies the screen's taxpayer and person data into the form and reads the rest from three tables:
// the date from TAHAK, the tax rows from BEYAN and the other charges from THKTHS. The year selects
// the tax rows, while the voucher number THKFISNO selects the date and the charges, so both must
// belong to the same year group.
std::optional<shell::AccrualVoucherForm> accrualVoucherFill(db::Connection& c, const shell::GlobalSettings& settings,
                                                            const VoucherRequest& r, const QDate& today)
{
    if (r.YIL == 0) return std::nullopt;
    const qint64 MUKNO = r.taxpayer.MUKNO;
    shell::AccrualVoucherForm f;
    f.YIL = QString::number(r.YIL);
    // When no voucher row is found the date stays invalid, and voucherLabels then prints it as
    // blank.
    f.BEYTAR = c.scalar("SELECT TARIH FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND THKFISNO=:TH",
                        {{"MN", MUKNO}, {"TH", r.THKFISNO}})
                   .toDate();
    f.MUKNO = QString::number(MUKNO);
    f.TCKNO = r.taxpayer.TCKNO;
    f.ADSOY = r.taxpayer.BILGI();
    f.BABA = r.person.BABA;
    f.DYER = r.person.DYTAR();
    f.EMAH = r.person.EMAH;
    f.ECAD = r.person.ECAD;
    f.EKNO = r.person.EKAPI;
    f.EDNO = r.person.EDAIRE;
    f.printDate = today;

    // Kind 1 fills two rows, split by usage code 22, while kinds 2 and 3 fill one row each and
    // need no extra condition. The array order is the row order on paper, because voucherLabels
    // numbers its labels from the index, and each row must get the counter of its own kind.
    f.tax[0] = taxRow(c, QStringLiteral(" AND KULSEK=22"), MUKNO, QStringLiteral("1"), r.YIL, r.counters.residential);
    f.tax[1] = taxRow(c, QStringLiteral(" AND KULSEK<>22"), MUKNO, QStringLiteral("1"), r.YIL, r.counters.business);
    f.tax[2] = taxRow(c, QString(), MUKNO, QStringLiteral("2"), r.YIL, r.counters.plot);
    f.tax[3] = taxRow(c, QString(), MUKNO, QStringLiteral("3"), r.YIL, r.counters.field);

    // The account name comes through a LEFT JOIN, so a charge whose code has no HESKOD row still
    // counts, under an empty name. Grouping is by name and not by code: two accounts with the same
    // name share one line.
    auto q = c.prepare("SELECT H.YHADI, " + ledger::sql::moneySumOf({"T.TUTAR", "T.KDV"}) + " TUTAR FROM THKTHS T"
                       " LEFT JOIN HESKOD H ON(H.TUR=" ZERPA_OWN_TUR " AND H.YHKOD=T.YHKOD)"
                       " WHERE T.TUR=" ZERPA_OWN_TUR " AND T.MUKNO=:MN AND T.THKFISNO=:THK AND T.YHKOD NOT IN (:BN, :A1, :A2)"
                       " GROUP BY H.YHADI ORDER BY H.YHADI");
    // The tax accounts as the settings row names them now: a new code given to one since the
    // settings were read moved its lines and the row with it, and the tax would show twice.
    const shell::SettingsRow accounts = settings.withAccountsAsStored(c).ETANIM;
    q.bind("MN", MUKNO)
        .bind("THK", r.THKFISNO)
        .bind("BN", accounts.BN)
        .bind("A1", accounts.A1)
        .bind("A2", accounts.A2)
        .exec();
    while (q.next()) f.other.append({q.value(0).toString(), Money::fromVariant(q.value(1))});
    return f;
}

// Turns the form into display texts keyed by label name. The totals are taken from the form's own
// methods and not added up here, so they follow the same rules wherever the form is used.
QMap<QString, QString> voucherLabels(const shell::AccrualVoucherForm& f)
{
    QMap<QString, QString> l;
    l["YIL"] = f.YIL;
    l["BEYTAR"] = f.BEYTAR.isValid() ? f.BEYTAR.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    l["QRMUKNO"] = f.MUKNO;
    l["QRTCKNO"] = f.TCKNO;
    l["QRADSOY"] = f.ADSOY;
    l["BABA"] = f.BABA;
    l["DYER"] = f.DYER;
    l["EMAH"] = f.EMAH;
    l["ECAD"] = f.ECAD;
    l["EKNO"] = f.EKNO;
    l["EDNO"] = f.EDNO;
    for (int i = 0; i < 4; ++i) {
        // Labels count from 1 and the array from 0, so tax[0] becomes SAY1 and tax[3] becomes
        // SAY4.
        const QString n = QString::number(i + 1);
        l["SAY" + n] = QString::number(f.tax[i].SAY);
        l["MATRAH" + n] = amount(f.tax[i].MATRAH);
        l["ORAN" + n] = f.tax[i].ORAN;
        l["VERTUT" + n] = amount(f.tax[i].VERTUT);
    }
    l["SAYTOP"] = QString::number(f.SAYTOP());
    l["MATTOP"] = amount(f.MATTOP());
    l["VERTOP"] = amount(f.VERTOP());
    const auto printed = f.printedOther();
    // There are label pairs for four other charges. With two charges only ACK1, ACK2 and their
    // amounts get a key, and a reader of the map must cope with the absent ones.
    for (int i = 0; i < printed.size() && i < 4; ++i) {
        l["ACK" + QString::number(i + 1)] = printed[i].ACK;
        l["DTUT" + QString::number(i + 1)] = amount(printed[i].DTUT);
    }
    l["DIGTOP"] = amount(f.DIGTOP());
    l["GENTOP"] = amount(f.GENTOP());
    return l;
}

std::optional<property::ListedRow> extractRow(db::Connection& c, qint64 MUKNO, qint64 EMHARNO, int year)
{
    // The year is tested in the join and not in the WHERE clause. A property without a declaration
    // of that year therefore still returns its row, with the BEYAN columns null, and a test in the
    // WHERE clause would drop it.
    auto q = c.prepare(
        "SELECT E.EMTUR,E.EMHARNO,E.KAT,E.DAIRE,E.BNARPAY1,E.BNARPAY2,T.ITUR,S.ISINIF,E.IBITTAR,E.IKTAR,E.HISNIS1,"
        "E.HISNIS2,E.BYUZ,E.KAL,E.ASAN,B.ASGARI,B.BEYAN,E.ARM2,E.HESM2,AC.ACINS FROM ZERPA E"
        " LEFT JOIN BEYAN B ON (B.EMHARNO=E.EMHARNO AND B.MUKNO=E.MUKNO AND B.YIL=:YL)"
        " LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR)"
        " LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF)"
        " LEFT JOIN ACINS AC ON(AC.ACKOD=E.ACKOD)"
        " WHERE E.MUKNO=:MK AND E.EMHARNO=:EHN");
    q.bind("YL", year).bind("MK", MUKNO).bind("EHN", EMHARNO).exec();
    const QList<property::ListedRow> rows = property::readListedRows(q);
    // No row means that the property no longer exists under this taxpayer, for instance after it
    // moved to another owner.
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QString extractSentence(const property::ListedRow& row, int year)
{
    return property::extractValueSentence(year, row.value(QStringLiteral("ASGARI")));
}

std::optional<report::PrintOutcome> printAccrualVoucher(db::Connection& c, shell::GlobalSettings& settings,
                                                        const VoucherRequest& request, const QDate& today)
{
    // Both steps that can give nothing, the fill and the rendering, come before the flag is
    // changed and before a dialog can open.
    const auto form = accrualVoucherFill(c, settings, request, today);
    if (!form) return std::nullopt;
    const auto model =
        shell::ReportKit::instance().render(QString::fromLatin1(shell::kAccrualVoucherFormLayout), *form);
    if (!model) return std::nullopt;
    // The flag is cleared ahead of the output, so code that runs during previewOrPrint already
    // sees false. The earlier value is kept because a cancelled set-up must leave the flag
    // unchanged.
    const bool before = settings.PrintingInProgress;
    settings.PrintingInProgress = false;
    const auto outcome = report::previewOrPrint(*model, settings.ETANIM.ONIZ);
    if (outcome == report::PrintOutcome::Cancelled) settings.PrintingInProgress = before;
    return outcome;
}

std::optional<report::PrintOutcome> printTitleDeedList(db::Connection& c, shell::GlobalSettings& settings,
                                                       const TaxpayerRow& taxpayer, const PersonDetails& person,
                                                       int YIL, const QDate& today)
{
    if (YIL == 0) return std::nullopt;
    const property::TQRTAPUYAZ layout(shell::reportHeader(settings, today),
                                      {YIL, taxpayer.MUKNO, taxpayer.BILGI(), person.BABA, person.EVADR()});
    // An empty list of deeds is rendered as well; only a missing year group stops this command.
    const auto model = layout.render(property::titleDeedRows(c, taxpayer.MUKNO, YIL));
    const bool before = settings.PrintingInProgress;
    settings.PrintingInProgress = false;
    const auto outcome = report::previewOrPrint(model, settings.ETANIM.ONIZ);
    if (outcome == report::PrintOutcome::Cancelled) settings.PrintingInProgress = before;
    return outcome;
}

std::optional<report::PrintOutcome> printPropertyExtract(db::Connection& c, shell::GlobalSettings& settings,
                                                         const TaxpayerRow& taxpayer, const PersonDetails& person,
                                                         const PropertyRow& p, const QDate& today)
{
    // The registry holds the working year as text. Text that is no number becomes 0, which
    // normally joins no declaration and so leaves ASGARI empty.
    const int year = settings.registry.YIL.toInt();
    auto row = extractRow(c, taxpayer.MUKNO, p.EMHARNO, year);
    if (!row) return std::nullopt;
    // These values replace or complete what extractRow read. KAT and DAIRE are in both, and the
    // screen's value wins because it is set last.
    const std::pair<const char*, QString> fromScreen[] = {
        {"MAHALLE", p.MAHALLE}, {"CADDE", p.CADDE}, {"KAPI", p.KAPI}, {"DAIRE", p.DAIRE}, {"PAFTA", p.PAFTA},
        {"ADA", p.ADA},         {"PARSEL", p.PARSEL}, {"CILT", p.CILT}, {"SAYFA", p.SAYFA}, {"KULSEK", p.KULSEK},
        {"KAT", p.KAT}};
    for (const auto& [column, value] : fromScreen) row->set(QString::fromLatin1(column), value);
    // The area is set on its own because it is a number, while the pairs above carry text.
    row->set(QStringLiteral("YUZOLC"), p.YUZOLC);
    property::TaxpayerPanel panel;
    panel.MUKNO = taxpayer.MUKNO;
    panel.TCKNO = taxpayer.TCKNO;
    panel.ADSOY = taxpayer.BILGI();
    panel.ADRES = person.EVADR();
    panel.BABA = person.BABA;
    // Codes 1 and 2 are tested by name, and whatever else the property carries, code 3 or an empty
    // one included, is printed as land.
    const PropertyKind kind = p.EMTUR == QLatin1String("1")   ? PropertyKind::Building
                                        : p.EMTUR == QLatin1String("2") ? PropertyKind::Plot
                                                                         : PropertyKind::Land;
    const auto model = property::renderExtract(property::extractData(kind, settings, panel, *row, today));
    // This flag goes through a guard because, unlike in the two commands above, it stays set after
    // a printed extract. The guard must be alive during the output and be told the outcome before
    // it goes out of scope.
    shell::PrintingFlag flag(settings.PrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
    const auto outcome = report::previewOrPrint(model, settings.ETANIM.ONIZ);
    flag.printed(outcome != report::PrintOutcome::Cancelled);
    return outcome;
}

} // namespace declaration_screens
