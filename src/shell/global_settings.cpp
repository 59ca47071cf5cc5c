/*
 * Loads the workstation's stored values and the database's settings row into one GlobalSettings
 * object, which globalSettings() hands out. Control runs from readRegistryAtStart, whose values
 * mainDatabase() turns into connection settings, to TANIMOKU, which needs that connection open.
 * One rule table drives both reading and writing of the plain text values, so their widths and
 * defaults stand in one place. Officer names depend on the settings row and on the login, so
 * TANIMOKU and completeLogin each end with applyOfficerNames. takeWorkYear can change the year in
 * between, and the row and period in memory are then stale until TANIMOKU runs again.
 */
#include "shell/global_settings.h"

#include "platform/db/connection.h"

#include <QSettings>
#include <QVariant>

namespace shell {

namespace {

// One stored value with a fixed default: its name, its width (0: any length), its default for
// an empty text (nullptr: none), and whether the close writes it.
struct ValueRule {
    const char* name;
    int width;
    const char* fallback;
    bool writtenAtClose;
    // Pointer to the member of RegistryValues that holds this value, so the same loop can fill it
    // at start and write it back later.
    QString RegistryValues::*field;
};

// YIL, YOL, VEZNO and SERI have rules of their own (a default of the day, a default folder, a
// number, a value the start does not write) and are handled beside this table.
const ValueRule kRules[] = {
    {"SRV", 0, nullptr, false, &RegistryValues::SRV},
    {"VT", 1, "1", false, &RegistryValues::VT},
    {"ChSet", 1, nullptr, false, &RegistryValues::ChSet},
    {"BFORM", 1, nullptr, true, &RegistryValues::BFORM},
    {"MUKFRM", 1, "0", true, &RegistryValues::MUKFRM},
    {"BEYFRM", 1, "0", true, &RegistryValues::BEYFRM},
    {"YAPFRM", 1, "0", true, &RegistryValues::YAPFRM},
    {"THKFRM", 1, "0", true, &RegistryValues::THKFRM},
    {"THSFRM", 1, "0", true, &RegistryValues::THSFRM},
    {"ARATUR", 1, "U", true, &RegistryValues::ARATUR},
    {"ARASEK", 1, "H", true, &RegistryValues::ARASEK},
    {"ARAABN", 1, "0", true, &RegistryValues::ARAABN},
    {"ARASIC", 1, "0", true, &RegistryValues::ARASIC},
    {"NVIYOL", 0, nullptr, true, &RegistryValues::NVIYOL},
    {"SORDRM", 1, "U", true, &RegistryValues::SORDRM},
    {"SAYI", 0, nullptr, true, &RegistryValues::SAYI},
    {"USR", 0, "ZEMO", true, &RegistryValues::USR},
    {"UYRDUR", 1, nullptr, false, &RegistryValues::UYRDUR},
    {"RSOR", 1, "P", true, &RegistryValues::RSOR},
    {"TSIC", 1, "1", true, &RegistryValues::TSIC},
    {"TCKONT", 1, "E", false, &RegistryValues::TCKONT},
    {"ASitil", 0, "Windows", true, &RegistryValues::ASitil},
};

constexpr int kYearWidth = 4;
constexpr int kSeriesWidth = 4;

// Widths count characters as the user sees them, so a cut never splits one in two.
QString cut(const QString& text, int width)
{
    // size() counts UTF-16 units, which are never fewer than the code points, so a text that
    // passes here needs no conversion.
    if (width <= 0 || text.size() <= width) return text;
    const QList<uint> codePoints = text.toUcs4();
    // Characters outside the basic plane take two units: a text of 5 units with one such pair has
    // 4 code points and stays whole at width 4.
    if (codePoints.size() <= width) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), width);
}

