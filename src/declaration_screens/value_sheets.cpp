/*
 * Collects a taxpayer's buildings for two printed sheets and passes them to their layouts. For the
 * tax-value sheet, the declarations of the year before are loaded first, then each building read
 * from the database is valued against its own earlier declaration, and the result becomes a line
 * even when the valuation failed. The market-value sheet does no valuation here and prints the
 * marked property rows of the given year. Both print functions do their reading and rendering
 * inside the callback they hand to setUpThenPrint.
 */
#include "declaration_screens/value_sheets.h"
#include "common/codes.h"

#include "declaration_screens/declaration_forms.h"
#include "declaration_screens/form_rows.h"
#include "declaration_screens/tqrrayic.h"
#include "declaration_screens/tqrvdbinayaz.h"
#include "declarations/valuation_context.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"

#include <QHash>
#include <QSqlRecord>

namespace declaration_screens {

namespace {

// The columns of an executed statement by name, looked up once: asking the statement for a
// column by name builds its whole record each time.
class Columns {
public:
    // The statement must be executed before this is built, because its record is copied here once.
    // The query is held by reference and has to outlive this object.
    explicit Columns(db::Query& q) : q_(q), record_(q.raw().record()) {}
    QVariant value(const char* column) const
    {
        // The stored number is the column index plus one, so the 0 of a new entry means not looked
        // up yet: the first column is stored as 1 and read as value(0). A missing column gives -1
        // + 1 = 0 and throws. The hash compares the addresses of the names and not their text, so
        // pass string literals, never a buffer that is reused for another name.
        int& index = indexes_[column];
        if (index == 0) index = record_.indexOf(QString::fromLatin1(column)) + 1;
        if (index <= 0)
            throw db::DbError(QStringLiteral("Sonuçta böyle bir sütun yok: ") + QString::fromLatin1(column));
        return q_.value(index - 1);
    }
    QString text(const char* column) const { return value(column).toString(); }
    int integer(const char* column) const { return value(column).toInt(); }
    Money amount(const char* column) const { return Money::fromVariant(value(column)); }
    QDate date(const char* column) const
    {
        // A null column becomes an invalid QDate.
        const QVariant v = value(column);
        return v.isNull() ? QDate() : v.toDate();
    }

private:
    db::Query& q_;
    QSqlRecord record_;
    mutable QHash<const char*, int> indexes_;
};

// The year before's declarations of the taxpayer's buildings, the first by BHARNO of each.
QHash<qint64, declarations::PreviousDeclaration> previousDeclarations(db::Connection& connection, qint64 MUKNO,
                                                                      int year)
{
    QHash<qint64, declarations::PreviousDeclaration> rows;
    auto q = connection.prepare(QStringLiteral(
        "SELECT "
        "EMHARNO,ARSADEG,INSMAL,KALFARK,ASFARK,ASPAY,MUAFTUT,KISTUT,INSBIRDEG,ARBIRDEG,ASGARI,BEYAN,VERMAT,KVMAT,"
        "BYASI FROM BEYAN WHERE EMTUR='1' AND MUKNO=:MK AND YIL=:YL ORDER BY BHARNO"));
    q.bind("MK", MUKNO).bind("YL", year).exec();
    const Columns r(q);
    while (q.next()) {
        const qint64 EMHARNO = r.value("EMHARNO").toLongLong();
        // Rows arrive in BHARNO order, so with declarations 4 and 9 for one building number 4 is
        // kept. Without this check the later insert would replace it.
        if (rows.contains(EMHARNO)) continue;
        declarations::PreviousDeclaration p;
        p.ARSADEG = r.amount("ARSADEG");
        p.INSMAL = r.amount("INSMAL");
        p.KALFARK = r.amount("KALFARK");
        p.ASFARK = r.amount("ASFARK");
        p.ASPAY = r.amount("ASPAY");
        p.MUAFTUT = r.amount("MUAFTUT");
        p.KISTUT = r.amount("KISTUT");
        p.INSBIRDEG = r.amount("INSBIRDEG");
        p.ARBIRDEG = r.amount("ARBIRDEG");
        p.ASGARI = r.amount("ASGARI");
        p.BEYAN = r.amount("BEYAN");
        p.VERMAT = r.amount("VERMAT");
        p.KVMAT = r.amount("KVMAT");
        p.BYASI = r.integer("BYASI");
        rows.insert(EMHARNO, p);
    }
    return rows;
}

} // namespace

// Failed lines are left out, in line with the zero that TQRVDBINAYAZ puts into its sum fields for
// them, so this total and the printed one cover the same buildings.
Money TaxValueSheet::totalBase() const
{
    Money total;
    for (const TaxValueLine& line : lines)
        if (!line.failed()) total += line.valuation.VERMAT;
    return total;
}

Money TaxValueSheet::totalTax() const
{
    Money total;
    for (const TaxValueLine& line : lines)
        if (!line.failed()) total += line.valuation.THKTUT;
    return total;
}

// Values the buildings one by one in EMHARNO order. A taxpayer without matching buildings gets a
// sheet with the year set and no lines.
TaxValueSheet taxValueSheet(declarations::ValuationContext& context, qint64 MUKNO, int year)
{
    db::Connection& connection = context.connection();
    TaxValueSheet sheet;
    sheet.year = year;
    sheet.generalDeclarationYear = declarations::isGeneralDeclarationYear(connection, year);
    // Read once for all buildings and looked up by EMHARNO in the loop, which spares a query per
    // building. For 2010 this loads the declarations of 2009.
    const QHash<qint64, declarations::PreviousDeclaration> previous = previousDeclarations(connection, MUKNO, year - 1);

    // The left joins keep a building whose district, street or usage code has no match; its name
    // is then empty. The usage name needs the alias KULSEKADI because the code column is also
    // called KULSEK and values are fetched by name. A null KAPALI does not satisfy the <> test, so
    // such a row is not selected.
    auto q = connection.prepare(QStringLiteral(
        "SELECT E.MUKNO,E.EMHARNO,M.MAHALLE,C.CADDE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,K.KULSEK AS KULSEKADI,"
        "E.ARM2,E.HBYUZ,E.MKOD,E.CKOD,E.IKTAR,E.IBITTAR,E.HESM2,E.KAL,E.ASAN,E.ITUR,E.ISINIF,E.KULSEK,E.MUAF,"
        "E.MBASYIL,E.MSUR,E.MUAFOR,E.KISIT,E.KBASYIL,E.KSUR,E.KISTOR,E.ACKOD,E.AHD,E.YUZOLC FROM ZERPA E"
        " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD)"
        " LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)"
        " WHERE E.YZDUR='1' AND E.EMTUR='1' AND E.MUKNO=:MK AND E.KAPALI<>'E' ORDER BY E.EMHARNO"));
    q.bind("MK", MUKNO).exec();
    const Columns r(q);
    while (q.next()) {
        declarations::ValuedProperty p;
        p.kind = PropertyKind::Building;
        p.MUKNO = r.value("MUKNO").toLongLong();
        p.EMHARNO = r.value("EMHARNO").toLongLong();
        p.MKOD = r.integer("MKOD");
        p.CKOD = r.integer("CKOD");
        p.IKTAR = r.date("IKTAR");
        p.IBITTAR = r.date("IBITTAR");
        p.YUZOLC = r.amount("YUZOLC");
        p.HESM2 = declarations::StoredFigure::fromVariant(r.value("HESM2"));
        p.HBYUZ = declarations::StoredFigure::fromVariant(r.value("HBYUZ"));
        p.KAL = r.text("KAL");
        p.ASAN = r.text("ASAN");
        p.ITUR = r.integer("ITUR");
        p.ISINIF = r.integer("ISINIF");
        p.KULSEK = r.integer("KULSEK");
        p.MUAF = r.text("MUAF");
        p.MBASYIL = r.text("MBASYIL");
        p.MSUR = r.integer("MSUR");
        p.MUAFOR = declarations::StoredFigure::fromVariant(r.value("MUAFOR"));
        p.KISIT = r.text("KISIT");
        p.KBASYIL = r.text("KBASYIL");
        p.KSUR = r.integer("KSUR");
        p.KISTOR = declarations::StoredFigure::fromVariant(r.value("KISTOR"));
        p.ACKOD = r.integer("ACKOD");
        p.AHD = r.text("AHD");

        // The year and the general-declaration flag are the same for every building; only EMHARNO
        // changes.
        declarations::ValuationInput input;
        input.MUKNO = MUKNO;
        input.EMHARNO = p.EMHARNO;
        input.year = year;
        input.generalDeclarationYear = sheet.generalDeclarationYear;
        input.messagesOn = false;

        TaxValueLine line;
        line.EMHARNO = p.EMHARNO;
        line.MAHALLE = r.text("MAHALLE");
        line.CADDE = r.text("CADDE");
        line.PAFTA = r.text("PAFTA");
        line.ADA = r.text("ADA");
        line.PARSEL = r.text("PARSEL");
        line.CILT = r.text("CILT");
        line.SAYFA = r.text("SAYFA");
        line.KULSEK = r.text("KULSEKADI");
        // The areas are kept as the database returned them, for display; the valuation gets HBYUZ
        // separately as a StoredFigure.
        line.ARM2 = r.value("ARM2");
        line.HBYUZ = r.value("HBYUZ");
        // A building without a declaration in the year before is valued with no previous
        // declaration, which is different from passing one filled with zeros.
        const auto found = previous.constFind(p.EMHARNO);
        line.valuation = context.value(
            p, found == previous.constEnd() ? std::nullopt : std::optional<declarations::PreviousDeclaration>(*found),
            input);
        // Counts failed valuations too, so it equals the number of lines.
        ++sheet.valuations;
        sheet.lines.append(line);
    }
    return sheet;
}

// The callback captures its surroundings by reference and so must run before this function
// returns. The year comes from the registry settings as text: blanks around it are dropped, and
// text that is not a number gives 0.
report::PrintOutcome printTaxValueSheet(db::Connection& connection, const shell::GlobalSettings& settings, qint64 MUKNO,
                                        const QDate& today)
{
    return setUpThenPrint(
        [&] {
            declarations::ValuationContext context(connection, declarations::ValuationSettings::of(settings));
            const TaxValueSheet sheet = taxValueSheet(context, MUKNO, settings.registry.YIL.trimmed().toInt());
            // The year is taken from the sheet, so the heading names the year the figures were
            // computed for.
            const TQRVDBINAYAZ layout(shell::reportHeader(settings, today), readFormTaxpayer(connection, MUKNO),
                                      sheet.year, today);
            return layout.render(sheet);
        },
        settings.ETANIM.ONIZ);
}

QList<property::ListedRow> marketValueRows(db::Connection& connection, qint64 MUKNO, int year)
{
    return markedPropertyRows(connection, PropertyKind::Building, MUKNO, year);
}

// Passes the fixed text "E" as last argument, where the tax-value sheet passes the ONIZ setting.
report::PrintOutcome printMarketValueSheet(db::Connection& connection, const shell::GlobalSettings& settings,
                                           qint64 MUKNO, int year)
{
    return setUpThenPrint(
        [&] {
            const QList<property::ListedRow> rows = marketValueRows(connection, MUKNO, year);
            // Without rows an empty page model is returned before the taxpayer is read or a layout
            // is built.
            if (rows.isEmpty()) return report::PageModel{};
            const TQRRAYIC layout(shell::reportHeader(settings, QDate()), readFormTaxpayer(connection, MUKNO));
            return layout.render(rows);
        },
        QStringLiteral("E"));
}

} // namespace declaration_screens
