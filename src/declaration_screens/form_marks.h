#pragma once

#include "common/codes.h"
#include "property/listed_row.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace declaration_screens {

// The print marks of the declaration-form screens (ZERPA.YZDUR, "1" marked, "0" not) and the
// lists they show. Every change of marks is one short unit of work of its own, committed at once,
// so another desk sees it straight away and nothing waits for a later commit.

// The automatic marking: the taxpayer's properties of the kind in the neighbourhood (and street)
// become "1", every other property of the kind "0", closed ones included. One statement, which
// writes only the rows whose mark differs. Returns the number of rows changed.
int markByPlace(db::Connection& connection, PropertyKind kind, qint64 MUKNO, std::optional<int> MKOD,
                std::optional<int> CKOD);
// Every property of the kind of the taxpayer marked or unmarked ("Tümünü Seç", "Tümünü Kaldır").
int markAll(db::Connection& connection, PropertyKind kind, qint64 MUKNO, bool marked);
// One property's mark; false when the taxpayer has no such property of the kind.
bool markOne(db::Connection& connection, PropertyKind kind, qint64 MUKNO, qint64 EMHARNO, bool marked);

// The list of a form screen: the taxpayer's open properties of the kind with their mark
// (YZDUR), names of neighbourhood and street (and for buildings of construction type, class and
// usage, for field land its kind), ADA, PARSEL, PAFTA and YUZOLC, narrowed by the typed Ada and
// Parsel prefixes, by EMHARNO.
QList<property::ListedRow> formList(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                    const QString& adaPrefix, const QString& parselPrefix);

// The neighbourhoods of this program, by name.
QStringList neighbourhoodNames(db::Connection& connection);
// The code of the neighbourhood of that name (the first); nothing when there is none.
std::optional<int> neighbourhoodCode(db::Connection& connection, const QString& name);
// The streets of this program in the neighbourhood, by name.
QStringList streetNames(db::Connection& connection, int MKOD);
// The code of this program's street of that name in the neighbourhood; nothing when none.
std::optional<int> streetCode(db::Connection& connection, int MKOD, const QString& name);

} // namespace declaration_screens