QString textOf(const QVariant& value)
{
    // An INI value with an unquoted comma comes back as a list; it was one text.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// The server's SYSDBA password of a Firebird installation left at its defaults, and the
// three-digit password of the database user of types "2" and "3".
const QString kDefaultFirebirdPassword = QStringLiteral("masterkey");
const QString kDefaultFixedPassword = QStringLiteral("123");

QString storedText(const QSettings& store, const char* name)
{
    // A name the store lacks gives an invalid QVariant and so an empty text; callers treat missing
    // and empty alike.
    return textOf(store.value(QLatin1String(name)));
}

QString orDefault(const QString& text, const QString& fallback)
{
    // Only a text of length zero takes the fallback; one made of spaces counts as stored, unless
    // the caller trimmed it first.
    return text.isEmpty() ? fallback : text;
}

// A TCP port; anything but 1..65535 gives the default.
int storedPort(const QSettings& store, const char* name, int fallback)
{
    bool ok = false;
    const int port = storedText(store, name).trimmed().toInt(&ok);
    // toInt clears ok on text that is no number, so "", "abc", "0" and "70000" all give the
    // fallback, while " 3050 " gives 3050.
    return ok && port > 0 && port <= 65535 ? port : fallback;
}

QString columnText(const db::Query& q, const char* column, int width = 0, const QString& fallback = {})
{
    // The fallback replaces an empty column text before the cut, so it is subject to the width
    // too; width 0 leaves the text whole.
    return cut(orDefault(q.value(QLatin1String(column)).toString(), fallback), width);
}

// The own taxes' revenue accounts of the settings row the query stands on.
void readOwnAccounts(const db::Query& q, SettingsRow& row)
{
    // TANIMOKU and withAccountsAsStored both read the codes through here, so they get them with
    // the same width. The query must already stand on a row and select all five columns.
    row.BN = columnText(q, "BN", 2);
    row.A1 = columnText(q, "A1", 2);
    row.A2 = columnText(q, "A2", 2);
    row.KV = columnText(q, "KV", 2);
    row.CT = columnText(q, "CT", 2);
}

} // namespace

RegistryValues readRegistryValues(const QSettings& store, const QDate& today, const QString& defaultFolder,
                                  const RegistryValues& previous)
{
    // Every field but VEZNO is assigned below whatever the store holds, so VEZNO is the one value
    // that can survive from the earlier set.
    RegistryValues v = previous;
    // With nothing stored and a date in 2024 this gives "2024"; a stored "20245" is cut to "2024"
    // as well.
    v.YIL = cut(orDefault(storedText(store, "YIL"), QString::number(today.year())), kYearWidth);
    v.YOL = orDefault(storedText(store, "YOL"), defaultFolder);
    for (const ValueRule& rule : kRules)
        v.*rule.field = cut(orDefault(storedText(store, rule.name), QString::fromLatin1(rule.fallback)), rule.width);
    bool ok = false;
    // An empty text counts as "0" and sets desk 0, but a text such as "abc" leaves ok false and
    // the previous desk number stands.
    const int desk = orDefault(storedText(store, "VEZNO"), "0").trimmed().toInt(&ok);
    if (ok) v.VEZNO = desk;
    v.SERI = cut(storedText(store, "SERI"), kSeriesWidth);
    v.PORT = storedPort(store, "PORT", 0);
    // The passwords the earlier program had built in are the defaults of these settings; an
    // installation with its own sets them in the store.
    v.FirebirdPassword = orDefault(storedText(store, "FirebirdPassword"), kDefaultFirebirdPassword);
    v.FixedPassword = orDefault(storedText(store, "FixedPassword"), kDefaultFixedPassword);
    // What is not stored keeps the defaults of RegistryValues: the scrambling constant, the
    // maker's services.
    const RegistryValues defaults;
    bool shiftOk = false;
    const int shift = storedText(store, "ScrambleShift").trimmed().toInt(&shiftOk);
    // Tested by ok and not by value, so a stored "0" or a negative number is taken as it is; just
    // a text that is no number gives the default.
    v.ScrambleShift = shiftOk ? shift : defaults.ScrambleShift;
    v.VersionHost = storedText(store, "VersionHost").trimmed();
    v.VersionPort = storedPort(store, "VersionPort", defaults.VersionPort);
    v.UpdateServer = storedText(store, "UpdateServer").trimmed();
    v.UpdatePath = orDefault(storedText(store, "UpdatePath").trimmed(), defaults.UpdatePath);
    v.MailServer = storedText(store, "MailServer").trimmed();
    v.MailPort = storedPort(store, "MailPort", defaults.MailPort);
    v.MailUser = orDefault(storedText(store, "MailUser"), defaults.MailUser);
    v.MailPassword = storedText(store, "MailPassword");
    v.SupportAddress = storedText(store, "SupportAddress").trimmed();
    return v;
}

