#include "property/property_list_checks.h"

#include "platform/db/dialect.h"
#include "property/sale_trace.h"

#include <QDate>

#include <cmath>

namespace property {

namespace {

// An integer column that is empty or 0.
bool zeroOrEmpty(const QVariant& v)
{
    return v.isNull() || v.toLongLong() == 0;
}

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString cat(db::DbType type, const QStringList& parts)
{
    return parts.join(type == db::DbType::SqlServer ? QStringLiteral("+") : QStringLiteral("||"));
}

} // namespace

ErrorCheckValues ErrorCheckValues::of(const ListRow& r)
{
    ErrorCheckValues v;
    v.EMTUR = r.value(QStringLiteral("EMTUR"));
    v.MKOD = r.value(QStringLiteral("MKOD"));
    v.CKOD = r.value(QStringLiteral("CKOD"));
    v.YUZOLC = r.value(QStringLiteral("YUZOLC"));
    v.BNARPAY1 = r.value(QStringLiteral("BNARPAY1"));
    v.BNARPAY2 = r.value(QStringLiteral("BNARPAY2"));
    v.BYUZ = r.value(QStringLiteral("BYUZ"));
    v.ITUR = r.value(QStringLiteral("ITUR"));
    v.ISINIF = r.value(QStringLiteral("ISINIF"));
    v.KULSEK = r.value(QStringLiteral("KULSEK"));
    v.IBITTAR = r.value(QStringLiteral("IBITTAR"));
    v.ACKOD = r.value(QStringLiteral("ACKOD"));
    return v;
}

QStringList errorItems(const ErrorCheckValues& v, int currentYear)
{
    QStringList items;
    const QString kind = textOf(v.EMTUR);
    if (zeroOrEmpty(v.MKOD)) items << QStringLiteral("Mahalle, ");
    if (zeroOrEmpty(v.CKOD)) items << QStringLiteral("Cadde, ");
    if (v.YUZOLC.isNull() || v.YUZOLC.toDouble() == 0) items << QStringLiteral("Yüzölçümü, ");
    if (kind.isEmpty()) items << QStringLiteral("Türü, ");
    if (kind == QLatin1String("0")) items << QStringLiteral("Türü, ");
    if (kind == QLatin1String("1")) {
        if (zeroOrEmpty(v.BNARPAY1)) items << QStringLiteral("Arsa Payı, ");
        if (zeroOrEmpty(v.BNARPAY2)) items << QStringLiteral("Arsa Paydası, ");
        // Rounded half away from zero, as the editors read "under half a square metre".
        if (v.BYUZ.isNull() || std::fabs(v.BYUZ.toDouble()) < 0.5) items << QStringLiteral("Bina M2, ");
        if (zeroOrEmpty(v.ITUR)) items << QStringLiteral("İnşaat Türü, ");
        if (zeroOrEmpty(v.ISINIF)) items << QStringLiteral("İnşaat Sınıfı, ");
        if (zeroOrEmpty(v.KULSEK)) items << QStringLiteral("Kullanım Şekli, ");
        const QDate finished = v.IBITTAR.toDate();
        if (v.IBITTAR.isNull() || !finished.isValid() || finished.year() > currentYear)
            items << QStringLiteral("İnş.Bit.Tar., ");
    }
    if (kind == QLatin1String("3") && (zeroOrEmpty(v.ACKOD) || v.ACKOD.toLongLong() > 3))
        items << QStringLiteral("Arazi Cinsi, ");
    return items;
}

QString errorText(const ErrorCheckValues& v, int currentYear)
{
    const QStringList items = errorItems(v, currentYear);
    return items.isEmpty() ? QString() : items.join(QString()) + QStringLiteral(" Bilgileri Hatalı");
}

ListStatement errorListStatement(int currentYear, db::DbType type)
{
    const db::Dialect dialect(type);
    ListStatement s;
    s.columns = cat(type, {QStringLiteral("SC.ADI"), QStringLiteral("' '"), QStringLiteral("SC.SOYADI")}) +
                QStringLiteral(" ADSOY,E.MUKNO,E.EMTUR,E.EMHARNO,E.MKOD,E.CKOD,E.YUZOLC,E.BNARPAY1,E.BNARPAY2,E.IBITTAR,"
                               "E.BYUZ,E.ITUR,E.ISINIF,E.KULSEK,E.ACKOD");
    s.from = QStringLiteral("ZERPA E");
    s.joins = {QStringLiteral("LEFT JOIN MUKELLEF MK ON(MK.MUKNO=E.MUKNO)"),
               QStringLiteral("LEFT JOIN SICIL SC ON (SC.TEKSICNO=MK.TEKSICNO)")};
    // The rules of errorItems as one condition, so the engine hands over only the rows the list
    // shows and a page of them comes at once.
    const auto empty = [](const QString& c) { return QStringLiteral("%1 IS NULL OR %1=0").arg(c); };
    const QString building = QStringList{
        empty(QStringLiteral("E.BNARPAY1")), empty(QStringLiteral("E.BNARPAY2")),
        QStringLiteral("E.BYUZ IS NULL OR ABS(E.BYUZ)<0.5"), empty(QStringLiteral("E.ITUR")),
        empty(QStringLiteral("E.ISINIF")), empty(QStringLiteral("E.KULSEK")),
        QStringLiteral("E.IBITTAR IS NULL OR %1>:CY").arg(dialect.yearOf(QStringLiteral("E.IBITTAR")))}
                                 .join(QStringLiteral(" OR "));
    const QString condition =
        QStringLiteral("(%1 OR %2 OR %3 OR E.EMTUR IS NULL OR TRIM(E.EMTUR)='' OR E.EMTUR='0'"
                       " OR (E.EMTUR='1' AND (%4)) OR (E.EMTUR='3' AND (%5 OR E.ACKOD>3)))")
            .arg(empty(QStringLiteral("E.MKOD")), empty(QStringLiteral("E.CKOD")), empty(QStringLiteral("E.YUZOLC")),
                 building, empty(QStringLiteral("E.ACKOD")));
    s.setBase(condition, {{QStringLiteral("CY"), currentYear}});
    s.sort = {{QStringLiteral("E.MUKNO")}, {QStringLiteral("E.EMTUR")}, {QStringLiteral("E.EMHARNO")}};
    return s;
}

ListStatement undeclaredListStatement(int year, db::DbType type)
{
    ListStatement s;
    const QString sep = QStringLiteral("' - '");
    s.columns = cat(type, {QStringLiteral("SC.ADI"), QStringLiteral("' '"), QStringLiteral("SC.SOYADI")}) +
                QStringLiteral(" ADSOY,E.MUKNO,E.EMTUR,E.EMHARNO,E.YUZOLC,") +
                cat(type, {QStringLiteral("E.PAFTA"), sep, QStringLiteral("E.ADA"), sep, QStringLiteral("E.PARSEL"), sep,
                           QStringLiteral("E.CILT"), sep, QStringLiteral("E.SAYFA")}) +
                QStringLiteral(" PAFADA,E.KULSEK,K.VERGI");
    s.from = QStringLiteral("ZERPA E");
    s.joins = {QStringLiteral("JOIN MUKELLEF MK ON(MK.MUKNO=E.MUKNO)"),
               QStringLiteral("JOIN SICIL SC ON (SC.TEKSICNO=MK.TEKSICNO)"),
               QStringLiteral("LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)")};
    // A year is declared once for the parcel, whoever declared it while it was his: the run's own
    // count (heldRowDeclaredInYearSql), its declarations looked for by the property's number
    // (index XBEY1) and a sale's row by its trace (XSATIZA).
    db::Params params;
    const QString declared = heldRowDeclaredInYearSql(type, QStringLiteral("YL"), year, params);
    // A closed row is left out before the rule is asked of it, in one CASE the engine neither
    // splits nor turns round. Written as "open AND NOT declared", the engine asked the rule first
    // once the list joins the taxpayer's tables and the usage (Firebird sets an outer join's
    // conditions over the joined rows in its own order), and a closed row in the middle of a chain
    // of onward sales was followed back over every sale before it: a chain of n sales by copy cost
    // n(n+1)/2 steps for the one open row at its end.
    s.setBase(QStringLiteral("CASE WHEN E.KAPALI='E' THEN 0 WHEN %1 THEN 0 ELSE 1 END=1").arg(declared), params);
    s.sort = {{QStringLiteral("E.MUKNO")}, {QStringLiteral("E.EMTUR")}, {QStringLiteral("E.EMHARNO")}};
    return s;
}

QString taxMarkText(const QString& VERGI)
{
    return VERGI == QLatin1String("Y") ? QStringLiteral("Muaf") : VERGI;
}

} // namespace property
