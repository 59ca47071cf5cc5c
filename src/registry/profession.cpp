/*
 * Lists professions, vets a new name and draws a code for it, without writing any MESLEK row. An
 * added profession waits in the caller's NewProfession list until the person is saved, which is
 * why the name check needs both that list and the table.
 */
#include "registry/profession.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

namespace registry {

namespace {

// MESKOD is a SMALLINT.
constexpr qint64 kLargestProfessionCode = 32767;
// The loop's bound is inclusive: 1000 used codes may be skipped and the 1001st draw can still
// succeed.
constexpr int kCodesInUseToPass = 1000;

} // namespace

QList<Profession> professions(db::Connection& connection)
{
    QList<Profession> list;
    auto q = connection.prepare("SELECT MESKOD, MESLEK FROM MESLEK ORDER BY MESLEK");
    q.exec();
    while (q.next()) list << Profession{q.value(0).toInt(), q.value(1).toString()};
    return list;
}

QString professionProblemMessage(ProfessionProblem problem)
{
    switch (problem) {
    case ProfessionProblem::None: return {};
    case ProfessionProblem::EmptyName: return QStringLiteral("Dikkat! Meslek Adını Giriniz..");
    case ProfessionProblem::NameTaken: return QStringLiteral("Dikkat! Bu Meslek Adı Kayıtlıdır..");
    }
    return {};
}

ProfessionProblem checkNewProfession(db::Connection& connection, const QString& name,
                                     const QList<NewProfession>& alreadyAdded)
{
    // "  Terzi " is checked as "Terzi", so the caller has to store the trimmed form as well. The
    // comparison with the list is exact, including case.
    const QString stored = name.trimmed();
    if (stored.isEmpty()) return ProfessionProblem::EmptyName;
    for (const NewProfession& p : alreadyAdded)
        if (p.MESLEK == stored) return ProfessionProblem::NameTaken;
    if (connection.scalar("SELECT COUNT(*) SAY FROM MESLEK WHERE MESLEK=:ME", {{"ME", stored}}).toInt() > 0)
        return ProfessionProblem::NameTaken;
    return ProfessionProblem::None;
}

int nextProfessionCode(db::Connection& connection)
{
    for (int passed = 0; passed <= kCodesInUseToPass; ++passed) {
        // Each draw moves the generator on, so a code that is never saved leaves a gap.
        const qint64 code = connection.nextGeneratorValue("MESKOD");
        // Tested while still 64 bits wide: 32768 raises DbError here instead of reaching the
        // SMALLINT column.
        if (code < 1 || code > kLargestProfessionCode)
            throw db::DbError("GEN_MESKOD sayacı meslek kodlarının sınırı dışında: " + QString::number(code));
        if (connection.scalar("SELECT COUNT(*) FROM MESLEK WHERE MESKOD=:MK", {{"MK", code}}).toInt() == 0)
            return int(code);
    }
    throw db::DbError("GEN_MESKOD sayacının verdiği meslek kodları kullanılıyor; sayaç düzeltilmelidir.");
}

} // namespace registry
