/*
 * Builds and runs the SQL behind three lists (persons, taxpayers with their home addresses, and
 * the persons on a taxpayer's accrual vouchers) and deletes a person under guard. The two query
 * classes set their filter's parameters in the constructor and bind them again for every
 * statement, so condition text and parameters must keep naming the same things. A long list can be
 * read in two steps: numbers() fixes the order by key, and rowsOf() then fetches the rows for a
 * stretch of those keys. all() reads the same list with one statement. The delete holds the
 * person's row, asks for a refusal, then removes the rows and writes the audit record in one
 * transaction.
 */
#include "registry/registry_lists.h"

#include "platform/db/held_rows.h"
#include "registry/number_columns.h"
#include "registry/search.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <QSqlRecord>

#include <algorithm>

namespace registry {

namespace {

// Keys per statement that reads rows by their keys.
constexpr qsizetype kKeysPerStatement = 100;

// The width of the home address's quarter and street (ADRES.EMAH, ECAD), in characters.
constexpr int kAddressNameWidth = 25;

// "<column> IN (:K0,:K1,...)" with its parameters.
QString inList(const QString& column, const QList<qint64>& numbers, qsizetype first, qsizetype last, db::Params& params)
{
    QStringList names;
    for (qsizetype i = first; i < last; ++i) {
        // Numbered from the start of the batch, not of the list: for positions 100 to 149 the
        // names are K0 to K49 again. The caller therefore passes a fresh parameter list for each
        // batch, and a range that is not empty, since an empty one would end in "IN ()".
        const QString name = QStringLiteral("K%1").arg(i - first);
        names << ":" + name;
        params.append({name, numbers[i]});
    }
    return column + " IN (" + names.join(',') + ")";
}

// The letter stored in SICIL.TUR for a filter. All has no letter and gives an empty text; the
// constructor below does not ask for it then.
QString kindLetter(PersonKindFilter kind)
{
    switch (kind) {
    case PersonKindFilter::Natural: return QStringLiteral("G");
    case PersonKindFilter::Legal: return QStringLiteral("T");
    case PersonKindFilter::Public: return QStringLiteral("K");
    case PersonKindFilter::All: break;
    }
    return {};
}

QString cinsText(const QString& CINS)
{
    // The letters of CINS are not those of TUR: "K" is a woman here but a public institution in
    // TUR.
    if (CINS == QLatin1String("E")) return QStringLiteral("Erkek");
    if (CINS == QLatin1String("K")) return QStringLiteral("Kadın");
    return {};
}

// Whether the statement finds a row; asked for the first row only.
bool anyRow(db::Connection& connection, const QString& select, qint64 TEKSICNO)
{
    // A null scalar is read as "no row", so the statement has to select a column that cannot be
    // null in a row it finds, and has to name its parameter :TSN.
    return !connection.scalar(connection.dialect().firstRowOnly(select), {{"TSN", TEKSICNO}}).isNull();
}

} // namespace

// --- the registry list ---

QStringList personKindFilterCaptions()
{
    // In the order of the PersonKindFilter enumerators, so that position 2, "Tüzel", is Legal. A
    // change to one order needs the same change to the other.
    return {QStringLiteral("Tümü"), QStringLiteral("Gerçek"), QStringLiteral("Tüzel"), QStringLiteral("Kamu")};
}

QStringList registryListOrderCaptions()
{
    // In the order of the RegistryListOrder enumerators; position 3, "TC Kimlik No", is
    // NationalNo.
    return {QStringLiteral("Sicil No"), QStringLiteral("Adı,Soyadı"), QStringLiteral("Soyadı,Adı"),
            QStringLiteral("TC Kimlik No"), QStringLiteral("Adı, Soy, Baba")};
}

QString RegistryListRow::BILGI() const
{
    return ADI + " " + SOYADI;
}

QString RegistryListRow::TURText() const
{
    if (TUR == QLatin1String("G")) return QStringLiteral("Gerçek");
    if (TUR == QLatin1String("T")) return QStringLiteral("Tüzel");
    if (TUR == QLatin1String("K")) return QStringLiteral("Kamu Kurumu");
    return {};
}

QString RegistryListRow::CINSText() const
{
    return cinsText(CINS);
}

RegistryListQuery::RegistryListQuery(PersonKindFilter kind, RegistryListOrder order) : kind_(kind), order_(order)
{
    // TUR is bound exactly when condition() writes :TUR. The two tests must stay alike, or a
    // statement would name a parameter without a value or be given one it does not name.
    if (kind_ != PersonKindFilter::All) params_.append({"TUR", kindLetter(kind_)});
}

// Joins the kind filter and an extra condition, either of which may be absent. Legal with two keys
// gives " WHERE S.TUR=:TUR AND S.TEKSICNO IN (:K0,:K1)"; All without an extra gives an empty text,
// so the whole table is read.
QString RegistryListQuery::condition(const QString& extra) const
{
    QStringList parts;
    if (kind_ != PersonKindFilter::All) parts << QStringLiteral("S.TUR=:TUR");
    if (!extra.isEmpty()) parts << extra;
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(QStringLiteral(" AND "));
}

QString RegistryListQuery::orderLine() const
{
    // TEKSICNO closes the orders that could tie: two persons with the same name would otherwise be
    // free to change places between two runs, and the numbers read earlier would no longer match
    // the list.
    switch (order_) {
    case RegistryListOrder::RegistryNo: return QStringLiteral(" ORDER BY S.TEKSICNO");
    case RegistryListOrder::FirstName: return QStringLiteral(" ORDER BY S.ADI,S.SOYADI,S.TEKSICNO");
    case RegistryListOrder::Surname: return QStringLiteral(" ORDER BY S.SOYADI,S.ADI,S.TEKSICNO");
    // The one descending order; persons with an equal TCKNO still follow each other by ascending
    // registry number.
    case RegistryListOrder::NationalNo: return QStringLiteral(" ORDER BY S.TCKNO DESC,S.TEKSICNO");
    case RegistryListOrder::NameAndFather: return QStringLiteral(" ORDER BY S.ADI,S.SOYADI,S.BABA,S.TEKSICNO");
    }
    return {};
}

namespace {

// readRegistryRows takes these columns by position, 0 for TEKSICNO to 9 for TCKNO, so a column
// added or moved here must be moved there too. The left joins keep a person who has no identity,
// profession or address row; those fields then come back null and read as empty texts.
const QString kRegistrySelect = QStringLiteral(
    "SELECT S.TEKSICNO,S.TUR,S.ADI,S.SOYADI,S.KURUM,K.CINS,A.TEL1,M.MESLEK,S.BABA,S.TCKNO FROM SICIL S"
    " LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO)"
    " LEFT JOIN MESLEK M ON(S.MESKOD=M.MESKOD)"
    " LEFT JOIN ADRES A ON(S.TEKSICNO=A.TEKSICNO)");

QList<RegistryListRow> readRegistryRows(db::Connection& connection, const QString& sql, const db::Params& params)
{
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    QList<RegistryListRow> rows;
    while (q.next()) {
        RegistryListRow r;
        r.TEKSICNO = q.value(0).toLongLong();
        r.TUR = q.value(1).toString();
        r.ADI = q.value(2).toString();
        r.SOYADI = q.value(3).toString();
        r.KURUM = q.value(4).toString();
        r.CINS = q.value(5).toString();
        r.TEL1 = q.value(6).toString();
        r.MESLEK = q.value(7).toString();
        r.BABA = q.value(8).toString();
        r.TCKNO = q.value(9).toString();
        rows << r;
    }
    return rows;
}

} // namespace

QString RegistryListQuery::sql() const
{
    return kRegistrySelect + condition({}) + orderLine();
}

// Selects the keys alone, with the same condition and order as sql(), so position n here is row n
// of all().
QList<qint64> RegistryListQuery::numbers(db::Connection& connection) const
{
    // Every order is on person columns: the joined rows are not needed to place anyone.
    auto q = connection.prepare("SELECT S.TEKSICNO FROM SICIL S" + condition({}) + orderLine());
    q.bind(params_).exec();
    QList<qint64> list;
    while (q.next()) list << q.value(0).toLongLong();
    return list;
}

// Reads the rows in batches of 100 keys: 250 numbers take three statements, of 100, 100 and 50
// keys, and an empty list takes none. The result can be shorter than the list asked for, as when a
// person was deleted after numbers() ran, so rows are to be matched by TEKSICNO and not by
// position.
QList<RegistryListRow> RegistryListQuery::rowsOf(db::Connection& connection, const QList<qint64>& numbers) const
{
    QList<RegistryListRow> rows;
    for (qsizetype first = 0; first < numbers.size(); first += kKeysPerStatement) {
        const qsizetype last = std::min(numbers.size(), first + kKeysPerStatement);
        // Copied for each batch: inList appends K0, K1 and so on, which would pile up if the
        // filter's own parameters were extended.
        db::Params params = params_;
        const QString keys = inList(QStringLiteral("S.TEKSICNO"), numbers, first, last, params);
        rows += readRegistryRows(connection, kRegistrySelect + condition(keys), params);
    }
    return rows;
}

QList<RegistryListRow> RegistryListQuery::all(db::Connection& connection) const
{
    return readRegistryRows(connection, sql(), params_);
}

// --- deleting a person ---

QString personDeleteRefusalMessage(PersonDeleteRefusal refusal)
{
    switch (refusal) {
    case PersonDeleteRefusal::None: return {};
    case PersonDeleteRefusal::Accrual: return QStringLiteral("DİKKAT! Tahakkuk işlemi Yapılmıştır. Silemezsiniz..");
    case PersonDeleteRefusal::Collection: return QStringLiteral("DİKKAT! Tahsilat işlemi Yapılmıştır. Silemezsiniz..");
    case PersonDeleteRefusal::Water:
        return QStringLiteral("DİKKAT! Su Abone işlemlerinde kullanılmıştır. silemezsiniz.");
    case PersonDeleteRefusal::OtherProgram:
        return QStringLiteral("DİKKAT! Diğer Gelir Programlarında kullanılmıştır. Silemezsiniz..");
    case PersonDeleteRefusal::Taxpayer: return QStringLiteral("DİKKAT! Mükellef Kaydı Yapılmıştır. Silemezsiniz..");
    case PersonDeleteRefusal::Missing: return QStringLiteral("DİKKAT! Sicil Kaydı Bulunamadı..");
    }
    return {};
}

// The answer holds for the moment it is asked. deletePerson asks again with the row held, and that
// second answer decides.
PersonDeleteRefusal personDeleteRefusal(db::Connection& connection, qint64 TEKSICNO)
{
    if (!anyRow(connection, QStringLiteral("SELECT TEKSICNO FROM SICIL WHERE TEKSICNO=:TSN"), TEKSICNO))
        return PersonDeleteRefusal::Missing;
    // Every row the catalogue says keeps a person (registry/number_columns.h), of every revenue
    // type and of the sibling programs where the database has their tables: a row left without
    // its person could no longer be shown, searched or printed, and a new person given the number
    // would take it over.
    switch (personHistoryOf(connection, TEKSICNO)) {
    case PersonHistory::None: return PersonDeleteRefusal::None;
    case PersonHistory::Accrual: return PersonDeleteRefusal::Accrual;
    case PersonHistory::Collection: return PersonDeleteRefusal::Collection;
    case PersonHistory::Water: return PersonDeleteRefusal::Water;
    case PersonHistory::OtherProgram: return PersonDeleteRefusal::OtherProgram;
    case PersonHistory::Taxpayer: return PersonDeleteRefusal::Taxpayer;
    }
    // Falling out of the switch counts as "may be deleted", so a value added to PersonHistory
    // needs its own case above.
    return PersonDeleteRefusal::None;
}

// Works in a fixed order: hold the row, look for a refusal, read the audit text, delete, write the
// audit record, commit. An early return commits a unit that has written nothing, because a
// rollback would leave a surrounding unit unusable.
PersonDeleteRefusal deletePerson(db::Connection& connection, qint64 TEKSICNO, const shell::GlobalSettings& settings,
                                 const QDateTime& at)
{
    db::Transaction unit(connection);
    // Held before his rows are counted: a taxpayer saved for him or a taxpayer moved to him on
    // another desk holds him too, so one of the two waits and no row loses its person.
    if (!db::holdRow(connection, QStringLiteral("SICIL"), {{"TEKSICNO", TEKSICNO}})) {
        unit.commit();
        return PersonDeleteRefusal::Missing;
    }
    const PersonDeleteRefusal refusal = personDeleteRefusal(connection, TEKSICNO);
    if (refusal != PersonDeleteRefusal::None) {
        unit.commit();
        return refusal;
    }
    // Read before the deletes, since the name, kind and identity it records are gone afterwards.
    // The inner block ends the query before the rows it read are deleted.
    QString description;
    {
        auto q = connection.prepare("SELECT S.TUR,S.ADI,S.SOYADI,S.BABA,M.MESLEK,K.CINS FROM SICIL S"
                                    " LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO)"
                                    " LEFT JOIN MESLEK M ON(S.MESKOD=M.MESKOD) WHERE S.TEKSICNO=:TSN");
        q.bind("TSN", TEKSICNO).exec();
        if (q.next())
            description = "Ad:" + q.value(1).toString() + " " + q.value(2).toString() +
                          "Türü:" + q.value(0).toString() + " Baba:" + q.value(3).toString() +
                          " Mes:" + q.value(4).toString() + " Cins:" + q.value(5).toString();
    }
    // The table names come from this fixed list, so they can be placed in the statement text; the
    // number is bound.
    for (const char* table : {"SICIL", "KIMLIK", "ADRES"})
        connection.exec(QStringLiteral("DELETE FROM %1 WHERE TEKSICNO=:TSN").arg(QLatin1String(table)),
                        {{"TSN", TEKSICNO}});
    // Written before the commit, so the delete and its audit record stand or fall together.
    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{description, QStringLiteral("SICIL LST"), QStringLiteral("S"), TEKSICNO, 0});
    unit.commit();
    return PersonDeleteRefusal::None;
}

