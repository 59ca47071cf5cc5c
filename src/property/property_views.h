#pragma once

#include "platform/db/connection.h"
#include "property/deed_entry.h"
#include "property/listed_row.h"

#include <QList>
#include <QString>

namespace property {

// The read-only property windows without their widgets: the property of a declaration row
// (TFRMZRPBIL), the changed-owner list (TFRMEMDEGLST), the co-owners of one title-deed entry
// (TFRMHISSE) and the parcel search (TFRMPAFARA with its printed list TQRPAFLIST).

// TFRMZRPBIL: the property data of the declaration row of a taxpayer, kind, property and year,
// with MUAF ("MBASYIL  -  MSUR") and HIS ("HISNIS1 / HISNIS2") joined by the engine.
QString declaredPropertyStatement(db::DbType type);
QList<ListedRow> declaredProperty(db::Connection& connection, qint64 MUKNO, const QString& EMTUR, qint64 EMHARNO,
                                  int year);

// TFRMEMDEGLST: the taxpayer's declaration rows whose property now belongs to another taxpayer,
// by declaration year (each row with its declared value BEYAN), or once per property and year.
QString changedOwnerStatement(bool byDeclarationYear);
QList<ListedRow> changedOwnerRows(db::Connection& connection, qint64 MUKNO, bool byDeclarationYear);

// TFRMHISSE: one title-deed entry (DeedEntry), matched exactly on all five texts. An empty text
// matches the empty text only, never a missing (NULL) value.
struct Statement {
    QString sql;
    db::Params params;
};
Statement coOwnerStatement(const DeedEntry& entry);
QList<ListedRow> coOwners(db::Connection& connection, const DeedEntry& entry);

// TFRMPAFARA: the search's filters as the window holds them.
struct ParcelFilter {
    int kindIndex = 0;     // " Zerpa Türü": 0 "Tümü", 1 "Bina", 2 "Arsa", 3 "Arazi"
    int MKOD = -1;         // the chosen neighbourhood's code, -1 for "TÜMÜ"
    int CKOD = -1;         // the chosen street's code, -1 for "TÜMÜ" (used only with a neighbourhood)
    QString PAFTA;
    QString ADA;
    QString PARSEL;
    QString CILT;
    QString SAYFA;
    bool within = true;    // "İçinde Ara": a text matches the values it begins
    int stateIndex = 0;    // " Durumu": 0 "Tümü", 1 "Açık", 2 "Kapalı"

    // Whether any filter is set; without one the search lists nothing.
    bool hasCriterion() const;
};

// The search's condition and its parameters, in the window's order: kind "E.EMTUR=:EK", the
// neighbourhood "E.MKOD=:MK", the street "E.CKOD=:CK", the five texts, then the state
// "KAPALI<>'E'" or "KAPALI='E'"; the first joined with "WHERE ", the others with " AND ". A text
// is matched literally ("%" and "_" are letters here): with "İçinde Ara" as the beginning of the
// value (Firebird STARTING WITH, which walks an index), without it as the whole value.
Statement parcelSearchCondition(db::DbType type, const ParcelFilter& filter);
// The whole statement of one page: the rows after the property number `after`, at most `rows`
// of them, in property-number order.
Statement parcelSearchPage(db::DbType type, const ParcelFilter& filter, qint64 after, int rows);
// One page of the search (nothing when no filter is set).
QList<ListedRow> parcelSearch(db::Connection& connection, const ParcelFilter& filter, qint64 after, int rows);
// Every row of the search, for the printed list.
QList<ListedRow> parcelSearchAll(db::Connection& connection, const ParcelFilter& filter);

// The neighbourhood and street lists of the search (revenue type "2"), by name.
struct NamedCode {
    int code = 0;
    QString name;
};
QList<NamedCode> searchNeighbourhoods(db::Connection& connection);
QList<NamedCode> searchStreets(db::Connection& connection, int MKOD);

} // namespace property
