#pragma once

// Rows whose parent is gone: a taxpayer without his person, a property, declaration or
// property-tax ledger row without its taxpayer, a ledger row without its person, a property
// without its street, neighbourhood or type code. Each finding is one statement counting such
// rows; a database two desks worked on must have none. The statements read the tables only, so
// any test (and the simulated year) can ask them after its work.

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testing_support {

struct ParentFinding {
    const char* what;
    const char* sql;   // counts the rows whose parent is gone
};

inline const QList<ParentFinding>& parentFindings()
{
    static const QList<ParentFinding> findings = {
        {"a taxpayer whose person is gone",
         "SELECT COUNT(*) FROM MUKELLEF M WHERE NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=M.TEKSICNO)"},
        {"a property whose taxpayer is gone",
         "SELECT COUNT(*) FROM ZERPA Z WHERE NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.MUKNO=Z.MUKNO)"},
        {"a declaration whose taxpayer is gone",
         "SELECT COUNT(*) FROM BEYAN B WHERE NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.MUKNO=B.MUKNO)"},
        {"a property-tax voucher whose taxpayer is gone",
         "SELECT COUNT(*) FROM TAHAK T WHERE T.TUR='2' AND NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.MUKNO=T.MUKNO)"},
        {"a property-tax ledger line whose taxpayer is gone",
         "SELECT COUNT(*) FROM THKTHS H WHERE H.TUR='2' AND NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.MUKNO=H.MUKNO)"},
        {"a voucher whose person is gone",
         "SELECT COUNT(*) FROM TAHAK T WHERE NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=T.TEKSICNO)"},
        {"a ledger line whose person is gone",
         "SELECT COUNT(*) FROM THKTHS H WHERE NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=H.TEKSICNO)"},
        {"a property whose street is gone",
         "SELECT COUNT(*) FROM ZERPA Z WHERE NOT EXISTS"
         " (SELECT 1 FROM CADDE C WHERE C.TUR='2' AND C.MKOD=Z.MKOD AND C.CKOD=Z.CKOD)"},
        {"a property whose neighbourhood is gone",
         "SELECT COUNT(*) FROM ZERPA Z WHERE NOT EXISTS (SELECT 1 FROM MAHALLE N WHERE N.TUR='2' AND N.MKOD=Z.MKOD)"},
        {"a building whose construction type is gone",
         "SELECT COUNT(*) FROM ZERPA Z WHERE Z.EMTUR='1' AND Z.ITUR>0"
         " AND NOT EXISTS (SELECT 1 FROM ITUR T WHERE T.ITURKOD=Z.ITUR)"},
        {"a building whose construction class is gone",
         "SELECT COUNT(*) FROM ZERPA Z WHERE Z.EMTUR='1' AND Z.ISINIF>0"
         " AND NOT EXISTS (SELECT 1 FROM ISINIF T WHERE T.ISINKOD=Z.ISINIF)"},
        {"a building whose usage is gone",
         "SELECT COUNT(*) FROM ZERPA Z WHERE Z.EMTUR='1' AND Z.KULSEK>0"
         " AND NOT EXISTS (SELECT 1 FROM KULSEK T WHERE T.KSKOD=Z.KULSEK)"},
        {"field land whose kind is gone",
         "SELECT COUNT(*) FROM ZERPA Z WHERE Z.EMTUR='3' AND Z.ACKOD>0"
         " AND NOT EXISTS (SELECT 1 FROM ACINS T WHERE T.ACKOD=Z.ACKOD)"},
    };
    return findings;
}

// "what: n" for each finding with rows; empty when every row has its parent.
inline QStringList rowsWithoutParent(db::Connection& connection)
{
    QStringList found;
    for (const ParentFinding& f : parentFindings()) {
        const int n = connection.scalar(QString::fromLatin1(f.sql)).toInt();
        if (n > 0) found << QStringLiteral("%1: %2").arg(QString::fromLatin1(f.what)).arg(n);
    }
    return found;
}

} // namespace testing_support