// --- the taxpayer address list ---

QStringList addressListOrderCaptions()
{
    // In the order of the AddressListOrder enumerators.
    return {QStringLiteral("Abone No"), QStringLiteral("Sicil No"), QStringLiteral("Adı,Soyadı"),
            QStringLiteral("Soyadı,Adı")};
}

QString homeAddressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                        const QString& EDAIRE)
{
    // The blank is added even when quarter or street is empty, so the text is never quite empty.
    // For example "Merkez", "Gül", no building, door 5 and flat 2 give "Merkez Gül K.No:5 D:2".
    QString text = EMAH + " " + ECAD;
    if (!EAPT.isEmpty()) text += " Apt:" + EAPT;
    if (!EKAPI.isEmpty()) text += " K.No:" + EKAPI;
    if (!EDAIRE.isEmpty()) text += " D:" + EDAIRE;
    return text;
}

QString telephoneText(const QString& TEL1, const QString& TEL2)
{
    // Only the second number is tested: with the first one empty the text starts with the
    // separator.
    return TEL2.isEmpty() ? TEL1 : TEL1 + " / " + TEL2;
}

QString AddressListRow::BILGI() const
{
    // Any kind but "G" shows KURUM, including the empty kind of a taxpayer whose person row was
    // not found by the join.
    return TUR == QLatin1String("G") ? ADI + " " + SOYADI : KURUM;
}

