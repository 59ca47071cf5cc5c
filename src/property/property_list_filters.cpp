#include "property/property_list_filters.h"
#include "common/codes.h"

namespace property {

namespace {

using Key = ListStatement::SortKey;

// Texts joined in the database's own form: "||" but on SQL Server, where "+" joins and numbers
// must be made text first.
QString cat(db::DbType type, const QStringList& parts)
{
    return parts.join(type == db::DbType::SqlServer ? QStringLiteral("+") : QStringLiteral("||"));
}

QString num(db::DbType type, const QString& expression)
{
    return type == db::DbType::SqlServer ? QStringLiteral("CAST(%1 AS VARCHAR(12))").arg(expression) : expression;
}

QString nameColumn(db::DbType type)
{
    return cat(type, {QStringLiteral("SC.ADI"), QStringLiteral("' '"), QStringLiteral("SC.SOYADI")}) +
           QStringLiteral(" ADSOY");
}

QString landShare(db::DbType type)
{
    return cat(type, {num(type, QStringLiteral("E.BNARPAY1")), QStringLiteral("' / '"),
                      num(type, QStringLiteral("E.BNARPAY2"))}) +
           QStringLiteral(" BNPAY");
}

QString ownerShare(db::DbType type)
{
    return cat(type, {num(type, QStringLiteral("E.HISNIS1")), QStringLiteral("' / '"),
                      num(type, QStringLiteral("E.HISNIS2"))}) +
           QStringLiteral(" HIS");
}

// The sort of the lists over all taxpayers; `unique` is the key that makes the order total
// (the property number, or the declaration's row number).
QList<Key> ownerOrder(OwnerListOrder order, const QString& unique, bool fromProperties, db::DbType type)
{
    switch (order) {
    case OwnerListOrder::RegistryNo: return {{QStringLiteral("MK.TEKSICNO")}, {unique}};
    case OwnerListOrder::Name:
        // On Firebird the name order is that of the person index XSIC5 (ADI, SOYADI, TEKSICNO),
        // nulls first as the engine keeps them, so a window of persons is read from the index
        // in order and one person's rows stand together; namesakes follow each other by
        // registry number. The names are compared after a row as that sort orders them, the
        // cases of a name apart (platform/db/keyset.h).
        if (type == db::DbType::Firebird)
            return {{QStringLiteral("SC.ADI"), false, true, true},
                    {QStringLiteral("SC.SOYADI"), false, true, true},
                    {QStringLiteral("SC.TEKSICNO")},
                    {unique}};
        return {{QStringLiteral("SC.ADI"), true, false, true}, {QStringLiteral("SC.SOYADI"), true, false, true}, {unique}};
    case OwnerListOrder::Neighbourhood: return {{QStringLiteral("E.MKOD")}, {unique}};
    case OwnerListOrder::TaxpayerNo:
    default:
        // The order of the property table's key, so the engine reads the list in its index.
        if (fromProperties) return {{QStringLiteral("E.MUKNO")}, {QStringLiteral("E.EMTUR")}, {unique}};
        return {{QStringLiteral("E.MUKNO")}, {unique}};
    }
}

// The owner orders read a page within a window of persons, taken in order from an index of the
// registry (see ListStatement::OwnerWindow): the registry number from SICIL's key, the name (on
// Firebird) from XSIC5 by first name, surname and registry number, so a window holds as many
// persons as a page has rows however many share a name. Elsewhere the name window goes by the
// first name alone.
void setOrder(ListStatement& s, OwnerListOrder order, const QString& unique, bool fromProperties, db::DbType type)
{
    s.sort = ownerOrder(order, unique, fromProperties, type);
    if (order == OwnerListOrder::RegistryNo)
        s.window = ListStatement::OwnerWindow{QStringLiteral("SELECT TEKSICNO W0 FROM SICIL"), {QStringLiteral("TEKSICNO")}};
    if (order == OwnerListOrder::Name) {
        if (type == db::DbType::Firebird)
            s.window = ListStatement::OwnerWindow{QStringLiteral("SELECT ADI W0,SOYADI W1,TEKSICNO W2 FROM SICIL"),
                                                  {QStringLiteral("ADI"), QStringLiteral("SOYADI"), QStringLiteral("TEKSICNO")}};
        else
            s.window = ListStatement::OwnerWindow{
                QStringLiteral("SELECT COALESCE(ADI,%1) W0 FROM SICIL")
                    .arg(type == db::DbType::Oracle ? QStringLiteral("' '") : QStringLiteral("''")),
                {QStringLiteral("ADI")}};
    }
}

void addSettlement(ListStatement& s, Settlement settlement)
{
    if (settlement == Settlement::Town) s.addCondition(QStringLiteral("(YTUR<>'K' OR YTUR IS NULL)"));
    else if (settlement == Settlement::Village) s.addCondition(QStringLiteral("M.YTUR='K'"));
}

// The lists over every taxpayer join each reference by the property's column "+0": the engine
// then cannot start from a small code table and sort the whole register afterwards, but reads the
// property (or declaration) table in its key's order and looks each reference up by its own key,
// so the first page of a million rows comes without reading the rest.
const QStringList kInnerOwnerJoins = {
    QStringLiteral("JOIN MUKELLEF MK ON(MK.MUKNO=E.MUKNO+0)"),
    QStringLiteral("JOIN SICIL SC ON (SC.TEKSICNO=MK.TEKSICNO)"),
    QStringLiteral("JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD+0)"),
    QStringLiteral("JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD+0=C.MKOD AND C.CKOD=E.CKOD+0)"),
};
const QStringList kInnerTypeJoins = {
    QStringLiteral("JOIN ITUR T ON(T.ITURKOD=E.ITUR+0)"),
    QStringLiteral("JOIN ISINIF S ON(S.ISINKOD=E.ISINIF+0)"),
    QStringLiteral("JOIN KULSEK K ON(K.KSKOD=E.KULSEK+0)"),
};

// The count writes the street join with its columns the other way round; same meaning.
QStringList countWording(QStringList joins)
{
    for (QString& j : joins)
        if (j.startsWith(QStringLiteral("JOIN CADDE C")))
            j = QStringLiteral("JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=E.MKOD+0 AND C.CKOD=E.CKOD+0)");
    return joins;
}

// The place and building attributes the building list and a taxpayer's property list filter by.
template <typename Filter>
void addBuildingClauses(ListStatement& s, const Filter& f)
{
    if (f.MKOD) s.addClause(QStringLiteral("E.MKOD"), QStringLiteral("MK"), *f.MKOD);
    if (f.CKOD) s.addClause(QStringLiteral("E.CKOD"), QStringLiteral("CK"), *f.CKOD);
    if (f.ITUR) s.addClause(QStringLiteral("E.ITUR"), QStringLiteral("IT"), *f.ITUR);
    if (f.ISINIF) s.addClause(QStringLiteral("E.ISINIF"), QStringLiteral("IS"), *f.ISINIF);
    if (!f.ASAN.isEmpty()) s.addClause(QStringLiteral("E.ASAN"), QStringLiteral("AS"), f.ASAN);
    if (!f.KAL.isEmpty()) s.addClause(QStringLiteral("E.KAL"), QStringLiteral("KL"), f.KAL);
    if (f.KULSEK) s.addClause(QStringLiteral("E.KULSEK"), QStringLiteral("KS"), *f.KULSEK);
    if (!f.MUAF.isEmpty()) s.addClause(QStringLiteral("E.MUAF"), QStringLiteral("MF"), f.MUAF);
}

} // namespace

QString exemptionWord(const QString& MUAF)
{
    if (MUAF == QLatin1String("D")) return QStringLiteral("Daimi");
    if (MUAF == QLatin1String("S")) return QStringLiteral("Süreli");
    if (MUAF == QLatin1String("Y")) return QStringLiteral("Yok");
    return MUAF;
}

QString presenceWord(const QString& letter)
{
    return letter == QLatin1String("V") ? QStringLiteral("Var") : QStringLiteral("Yok");
}

QStringList ownerListOrderCaptions()
{
    return {QStringLiteral("Mük. No"), QStringLiteral("Sicil No"), QStringLiteral("Adı,Soyadı"), QStringLiteral("Mahalle")};
}

QStringList settlementCaptions()
{
    return {QStringLiteral("Tümü"), QStringLiteral("Mahalle"), QStringLiteral("Köy")};
}

ListStatement propertyListStatement(const PropertyListFilter& f, db::DbType type)
{
    ListStatement s;
    s.columns = nameColumn(type) +
                QStringLiteral(", E.MUKNO,E.EMSIRNO, E.EMTUR,E.EMHARNO,E.EDNED,E.EDTAR,MAHALLE,CADDE,E.KAPI,E.DAIRE,"
                               "E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC,E.ARM2,E.HESM2,") +
                landShare(type) + QStringLiteral(", E.IBITTAR,E.IKTAR,E.MBASYIL,E.MUAF,") + ownerShare(type) +
                QStringLiteral(",E.BYUZ,E.HBYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK");
    s.from = QStringLiteral("ZERPA E");
    s.joins = {QStringLiteral("LEFT JOIN MUKELLEF MK ON(MK.MUKNO=E.MUKNO)"),
               QStringLiteral("LEFT JOIN SICIL SC ON (SC.TEKSICNO=MK.TEKSICNO)"),
               QStringLiteral("LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"),
               QStringLiteral("LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=M.MKOD AND C.CKOD=E.CKOD)"),
               QStringLiteral("LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR)"),
               QStringLiteral("LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF)"),
               QStringLiteral("LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)")};
    s.setBase(QStringLiteral("E.MUKNO=:MUK"), {{QStringLiteral("MUK"), f.MUKNO}});
    if (!f.kind.isEmpty()) s.addClause(QStringLiteral("E.EMTUR"), QStringLiteral("ETUR"), f.kind);
    addBuildingClauses(s, f);
    if (f.ACKOD > 0) s.addClause(QStringLiteral("E.ACKOD"), QStringLiteral("AC"), f.ACKOD);
    if (f.order == PropertyListFilter::Order::Neighbourhood)
        s.sort = {{QStringLiteral("E.MKOD")}, {QStringLiteral("E.CKOD")}, {QStringLiteral("E.EMHARNO")}};
    else
        s.sort = {{QStringLiteral("E.EMHARNO")}};
    return s;
}

ListStatement buildingListStatement(const BuildingListFilter& f, db::DbType type)
{
    const bool declarations = f.source == BuildingListFilter::Source::Declarations;
    ListStatement s;
    s.columns = QStringLiteral("SC.TCKNO,") + nameColumn(type) +
                QStringLiteral(", E.MUKNO, E.EMTUR,E.EMHARNO,MAHALLE,CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,"
                               "E.SAYFA,E.YUZOLC,E.ARM2,") +
                landShare(type) + QStringLiteral(", E.IBITTAR,E.IKTAR,E.MBASYIL,E.MUAF,") + ownerShare(type) +
                QStringLiteral(",E.BYUZ,E.HBYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,E.ACIK,") +
                (declarations ? QStringLiteral("CAST(VERMAT AS DOUBLE PRECISION) DEGER")
                              : QStringLiteral("CAST(0 AS DOUBLE PRECISION) DEGER"));
    s.from = declarations ? QStringLiteral("BEYAN E") : QStringLiteral("ZERPA E");
    s.joins = kInnerOwnerJoins + kInnerTypeJoins;
    s.countJoins = countWording(s.joins);
    // The year is a value like any other: bound, never written into the text.
    if (declarations)
        s.setBase(QStringLiteral("E.EMTUR='1' AND E.YIL=:YL"), {{QStringLiteral("YL"), f.year}});
    else
        s.setBase(QStringLiteral("E.EMTUR='1' AND (KAPALI<>'E' OR KAPALI IS NULL)"));
    addBuildingClauses(s, f);
    addSettlement(s, f.settlement);
    if (f.MUKNO) s.addClause(QStringLiteral("E.MUKNO"), QStringLiteral("MN"), *f.MUKNO);
    setOrder(s, f.order, declarations ? QStringLiteral("E.BHARNO") : QStringLiteral("E.EMHARNO"), !declarations, type);
    return s;
}

ListStatement plotListStatement(const PlotListFilter& f, db::DbType type)
{
    ListStatement s;
    s.columns = nameColumn(type) +
                QStringLiteral(", E.MUKNO, E.EMTUR,E.EMHARNO,MAHALLE,CADDE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,"
                               "E.YUZOLC,E.IKTAR,E.MUAF,") +
                ownerShare(type) + QStringLiteral(",E.HESM2,A.ACINS");
    s.from = QStringLiteral("ZERPA E");
    s.joins = kInnerOwnerJoins;
    s.joins << QStringLiteral("LEFT JOIN ACINS A ON(A.ACKOD=E.ACKOD)");
    s.countJoins = countWording(s.joins);
    s.setBase(QStringLiteral("E.EMTUR<>'1' AND (KAPALI<>'E' OR KAPALI IS NULL)"));
    if (f.MKOD) s.addClause(QStringLiteral("E.MKOD"), QStringLiteral("MK"), *f.MKOD);
    if (f.CKOD) s.addClause(QStringLiteral("E.CKOD"), QStringLiteral("CK"), *f.CKOD);
    if (!f.kind.isEmpty()) s.addClause(QStringLiteral("E.EMTUR"), QStringLiteral("ET"), f.kind);
    if (f.ACKOD) s.addClause(QStringLiteral("E.ACKOD"), QStringLiteral("AC"), *f.ACKOD);
    if (!f.MUAF.isEmpty()) s.addClause(QStringLiteral("E.MUAF"), QStringLiteral("MF"), f.MUAF);
    if (f.MUKNO) s.addClause(QStringLiteral("E.MUKNO"), QStringLiteral("MN"), *f.MUKNO);
    addSettlement(s, f.settlement);
    setOrder(s, f.order, QStringLiteral("E.EMHARNO"), true, type);
    return s;
}

ListStatement cleaningTaxListStatement(const CleaningTaxListFilter& f, db::DbType type)
{
    ListStatement s;
    s.columns = nameColumn(type) +
                QStringLiteral(", E.MUKNO, E.EMTUR,E.EMHARNO,E.EDNED,E.EDTAR,MAHALLE,CADDE,E.KAPI,E.DAIRE,E.PAFTA,"
                               "E.ADA,E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC,E.ARM2,") +
                landShare(type) + QStringLiteral(", E.IBITTAR,E.IKTAR,E.MBASYIL,E.MUAF,") + ownerShare(type) +
                QStringLiteral(",E.BYUZ,E.HBYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,E.DER,E.GRP");
    s.from = QStringLiteral("ZERPA E");
    // The street belongs to the building's neighbourhood: joined by its code alone, a code that
    // two neighbourhoods use would list the building twice, once with a street of elsewhere.
    s.joins = kInnerOwnerJoins + kInnerTypeJoins;
    s.countJoins = countWording(s.joins);
    s.setBase(QStringLiteral("E.EMTUR='1' AND E.GRP<>0 AND E.DER<>0"));
    if (f.MKOD) s.addClause(QStringLiteral("E.MKOD"), QStringLiteral("MK"), *f.MKOD);
    if (f.CKOD) s.addClause(QStringLiteral("E.CKOD"), QStringLiteral("CK"), *f.CKOD);
    if (f.ITUR) s.addClause(QStringLiteral("E.ITUR"), QStringLiteral("IT"), *f.ITUR);
    if (f.ISINIF) s.addClause(QStringLiteral("E.ISINIF"), QStringLiteral("IS"), *f.ISINIF);
    if (f.KULSEK) s.addClause(QStringLiteral("E.KULSEK"), QStringLiteral("KS"), *f.KULSEK);
    setOrder(s, f.order, QStringLiteral("E.EMHARNO"), true, type);
    return s;
}

ListStatement titleDeedListStatement(const TitleDeedListFilter& f, db::DbType type)
{
    ListStatement s;
    s.columns = QStringLiteral("E.MUKNO,E.EMHARNO,S.ADI,S.SOYADI,S.KURUM,S.TUR,E.EMTUR,M1.MAHALLE,C.CADDE,") +
                cat(type, {QStringLiteral("E.KAPI"), QStringLiteral("'/'"), QStringLiteral("E.DAIRE")}) +
                QStringLiteral(" KD,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC,E.APT");
    s.from = QStringLiteral("ZERPA E");
    s.joins = {QStringLiteral("LEFT JOIN MUKELLEF M ON(M.MUKNO=E.MUKNO)"),
               QStringLiteral("LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)"),
               QStringLiteral("LEFT JOIN MAHALLE M1 ON(M1.TUR=" ZERPA_OWN_TUR " AND M1.MKOD=E.MKOD)"),
               QStringLiteral("LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD)")};
    s.setBase(QStringLiteral("(KAPALI<>'E' OR KAPALI IS NULL)"));
    const auto like = [&](const QString& column, const QString& param, const QString& typed) {
        if (typed.isEmpty()) return;
        s.addCondition(column + QStringLiteral(" LIKE :") + param, {{param, f.prefix ? typed + QLatin1Char('%') : typed}});
    };
    like(QStringLiteral("PAFTA"), QStringLiteral("PF"), f.PAFTA);
    like(QStringLiteral("ADA"), QStringLiteral("AD"), f.ADA);
    like(QStringLiteral("PARSEL"), QStringLiteral("PAR"), f.PARSEL);
    like(QStringLiteral("CILT"), QStringLiteral("CL"), f.CILT);
    like(QStringLiteral("SAYFA"), QStringLiteral("SAY"), f.SAYFA);
    if (f.MKOD) s.addClause(QStringLiteral("E.MKOD"), QStringLiteral("MK"), *f.MKOD);
    s.sort = {{QStringLiteral("E.MUKNO")}, {QStringLiteral("E.EMTUR")}, {QStringLiteral("E.EMHARNO")}};
    return s;
}

QString titleDeedName(const QString& TUR, const QString& ADI, const QString& SOYADI, const QString& KURUM)
{
    return TUR == QLatin1String("G") ? ADI + QLatin1Char(' ') + SOYADI : KURUM;
}

} // namespace property