MainDatabaseSettings mainDatabaseSettingsOf(const RegistryValues& values)
{
    MainDatabaseSettings s;
    s.VT = values.VT;
    s.YOL = values.YOL;
    s.SRV = values.SRV;
    s.port = values.PORT;
    s.YIL = values.YIL;
    s.ChSet = values.ChSet;
    s.firebirdPassword = values.FirebirdPassword;
    s.fixedPassword = values.FixedPassword;
    return s;
}

QStringList GlobalSettings::startValueNames()
{
    QStringList names{"YIL", "YOL"};
    // Built from the rule table, so a value added there appears here without further work.
    for (const ValueRule& rule : kRules) names << QString::fromLatin1(rule.name);
    names << "VEZNO";
    return names;
}

QStringList GlobalSettings::closeValueNames()
{
    // Spelled out by hand, unlike the start's list: a change of writtenAtClose in the rule table
    // has to be repeated here to keep the names in step with writeRegistryAtClose.
    return {"YIL", "BFORM", "MUKFRM", "BEYFRM", "THKFRM", "THSFRM", "YAPFRM", "ARAABN", "ARASIC", "ARATUR",
            "ARASEK", "VEZNO", "SERI", "TSIC", "NVIYOL", "SAYI", "USR", "ASitil", "RSOR", "SORDRM"};
}

void GlobalSettings::readRegistryAtStart(QSettings& store, const QDate& today, const QString& defaultFolder)
{
    // Must be asked of the store before the folder is written back; registry.YOL cannot answer it,
    // because the read fills in the default folder.
    firstStart_ = storedText(store, "YOL").isEmpty();
    // The raw text is kept for the write-back below. A stored "abc" goes back as "abc" while
    // registry.VEZNO keeps its number, and an empty one becomes "0".
    const QString deskText = orDefault(storedText(store, "VEZNO"), "0");
    registry = readRegistryValues(store, today, defaultFolder, registry);

    // Written back at once, so the store always shows every value the program works with.
    store.setValue("YIL", registry.YIL);
    // On the very first start the folder is written only once a database is open there
    // (openWorkingYear), so an interrupted creation leaves the next start a first start too.
    if (!firstStart_) store.setValue("YOL", registry.YOL);
    // Passwords, ports and service values have no entry in the table, which is what keeps them out
    // of this write.
    for (const ValueRule& rule : kRules) store.setValue(QLatin1String(rule.name), registry.*rule.field);
    store.setValue("VEZNO", deskText);
    store.sync();
}

void GlobalSettings::writeRegistryAtClose(QSettings& store) const
{
    // The fields are public and may have been changed since the start cut them, so the widths are
    // applied again before storing.
    store.setValue("YIL", cut(registry.YIL, kYearWidth));
    for (const ValueRule& rule : kRules)
        if (rule.writtenAtClose) store.setValue(QLatin1String(rule.name), cut(registry.*rule.field, rule.width));
    // Here the number itself is written, so a desk text that was no number at start is replaced by
    // the number in use.
    store.setValue("VEZNO", QString::number(registry.VEZNO));
    store.setValue("SERI", cut(registry.SERI, kSeriesWidth));
    store.sync();
}

void GlobalSettings::writeWorkstationValues(QSettings& store) const
{
    store.setValue("VEZNO", QString::number(registry.VEZNO));
    store.setValue("SERI", cut(registry.SERI, kSeriesWidth));
    store.sync();
}

void GlobalSettings::readAccountingPlace(const QSettings& quentorStore)
{
    // No defaults and no cuts apply here: a value missing from that store simply leaves its field
    // empty.
    QUENTOR.SRV = storedText(quentorStore, "SRV");
    QUENTOR.YOL = storedText(quentorStore, "YOL");
    QUENTOR.Password = storedText(quentorStore, "Password");
}

MainDatabaseSettings GlobalSettings::mainDatabase() const
{
    return mainDatabaseSettingsOf(registry);
}

GlobalSettings GlobalSettings::withAccountsAsStored(db::Connection& connection) const
{
    // Works on a copy of the whole object, so the shared settings keep their codes and the caller
    // holds the fresh ones.
    GlobalSettings now = *this;
    auto q = connection.prepare("SELECT BN,A1,A2,KV,CT FROM ETANIM");
    q.exec();
    // Just the five account fields are replaced; without a row the copy keeps the codes it was
    // made with.
    if (q.next()) readOwnAccounts(q, now.ETANIM);
    return now;
}