AddressListQuery::AddressListQuery(db::DbType type, AddressListFilter filter) : filter_(std::move(filter))
{
    // The two text filters in their order, the first opening the condition and the second joined
    // to it; the typed text is a parameter and matched literally from its beginning.
    // The quarter and street are names the clerk types: matched as the name searches match them,
    // whatever their case, the Turkish way (the columns carry the collation ZERPA_TR).
    QStringList parts;
    // Reads filter_, not the argument, which was moved from. The two filters use different
    // parameter names, MK and CD, because their parameters share one list.
    if (!filter_.quarter.isEmpty())
        parts << typedNamePrefix(type, QStringLiteral("C.EMAH"), QStringLiteral("MK"), kAddressNameWidth,
                                 filter_.quarter, params_);
    if (!filter_.street.isEmpty())
        parts << typedNamePrefix(type, QStringLiteral("C.ECAD"), QStringLiteral("CD"), kAddressNameWidth,
                                 filter_.street, params_);
    conditionLine_ = parts.join(QStringLiteral(" AND "));
}

// Shared by the full list, its numbers and its batches, so the filter and order can name S and C
// in each of them. MUKELLEF leads, which keeps a taxpayer without a person or address row in the
// unfiltered list.
QString AddressListQuery::from() const
{
    return QStringLiteral(" FROM MUKELLEF A"
                          " LEFT JOIN SICIL S ON(A.TEKSICNO=S.TEKSICNO)"
                          " LEFT JOIN ADRES C ON(C.TEKSICNO=A.TEKSICNO)");
}

