#pragma once

#include <QList>
#include <QString>

namespace db { class Connection; }

namespace registry {

// The one catalogue of every column of the schema that carries a person's registry number
// (TEKSICNO) or a taxpayer number (MUKNO and the sale's SMUKNO/AMUKNO), with what each of the
// four renumberings does with it and why. The renumberings build their statements from it
// (renumberSteps), the free-number list and the new-taxpayer save read from it which numbers
// history still carries (historyOf), and a test walks the schema against it, so a table added
// later cannot be left out without the test saying so.

enum class NumberKind {
    Registry,   // a person's registry number
    Taxpayer,   // a taxpayer number
};

// What one renumbering does with the column.
enum class Fate {
    Stays,   // its rows keep the old number (the reason says why)
    Moves,   // its rows take the new number
};

// Which part of a taxpayer's history a column's rows are, for the delete's refusal; None for a
// column that is no history (the person's own rows, a screen's scratch rows).
enum class HistoryKind { None, Property, Declaration, Accrual, Collection };

// Which rows under a registry number keep a person, for the person delete's refusal (in this
// order) and the check of a new registry number; None for the person's own rows (deleted with
// him) and for records kept as they were written.
enum class PersonHistory { None, Accrual, Collection, Water, OtherProgram, Taxpayer };

struct NumberColumn {
    QString table;
    QString column;
    NumberKind kind = NumberKind::Taxpayer;
    // The table has a revenue type TUR: the taxpayer's moves take its rows of the own revenue
    // type only (the other programs' rows under the number are theirs), the registry-number
    // change every row.
    bool typed = false;
    // A table of the ledger (THKTHS, TAHAK, TAHSIL, ESTHK): its rows are moved by the ledger
    // library (ledger::moveNumbers), never by a statement of the registry.
    bool ledger = false;
    // A sibling program's table: its registry numbers move only in a database shared with them
    // (setting TSIC "1"), and only where the database has the table.
    bool sibling = false;
    // Of a taxpayer-number column: the table also carries the person's registry number. The
    // taxpayer's own row is under his person; his rows of a typed table are his by his number
    // alone, whatever registry number they carry (a voucher may carry another's), and every
    // renumbering takes them all.
    bool underPerson = false;

    Fate registryNo = Fate::Stays;        // TFRMSDEG: a person's new registry number
    Fate taxpayerToPerson = Fate::Stays;  // TFRMSCDEGIS: a taxpayer goes to another person
    Fate taxpayerNo = Fate::Stays;        // TFRMMNDEGIS: a taxpayer's new number
    Fate merge = Fate::Stays;             // TFRMMUKBIR: a taxpayer merged into another

    // Rows that keep a taxpayer number are history: the number is never offered or taken as
    // free while they carry it.
    HistoryKind history = HistoryKind::None;
    // Of a registry-number column: rows that keep the person. He is not deleted while they name
    // him, and a new registry number is never one they carry.
    PersonHistory personHistory = PersonHistory::None;
    QString reason;   // why the column moves or stays where it does
};

// The whole catalogue, in the order the renumberings write the tables.
const QList<NumberColumn>& numberColumns();

// The entry of a column; nullptr when the catalogue does not know it.
const NumberColumn* numberColumn(const QString& table, const QString& column);

// What of a person's history, in the order of PersonHistory, carries the registry number; None
// when nothing does. A sibling program's table is asked only `withSiblings` (a database shared
// with those programs, setting TSIC "1") and only where the database has it: elsewhere the
// stand-ins the program creates stay empty, and asking them cost a new person's save a read of
// each.
PersonHistory personHistoryOf(db::Connection& connection, qint64 TEKSICNO, bool withSiblings = true);

// The indexes the guards read by: each column whose rows keep a taxpayer's or a person's
// history has an index led by it, so the free-number list, the number proposal, a new
// taxpayer's or person's save and a delete look a number up instead of reading the table. The
// tables' DDL has them (the stand-ins of the sibling programs' tables too, which a million meter
// readings made a read of their own for every new person); the registry's schema steps make
// those an older file lacks.
struct GuardIndex {
    QString name;
    QString table;
    QString column;
};
const QList<GuardIndex>& guardIndexes();
// The schema step: makes the guard indexes an older file lacks (a table it does not have is
// passed over); each index in a unit of its own.
void ensureGuardIndexes(db::Connection& connection);
// The indexes the search lists read by: each order of the person and taxpayer searches (surname
// and first name, institution, national ID) ends on the registry number so that a page goes on
// after its last row; an index holding the number last lets a page read its rows in order instead
// of sorting the whole matching range. The person table's DDL has them; the schema step makes them
// on an older file.
const QList<GuardIndex>& searchOrderIndexes();
void ensureSearchOrderIndexes(db::Connection& connection);
// Registers the registry's schema steps (office/upgrade_steps.h); called by the program's wiring.
void registerRegistryUpgradeSteps();

} // namespace registry