void GlobalSettings::TANIMOKU(db::Connection& connection)
{
    // Collects the row apart from ETANIM. If the table is empty, this default-made row goes on
    // through the rest of the load and replaces the earlier one.
    SettingsRow row;
    auto q = connection.prepare(
        "SELECT KURUM,ILKD,ILCEKD,BELDE,UDUR,ONIZ,GDUR,THK,TKGOR,BFORM,THS,TSGOR,THKACK,THSACK,YUV,GBHES,IZL,"
        "KDVOR,EMAIL,GBIND,BN,A1,A2,KV,CT,MAKDUR,VEZNE,TTHK,TKV,NUSR,NPAS,KDVSEK,CTDUR,GYUV,MUHFIS,VERYUV"
        " FROM ETANIM");
    q.exec();
    if (q.next()) {
        row.KURUM = columnText(q, "KURUM");
        row.ILKD = columnText(q, "ILKD");
        const QVariant district = q.value(QStringLiteral("ILCEKD"));
        // A NULL district stays an empty text instead of turning into "0", which toInt would
        // otherwise give.
        row.ILCEKD = district.isNull() ? QString() : QString::number(district.toInt());
        row.BELDE = columnText(q, "BELDE");
        row.UDUR = columnText(q, "UDUR", 1);
        row.ONIZ = columnText(q, "ONIZ", 1);
        row.GDUR = columnText(q, "GDUR", 1);
        row.THK = columnText(q, "THK");
        row.TKGOR = columnText(q, "TKGOR");
        row.BFORM = columnText(q, "BFORM", 1);
        row.THS = columnText(q, "THS");
        row.TSGOR = columnText(q, "TSGOR");
        row.THKACK = columnText(q, "THKACK");
        row.THSACK = columnText(q, "THSACK");
        row.YUV = Money::fromVariant(q.value(QStringLiteral("YUV")));
        row.GBHES = columnText(q, "GBHES", 1, "H");
        row.IZL = columnText(q, "IZL", 1);
        row.KDVOR = q.value(QStringLiteral("KDVOR")).toDouble();
        row.EMAIL = columnText(q, "EMAIL", 60);
        row.GBIND = q.value(QStringLiteral("GBIND")).toInt();
        readOwnAccounts(q, row);
        row.MAKDUR = columnText(q, "MAKDUR", 1, "E");
        row.VEZNE = columnText(q, "VEZNE", 1);
        row.TTHK = columnText(q, "TTHK", 1, "H");
        row.TKV = columnText(q, "TKV", 1, "E");
        row.NUSR = columnText(q, "NUSR");
        row.NPAS = columnText(q, "NPAS");
        row.KDVSEK = columnText(q, "KDVSEK", 1, "G");
        row.CTDUR = columnText(q, "CTDUR", 1, "H");
        row.GYUV = Money::fromVariant(q.value(QStringLiteral("GYUV")));
        row.MUHFIS = columnText(q, "MUHFIS", 1, "Y");
        row.VERYUV = Money::fromVariant(q.value(QStringLiteral("VERYUV")));
    }
    // Asked in a statement of its own, since naming an absent column in the large SELECT above
    // would make that whole load fail.
    try {
        // A database from before the land-registry exchange has no TOKEN column; that only
        // leaves the access key empty.
        row.TOKEN = connection.scalar("SELECT TOKEN FROM ETANIM").toString();
    } catch (const std::exception&) {
        row.TOKEN.clear();
    }

    QString periodName;
    int periodStart = 0;
    int periodEnd = 0;
    // Sorted by the end year downwards, so the first row is the latest period. With no row both
    // years stay 0, and a working year such as 2024 then fails periodCoversWorkYear.
    auto period = connection.prepare("SELECT DONAD,BASYIL,BITYIL FROM VERDON ORDER BY BITYIL DESC");
    period.exec();
    if (period.next()) {
        periodName = period.value(0).toString();
        periodStart = period.value(1).toInt();
        periodEnd = period.value(2).toInt();
    }

    // Needs row.ILKD from the settings row, so it cannot move ahead of that query.
    const QString province =
        connection.scalar("SELECT ILADI FROM IL WHERE ILKOD=:IK", {{"IK", row.ILKD}}).toString();
    // The district is looked up by both codes together; an empty ILCEKD is bound as 0.
    const QString district = connection
                                 .scalar("SELECT ILCE FROM ILCE WHERE ILKOD=:IK AND ILCEKOD=:ICK",
                                         {{"IK", row.ILKD}, {"ICK", row.ILCEKD.toInt()}})
                                 .toString();
    const QByteArray logo = connection.scalar("SELECT LOGO FROM ETANIM").toByteArray();

    // Taken over only once everything was read, so a failed load leaves the previous values.
    ETANIM = row;
    DeclarationPeriodName = periodName;
    DeclarationPeriodStartYear = periodStart;
    DeclarationPeriodEndYear = periodEnd;
    ILADI = province;
    ILCE = district;
    LOGO = logo;
    // The assignment above has just put the stored officer names back, so a reload during a login
    // has to set the user's names again.
    applyOfficerNames();
}