// conditionLine_ was built once with its parameters, so this can be called for statement after
// statement without adding to params_.
QString AddressListQuery::condition(const QString& extra) const
{
    QStringList parts;
    if (!conditionLine_.isEmpty()) parts << conditionLine_;
    if (!extra.isEmpty()) parts << extra;
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(QStringLiteral(" AND "));
}

QString AddressListQuery::orderLine() const
{
    // MUKNO ends each order and settles ties: a person with several taxpayer numbers has them
    // listed in ascending order.
    switch (filter_.order) {
    case AddressListOrder::TaxpayerNo: return QStringLiteral(" ORDER BY A.MUKNO");
    case AddressListOrder::RegistryNo: return QStringLiteral(" ORDER BY A.TEKSICNO,A.MUKNO");
    case AddressListOrder::FirstName: return QStringLiteral(" ORDER BY S.ADI,S.SOYADI,A.MUKNO");
    case AddressListOrder::Surname: return QStringLiteral(" ORDER BY S.SOYADI,S.ADI,A.MUKNO");
    }
    return {};
}

namespace {

// Ends before FROM, which from() supplies. readAddressRows takes the columns by position, 0 for
// MUKNO to 14 for TEL2.
const QString kAddressSelect = QStringLiteral(
    "SELECT A.MUKNO,A.TEKSICNO,S.ADI,S.SOYADI,C.EMAH,C.ECAD,C.EAPT,C.EKAPI,C.EDAIRE,S.TUR,S.TCKNO,S.KURUM,S.BABA,"
    "C.TEL1,C.TEL2");

QList<AddressListRow> readAddressRows(db::Connection& connection, const QString& sql, const db::Params& params)
{
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    QList<AddressListRow> rows;
    while (q.next()) {
        AddressListRow r;
        r.MUKNO = q.value(0).toLongLong();
        r.TEKSICNO = q.value(1).toLongLong();
        r.ADI = q.value(2).toString();
        r.SOYADI = q.value(3).toString();
        r.EMAH = q.value(4).toString();
        r.ECAD = q.value(5).toString();
        r.EAPT = q.value(6).toString();
        r.EKAPI = q.value(7).toString();
        r.EDAIRE = q.value(8).toString();
        r.TUR = q.value(9).toString();
        r.TCKNO = q.value(10).toString();
        r.KURUM = q.value(11).toString();
        r.BABA = q.value(12).toString();
        r.TEL1 = q.value(13).toString();
        r.TEL2 = q.value(14).toString();
        rows << r;
    }
    return rows;
}

} // namespace

