#pragma once

#include "registry/person.h"

#include <QList>
#include <QString>

namespace db { class Connection; }

namespace registry {

// The professions the person editor offers: MESLEK by name.
struct Profession {
    int MESKOD = 0;
    QString MESLEK;
};
QList<Profession> professions(db::Connection& connection);

// Why a new profession name is refused.
enum class ProfessionProblem { None, EmptyName, NameTaken };
// "Dikkat! Meslek Adını Giriniz..", "Dikkat! Bu Meslek Adı Kayıtlıdır.."
QString professionProblemMessage(ProfessionProblem problem);

// The name as it would be stored (surrounding blanks dropped) is checked against the professions
// in the table and those already added in the same editing of a person.
ProfessionProblem checkNewProfession(db::Connection& connection, const QString& name,
                                     const QList<NewProfession>& alreadyAdded);

// A code for a new profession: the next value of GEN_MESKOD that no profession has. The row
// itself is written with the person's save.
int nextProfessionCode(db::Connection& connection);

} // namespace registry