void GlobalSettings::applyOfficerNames()
{
    // All three conditions must hold; otherwise the officer names and titles stay as they are in
    // ETANIM. The change is made in memory and not written to the table.
    if (ETANIM.GDUR != QLatin1String("K") || !loginsOn() || !loggedIn()) return;
    ETANIM.THK = LoggedInUserName;
    ETANIM.THS = LoggedInUserName;
    ETANIM.TKGOR = LoggedInUserTitle;
    ETANIM.TSGOR = LoggedInUserTitle;
}

bool GlobalSettings::periodCoversWorkYear() const
{
    bool ok = false;
    const int year = registry.YIL.trimmed().toInt(&ok);
    // Both ends count: for a period 2022 to 2025, the years 2022 and 2025 pass and 2026 does not.
    return ok && DeclarationPeriodStartYear <= year && year <= DeclarationPeriodEndYear;
}

bool GlobalSettings::workYearStartsPeriod() const
{
    // Compared as text: "2022" matches a start year of 2022. Without a period the start year is 0,
    // which an ordinary four-digit year does not match.
    return registry.YIL == QString::number(DeclarationPeriodStartYear);
}

PeriodCheck GlobalSettings::takeWorkYear(QSettings& store, const QString& editorYear)
{
    // Trimmed and cut before the comparison, so " 2024 " or "20245" typed while 2024 is in use
    // counts as the same year and nothing is written.
    const QString year = cut(editorYear.trimmed(), kYearWidth);
    if (year.isEmpty() || year == registry.YIL) return PeriodCheck::YearKept;
    registry.YIL = year;
    store.setValue("YIL", year);
    // Pushes the new year out to the store at once instead of leaving it to the close.
    store.sync();
    return PeriodCheck::YearChanged;
}

void GlobalSettings::setToday(const QDate& today)
{
    const DateParts parts = TARIHBUL(today);
    CurrentDay = parts.day;
    CurrentMonth = parts.month;
    CurrentYear = parts.year;
    CurrentMonthName = parts.monthName;
    CurrentDayName = parts.dayName;
}

CalculationSettings GlobalSettings::calculationSettings() const
{
    // A snapshot by value: a caller that keeps it across a later TANIMOKU goes on calculating with
    // the old steps and rates.
    CalculationSettings c;
    c.YUV = ETANIM.YUV;
    c.GYUV = ETANIM.GYUV;
    c.KDVOR = ETANIM.KDVOR;
    c.KDVSEK = ETANIM.KDVSEK;
    c.GBIND = ETANIM.GBIND;
    return c;
}

void GlobalSettings::completeLogin(db::Connection& connection, int userNo, const QString& loginName)
{
    LoggedInUserNo = userNo;
    // Has to be set before applyOfficerNames below, because loggedIn() tests this name.
    LoggedInLoginName = loginName;
    registry.USR = loginName;
    // The letters are results for whoever was logged in before, so they are emptied before the new
    // user's rights are loaded.
    RightLetters = {};
    rights.RIGHTSAKTAR(connection, userNo);
    applyOfficerNames();
}

void GlobalSettings::clearLogin()
{
    // registry.USR is left alone, so the last login name can still be offered and is still written
    // at the close.
    LoggedInUserNo = 0;
    LoggedInLoginName.clear();
    LoggedInUserName.clear();
    LoggedInUserTitle.clear();
    RightLetters = {};
    rights.clear();
}

GlobalSettings& globalSettings()
{
    // Constructed on the first call and the same object on every later one, so changes made
    // through the reference are seen by all callers.
    static GlobalSettings settings;
    return settings;
}

} // namespace shell