QString AddressListQuery::sql() const
{
    return kAddressSelect + from() + condition({}) + orderLine();
}

QList<qint64> AddressListQuery::numbers(db::Connection& connection) const
{
    auto q = connection.prepare("SELECT A.MUKNO" + from() + condition({}) + orderLine());
    q.bind(params_).exec();
    QList<qint64> list;
    while (q.next()) list << q.value(0).toLongLong();
    return list;
}

// Works in batches as the registry list does, keyed by MUKNO. The typed filter is applied again,
// so a taxpayer whose address no longer matches drops out, and no order is given.
QList<AddressListRow> AddressListQuery::rowsOf(db::Connection& connection, const QList<qint64>& numbers) const
{
    QList<AddressListRow> rows;
    for (qsizetype first = 0; first < numbers.size(); first += kKeysPerStatement) {
        const qsizetype last = std::min(numbers.size(), first + kKeysPerStatement);
        db::Params params = params_;
        const QString keys = inList(QStringLiteral("A.MUKNO"), numbers, first, last, params);
        rows += readAddressRows(connection, kAddressSelect + from() + condition(keys), params);
    }
    return rows;
}

QList<AddressListRow> AddressListQuery::all(db::Connection& connection) const
{
    return readAddressRows(connection, sql(), params_);
}

