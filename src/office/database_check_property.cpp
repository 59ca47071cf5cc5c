// Property figures (share ratios, computed areas, sequence numbers) and the rights completion.

#include "office/database_check.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"
#include "office/database_check_internal.h"
#include "shell/rights.h"

#include <QSet>

namespace shell {

using check_sql::kAmountLimit;
using check_sql::money;

namespace {

// value / denominator × numerator, rounded half away from zero to four decimals (the precision
// the areas are kept in); 0 when any of them is empty or zero. The value is taken as a double so
// that the division is never the engine's truncating division of exact numbers.
QString shareOf(const QString& value, const QString& numerator, const QString& denominator)
{
    return "CASE WHEN COALESCE(" + denominator + ",0)=0 OR COALESCE(" + numerator + ",0)=0 OR COALESCE(" + value +
           ",0)=0 THEN CAST(0 AS NUMERIC(18,4)) ELSE CAST(CAST(" + value + " AS DOUBLE PRECISION) / " + denominator +
           " * " + numerator + " AS NUMERIC(18,4)) END";
}

QString differs(const QString& column, const QString& figure)
{
    return "(" + column + " IS NULL OR ABS(" + column + ") >= " + kAmountLimit + " OR " + money(column) + " <> " + figure +
           ")";
}

} // namespace

RepairCount DatabaseCheck::completeShareRatios()
{
    log(kCheckLongWork);
    // An empty share is a whole one: one owner, the whole land.
    const auto one = [](const QString& column, bool buildingsOnly) {
        const QString empty = "COALESCE(" + column + ",0)=0";
        return buildingsOnly ? "(EMTUR='1' AND " + empty + ")" : "(" + empty + ")";
    };
    const auto set = [&](const QString& column, bool buildingsOnly) {
        return column + "=CASE WHEN " + one(column, buildingsOnly) + " THEN 1 ELSE " + column + " END";
    };
    BatchedUpdate update;
    update.table = "ZERPA";
    update.key = "EMHARNO";
    update.set = set("BNARPAY1", true) + ", " + set("BNARPAY2", true) + ", " + set("HISNIS1", false) + ", " +
                 set("HISNIS2", false);
    update.condition = one("BNARPAY1", true) + " OR " + one("BNARPAY2", true) + " OR " + one("HISNIS1", false) + " OR " +
                       one("HISNIS2", false);
    const RepairCount count = runBatched(update);
    logCount(count, "ZERPA");
    log(QStringLiteral("Zerpa Hisse Oranları Kontrolü Tamamlandı. "));
    return count;
}

RepairCount DatabaseCheck::recomputeAreas()
{
    log(kCheckLongWork);
    // A building's land share of the parcel, the owner's share of it and of the floor area;
    // plots and field land have only the owner's share of the parcel.
    const QString land = shareOf("YUZOLC", "BNARPAY1", "BNARPAY2");
    const QString arm2 = "CASE WHEN EMTUR='1' THEN " + land + " ELSE CAST(0 AS NUMERIC(18,4)) END";
    const QString hesm2 = "CASE WHEN EMTUR='1' THEN " + shareOf(land, "HISNIS1", "HISNIS2") + " ELSE " +
                          shareOf("YUZOLC", "HISNIS1", "HISNIS2") + " END";
    const QString hbyuz = "CASE WHEN EMTUR='1' THEN " + shareOf("BYUZ", "HISNIS1", "HISNIS2") +
                          " ELSE CAST(0 AS NUMERIC(18,4)) END";
    BatchedUpdate update;
    update.table = "ZERPA";
    update.key = "EMHARNO";
    update.set = "ARM2=CAST(" + arm2 + " AS DOUBLE PRECISION), HESM2=CAST(" + hesm2 +
                 " AS DOUBLE PRECISION), HBYUZ=CAST(" + hbyuz + " AS DOUBLE PRECISION)";
    update.condition = differs("ARM2", arm2) + " OR " + differs("HESM2", hesm2) + " OR " + differs("HBYUZ", hbyuz);
    const RepairCount count = runBatched(update);
    logCount(count, "ZERPA");
    log(QStringLiteral("Zerpa Hesaplanan Alanlar Güncellendi. "));
    return count;
}

RepairCount DatabaseCheck::renumberPropertySequence()
{
    log(kCheckLongWork);
    // A property's number is its place among the taxpayer's properties ordered by kind and
    // property number: 1, 2, 3 ... across all kinds of one taxpayer.
    const QString place = QStringLiteral(
        "(SELECT COUNT(*) FROM ZERPA Y WHERE Y.MUKNO=ZERPA.MUKNO AND (Y.EMTUR<ZERPA.EMTUR"
        " OR (Y.EMTUR=ZERPA.EMTUR AND Y.EMHARNO<=ZERPA.EMHARNO)))");
    BatchedUpdate properties;
    properties.table = "ZERPA";
    properties.key = "MUKNO";
    properties.set = "EMSIRNO=" + place;
    properties.condition = "EMSIRNO IS NULL OR EMSIRNO<>" + place;
    const RepairCount onProperties = runBatched(properties);

    // Every year's declaration of the property carries its number.
    BatchedUpdate declarations;
    declarations.table = "BEYAN";
    declarations.key = "BHARNO";
    declarations.set = QStringLiteral(
        "EMSIRNO=(SELECT Z.EMSIRNO FROM ZERPA Z WHERE Z.EMHARNO=BEYAN.EMHARNO AND Z.EMTUR=BEYAN.EMTUR)");
    declarations.condition = QStringLiteral(
        "EXISTS (SELECT 1 FROM ZERPA Z WHERE Z.EMHARNO=BEYAN.EMHARNO AND Z.EMTUR=BEYAN.EMTUR"
        " AND (BEYAN.EMSIRNO IS NULL OR BEYAN.EMSIRNO<>Z.EMSIRNO))");
    const RepairCount onDeclarations = runBatched(declarations);

    logCount(onProperties, "ZERPA");
    logCount(onDeclarations, "BEYAN");
    log(QStringLiteral("Zerpa Sıra No Düzenleme İşlemi Sona Erdi "));
    RepairCount total = onProperties;
    total += onDeclarations;
    return total;
}

RepairCount DatabaseCheck::completeRights()
{
    log(kCheckLongWork);
    RepairCount count;
    db::Transaction unit(connection_);
    for (const RightCodeInfo& info : rightCodes()) {
        const RightLetterSet& letters = info.administrator;
        if (connection_.scalar("SELECT COUNT(*) FROM RIGHTS WHERE HNO=1 AND KOD=:KD", {{"KD", info.code}}).toLongLong() > 0)
            continue;
        count.changed += connection_.exec("INSERT INTO RIGHTS(HNO,KOD,G,K,D,S) VALUES(1,:KD,:G,:K,:D,:S)",
                                          {{"KD", info.code}, {"G", letters.G}, {"K", letters.K}, {"D", letters.D},
                                           {"S", letters.S}});
    }
    // Every other user gets the administrator's codes within 1..160 he lacks, with the letters a
    // new user gets (rights.h): never the users administration, which only the administrator
    // hands out. Each user is held while his rows are added, so that a user another desk deletes
    // meanwhile either waits for this unit or, deleted first, is passed over: no rights row is
    // left without its user.
    QList<int> codes;
    auto q = connection_.prepare("SELECT KOD FROM RIGHTS WHERE HNO=1 AND KOD BETWEEN 1 AND 160 ORDER BY KOD");
    q.exec();
    while (q.next()) codes << q.value(0).toInt();
    QList<int> users;
    auto u = connection_.prepare("SELECT HNO FROM USERS WHERE HNO>1 ORDER BY HNO");
    u.exec();
    while (u.next()) users << u.value(0).toInt();
    db::Query insert(connection_, "INSERT INTO RIGHTS(HNO,KOD,G,K,D,S) VALUES(:H,:KD,:G,:K,:D,:S)");
    for (int hno : users) {
        try {
            if (!db::holdRow(connection_, QStringLiteral("USERS"), {{"HNO", hno}})) continue;
        } catch (const db::DbError& e) {
            // Deleted or changed at another desk since this unit began: his rows wait for the
            // next run.
            if (e.failure() != db::Failure::UpdateConflict && e.failure() != db::Failure::LockConflict) throw;
            ++count.failed;
            if (count.firstError.isEmpty()) count.firstError = firstLine(e.reason());
            continue;
        }
        QSet<int> held;
        auto r = connection_.prepare("SELECT KOD FROM RIGHTS WHERE HNO=:H");
        r.bind("H", hno).exec();
        while (r.next()) held.insert(r.value(0).toInt());
        for (int code : codes) {
            if (held.contains(code)) continue;
            const RightLetterSet letters = startingLetters(code, false);
            insert.bind({{"H", hno}, {"KD", code}, {"G", letters.G}, {"K", letters.K}, {"D", letters.D}, {"S", letters.S}})
                .exec();
            ++count.changed;
        }
    }
    unit.commit();
    log(QStringLiteral("       %1 RIGHTS kaydı eklendi.").arg(count.changed));
    if (count.failed > 0)
        log(QStringLiteral("       %1 kullanıcının hakları başka bir bilgisayarda değiştiği için eklenmedi: %2")
                .arg(count.failed)
                .arg(count.firstError));
    log(QStringLiteral("Kullancı Hakları Kontrol Edildi."));
    return count;
}

} // namespace shell
