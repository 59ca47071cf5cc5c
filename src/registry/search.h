#pragma once

#include "platform/db/connection.h"
#include "platform/db/keyset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace registry {

// The two families of search dialogs: persons (registry number) and taxpayers (taxpayer number
// with its registry number).
enum class SearchFamily { Person, Taxpayer };

// The three layouts of one family, chosen by the setting ARATUR.
enum class SearchLayout { Full, Short, NoList };

// "K" the short layout, "S" the layout without list, anything else the full layout.
SearchLayout searchLayoutOf(const QString& ARATUR);

// The criteria of the radio group "Arama Kriteri", by index.
enum class PersonCriterion { RegistryNo = 0, Surname = 1, FirstName = 2, NationalNo = 3, Institution = 4 };
enum class TaxpayerCriterion { TaxpayerNo = 0, Surname = 1, FirstName = 2, RegistryNo = 3, Institution = 4, NationalNo = 5 };

int criterionCount(SearchFamily family);
// The captions of the criteria as the layout shows them.
QStringList criterionCaptions(SearchFamily family, SearchLayout layout);
// Criteria whose text is a whole number (the field takes digits only).
bool isNumberCriterion(SearchFamily family, int criterion);
// The longest text that can match anything under the criterion; the search field takes no more.
int criterionTextWidth(SearchFamily family, int criterion);
// The stored criterion (ARASIC, ARAABN: "0".."5") as an index; anything else is the first.
int criterionFromSetting(SearchFamily family, const QString& stored);

// What one search asks for.
struct SearchRequest {
    SearchFamily family = SearchFamily::Person;
    SearchLayout layout = SearchLayout::Full;
    int criterion = 0;
    QString text;                 // the search field as typed
    bool oldRegistries = false;   // "Eski Siciller": persons without a taxpayer row are listed too
};

// A statement and its parameters. The SQL text is made of fixed pieces chosen by the criterion,
// the layout and the database type; the typed text only ever travels as a parameter.
//
// A search whose rows lie in more than one range of an index (a name typed with a blank: the
// blank may end the first name column or lie inside it) is made of parts, one per range, each
// walking its index in the list's order; a page takes the first rows of each part and orders
// those together (a row that two parts find is listed once).
//
// A page never skips rows by their count: it is the first rows after the last row of the page
// before, compared by the order's keys (platform/db/keyset.h), which end on the row's own
// numbers so that no two rows tie; so a person another desk saves or deletes between two pages
// neither shows a row twice nor passes one over.
struct SearchStatement {
    QString sql;            // the whole statement, without paging
    QStringList parts;      // the parts when there are several; empty for a single statement
    QString partsOrder;     // their common order, by column positions
    db::Params params;

    // Each part (the single statement's one) as its select list and source, its conditions and
    // its ORDER BY, so that a page adds the condition after a row to each.
    struct Piece {
        QString head;
        QStringList where;
        QString order;
    };
    QList<Piece> pieces;
    // The list's order as keys, the row's own numbers last, and the column of the select list each
    // one is read from.
    QList<db::OrderKey> keys;
    QStringList keyColumns;

    // A taxpayer list in an order of the person's columns (every taxpayer criterion but the
    // taxpayer number) is led by the person's index: no index holds the taxpayer number after the
    // person's columns, so read in one statement the engine would sort the whole range found
    // before a page is taken. Its order is the person's keys, his registry number last, then the
    // taxpayer number; the pieces above then read persons (with a taxpayer row, or every person
    // for old registries) walking the index in that order, and `personRows` (its conditions in
    // `personRowsWhere`) reads the list's rows of the persons read, to which the persons' numbers
    // are added as a condition. `personKeys`: how many of the keys, from the first, are the
    // person's; 0 when the pieces read the list's rows themselves.
    int personKeys = 0;
    QString personRows;
    QStringList personRowsWhere;
};

// The search with the typed text (the dialog's SORGULA; also its opening, with the empty text).
//
// A name criterion matches the beginning of "surname, a blank, first name" (or the other way
// round), as the users type it; rows whose names are NULL never match. The typed text is matched
// literally ("%" and "_" are letters here) from its beginning, which lets the engine walk the
// name indexes XSIC1..XSIC4 in the list's order instead of reading the whole person table.
SearchStatement searchStatement(db::DbType type, const SearchRequest& request);
// The listing after the criterion was changed: every row in the criterion's order ("Kamu/Tüzel":
// the persons of kinds "T" and "K"). The text is not used.
SearchStatement listStatement(db::DbType type, const SearchRequest& request);
// The statement for the first `rows` rows for which `after` holds (the condition after the last row
// read; empty from the start), in the database type's form. For a list led by the person's index
// these are the first `rows` persons.
QString pageOf(db::DbType type, const SearchStatement& statement, const QString& after, int rows);
// The statement of a list led by the person's index that reads the rows of `persons` persons,
// their registry numbers bound as ":P0", ":P1", ...; in no order (the persons' order is the page's).
QString rowsOfPersons(const SearchStatement& statement, int persons);

// One row of a result list. Missing values read as empty (numbers as 0).
struct SearchRow {
    qint64 MUKNO = 0;       // taxpayer dialogs; 0 for a person without a taxpayer row
    qint64 TEKSICNO = 0;
    QString TUR;
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString BABA;
    QString TCKNO;
    QString CINS;           // full person layout
    QString MESLEK;         // full person layout
    QString ADR;            // full taxpayer layout: quarter/street/building/door

    // The display text BILGI: first name, a blank and surname for a natural person ("G"), the
    // institution name for any other kind.
    QString BILGI() const;
    // "Erkek" / "Kadın", empty for another letter.
    QString CINSText() const;

    // The row's values of the list's order as read (a missing name apart from an empty one).
    QVariantList orderValues;
};

// The statement that reads one page and its values: the first `rows` rows of the list after the row
// `after` (from the start without one), compared by the order's keys; for a list led by the
// person's index, the persons whose rows make the page (and the person of `after`, who may have
// rows after it). `nothing`: no row can follow `after`, and nothing is to be read.
struct SearchPage {
    QString sql;
    db::Params params;
    bool nothing = false;
};
SearchPage searchPage(db::DbType type, const SearchStatement& statement, const std::optional<SearchRow>& after,
                      int rows);

// Reads the first `rows` rows of the statement after the row `after` (from the start without one).
QList<SearchRow> searchRows(db::Connection& connection, const SearchStatement& statement,
                            const std::optional<SearchRow>& after, int rows);

// "Eski Siciller": the taxpayer number of the person's property-tax accrual voucher with the
// highest voucher number, 0 when the person has none.
qint64 taxpayerOfOldRegistry(db::Connection& connection, qint64 registryNo);

// "The name in `column` begins with the typed text", as the name searches read it: on Firebird
// the range of the Turkish collation (shell::turkishPrefixCondition: "atatürk" finds "ATATÜRK",
// "i" finds "İ"), elsewhere a prefix taken literally. `width` is the column's width in characters;
// a text longer than it finds nothing. The values are appended to `params` under `parameter` (and
// `parameter` + "H").
QString typedNamePrefix(db::DbType type, const QString& column, const QString& parameter, int width, const QString& text,
                        db::Params& params);

} // namespace registry