// --- the pick dialog ---

QString VoucherPersonRow::BILGI() const
{
    return TUR == QLatin1String("G") ? ADI + " " + SOYADI : KURUM;
}

QString VoucherPersonRow::PRGText() const
{
    if (PRG == QLatin1String("3")) return QStringLiteral("Kira");
    if (PRG == QLatin1String("4")) return QStringLiteral("İlan");
    if (PRG == QLatin1String("5")) return QStringLiteral("Ç.T.V");
    if (PRG == QLatin1String("6")) return QStringLiteral("Genel");
    // An unknown code is shown as it is stored instead of as a blank.
    return PRG;
}

// The grouping folds vouchers into one row per person and revenue type: three vouchers of type 4
// and one of type 6 for the same person give two rows. The condition on T.MUKNO also drops persons
// without a voucher, whom the left join alone would keep. T.TUR is renamed PRG because S.TUR, the
// person's kind, is read beside it.
QList<VoucherPersonRow> voucherPersons(db::Connection& connection, qint64 MUKNO)
{
    auto q = connection.prepare(
        "SELECT S.TUR,S.TEKSICNO,S.ADI,S.SOYADI,S.KURUM,S.BABA,S.TCKNO,T.TUR PRG,T.MUKNO FROM SICIL S"
        " LEFT JOIN TAHAK T ON(T.TEKSICNO=S.TEKSICNO)"
        " WHERE T.MUKNO=:MK"
        " GROUP BY S.TUR,S.TEKSICNO,S.ADI,S.SOYADI,S.KURUM,S.BABA,S.TCKNO,T.TUR,T.MUKNO"
        " ORDER BY S.TEKSICNO,T.TUR");
    q.bind("MK", MUKNO).exec();
    QList<VoucherPersonRow> rows;
    while (q.next()) {
        VoucherPersonRow r;
        r.TUR = q.value(0).toString();
        r.TEKSICNO = q.value(1).toLongLong();
        r.ADI = q.value(2).toString();
        r.SOYADI = q.value(3).toString();
        r.KURUM = q.value(4).toString();
        r.BABA = q.value(5).toString();
        r.TCKNO = q.value(6).toString();
        r.PRG = q.value(7).toString();
        r.MUKNO = q.value(8).toLongLong();
        rows << r;
    }
    return rows;
}

} // namespace registry
