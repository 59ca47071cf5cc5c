#pragma once

#include <QList>
#include <QString>

namespace db { class Connection; }

namespace shell {

// Names are compared and ordered the Turkish way, whatever case they were typed in: the columns
// below carry the database's collation ZERPA_TR (Firebird's ICU collation of UTF8 for the Turkish
// locale, case-insensitive), so "çelik" finds "ÇELİK", "ışık" finds "IŞIK", and ÇELİK comes after
// CEYLAN. Stored names stay as they were typed.
struct TurkishNameColumn {
    QString table;
    QString column;
    int width = 0;   // characters
};

// The names of persons and taxpayers' titles, neighbourhoods and streets, and the quarter and
// street of a person's home address (typed by the clerk, searched in the address list).
const QList<TurkishNameColumn>& turkishNameColumns();

// The collation's name, as the schema and the statements name it.
inline const QString kTurkishCollation = QStringLiteral("ZERPA_TR");

// The schema step of an older file (Firebird): makes the collation when it is missing and gives
// each column of turkishNameColumns() that does not have it yet the collation, through a domain of
// its width (the engine cannot change a column's collation by itself); the indexes over the
// columns are rebuilt by the engine. Looks first: on a current file it changes nothing. Each
// change is a unit of its own.
void ensureTurkishNameColumns(db::Connection& connection);

// The schema step of an older file (Firebird): makes the collation db::kNameOrderCollation (the
// Turkish collation with the cases apart, as a sort by ZERPA_TR orders names) when it is missing,
// in a unit of its own. Looks first.
void ensureNameOrderCollation(db::Connection& connection);

// The upgrade step of a file whose names were stored before every bound text lost its leading
// byte-order marks (db::boundValue): by an older program, or by SQL outside the program. The
// driver takes a mark at a text's start for the mark of its encoding and drops it on reading, so
// such a name reads as another text than the engine sorts and compares, and the pages of the name
// orders part from the sort. Every name column of turkishNameColumns() that holds a text with a
// mark at its start is given the text as db::boundValue would store it; marks inside or after the
// letters stay. Looks first (one reading of each column); each column is a unit of its own.
void stripLeadingByteOrderMarks(db::Connection& connection);

// The Firebird condition "`expression` begins with the text", for a name column of the collation
// (or an expression of them) `width` characters wide: the range of the collation from the typed
// text itself (the lowest name that begins with it, whatever its case) to the typed text followed
// by U+FFFF, which the collation puts after every other character. Unlike STARTING WITH, the
// range follows the Turkish case rules for every letter (i/İ included), walks the name's index
// and takes a typed "%" or "_" as the letter it is. The caller binds `parameter` and
// `parameter`+"H" both to the typed text, which must be shorter than `width` (a text as long as
// the column is the name itself: compare it with "=").
QString turkishPrefixCondition(const QString& expression, const QString& parameter, int width);

} // namespace shell
