#include "registry/person.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"
#include "platform/db/keyset.h"
#include "registry/number_columns.h"
#include "shell/audit.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace registry {

namespace {

const QString kPersonTable = QStringLiteral("SICIL");
const QString kIdentityTable = QStringLiteral("KIMLIK");
const QString kAddressTable = QStringLiteral("ADRES");

// How many numbers in use the generator may hand out one after the other before the save gives
// up: numbers typed in by hand (here before the generator was raised past them, or by a sibling
// program) are passed over.
constexpr int kNumbersInUseToPass = 1000;

QList<PersonColumn> makeColumns()
{
    const auto text = [](const char* table, const char* name, int width) {
        return PersonColumn{QString::fromLatin1(table), QString::fromLatin1(name), ColumnType::Text, width};
    };
    const auto number = [](const char* table, const char* name) {
        return PersonColumn{QString::fromLatin1(table), QString::fromLatin1(name), ColumnType::SmallInt, 0};
    };
    const auto date = [](const char* table, const char* name) {
        return PersonColumn{QString::fromLatin1(table), QString::fromLatin1(name), ColumnType::Date, 0};
    };
    QList<PersonColumn> c;
    c << text("SICIL", "TUR", 1) << text("SICIL", "ADI", 25) << text("SICIL", "SOYADI", 25)
      << number("SICIL", "MESKOD") << text("SICIL", "KURUM", 50) << text("SICIL", "TCKNO", 11)
      << text("SICIL", "BABA", 15) << text("SICIL", "ARSIVNO", 30);
    c << text("KIMLIK", "ANA", 15) << text("KIMLIK", "CINS", 1) << text("KIMLIK", "DYER", 20) << date("KIMLIK", "DTAR")
      << text("KIMLIK", "MHALI", 1) << text("KIMLIK", "DIN", 1) << text("KIMLIK", "UY", 2) << text("KIMLIK", "KAN", 1)
      << text("KIMLIK", "ILKOD", 2) << number("KIMLIK", "ILCE") << text("KIMLIK", "MAH", 20)
      << text("KIMLIK", "CILT", 5) << text("KIMLIK", "AILE", 5) << text("KIMLIK", "SIRA", 5)
      << text("KIMLIK", "VYER", 20) << text("KIMLIK", "VNKOD", 1) << date("KIMLIK", "VERTAR")
      << text("KIMLIK", "OSOYAD", 15) << text("KIMLIK", "EMAIL", 50);
    c << text("ADRES", "TEL1", 20) << text("ADRES", "TEL2", 20);
    for (const char* side : {"E", "I"}) {
        const QByteArray s(side);
        c << text("ADRES", s + "MAH", 25) << text("ADRES", s + "CAD", 25) << text("ADRES", s + "APT", 15)
          << text("ADRES", s + "KAPI", 5) << text("ADRES", s + "DAIRE", 2) << text("ADRES", s + "IL", 2)
          << number("ADRES", s + "ILCE") << text("ADRES", s + "BELDE", 15) << text("ADRES", s + "PKOD", 6);
    }
    return c;
}

QStringList columnsOf(const QString& table)
{
    QStringList names;
    for (const PersonColumn& c : personColumns())
        if (c.table == table) names << c.name;
    return names;
}

// The value a column keeps in the record: its type's form, or a null QVariant for empty.
QVariant normalised(const PersonColumn& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (column.type) {
    case ColumnType::Text: {
        const QString s = value.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case ColumnType::SmallInt: {
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return {};
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok) throw std::invalid_argument(("not a number for " + column.name + ": " + value.toString()).toStdString());
        return n;
    }
    case ColumnType::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    }
    return {};
}

// The value to bind: a typed NULL for an empty column, so the driver knows what it binds.
QVariant bound(const PersonColumn& column, const QVariant& value)
{
    if (!value.isNull()) return value;
    switch (column.type) {
    case ColumnType::Text: return QVariant(QMetaType::fromType<QString>());
    case ColumnType::SmallInt: return QVariant(QMetaType::fromType<int>());
    case ColumnType::Date: return QVariant(QMetaType::fromType<QDate>());
    }
    return {};
}

db::Params rowParams(const PersonRecord& record, const QString& table)
{
    db::Params p;
    for (const PersonColumn& c : personColumns())
        if (c.table == table) p << qMakePair(c.name, bound(c, record.value(c.name)));
    p << qMakePair(QStringLiteral("TEKSICNO"), QVariant(record.TEKSICNO));
    return p;
}

QString insertStatement(const QString& table)
{
    const QStringList columns = QStringList{"TEKSICNO"} + columnsOf(table);
    return "INSERT INTO " + table + " (" + columns.join(',') + ") VALUES (:" + columns.join(",:") + ")";
}

QString updateStatement(const QString& table)
{
    QStringList sets;
    for (const QString& name : columnsOf(table)) sets << name + "=:" + name;
    return "UPDATE " + table + " SET " + sets.join(',') + " WHERE TEKSICNO=:TEKSICNO";
}

void readRow(db::Connection& connection, const QString& table, qint64 registryNo, PersonRecord& record,
             bool* found = nullptr)
{
    const QStringList names = columnsOf(table);
    auto q = connection.prepare("SELECT " + names.join(',') + " FROM " + table + " WHERE TEKSICNO=:TSN");
    q.bind("TSN", registryNo).exec();
    const bool there = q.next();
    if (found) *found = there;
    if (!there) return;
    for (int i = 0; i < names.size(); ++i) record.set(names[i], q.value(i));
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A number a person holds, or that rows of a deleted person still carry (the catalogue's
// registry-number columns that keep a person): a new person given it would take them over.
bool registryNoInUse(db::Connection& connection, qint64 registryNo, bool withSiblings)
{
    return connection.scalar("SELECT COUNT(TEKSICNO) SAY FROM SICIL WHERE TEKSICNO=:TSN", {{"TSN", registryNo}}).toInt() > 0 ||
           personHistoryOf(connection, registryNo, withSiblings) != PersonHistory::None;
}

// Checks 1 to 4 of the save, in their order.
PersonProblem refusal(db::Connection& connection, const PersonRecord& record, const PersonSaveOptions& options)
{
    // A name of blanks and invisible characters only is no name (the one rule of the lists too).
    if (db::emptyName(record.text("ADI"))) return PersonProblem::EmptyFirstName;
    if (db::emptyName(record.text("SOYADI"))) return PersonProblem::EmptySurname;
    if (options.nationalNoRequired && blank(record.text("TCKNO")) && record.text("TUR") == QLatin1String("G"))
        return PersonProblem::EmptyNationalNo;
    // Only a new person can have a number other than the one it was opened with: numbers of
    // existing persons change through the registry-number change alone.
    if (options.openedNo == 0 && record.TEKSICNO != 0 &&
        registryNoInUse(connection, record.TEKSICNO, options.sharedWithSiblings))
        return PersonProblem::RegistryNoTaken;
    return PersonProblem::None;
}

bool nationalNoHeldByAnother(db::Connection& connection, qint64 registryNo, const QString& nationalNo)
{
    if (blank(nationalNo)) return false;
    return connection
               .scalar("SELECT COUNT(TCKNO) SAY FROM SICIL WHERE TEKSICNO<>:TS AND TCKNO=:TSN",
                       {{"TS", registryNo}, {"TSN", nationalNo}})
               .toInt() > 0;
}

// The generator's next number that no person has; numbers in use are passed over.
qint64 nextFreeRegistryNo(db::Connection& connection, bool withSiblings)
{
    for (int passed = 0; passed <= kNumbersInUseToPass; ++passed) {
        const qint64 n = connection.nextGeneratorValue("TEKSICNO");
        if (!registryNoInUse(connection, n, withSiblings)) return n;
    }
    throw db::DbError("GEN_TEKSICNO sayacının verdiği sicil numaraları kullanılıyor; sayaç düzeltilmelidir.");
}

// The professions added in the editor, before the person that may name one of them. A name that
// another desk added meanwhile is not added twice: the person takes that profession's code.
void addProfessions(db::Connection& connection, PersonRecord& record, const QList<NewProfession>& professions)
{
    for (const NewProfession& p : professions) {
        const QVariant existing = connection.scalar(connection.dialect().firstRowOnly(
                                                        "SELECT MESKOD FROM MESLEK WHERE MESLEK=:ME ORDER BY MESKOD"),
                                                    {{"ME", p.MESLEK}});
        if (!existing.isNull()) {
            if (record.value("MESKOD").toInt() == p.MESKOD && !record.value("MESKOD").isNull())
                record.set("MESKOD", existing.toInt());
            continue;
        }
        connection.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (:MK, :ME)", {{"MK", p.MESKOD}, {"ME", p.MESLEK}});
    }
}

// Updates a row of a changed person, or creates it when the person has none yet.
void updateOrInsert(db::Connection& connection, const PersonRecord& record, const QString& table)
{
    const db::Params params = rowParams(record, table);
    if (connection.exec(updateStatement(table), params) == 0) connection.exec(insertStatement(table), params);
}

QString professionName(db::Connection& connection, const QVariant& code)
{
    if (code.isNull()) return {};
    return connection.scalar("SELECT MESLEK FROM MESLEK WHERE MESKOD=:MK", {{"MK", code}}).toString();
}

} // namespace

const QList<PersonColumn>& personColumns()
{
    static const QList<PersonColumn> columns = makeColumns();
    return columns;
}

const PersonColumn* personColumn(const QString& name)
{
    for (const PersonColumn& c : personColumns())
        if (c.name == name) return &c;
    return nullptr;
}

QVariant PersonRecord::value(const QString& column) const
{
    return values_.value(column);
}

QString PersonRecord::text(const QString& column) const
{
    const QVariant v = values_.value(column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return shell::dateText(v.toDate());
    return v.toString();
}

void PersonRecord::set(const QString& column, const QVariant& value)
{
    const PersonColumn* c = personColumn(column);
    if (!c) throw std::invalid_argument(("no such person column: " + column).toStdString());
    const QVariant v = normalised(*c, value);
    if (v.isNull()) values_.remove(column);
    else values_.insert(column, v);
}

bool PersonRecord::operator==(const PersonRecord& other) const
{
    return TEKSICNO == other.TEKSICNO && values_ == other.values_;
}

PersonRecord newPerson(const shell::SettingsRow& row, const QString& nationalNo)
{
    PersonRecord r;
    r.set("TUR", QStringLiteral("G"));
    r.set("TCKNO", nationalNo);
    r.set("CINS", QStringLiteral("E"));
    r.set("DIN", QStringLiteral("İ"));
    r.set("UY", QStringLiteral("TC"));
    for (const char* province : {"ILKOD", "EIL", "IIL"}) r.set(province, row.ILKD);
    for (const char* district : {"ILCE", "EILCE", "IILCE"}) r.set(district, row.ILCEKD);
    for (const char* town : {"EBELDE", "IBELDE"}) r.set(town, row.BELDE);
    return r;
}

std::optional<PersonRecord> loadPerson(db::Connection& connection, qint64 registryNo)
{
    PersonRecord r;
    r.TEKSICNO = registryNo;
    bool found = false;
    readRow(connection, kPersonTable, registryNo, r, &found);
    if (!found) return std::nullopt;
    readRow(connection, kIdentityTable, registryNo, r);
    readRow(connection, kAddressTable, registryNo, r);
    return r;
}

qint64 nextRegistryNoPreview(db::Connection& connection)
{
    return connection.scalar(connection.dialect().currentGeneratorValueQuery("TEKSICNO")).toLongLong() + 1;
}

QString personProblemMessage(PersonProblem problem)
{
    switch (problem) {
    case PersonProblem::None: return {};
    case PersonProblem::EmptyFirstName: return QStringLiteral("DİKKAT! Adı Alanı Boş Olamaz..");
    case PersonProblem::EmptySurname: return QStringLiteral("DİKKAT! Soyadı Alanı Boş Olamaz..");
    case PersonProblem::EmptyNationalNo: return QStringLiteral("DİKKAT! TC Kimlik No Boş Olamaz..");
    case PersonProblem::RegistryNoTaken: return QStringLiteral("DİKKAT! Sicil Numarası Kayıtlıdır..");
    case PersonProblem::PersonMissing: return QStringLiteral("DİKKAT! Sicil Kaydı Bulunamadı..");
    case PersonProblem::ChangedMeanwhile: return db::kChangedSinceReadMessage;
    }
    return {};
}

QString personProblemColumn(PersonProblem problem)
{
    switch (problem) {
    case PersonProblem::EmptyFirstName: return QStringLiteral("ADI");
    case PersonProblem::EmptySurname: return QStringLiteral("SOYADI");
    case PersonProblem::EmptyNationalNo: return QStringLiteral("TCKNO");
    case PersonProblem::RegistryNoTaken:
    case PersonProblem::PersonMissing: return QStringLiteral("TEKSICNO");
    case PersonProblem::ChangedMeanwhile:
    case PersonProblem::None: break;
    }
    return {};
}

PersonCheck checkPerson(db::Connection& connection, const PersonRecord& record, const PersonSaveOptions& options)
{
    PersonCheck check;
    PersonRecord r = record;
    if (options.openedNo != 0) r.TEKSICNO = options.openedNo;
    check.problem = refusal(connection, r, options);
    if (check.problem == PersonProblem::None)
        check.nationalNoHeldByAnother = nationalNoHeldByAnother(connection, r.TEKSICNO, r.text("TCKNO"));
    return check;
}

PersonSaved savePerson(db::Connection& connection, PersonRecord& record, const PersonSaveOptions& options,
                       const shell::GlobalSettings& settings, const QDateTime& at)
{
    // Worked on a copy: a refused or failed save leaves the editor's record as it was (a number
    // taken from the generator for a save that was rolled back is not kept).
    PersonRecord r = record;
    const bool isNew = options.openedNo == 0;
    if (!isNew) r.TEKSICNO = options.openedNo;

    db::Transaction unit(connection);
    if (!isNew && options.asRead) {
        // His rows as they are now, the person row held until the unit ends, against the rows as
        // the editor read them: another desk's save, or a renumbering, is never written over.
        const db::SinceRead since =
            db::heldRowSinceRead(connection, kPersonTable, {{"TEKSICNO", r.TEKSICNO}}, *options.asRead,
                                 [&] { return loadPerson(connection, r.TEKSICNO); }, std::equal_to<PersonRecord>());
        if (since == db::SinceRead::Gone) return {PersonProblem::PersonMissing, 0};
        if (since == db::SinceRead::Changed) return {PersonProblem::ChangedMeanwhile, 0};
    }
    const PersonProblem problem = refusal(connection, r, options);
    if (problem != PersonProblem::None) return {problem, 0};

    if (isNew && r.TEKSICNO == 0) {
        r.TEKSICNO = nextFreeRegistryNo(connection, options.sharedWithSiblings);
    } else if (isNew) {
        // A typed number: the generator moves past it, so a later new person never gets it.
        raiseGeneratorPast(connection, "TEKSICNO", r.TEKSICNO);
    }

    addProfessions(connection, r, options.newProfessions);

    if (isNew) {
        for (const QString& table : {kPersonTable, kIdentityTable, kAddressTable})
            connection.exec(insertStatement(table), rowParams(r, table));
    } else {
        if (connection.exec(updateStatement(kPersonTable), rowParams(r, kPersonTable)) == 0)
            return {PersonProblem::PersonMissing, 0};
        updateOrInsert(connection, r, kIdentityTable);
        updateOrInsert(connection, r, kAddressTable);
    }

    const QString description = "Ad:" + r.text("ADI") + " " + r.text("SOYADI") + "Türü:" + r.text("TUR") +
                                " Mes:" + professionName(connection, r.value("MESKOD"));
    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{description, QStringLiteral("SICIL KAY"),
                                       isNew ? QStringLiteral("Y") : QStringLiteral("D"), r.TEKSICNO, 0});
    unit.commit();
    record = r;
    return {PersonProblem::None, r.TEKSICNO};
}

QList<Province> provinces(db::Connection& connection)
{
    QList<Province> list;
    auto q = connection.prepare("SELECT ILKOD, ILADI FROM IL ORDER BY ILADI");
    q.exec();
    while (q.next()) list << Province{q.value(0).toString(), q.value(1).toString()};
    return list;
}

QList<District> districtsOf(db::Connection& connection, const QString& ILKOD)
{
    QList<District> list;
    if (ILKOD.isEmpty()) return list;
    auto q = connection.prepare("SELECT ILCEKOD, ILCE FROM ILCE WHERE ILKOD=:IK ORDER BY ILCE");
    q.bind("IK", ILKOD).exec();
    while (q.next()) list << District{q.value(0).toInt(), q.value(1).toString()};
    return list;
}

void raiseGeneratorPast(db::Connection& connection, const QString& name, qint64 value)
{
    const db::Dialect& dialect = connection.dialect();
    const qint64 current = connection.scalar(dialect.currentGeneratorValueQuery(name)).toLongLong();
    if (current >= value) return;
    if (dialect.type() == db::DbType::Firebird) {
        // An increment, not a reset: numbers another desk takes meanwhile only move it further.
        connection.scalar("SELECT GEN_ID(GEN_" + name + ", CAST(:D AS BIGINT)) FROM RDB$DATABASE",
                          {{"D", value - current}});
    } else {
        connection.exec(dialect.setGeneratorStatement(name, value + 1));
    }
}

} // namespace registry
